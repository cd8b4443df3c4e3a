// The browser build served on 127.0.0.1 and the system's Chromium, started
// and ended by the tests themselves (so one can be killed outright).
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '../../..');
const site = process.env.GYRIX_WEB_SITE || path.join(root, 'build/web/site');

// Serves the site on a free port; resolves to { url, stop }.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'tools/web/serve.py'), site, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.once('data', (line) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(line));
      if (!m) return reject(new Error('the server said: ' + line));
      resolve({ url: m[0], stop: () => server.kill() });
    });
  });
}

// Chromium from the PATH (or GYRIX_CHROMIUM), its own profile folder kept
// across starts so that IndexedDB is too.
function chromiumPath() {
  if (process.env.GYRIX_CHROMIUM) return process.env.GYRIX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on the PATH; set GYRIX_CHROMIUM');
}

function newProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'gyrix-chromium-'));
}

// Starts Chromium headless on `profile` and connects to it; resolves to
// { browser, page, process }.
async function launch(profile, viewport) {
  const args = [
    '--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    // The machine's network is closed: no calls home, no updates.
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-default-apps',
    // WebGL 2 on the CPU where there is no GPU.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--autoplay-policy=no-user-gesture-required',
    `--window-size=${viewport.width},${viewport.height}`, 'about:blank',
  ];
  // Chromium refuses to start as root inside its sandbox.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const proc = spawn(chromiumPath(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + text)), 30000);
    proc.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error(`chromium left (${code}):\n${text}`)));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || await context.newPage();
  await page.setViewportSize(viewport);
  return { browser, page, process: proc };
}

// Ends Chromium at once, as a crash or a killed tab would.
function kill(run) {
  return new Promise((resolve) => {
    if (run.process.exitCode !== null) return resolve();
    run.process.once('exit', () => resolve());
    run.process.kill('SIGKILL');
  });
}

async function close(run) {
  await run.browser.close().catch(() => {});
  await kill(run);
}

module.exports = { serve, launch, kill, close, newProfile };
