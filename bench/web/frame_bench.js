// A battle frame of the browser build against a bare WebGL 2 clear of a
// canvas of the same size, side by side in one run of the system's Chromium.
// Each frame is timed from the start of its work to a one-pixel read that
// waits for the GPU (here the CPU's SwiftShader) to finish it.
//   node bench/web/frame_bench.js [WIDTHxHEIGHT] [FRAMES]   (after tools/web.sh --build-only)
'use strict';
const path = require('node:path');
const tools = path.resolve(__dirname, '../../tools/web');
const b = require(path.join(tools, 'e2e/browser.js'));
const g = require(path.join(tools, 'e2e/game.js'));

const [width, height] = (process.argv[2] || '540x960').split('x').map(Number);
const frames = Number(process.argv[3] || 300);

function percentiles(ms) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { p50: at(0.5), p99: at(0.99) };
}

(async () => {
  const server = await b.serve();
  const run = await b.launch(b.newProfile(), { width, height });
  try {
    const page = run.page;
    // The first animation frame the game draws (its splash), from the
    // start of the page's loading.
    await page.addInitScript(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (f) => raf((t) => {
        if (!window.gyrixFirstFrameMs && window.GLctx) window.gyrixFirstFrameMs = performance.now();
        f(t);
      });
    });
    const loadMs = await g.open(page, server.url + 'index.html?seed=7');
    const firstMs = await page.evaluate(() => window.gyrixFirstFrameMs);
    await g.until(page, 'the start-up ad', (s) => s.ads.fullScreen, 20000);
    await g.closeAd(page);
    await g.click(page, 'DailyClaim');
    await g.until(page, 'the reward claimed', (s) => !s.shown.DailyRewardDilog);
    await g.click(page, 'fightBtn');
    await g.until(page, 'the battle', (s) => s.battle.started);
    const game = await page.evaluate((n) => new Promise((resolve) => {
      const times = [], px = new Uint8Array(4);
      let start = 0, last = 0;
      const gaps = [];
      Module.preMainLoop = () => { start = performance.now(); };
      Module.postMainLoop = () => {
        GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, px);
        const now = performance.now();
        times.push(now - start);
        if (last) gaps.push(now - last);
        last = now;
        if (times.length === n) {
          Module.preMainLoop = Module.postMainLoop = null;
          resolve({ times, gaps, decided: Module.gyrixState().battle.decided });
        }
      };
    }), frames);
    // The bare clear: a canvas of the same size over the game's, its own
    // WebGL 2 context, one clear a frame, while the game is paused.
    const clear = await page.evaluate((n) => new Promise((resolve) => {
      Module.pauseMainLoop();
      const c = document.createElement('canvas');
      const game = document.getElementById('canvas');
      c.width = game.width; c.height = game.height;
      c.style.cssText = 'position:fixed;inset:0;width:100vw;height:100vh';
      document.body.appendChild(c);
      // As the game's own context was made (its edges smoothed or not).
      const gl = c.getContext('webgl2', GLctx.getContextAttributes());
      const times = [], px = new Uint8Array(4);
      const frame = () => {
        const start = performance.now();
        gl.clearColor(Math.random(), 0.5, 0.5, 1);
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
        times.push(performance.now() - start);
        if (times.length < n) requestAnimationFrame(frame); else resolve({ times, size: [c.width, c.height], antialias: gl.getContextAttributes().antialias });
      };
      requestAnimationFrame(frame);
    }), frames);
    const a = percentiles(game.times), c = percentiles(clear.times), gap = percentiles(game.gaps);
    console.log(`canvas ${clear.size[0]}x${clear.size[1]}${clear.antialias ? ' multisampled' : ''}, ${frames} frames each`);
    console.log(`page load to the first frame (the splash) ${firstMs.toFixed(0)} ms, to the board's first frame ${loadMs} ms`);
    console.log(`battle frame: p50 ${a.p50.toFixed(2)} ms, p99 ${a.p99.toFixed(2)} ms (frame to frame p50 ${gap.p50.toFixed(1)} ms, ${(1000 / gap.p50).toFixed(0)} frames a second)`);
    console.log(`bare clear:   p50 ${c.p50.toFixed(2)} ms, p99 ${c.p99.toFixed(2)} ms`);
    console.log(`ratio: p50 ${(a.p50 / c.p50).toFixed(2)}x, p99 ${(a.p99 / c.p99).toFixed(2)}x`);
  } finally {
    await b.close(run);
    server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
