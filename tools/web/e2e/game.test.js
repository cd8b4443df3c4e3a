// The browser build in the system's Chromium, played with the mouse: the
// start-up ad, the daily reward, a battle, buying and merging, another
// battle, progress kept across a reload, and a browser killed during a
// purchase losing no unit and making none.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./browser.js');
const g = require('./game.js');

const portrait = { width: 540, height: 960 };
// Pixel classes: the tops' red bodies, the win panel's green claim button.
const topRed = [170, 255, 0, 90, 0, 90];
const claimGreen = [20, 110, 150, 230, 60, 130];

// Plays a battle from the board to its outcome panel and checks the canvas:
// tops drawn while it runs, the panel once it is decided.
async function battle(page) {
  await g.click(page, 'fightBtn');
  // An interstitial may come up at the press instead; closed, FIGHT again.
  const s = await g.until(page, 'the battle or an ad', (x) => x.battle.started || x.ads.fullScreen);
  if (!s.battle.started) {
    await g.closeAd(page);
    await g.click(page, 'fightBtn');
    await g.until(page, 'the battle to start', (x) => x.battle.started);
  }
  await page.waitForTimeout(500);
  const during = await g.countPixels(page, { top: topRed });
  assert.ok(during.top > 300, `tops drawn in the battle: ${during.top} red pixels`);
  const decided = await g.until(page, 'the outcome panel', (s) => s.shown.levelWinPanel || s.shown.levelFailedPanel, 90000);
  assert.equal(decided.battle.outcome, 'won', 'the starting units beat level ' + decided.level);
  await page.waitForTimeout(800); // the panel's entrance
  const panel = await g.countPixels(page, { green: claimGreen });
  assert.ok(panel.green > 3000, `the win panel drawn: ${panel.green} pixels of its claim button`);
  return decided;
}

// Closes any full-screen ad that comes up in the next moment (one may
// follow a level).
async function dismissAds(page) {
  await page.waitForTimeout(1500);
  if ((await g.state(page)).ads.fullScreen) await g.closeAd(page);
}

test('a player plays in the browser, and the progress is kept', { timeout: 600000 }, async (t) => {
  const server = await b.serve();
  const profile = b.newProfile();
  const url = server.url + 'index.html?seed=7';
  let run = await b.launch(profile, portrait);
  t.after(async () => { await b.close(run); server.stop(); });
  const page = () => run.page;
  const errors = [];
  run.page.on('pageerror', (e) => errors.push(e.message));

  const ms = await g.open(page(), url);
  t.diagnostic(`page load to the first frame of the board: ${ms} ms`);
  assert.equal((await page().evaluate(() => Module.gyrixStorage())).lasting, true, 'IndexedDB is used');

  // The start-up ad, then the daily reward.
  await g.until(page(), 'the start-up ad', (s) => s.ads.fullScreen, 20000);
  await g.closeAd(page());
  await g.until(page(), 'the daily reward', (s) => s.shown.DailyRewardDilog);
  await g.click(page(), 'DailyClaim');
  await g.until(page(), 'the reward claimed', (s) => !s.shown.DailyRewardDilog);

  // A first battle with the starting units earns the coins to buy with.
  await battle(page());
  await g.click(page(), 'WinContinue');
  await g.until(page(), 'the next level', (s) => s.level === 2 && s.shown.fightBtn);
  await dismissAds(page());

  // Two units bought, then dragged one onto the other: one unit a level up.
  let s = await g.state(page());
  const before = s;
  for (let i = 0; i < 2; ++i) {
    const n = g.units(s.board), coins = s.coins, price = s.price;
    await g.click(page(), 'spawnBtn');
    s = await g.until(page(), 'a unit bought', (x) => g.units(x.board) === n + 1);
    assert.equal(s.coins, coins - price, 'the unit cost its price');
  }
  const bought = s.board.map((l, i) => (l > 0 && before.board[i] === 0 ? i : -1)).filter((i) => i >= 0);
  assert.equal(bought.length, 2);
  const level = s.board[bought[0]];
  assert.equal(s.board[bought[1]], level, 'bought units of one level');
  await g.drag(page(), `tile:${bought[0]}`, `tile:${bought[1]}`);
  s = await g.until(page(), 'the merge', (x) => g.units(x.board) === g.units(before.board) + 1);
  assert.equal(s.board[bought[0]], 0);
  assert.equal(s.board[bought[1]], level + 1, 'two units of a level make one of the next');
  // A level reached for the first time is shown off in a panel of its own.
  await page().waitForTimeout(500);
  if ((await g.state(page())).shown.getGyrixPanel) {
    await g.click(page(), 'CloseUnlock');
    await g.until(page(), 'the new unit panel to close', (x) => !x.shown.getGyrixPanel);
  }

  await battle(page());
  await g.click(page(), 'WinContinue');
  await g.until(page(), 'the next level', (x) => x.level === 3 && x.shown.fightBtn);
  await dismissAds(page());

  // A reload finds coins, level and board in IndexedDB.
  await page().waitForFunction(() => !Module.gyrixStorage().pending);
  const kept = await g.state(page());
  await page().reload();
  await g.open(page(), url);
  const again = await g.state(page());
  assert.deepEqual({ coins: again.coins, level: again.level, board: again.board },
                   { coins: kept.coins, level: kept.level, board: kept.board });

  // The browser is killed while a purchase is being stored: on the next
  // start the store holds the board before it or after it, whole.
  // The start-up ad of this second session, when it comes.
  await g.until(page(), 'the start-up ad', (x) => x.ads.fullScreen, 10000).catch(() => null);
  if ((await g.state(page())).ads.fullScreen) await g.closeAd(page());
  const last = await g.until(page(), 'the board', (x) => x.shown.spawnBtn && !x.ads.fullScreen);
  await g.click(page(), 'spawnBtn');
  await g.until(page(), 'the purchase', (x) => g.units(x.board) === g.units(last.board) + 1);
  await page().waitForFunction(() => Module.gyrixStorage().pending, null, { polling: 1 }).catch(() => {});
  await b.kill(run);
  run = await b.launch(profile, portrait);
  await g.open(run.page, url);
  const after = await g.state(run.page);
  const paid = after.coins === last.coins - last.price;
  assert.ok(paid || after.coins === last.coins, `coins ${after.coins}: neither ${last.coins} nor ${last.coins - last.price}`);
  assert.equal(g.units(after.board), g.units(last.board) + (paid ? 1 : 0), 'one unit for each purchase kept');
  t.diagnostic(`after the kill the purchase was ${paid ? 'kept' : 'not yet stored'}`);
  assert.deepEqual(errors, [], 'no script errors');
});

