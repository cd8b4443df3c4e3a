// Playing the page as a person does: real mouse presses where the game
// draws its buttons, waits on the state the page exposes for tests.
'use strict';

async function state(page) {
  return page.evaluate(() => Module.gyrixState());
}

// Waits until `test(state)` holds; throws with the last state after `ms`.
async function until(page, what, test, ms = 30000) {
  const end = Date.now() + ms;
  let last = null;
  while (Date.now() < end) {
    last = await state(page).catch(() => null);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last && {
    scene: last.scene, coins: last.coins, level: last.level, board: last.board,
    ads: last.ads, battle: last.battle && { started: last.battle.started, outcome: last.battle.outcome } })}`);
}

// Opens the page and waits for the game scene; resolves to the milliseconds
// from the start of loading to its first frame.
async function open(page, url) {
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => {
    try { const s = window.Module && Module.gyrixState && Module.gyrixState(); return s && s.scene === 'main'; } catch { return false; }
  }, null, { timeout: 60000, polling: 50 });
  return Date.now() - start;
}

async function locate(page, name) {
  return page.evaluate((n) => Module.gyrixLocate(n), name);
}

async function press(page, at) {
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
}

async function click(page, name) {
  await press(page, await locate(page, name));
}

async function drag(page, from, to) {
  const a = await locate(page, from), b = await locate(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.waitForTimeout(150);
  for (let i = 1; i <= 12; ++i) {
    await page.mouse.move(a.x + (b.x - a.x) * i / 12, a.y + (b.y - a.y) * i / 12);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(150);
  await page.mouse.up();
}

// Closes the full-screen ad on screen with its close control, as drawn.
async function closeAd(page) {
  const box = await (async () => {
    const end = Date.now() + 20000;
    while (Date.now() < end) {
      const x = (await page.evaluate(() => Module.gyrixOverlay())).find((b) => b.text === 'X');
      if (x) return x;
      await page.waitForTimeout(100);
    }
    throw new Error('no close control on the ad');
  })();
  await press(page, { x: (box.left + box.right) / 2, y: (box.top + box.bottom) / 2 });
  await until(page, 'the ad to close', (s) => !s.ads.fullScreen);
}

// The next frame's pixels, counted by class: `classes` maps a name to
// [rMin, rMax, gMin, gMax, bMin, bMax]; `rect` (CSS pixels, optional) limits
// the count to part of the canvas.
async function countPixels(page, classes, rect) {
  return page.evaluate(([classes, rect]) => new Promise((resolve) => {
    Module.postMainLoop = () => {
      Module.postMainLoop = null;
      const gl = GLctx, w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
      const px = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
      const c = document.getElementById('canvas').getBoundingClientRect();
      const sx = w / c.width, sy = h / c.height;
      const r = rect || { left: 0, top: 0, right: c.width, bottom: c.height };
      const counts = { all: 0 };
      for (const k of Object.keys(classes)) counts[k] = 0;
      for (let y = Math.floor(r.top * sy); y < Math.floor(r.bottom * sy); ++y) {
        const row = (h - 1 - y) * w * 4;
        for (let x = Math.floor(r.left * sx); x < Math.floor(r.right * sx); ++x) {
          const i = row + x * 4, R = px[i], G = px[i + 1], B = px[i + 2];
          counts.all++;
          for (const [k, q] of Object.entries(classes)) {
            if (R >= q[0] && R <= q[1] && G >= q[2] && G <= q[3] && B >= q[4] && B <= q[5]) counts[k]++;
          }
        }
      }
      resolve(counts);
    };
  }), [classes, rect]);
}

const units = (board) => board.reduce((n, level) => n + (level > 0 ? 1 : 0), 0);

module.exports = { state, until, open, locate, click, drag, press, closeAd, countPixels, units };
