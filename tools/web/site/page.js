// The page around the game: loading bar, options from the address's query,
// lasting storage of the data folder, the recording's download.
//
// Query (for testers): profile=JSON (the device profile of the service
// stand-ins), seed=N, scene=NAME, main-scene=NAME, record=1.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const dataDir = '/data';
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');
  const fill = document.querySelector('#loading .fill');

  function say(text) {
    notice.textContent = text;
    notice.style.display = 'block';
  }

  const args = ['--data-dir', dataDir,
                '--width', String(Math.max(1, innerWidth)), '--height', String(Math.max(1, innerHeight))];
  for (const name of ['seed', 'scene', 'main-scene']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  const recording = query.get('record') === '1' ? '/tmp/session.gyrix' : '';
  if (recording) args.push('--record', recording);

  // Download progress of the program and its data together.
  const progress = {};
  function showProgress(what, loaded, total) {
    progress[what] = { loaded, total: Math.max(total, loaded) };
    let l = 0, t = 0;
    for (const p of Object.values(progress)) { l += p.loaded; t += p.total; }
    fill.style.width = (t ? Math.round(100 * l / t) : 0) + '%';
  }

  // Lasting storage: the data folder lives in memory and is copied into
  // IndexedDB after each commit of the settings store (a few times a second
  // at most) and when the page is hidden or left. A copy is one IndexedDB
  // transaction of files read at one moment between frames, so it holds
  // whole actions only.
  const storage = { mount: null, busy: false, again: false, timer: 0, failed: false, copies: 0 };
  const minGapMs = 250;

  function storageFailed(why) {
    if (storage.failed) return;
    storage.failed = true;
    storage.mount = null;
    console.warn('gyrix: lasting storage unavailable:', why);
    say('This browser keeps no data for this page (private mode?): the game plays, ' +
        'but progress is lost when the page closes.');
  }

  function copyNow() {
    if (!storage.mount) return;
    if (storage.busy) { storage.again = true; return; }
    storage.busy = true;
    storage.again = false;
    IDBFS.getRemoteSet(storage.mount, (err, remote) => {
      if (err) { storage.busy = false; storageFailed(err); return; }
      // The settings files are always copied whole: a change within the
      // same millisecond as the last copy would keep its time stamp.
      for (const path of Object.keys(remote.entries)) {
        if (/\/settings\.db(-wal|-shm)?$/.test(path)) remote.entries[path].timestamp = new Date(0);
      }
      IDBFS.getLocalSet(storage.mount, (err2, local) => {
        if (err2) { storage.busy = false; storageFailed(err2); return; }
        IDBFS.reconcile(local, remote, (err3) => {
          storage.busy = false;
          if (err3) { storageFailed(err3); return; }
          storage.copies++;
          if (storage.again) schedule();
        });
      });
    });
  }

  function schedule() {
    if (!storage.mount || storage.timer) return;
    storage.timer = setTimeout(() => { storage.timer = 0; copyNow(); }, minGapMs);
  }

  function flush() {
    if (storage.timer) { clearTimeout(storage.timer); storage.timer = 0; }
    copyNow();
  }
  addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', () => { if (document.hidden) flush(); });

  function restoreData() {
    FS.mkdir(dataDir);
    // Asked first: the file system gives up the whole program without it.
    if (!window.indexedDB) {
      storageFailed('no IndexedDB');
      return;
    }
    let mount;
    try {
      FS.mount(IDBFS, {}, dataDir);
      mount = FS.lookupPath(dataDir).node.mount;
    } catch (e) {
      storageFailed(e);
      return;
    }
    addRunDependency('gyrix-data');
    const restored = (err) => {
      if (err) {
        FS.unmount(dataDir);
        storageFailed(err);
      } else {
        storage.mount = mount;
      }
      removeRunDependency('gyrix-data');
    };
    // Without IndexedDB at all the file system throws rather than answers.
    try {
      FS.syncfs(true, restored);
    } catch (e) {
      restored(e);
    }
  }

  function writeProfile() {
    if (!query.has('profile')) return;
    FS.writeFile('/profile.json', query.get('profile'));
    args.push('--profile', '/profile.json');
  }

  const recordButton = document.getElementById('record');
  recordButton.addEventListener('click', () => {
    const error = Module.ccall('gyrix_finish_recording', 'string', [], []);
    if (error) { say('The recording could not be finished: ' + error); return; }
    const blob = new Blob([FS.readFile(recording)], { type: 'text/plain' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'gyrix-session.gyrix';
    a.click();
    recordButton.disabled = true;
    recordButton.textContent = 'Recording saved';
  });

  function toPage(x, y, screen) {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    return { x: rect.left + x * rect.width / screen[0], y: rect.top + (screen[1] - y) * rect.height / screen[1] };
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    preRun: [() => { ENV.SDL_VIDEODRIVER = 'emscripten'; writeProfile(); restoreData(); }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text);
      if (m) showProgress('data', +m[1], +m[2]);
    },
    // The program itself, fetched with its progress shown.
    instantiateWasm: (imports, done) => {
      fetch('gyrix.wasm').then(async (response) => {
        if (!response.ok) throw new Error('gyrix.wasm: ' + response.status);
        const total = +response.headers.get('Content-Length') || 0;
        const reader = response.body.getReader();
        const parts = [];
        let loaded = 0;
        for (;;) {
          const { done: end, value } = await reader.read();
          if (end) break;
          parts.push(value);
          loaded += value.length;
          showProgress('wasm', loaded, total);
        }
        const bytes = new Uint8Array(loaded);
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
        const { instance, module } = await WebAssembly.instantiate(bytes, imports);
        done(instance, module);
      }).catch((e) => { status.textContent = 'Gyrix could not load: ' + e.message; });
      return {};
    },
    onRuntimeInitialized: () => {
      document.getElementById('loading').style.display = 'none';
      if (recording) recordButton.style.display = 'block';
    },
    gyrixDataSaved: schedule,
    gyrixQuit: () => say('Gyrix has ended. Reload the page to play again.'),
    // For tests: the game's state, and how the storage copies go.
    gyrixState: () => {
      const text = Module.ccall('gyrix_state', 'string', [], []);
      return text ? JSON.parse(text) : null;
    },
    // Where a press on a named object lands, and the boxes drawn over the
    // game, in the canvas's CSS pixels from its top-left.
    gyrixLocate: (name) => {
      const at = JSON.parse(Module.ccall('gyrix_locate', 'string', ['string'], [name]));
      if (at.error) throw new Error(name + ': ' + at.error);
      return toPage(at.x, at.y, at.screen);
    },
    gyrixOverlay: () => {
      const boxes = JSON.parse(Module.ccall('gyrix_overlay', 'string', [], []));
      const canvas = document.getElementById('canvas');
      const screen = [canvas.width, canvas.height];
      return boxes.map((b) => {
        const a = toPage(b.min[0], b.max[1], screen), c = toPage(b.max[0], b.min[1], screen);
        return { left: a.x, top: a.y, right: c.x, bottom: c.y, text: b.text };
      });
    },
    gyrixStorage: () => ({ lasting: !!storage.mount, copies: storage.copies,
                           pending: storage.busy || !!storage.timer }),
  };
})();
