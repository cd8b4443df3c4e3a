// The browser build's pictures in docs/: the start-up ad, the board and a
// battle, in portrait and landscape, from the system's Chromium.
//   node docs/make_web_screenshots.js    (after tools/web.sh --build-only and npm ci in tools/web)
'use strict';
const path = require('node:path');
const tools = path.resolve(__dirname, '../tools/web');
const b = require(path.join(tools, 'e2e/browser.js'));
const g = require(path.join(tools, 'e2e/game.js'));

async function pictures(server, name, viewport) {
  const run = await b.launch(b.newProfile(), viewport);
  try {
    const page = run.page;
    const shot = (what) => page.screenshot({ path: path.join(__dirname, `web-${what}-${name}.png`) });
    await g.open(page, server.url + 'index.html?seed=7');
    await g.until(page, 'the start-up ad', (s) => s.ads.fullScreen, 20000);
    await page.waitForTimeout(3500); // its close control shows
    await shot('ad');
    await g.closeAd(page);
    await g.click(page, 'DailyClaim');
    await g.until(page, 'the reward claimed', (s) => !s.shown.DailyRewardDilog);
    await page.waitForTimeout(1000);
    await shot('board');
    await g.click(page, 'fightBtn');
    await g.until(page, 'the battle', (s) => s.battle.started);
    await page.waitForTimeout(2500);
    await shot('battle');
  } finally {
    await b.close(run);
  }
}

(async () => {
  const server = await b.serve();
  try {
    await pictures(server, 'portrait', { width: 540, height: 960 });
    await pictures(server, 'landscape', { width: 960, height: 540 });
  } finally {
    server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
