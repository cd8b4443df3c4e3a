// Runs the web build headless in Node with the desktop program's arguments:
//   node --no-experimental-fetch tools/web/node-run.js BUILD_DIR ARGS...
// The files the arguments name (script, profile, recording) are the host's:
// their folders are mounted at the same paths; everything else, the data
// folder included, lives in memory as in a page without lasting storage.
'use strict';
const path = require('path');
const build = path.resolve(process.argv[2], 'site');
const args = process.argv.slice(3);
const hostFiles = ['--script', '--profile', '--record'];
globalThis.Module = {
  arguments: args,
  locateFile: (file) => path.join(build, file),
  preRun: [() => {
    const { FS, NODEFS } = globalThis.Module;
    const mounted = new Set();
    for (let i = 0; i + 1 < args.length; ++i) {
      if (!hostFiles.includes(args[i])) continue;
      args[i + 1] = path.resolve(args[i + 1]);
      const dir = path.dirname(args[i + 1]);
      if (mounted.has(dir)) continue;
      FS.mkdirTree(dir);
      FS.mount(NODEFS, { root: dir }, dir);
      mounted.add(dir);
    }
  }],
};
// As a page's script runs: at the top level, where it finds `Module`.
const file = path.join(build, 'gyrix.js');
globalThis.require = require;
globalThis.__dirname = build;
require('vm').runInThisContext(require('fs').readFileSync(file, 'utf8'), { filename: file });
