// The page around the game: the canvas, the keyboard's events, the speaker,
// the game folder in the browser's database, one tab at a time, and the
// buttons. The game's side is src/host/web (Module.page is its interface).
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const again = document.getElementById('again');
  const status = document.getElementById('status');
  const downloadButton = document.getElementById('download');
  const uploadButton = document.getElementById('upload');
  const uploadFile = document.getElementById('upload-file');
  const gameFolder = '/save/pemmari-hoplaus';

  let state = 'loading';  // running, ended, refused
  let image = null;
  let menuWaiting = false;

  // --- Waking the game ---------------------------------------------------
  const events = [];
  let waker = null;
  let timer = 0;
  function wake() {
    if (!waker) return;
    const w = waker;
    waker = null;
    clearTimeout(timer);
    w();
  }
  function post(fields) {
    events.push(fields.join('\x1f'));
    wake();
  }

  // --- The speaker ---------------------------------------------------------
  let audio = null, oscillator = null, volume = null, toneSince = 0;
  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (audio || !Context) {
      if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
      return;
    }
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    volume = audio.createGain();
    volume.gain.value = 0;
    oscillator.connect(volume).connect(audio.destination);
    oscillator.start();
  }

  // --- The game folder in IndexedDB ------------------------------------------
  let mounted = false, syncing = false, syncAgain = false;
  let syncWaiters = [];
  function sync() {
    if (!mounted) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('hoplaus: the game folder could not be stored', error);
      if (syncAgain) { syncAgain = false; sync(); return; }
      const waiters = syncWaiters;
      syncWaiters = [];
      waiters.forEach((w) => w());
    });
  }

  function saveNow() {
    if (state === 'running' && Module._hop_web_save_now) Module._hop_web_save_now();
  }
  // Leaving the page: the save file is written and put into the database at
  // once, in a transaction committed there and then (an ordinary store of
  // the folder takes several turns of the event loop, which a closing page
  // does not get).
  function leave() {
    saveNow();
    const IDBFS = Module.FS && Module.FS.filesystems.IDBFS;
    const db = IDBFS && IDBFS.dbs['/save'];
    if (!mounted || !db) return;
    const file = gameFolder + '/topten.ski';
    IDBFS.loadLocalEntry(file, (error, entry) => {
      if (error) return;
      try {
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        IDBFS.storeRemoteEntry(transaction.objectStore(IDBFS.DB_STORE_NAME), file, entry, () => {});
        if (transaction.commit) transaction.commit();
      } catch (error) {
        console.warn('hoplaus: the save file could not be stored', error);
      }
    });
  }

  function showNotice(text, button) {
    noticeText.textContent = text;
    again.textContent = button;
    again.hidden = !button;
    notice.hidden = false;
    if (button) again.focus();
  }

  // What the game asks of the page (EM_JS functions of src/host/web).
  const page = {
    sleep(ms, wakeUp) {
      waker = wakeUp;
      if (events.length) { wake(); return; }
      timer = setTimeout(wake, ms);
    },
    nextEvent() { return events.length ? events.shift() : null; },
    // A key of the strip, posted by hop_web_press as the keyboard posts its keys.
    postEvent: post,
    // The picture, of which the rectangle x, y, w, h has changed.
    present(bytes, width, height, x, y, w, h) {
      if (canvas.width !== width || canvas.height !== height || !image) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        x = y = 0;
        w = width;
        h = height;
      }
      image.data.set(bytes);
      context.putImageData(image, 0, 0, x, y, w, h);
    },
    tone(hz) {
      if (!audio) return;
      const now = audio.currentTime;
      if (hz > 0) {
        oscillator.frequency.setValueAtTime(hz, now);
        volume.gain.setValueAtTime(0.06, now);
        toneSince = performance.now();
      } else {
        // A short beep still sounds its whole length.
        volume.gain.setValueAtTime(0, now + Math.max(0, (performance.now() - toneSince) / 1000 - 0.003));
      }
    },
    mountSaves(wakeUp) {
      const FS = Module.FS;
      try {
        FS.mkdir('/save');
        FS.mount(FS.filesystems.IDBFS, {}, '/save');
      } catch (error) {
        wakeUp(0);
        return;
      }
      FS.syncfs(true, (error) => {
        mounted = !error;
        wakeUp(mounted ? 1 : 0);
      });
    },
    sync,
    menuWaiting(waiting) {
      menuWaiting = waiting;
      uploadButton.disabled = !waiting;
    },
    uploadDone(problem) {
      status.textContent = problem ? 'topten.ski: ' + problem : 'topten.ski luettu.';
    },
    ended(code, kind) {
      state = 'ended';
      page.tone(0);
      uploadButton.disabled = true;
      showNotice(code === 0 && kind !== 1 ? 'Peli päättyi.' : 'Peli päättyi (tila ' + code + ').',
                 'Aloita uudelleen');
    },
  };

  // --- The keyboard ------------------------------------------------------------
  // Keys the browser keeps: its own shortcuts (Ctrl or the system key, but
  // Ctrl+C and Ctrl+Pause are Ctrl-Break), and F11, F12.
  function browserKeeps(e) {
    if (e.metaKey) return true;
    if (e.ctrlKey && !e.altKey) return !(e.code === 'KeyC' || e.code === 'Pause');
    return e.code === 'F11' || e.code === 'F12';
  }
  canvas.addEventListener('keydown', (e) => {
    startAudio();
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (browserKeeps(e)) return;
    e.preventDefault();
    if (state !== 'running') return;
    const mods = (e.shiftKey ? 's' : '') + (e.ctrlKey ? 'c' : '') + (e.altKey ? 'a' : '') + (e.metaKey ? 'm' : '');
    post(['down', e.code, e.key, mods, e.repeat ? '1' : '0']);
  });
  canvas.addEventListener('keyup', (e) => post(['up', e.code]));
  canvas.addEventListener('blur', () => post(['blur']));
  // The canvas keeps the focus: after a button, a click, the window's return.
  stage.addEventListener('mousedown', (e) => { if (e.target !== again) { e.preventDefault(); canvas.focus(); } });
  window.addEventListener('focus', () => { if (notice.hidden) canvas.focus(); });
  document.querySelectorAll('#bar button').forEach((b) => b.addEventListener('click', () => canvas.focus()));

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().then(() => canvas.focus()).catch(() => {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

  // --- Saves: leaving the page saves, as closing the window does -------------
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') leave(); });
  window.addEventListener('pagehide', leave);

  downloadButton.addEventListener('click', () => {
    saveNow();
    let bytes;
    try { bytes = Module.FS.readFile(gameFolder + '/topten.ski'); } catch (error) {
      status.textContent = 'topten.ski puuttuu.';
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = 'topten.ski';
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  });
  uploadButton.addEventListener('click', () => { if (menuWaiting) uploadFile.click(); });
  uploadFile.addEventListener('change', async () => {
    const file = uploadFile.files[0];
    uploadFile.value = '';
    canvas.focus();
    if (!file || !menuWaiting) return;
    if (file.size > 65536) { status.textContent = 'topten.ski: liian suuri tiedosto'; return; }
    Module.FS.writeFile('/tmp/upload.ski', new Uint8Array(await file.arrayBuffer()));
    post(['upload', '/tmp/upload.ski']);
  });
  again.addEventListener('click', () => location.reload());

  // --- The URL's options, as the game's command line ---------------------------
  function commandLine() {
    const query = new URLSearchParams(location.search);
    const args = [];
    for (const name of ['seed', 'rng-constant', 'keys'])
      if (query.has(name)) args.push('--' + name, query.get(name));
    if (query.has('trace')) args.push('--trace', 'trace.jsonl');
    return args;
  }

  // --- Starting: one tab at a time ---------------------------------------------
  const Module = window.Module = {
    page,
    arguments: commandLine(),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized() {
      state = 'running';
      downloadButton.disabled = false;
    },
  };

  function start() {
    const script = document.createElement('script');
    script.src = 'game.js';
    script.onerror = () => showNotice('Pelin lataus epäonnistui.', 'Yritä uudelleen');
    document.body.appendChild(script);
    canvas.focus();
  }

  if (navigator.locks) {
    navigator.locks.request('pemmari-hoplaus', { ifAvailable: true }, (lock) => {
      if (!lock) {
        state = 'refused';
        showNotice('Pemmari Hoplaus on jo auki toisessa välilehdessä.', 'Yritä uudelleen');
        return undefined;
      }
      start();
      return new Promise(() => {});  // held as long as the page lives
    });
  } else {
    start();  // no Web Locks (an insecure origin): nothing guards a second tab
  }

  // The hook the project's browser test reads.
  window.hoplaus = {
    state: () => state,
    screenText: () => (state === 'loading' || state === 'refused') ? '' : Module.UTF8ToString(Module._hop_web_screen_text()),
    pace: () => JSON.parse(Module.UTF8ToString(Module._hop_web_pace())),
    trace() {
      try { return new TextDecoder().decode(Module.FS.readFile('/tmp/trace.jsonl')); } catch (error) { return ''; }
    },
    stored: () => new Promise((resolve) => {
      if (!syncing) { resolve(); return; }
      syncWaiters.push(resolve);
    }),
    menuWaiting: () => menuWaiting,
    hold(retrace) {
      Module._hop_web_hold(retrace);
      wake();
    },
    saveFile() {
      try { return new TextDecoder('latin1').decode(Module.FS.readFile(gameFolder + '/topten.ski')); } catch (error) { return ''; }
    },
  };
})();