test('a session recorded in the browser replays headless on the web build', { timeout: 300000 }, async (t) => {
  const { execFile } = require('node:child_process');
  const fs = require('node:fs');
  const os = require('node:os');
  const path = require('node:path');
  const server = await b.serve();
  const run = await b.launch(b.newProfile(), portrait);
  t.after(async () => { await b.close(run); server.stop(); });
  const page = run.page;
  await g.open(page, server.url + 'index.html?seed=7&record=1');
  await g.until(page, 'the start-up ad', (s) => s.ads.fullScreen, 20000);
  await g.closeAd(page);
  await g.click(page, 'DailyClaim');
  await g.until(page, 'the reward claimed', (s) => !s.shown.DailyRewardDilog);
  await g.click(page, 'fightBtn');
  await g.until(page, 'the battle to start', (s) => s.battle.started);
  await page.waitForTimeout(2000);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'gyrix-recording-')), 'session.gyrix');
  await download.saveAs(file);
  const text = fs.readFileSync(file, 'utf8');
  assert.match(text, /^mode window$/m);
  assert.match(text, /^expect-state /m);
  const gyrix = path.resolve(__dirname, '../gyrix-node');
  const result = await new Promise((resolve) => {
    execFile(gyrix, ['--headless', '--script', file], { maxBuffer: 64 << 20 },
             (error, stdout, stderr) => resolve({ code: error ? error.code : 0, stderr }));
  });
  assert.equal(result.code, 0, 'the replay reached every checkpoint:\n' + result.stderr.split('\n').slice(-5).join('\n'));
});

test('without IndexedDB the page says progress is not kept, and the game plays', { timeout: 120000 }, async (t) => {
  const server = await b.serve();
  const run = await b.launch(b.newProfile(), portrait);
  t.after(async () => { await b.close(run); server.stop(); });
  const page = run.page;
  // As a private window that keeps nothing: no IndexedDB to open.
  await page.addInitScript(() => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); });
  await g.open(page, server.url + 'index.html?seed=7');
  assert.equal((await page.evaluate(() => Module.gyrixStorage())).lasting, false);
  const notice = page.locator('#notice');
  assert.equal(await notice.isVisible(), true);
  assert.match(await notice.textContent(), /progress is lost when the page closes/);
  await g.until(page, 'the start-up ad', (s) => s.ads.fullScreen, 20000);
  await g.closeAd(page);
  await g.click(page, 'DailyClaim');
  await g.until(page, 'the reward claimed', (s) => !s.shown.DailyRewardDilog);
});
