// The page around the game: the canvas and its layout, the keyboard's
// events, the key strip as buttons (touch, mouse, several at once), the name
// field that opens a phone's keyboard, the speaker, the game folder in the
// browser's database, one tab at a time, the download with its progress,
// the language and coach switches, and the offline copy (sw.js). The game's
// side is src/host/web and src/web_main.cpp (Module.page is its interface).
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  // A canvas kept in memory: drawing a small rectangle of it is cheap there.
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  const notice = $('notice');
  const noticeText = $('notice-text');
  const again = $('again');
  const status = $('status');
  const downloadButton = $('download');
  const uploadButton = $('upload');
  const uploadFile = $('upload-file');
  const strip = $('strip');
  const nameEntry = $('name-entry');
  const nameField = $('name');
  const gameFolder = '/save/pemmari-hoplaus';

  // --- Choices the browser keeps: language, coach, sound ---------------------
  function stored(key, fallback) {
    try { return localStorage.getItem(key) || fallback; } catch (error) { return fallback; }
  }
  function store(key, value) {
    try { localStorage.setItem(key, value); } catch (error) { /* a private window keeps nothing */ }
  }
  const lang = stored('hoplaus-lang', 'fi') === 'en' ? 'en' : 'fi';
  const coachOn = stored('hoplaus-coach', 'off') === 'on';
  let muted = stored('hoplaus-mute', 'off') === 'on';

  const texts = {
    fi: {
      loading: 'Ladataan…', loadFailed: 'Pelin lataus epäonnistui.', retry: 'Yritä uudelleen',
      noWasm: 'Tämä selain ei osaa WebAssemblyä, jota Pemmari Hoplaus tarvitsee. Kokeile uudempaa selainta.',
      ended: 'Peli päättyi.', endedStatus: (code) => 'Peli päättyi (tila ' + code + ').', restart: 'Aloita uudelleen',
      secondTab: 'Pemmari Hoplaus on jo auki toisessa välilehdessä.',
      mute: 'Äänet pois', unmute: 'Äänet päälle', other: 'English', coach: 'Valmentaja',
      fullscreen: 'Koko näyttö', download: 'Lataa topten.ski', upload: 'Tuo topten.ski', uploadTitle: 'Vain päävalikossa',
      read: 'topten.ski luettu.', missing: 'topten.ski puuttuu.', tooLarge: 'topten.ski: liian suuri tiedosto',
      turn: '↻ Käännä puhelin vaakatasoon', name: 'Nimi', help: 'Ohje', source: 'Lähdekoodi', keys: 'Näppäimet', more: 'Lisää',
      helpText: 'Valikoissa valitaan numerolla ja Enterillä. Hypyssä välilyönti tai + lähtee liikkeelle, ' +
        '↑ ponnistaa nokalta, ← ja → pitävät vartalon asennon ilmassa, t (telemark) tai r (tasajalka) ' +
        'aloittaa alastulon ja Esc keskeyttää. Puhelimessa näppäimet ovat kuvan alla tai vieressä; nimen ' +
        'kirjoitus avaa puhelimen näppäimistön. Ennätykset ja asetukset säilyvät tässä selaimessa; ' +
        'ensimmäisen käynnin jälkeen peli toimii ilman verkkoa.',
    },
    en: {
      loading: 'Loading…', loadFailed: 'The game could not be loaded.', retry: 'Try again',
      noWasm: 'This browser cannot run WebAssembly, which Pemmari Hoplaus needs. Try a newer browser.',
      ended: 'The game has ended.', endedStatus: (code) => 'The game has ended (status ' + code + ').',
      restart: 'Start again', secondTab: 'Pemmari Hoplaus is already open in another tab.',
      mute: 'Sound off', unmute: 'Sound on', other: 'Suomeksi', coach: 'Coach',
      fullscreen: 'Full screen', download: 'Download topten.ski', upload: 'Load topten.ski',
      uploadTitle: 'Only at the main menu', read: 'topten.ski read.', missing: 'topten.ski is missing.',
      tooLarge: 'topten.ski: the file is too large', turn: '↻ Turn the phone on its side', name: 'Name',
      help: 'Help', source: 'Source', keys: 'Keys', more: 'More',
      helpText: 'In the menus a digit and Enter choose. In a jump Space or + starts the run, ↑ takes off at ' +
        'the edge, ← and → hold the body in the air, t (telemark) or r (both feet) begins the landing and ' +
        'Esc cancels. On a phone the keys are under or beside the picture; typing a name opens the ' +
        'phone\'s keyboard. Records and settings stay in this browser; after the first visit the game ' +
        'runs without a network.',
    },
  }[lang];

  document.documentElement.lang = lang;
  $('loading-text').textContent = texts.loading;
  $('lang').textContent = texts.other;
  $('lang').lang = lang === 'fi' ? 'en' : 'fi';
  $('coach').textContent = texts.coach;
  $('coach').setAttribute('aria-pressed', String(coachOn));
  $('fullscreen').textContent = texts.fullscreen;
  downloadButton.textContent = texts.download;
  uploadButton.textContent = texts.upload;
  uploadButton.title = texts.uploadTitle;
  $('turn').textContent = texts.turn;
  $('name-label').textContent = texts.name;
  $('help-title').textContent = texts.help;
  $('help-text').textContent = texts.helpText;
  $('source').textContent = texts.source;
  strip.setAttribute('aria-label', texts.keys);
  $('more').setAttribute('aria-label', texts.more);

  let state = 'loading';  // running, ended, refused
  let image = null;
  let menuWaiting = false;

  // --- The picture's size: 4:3, as large as the layout allows, in whole
  // device pixels per dot where that loses little ----------------------------
  const coarse = window.matchMedia('(pointer: coarse)');
  function layout() {
    const em = parseFloat(getComputedStyle(document.body).fontSize) || 15;
    const portrait = window.innerHeight >= window.innerWidth;
    let w, h;
    if (document.fullscreenElement === stage || !coarse.matches) {
      w = stage.clientWidth;
      h = stage.clientHeight;
    } else if (portrait) {
      w = $('app').clientWidth;
      h = window.innerHeight * 0.58;
    } else {
      w = $('app').clientWidth - 13 * em;
      h = $('app').clientHeight;
    }
    const ratio = window.devicePixelRatio || 1;
    let dots = Math.floor(Math.max(0, Math.min(w, (h * 4) / 3)) * ratio);
    const source = canvas.width;
    if (dots >= source) {
      const whole = Math.floor(dots / source) * source;
      if (whole >= 0.85 * dots) dots = whole;
    }
    canvas.style.width = dots / ratio + 'px';
    canvas.style.height = Math.round((dots * 3) / 4) / ratio + 'px';
    placeCursor();
  }

  // The text cursor: a line over the last two of its cell's 16 dot rows, in
  // the cell's colour, blinking by the page's style sheet (the game is not
  // woken for a blink); placed when the game moves it and when the picture's
  // size changes.
  const cursor = $('cursor');
  let cursorAt = null;
  function placeCursor() {
    cursor.hidden = !cursorAt;
    if (!cursorAt) return;
    const r = canvas.getBoundingClientRect(), s = stage.getBoundingClientRect();
    const w = r.width / 80, h = r.height / 25;
    Object.assign(cursor.style, { left: r.left - s.left + (cursorAt.column - 1) * w + 'px',
      top: r.top - s.top + (cursorAt.row - 0.125) * h + 'px', width: w + 'px', height: h / 8 + 'px',
      background: cursorAt.colour });
    // Seen at once where it has moved to.
    if (cursor.getAnimations) cursor.getAnimations().forEach((a) => { a.currentTime = 0; });
  }
  // Once before the next picture, never in the middle of the game's turn.
  let layoutQueued = false;
  function relayout() {
    if (layoutQueued) return;
    layoutQueued = true;
    requestAnimationFrame(() => {
      layoutQueued = false;
      layout();
    });
  }
  window.addEventListener('resize', relayout);
  document.addEventListener('fullscreenchange', relayout);
  layout();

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
  function showMute() {
    $('mute').textContent = muted ? texts.unmute : texts.mute;
    $('mute').setAttribute('aria-pressed', String(muted));
  }
  $('mute').addEventListener('click', () => {
    muted = !muted;
    store('hoplaus-mute', muted ? 'on' : 'off');
    if (muted) page.tone(0);
    showMute();
  });
  showMute();

  // --- The game folder in IndexedDB ------------------------------------------
  // The folder is stored once the game's turn is over (it writes a file as
  // a new one and renames it: a store begun in between finds the new one
  // gone). A store that still finds the folder changed under it is made
  // again; only a second failure in a row is reported.
  let mounted = false, syncing = false, syncAgain = false, syncFailed = false;
  let syncWaiters = [];
  function sync() {
    if (!mounted) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    setTimeout(() => Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error && !syncFailed) {
        syncAgain = true;
      } else if (error) {
        console.warn('hoplaus: the game folder could not be stored', error);
      }
      syncFailed = !!error && !syncFailed;
      if (syncAgain) { syncAgain = false; sync(); return; }
      const waiters = syncWaiters;
      syncWaiters = [];
      waiters.forEach((w) => w());
    }), 0);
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
    $('loading').hidden = true;
    noticeText.textContent = text;
    again.textContent = button;
    again.hidden = !button;
    notice.hidden = false;
    if (button) again.focus();
  }

  // --- The key strip: what the current screen takes -----------------------------
  // The game says which keys its current screen takes (its input context);
  // the page asks again whenever the context's serial number changes, which
  // it looks at each time the game goes to sleep (so never while it sleeps).
  // A build whose game does not say gets the keys every screen may take.
  const anyScreen = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '<Enter>', '<Esc>', '<Space>', '+',
    '<Up>', '<Down>', '<Left>', '<Right>', 't', 'r', 'k', 'e', 'T', '<Backspace>']
    .map((token) => ({ token, label: '' }));
  const symbols = { '<Enter>': 'Enter', '<Esc>': 'Esc', '<Space>': lang === 'fi' ? 'Väli' : 'Space',
    '<Up>': '↑', '<Down>': '↓', '<Left>': '←', '<Right>': '→', '<Backspace>': '⌫', '<Tab>': 'Tab' };
  let serial = null;
  let contextName = '';
  let textEntry = false;
  let checkQueued = false;

  function gameString(name) {
    const f = Module['_' + name];
    return f ? Module.UTF8ToString(f()) : null;
  }
  function checkContext() {
    checkQueued = false;
    if (state !== 'running') return;
    const now = Module._hop_web_context_serial ? Module._hop_web_context_serial() : 0;
    if (now === serial) return;
    serial = now;
    let current = null;
    try {
      const json = gameString('hop_web_input_context');
      if (json) current = JSON.parse(json);
    } catch (error) {
      console.warn('hoplaus: the game\'s key list could not be read', error);
    }
    showContext(current);
    showCoach();
  }
  function queueContextCheck() {
    if (checkQueued) return;
    checkQueued = true;
    queueMicrotask(checkContext);
  }

  let shownKeys = null;
  let shownContext = null;
  function showContext(current) {
    shownContext = current;
    contextName = current ? String(current.context || '') : '';
    textEntry = !!(current && current.text_entry);
    // Where a name is typed, a controller types on a keyboard of the strip.
    const keys = textEntry && padPolled ? padLetters : current && Array.isArray(current.keys) ? current.keys : anyScreen;
    $('keys-title').textContent = current ? String(current.description || '') : '';
    const jump = /run|flight|jump|landing|takeoff|take_off/i.test(contextName);
    $('turn').hidden = !(jump && coarse.matches && window.innerHeight > window.innerWidth);
    nameEntry.hidden = !(textEntry && coarse.matches);
    if (nameEntry.hidden && document.activeElement === nameField) canvas.focus();
    if (!textEntry || !shownEntry) {
      nameField.value = '';
      typed = '';
    }
    // The buttons are made again only when the keys are other than shown.
    const signature = JSON.stringify(keys) + jump;
    shownEntry = textEntry;
    if (signature === shownKeys) return;
    shownKeys = signature;
    releaseAll();
    highlight = 0;
    strip.textContent = '';
    for (const k of keys) {
      const token = String(k.token);
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.token = token;
      button.setAttribute('aria-pressed', 'false');
      const key = document.createElement('kbd');
      key.textContent = symbols[token] || token;
      button.append(key, String(k.label || ''));
      strip.append(button);
    }
    strip.classList.toggle('jump', jump);
    strip.classList.toggle('bare', !keys.some((k) => k.label));
    showHighlight();
    relayout();
  }

  // A key of the strip (a key-script token) pressed or let go: the game
  // types it as the keyboard's key, and repeats it while it is held. It is
  // posted as an event, never a call into the game: a call into the game
  // while it sleeps must not wake it before that call has returned.
  function press(token, down) {
    if (state !== 'running') return;
    startAudio();
    post(['press', token, down ? '1' : '0']);
  }

  // Buttons held by pointers (fingers, the mouse): each is pressed once and
  // released when its pointer lets go; the game repeats a held key by its own
  // rule, and several buttons can be held at once.
  const held = new Map();  // pointerId -> button
  function release(id) {
    const button = held.get(id);
    if (!button) return;
    held.delete(id);
    if ([...held.values()].includes(button)) return;
    button.setAttribute('aria-pressed', 'false');
    press(button.dataset.token, false);
  }
  function releaseAll() { [...held.keys()].forEach(release); }
  strip.addEventListener('pointerdown', (e) => {
    const button = e.target.closest('button');
    if (!button || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();  // the canvas keeps the keyboard's focus
    try { button.setPointerCapture(e.pointerId); } catch (error) { /* a pointer gone already */ }
    const already = [...held.values()].includes(button);
    held.set(e.pointerId, button);
    if (already) return;
    button.setAttribute('aria-pressed', 'true');
    press(button.dataset.token, true);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
    strip.addEventListener(type, (e) => release(e.pointerId));
  // A button pressed from the keyboard (Tab to it, then Enter or Space).
  strip.addEventListener('click', (e) => {
    const button = e.target.closest('button');
    if (!button || e.detail !== 0) return;
    press(button.dataset.token, true);
    press(button.dataset.token, false);
  });
  strip.addEventListener('contextmenu', (e) => e.preventDefault());

  // --- A controller: the browser's Gamepad API ---------------------------------
  // Looked at once a picture only while a controller is connected. In the
  // jump its buttons are keys, as in the window: the D-pad and the left
  // stick the arrows, A and Start Enter, B and Back Esc, X t and Y r.
  // Elsewhere the D-pad moves a highlight along the strip, A presses the
  // key lit and B is Esc; where a name is typed the strip is a keyboard of
  // letters for it. Buttons of the standard layout: 0 A, 1 B, 2 X, 3 Y,
  // 8 Back, 9 Start, 12-15 up, down, left, right.
  const jumpScreens = ['start_prompt', 'in_run', 'flight', 'out_run'];
  const padButtons = { 12: '<Up>', 13: '<Down>', 14: '<Left>', 15: '<Right>', 0: '<Enter>', 9: '<Enter>',
    1: '<Esc>', 8: '<Esc>', 2: 't', 3: 'r' };
  const padLetters = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ', '<Space>', '<Backspace>', '<Enter>']
    .map((token) => ({ token, label: '' }));
  let padPolled = false;
  let highlight = 0;
  let shownEntry = false;
  const padHeld = new Map();  // pad:button -> the token it holds down
  const padDown = new Set();  // pad:button pressed at the last look
  function showHighlight() {
    strip.querySelectorAll('button').forEach((b, i) => b.classList.toggle('lit', padPolled && i === highlight));
  }
  function padButton(id, button, down) {
    if (!down) {
      const token = padHeld.get(id);
      padHeld.delete(id);
      if (token) press(token, false);
      return;
    }
    const buttons = strip.querySelectorAll('button');
    let token = padButtons[button];
    if (!jumpScreens.includes(contextName) && buttons.length && button !== 1 && button <= 15) {
      if (button === 0) {
        token = buttons[Math.min(highlight, buttons.length - 1)].dataset.token;
      } else if (button >= 12) {
        highlight = (highlight + (button === 12 || button === 14 ? buttons.length - 1 : 1)) % buttons.length;
        showHighlight();
        return;
      }
    }
    if (!token) return;
    padHeld.set(id, token);
    press(token, true);
  }
  function lookAtPads() {
    const pads = [...(navigator.getGamepads ? navigator.getGamepads() : [])].filter((p) => p && p.connected);
    const now = new Set();
    for (const pad of pads) {
      pad.buttons.forEach((b, i) => { if (padButtons[i] && b.pressed) now.add(pad.index + ':' + i); });
      // The stick pressed past half its travel, let go inside a quarter.
      const [x = 0, y = 0] = pad.axes;
      for (const [value, less, more] of [[x, 14, 15], [y, 12, 13]]) {
        for (const [button, sign] of [[less, -1], [more, 1]]) {
          const id = pad.index + ':s' + button;
          if (sign * value > (padDown.has(id) ? 0.25 : 0.5)) now.add(id);
        }
      }
    }
    for (const id of padDown) if (!now.has(id)) padButton(id, 0, false);
    for (const id of now) if (!padDown.has(id)) padButton(id, Number(id.split(':')[1].replace('s', '')), true);
    padDown.clear();
    now.forEach((id) => padDown.add(id));
    padPolled = pads.length > 0;
    if (padPolled) {
      requestAnimationFrame(lookAtPads);
    } else {
      showContext(shownContext);
    }
  }
  window.addEventListener('gamepadconnected', () => {
    if (padPolled) return;
    padPolled = true;
    showContext(shownContext);
    requestAnimationFrame(lookAtPads);
  });
  strip.addEventListener('mousedown', (e) => e.preventDefault());

  // --- The name field: a phone's own keyboard ---------------------------------
  // What the field holds is what has been typed into the game since it
  // opened: a change is sent as Backspaces for what went and the characters
  // that came (the game turns them into code page 437, ä and ö included).
  let typed = '';
  nameField.addEventListener('input', () => {
    const now = [...nameField.value];
    const before = [...typed];
    let same = 0;
    while (same < now.length && same < before.length && now[same] === before[same]) ++same;
    for (let i = same; i < before.length; ++i) { press('<Backspace>', true); press('<Backspace>', false); }
    for (const ch of now.slice(same)) {
      const token = { ' ': '<Space>', '<': '<lt>', '#': '<hash>' }[ch] || ch;
      press(token, true);
      press(token, false);
    }
    typed = nameField.value;
  });
  nameField.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.isComposing) return;
    e.preventDefault();
    press('<Enter>', true);
    press('<Enter>', false);
    nameField.value = '';
    typed = '';
  });

  // --- The coach's words about the last jump ----------------------------------
  function showCoach() {
    const lines = $('coach-lines');
    const words = coachOn ? gameString('hop_web_coach_text') : null;
    lines.textContent = words || '';
    lines.hidden = !words;
  }

  showContext(null);  // until the game says more

  // What the game asks of the page (EM_JS functions of src/host/web).
  const page = {
    sleep(ms, wakeUp) {
      waker = wakeUp;
      queueContextCheck();
      if (events.length) { wake(); return; }
      timer = setTimeout(wake, ms);
    },
    nextEvent() { return events.length ? events.shift() : null; },
    // The text cursor, drawn over the picture and blinking by itself.
    cursor(column, row, rgb) {
      cursorAt = column > 0 ? { column, row, colour: '#' + rgb.toString(16).padStart(6, '0') } : null;
      placeCursor();
    },
    // The picture, of which the rectangle x, y, w, h has changed: only that
    // rectangle is copied and drawn (at a menu it is the cursor's one cell).
    present(bytes, width, height, x, y, w, h) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        x = y = 0;
        w = width;
        h = height;
        relayout();
      }
      if (!image || image.width !== w || image.height !== h) image = context.createImageData(w, h);
      for (let row = 0; row < h; ++row) {
        const from = ((y + row) * width + x) * 4;
        image.data.set(bytes.subarray(from, from + w * 4), row * w * 4);
      }
      context.putImageData(image, x, y);
    },
    tone(hz) {
      if (!audio) return;
      const now = audio.currentTime;
      if (hz > 0 && !muted) {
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
      status.textContent = problem ? 'topten.ski: ' + problem : texts.read;
    },
    ended(code, kind) {
      state = 'ended';
      page.tone(0);
      releaseAll();
      uploadButton.disabled = true;
      showNotice(code === 0 && kind !== 1 ? texts.ended : texts.endedStatus(code), texts.restart);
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
  window.addEventListener('focus', () => {
    if (notice.hidden && document.activeElement !== nameField) canvas.focus();
  });
  document.querySelectorAll('#bar button').forEach((b) => b.addEventListener('click', () => canvas.focus()));

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().then(() => canvas.focus()).catch(() => {});
    }
  }
  $('fullscreen').addEventListener('click', toggleFullScreen);
  // On a phone: the rarer buttons, the help and the source link behind ⋯.
  $('more').addEventListener('click', () => {
    const open = !$('bar').classList.contains('open');
    $('bar').classList.toggle('open', open);
    $('about').classList.toggle('open', open);
    $('more').setAttribute('aria-expanded', String(open));
    relayout();
  });

  // The language and the coach are the game's options: the page starts the
  // game again with the new choice (leaving the page saves, as always).
  $('lang').addEventListener('click', () => {
    store('hoplaus-lang', lang === 'fi' ? 'en' : 'fi');
    location.reload();
  });
  $('coach').addEventListener('click', () => {
    store('hoplaus-coach', coachOn ? 'off' : 'on');
    location.reload();
  });

  // --- Saves: leaving the page saves, as closing the window does -------------
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') leave(); });
  window.addEventListener('pagehide', leave);

  downloadButton.addEventListener('click', () => {
    saveNow();
    let bytes;
    try { bytes = Module.FS.readFile(gameFolder + '/topten.ski'); } catch (error) {
      status.textContent = texts.missing;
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
    if (file.size > 65536) { status.textContent = texts.tooLarge; return; }
    Module.FS.writeFile('/tmp/upload.ski', new Uint8Array(await file.arrayBuffer()));
    post(['upload', '/tmp/upload.ski']);
  });
  again.addEventListener('click', () => location.reload());

  // --- The game's command line: the URL's options and the page's choices -------
  function commandLine() {
    const query = new URLSearchParams(location.search);
    const args = [];
    for (const name of ['seed', 'rng-constant', 'keys'])
      if (query.has(name)) args.push('--' + name, query.get(name));
    if (query.has('trace')) args.push('--trace', 'trace.jsonl');
    // Finnish is the game's own default: only English is asked for.
    if (lang === 'en') args.push('--lang', 'en');
    if (coachOn) args.push('--coach');
    return args;
  }

  // --- Loading: the game's code and data, with the bar showing how far ----------
  // The sizes are written in by scripts/build-web (the compressed files a
  // server sends say only their compressed length).
  const sizes = { 'game.wasm': Number('@WASM_SIZE@'), 'game.data': Number('@DATA_SIZE@') };
  const received = { 'game.wasm': 0, 'game.data': 0 };
  function showProgress() {
    let got = 0, all = 0;
    for (const name of Object.keys(sizes)) {
      got += received[name];
      all += sizes[name] > 0 ? sizes[name] : received[name];
    }
    $('progress').value = all > 0 ? got / all : 0;
  }
  async function download(name) {
    const response = await fetch(name, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(name + ': ' + response.status);
    if (!(sizes[name] > 0)) sizes[name] = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received[name] += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(received[name]);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    return bytes.buffer;
  }

  const Module = window.Module = {
    page,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized() {
      state = 'running';
      $('loading').hidden = true;
      downloadButton.disabled = false;
      queueContextCheck();
      keepOffline();
    },
  };

  // The code is compiled as it comes,
  // then given to the game's loader with the data.
  let files = null;
  function start() {
    files.then(([code, data]) => {
      Module.arguments = commandLine();
      Module.instantiateWasm = (imports, done) => {
        WebAssembly.instantiate(code, imports).then((instance) => done(instance, code), (error) => {
          console.warn('hoplaus: the game could not be started', error);
          showNotice(texts.loadFailed, texts.retry);
        });
        return {};
      };
      Module.getPreloadedPackage = (name) => (name.endsWith('game.data') ? data : null);
      const script = document.createElement('script');
      script.src = 'game.js';
      script.onerror = () => showNotice(texts.loadFailed, texts.retry);
      document.body.appendChild(script);
      canvas.focus();
    }, (error) => {
      console.warn('hoplaus: the game could not be loaded', error);
      showNotice(texts.loadFailed, texts.retry);
    });
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    state = 'refused';
    showNotice(texts.noWasm, '');
  } else {
    files = Promise.all([download('game.wasm').then((bytes) => WebAssembly.compile(bytes)), download('game.data')]);
    files.catch(() => {});
    if (navigator.locks) {
      navigator.locks.request('pemmari-hoplaus', { ifAvailable: true }, (lock) => {
        if (!lock) {
          state = 'refused';
          showNotice(texts.secondTab, texts.retry);
          return undefined;
        }
        start();
        return new Promise(() => {});  // held as long as the page lives
      });
    } else {
      start();  // no Web Locks (an insecure origin): nothing guards a second tab
    }
  }

  // --- Offline: the service worker keeps this version's files -------------------
  // Registered once the game runs, so that its copy does not slow the first
  // start.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('hoplaus: no offline copy', error));
  }

  // The hook the project's browser test reads.
  window.hoplaus = {
    state: () => state,
    screenText: () => (state === 'loading' || state === 'refused') ? '' : Module.UTF8ToString(Module._hop_web_screen_text()),
    pace: () => JSON.parse(Module.UTF8ToString(Module._hop_web_pace())),
    trace() {
      try { return new TextDecoder().decode(Module.FS.readFile('/tmp/trace.jsonl')); } catch (error) { return ''; }
    },
    // Resolves once the game waits for a key with what it wrote stored in
    // the database (a save begun as the key wait begins may still be on its
    // way there).
    stored: () => new Promise((resolve) => {
      const settled = () => {
        if (state === 'running' && !(window.hoplaus.pace().inKeyWait > 0)) { setTimeout(settled, 10); return; }
        if (!syncing) { resolve(); return; }
        syncWaiters.push(resolve);
      };
      settled();
    }),
    menuWaiting: () => menuWaiting,
    hold(retrace) {
      Module._hop_web_hold(retrace);
      wake();
    },
    saveFile() {
      try { return new TextDecoder('latin1').decode(Module.FS.readFile(gameFolder + '/topten.ski')); } catch (error) { return ''; }
    },
    context: () => ({ name: contextName, textEntry }),
  };
})();
