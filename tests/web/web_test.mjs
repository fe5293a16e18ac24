// The game in a real browser: Debian's Chromium, headless, driven through
// its DevTools protocol. Serves the web folder, then checks the main menu,
// a stored jump against the native headless build, the page's layouts on a
// phone upright and on its side and on a desktop, a player registered
// through the phone's name field and a jump typed with touch buttons alone,
// the saves that outlast a closed page and a browser restart, the offline
// start, the second tab, the end of the program and the console; saves
// screenshots for a person to look at and prints the pace, load and idle
// figures.
//   node web_test.mjs SITE_DIR NATIVE_HOPLAUS SOURCE_DIR SHOTS_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { cpuShare } from './cpu_share.mjs';

const [site, hoplaus, source, shots] = process.argv.slice(2).map((p) => path.resolve(p));
const chromium = process.env.HOPLAUS_CHROMIUM || '/usr/bin/chromium';
// Stored jumps played by the key script player (from the address), and one
// typed as real key presses.
const stored = ['hill04-best.keys', 'hill09-good.keys'];
const typed = 'hill00-best.keys';
const failures = [];
const consoleProblems = [];

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// --- A static server for the folder, as any web host would serve it ---------
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png' };
let offline = false;  // the network gone: nothing answers
const server = http.createServer((request, response) => {
  if (offline) {
    request.socket.destroy();
    return;
  }
  const url = new URL(request.url, 'http://localhost');
  if (url.pathname === '/empty.html') {
    response.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>empty</title>');
    return;
  }
  const file = path.join(site, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- The browser, with a profile that outlives it ------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hoplaus-web-'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hoplaus-native-'));
let browser;
async function launch() {
  const args = ['--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
}
const desktop = { width: 960, height: 760 };
const portrait = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const landscape = { ...portrait, width: 844, height: 390 };
async function open(query = '', viewport = desktop) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  // Errors, and the page's and the game's own warnings (a folder not stored).
  page.on('console', (m) => {
    if (m.type() === 'error' || (m.type() === 'warn' && m.text().startsWith('hoplaus:'))) consoleProblems.push(m.text());
  });
  page.on('pageerror', (e) => consoleProblems.push(e.message));
  await page.goto(`${origin}/${query}`);
  return page;
}
const hook = (page, f, ...args) => page.evaluate(f, ...args);
const screenText = (page) => hook(page, () => window.hoplaus.screenText());
const pace = (page) => hook(page, () => window.hoplaus.pace());
async function menu(page, timeout = 15000) {
  await page.waitForFunction(() => window.hoplaus && window.hoplaus.state() === 'running' &&
    window.hoplaus.menuWaiting(), { timeout, polling: 20 });
}
// A real key press, typed once the game has blocked for a key again.
async function press(page, key, options = {}) {
  const before = (await pace(page)).keyWaits;
  if (options.code) {
    // A character of a Finnish keyboard, as its keys send it.
    const client = await page.createCDPSession();
    const event = { key, code: options.code, text: key, unmodifiedText: key };
    await client.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event });
    await client.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code: options.code });
    await client.detach();
  } else {
    await page.keyboard.press(key);
  }
  if (options.last) return;
  await page.waitForFunction((b) => window.hoplaus.pace().keyWaits > b, { timeout: 20000, polling: 10 }, before);
}
async function typeLine(page, text) {
  const finnish = { 'ä': 'Quote', 'Ä': 'Quote', 'ö': 'Semicolon', 'Ö': 'Semicolon' };
  for (const ch of text) await press(page, ch, finnish[ch] ? { code: finnish[ch] } : {});
  await press(page, 'Enter');
}
// The top-ten panel of the main menu: rows 14 to 23 from column 40.
const topTenPanel = (text) => text.split('\n').slice(13, 23).map((l) => [...l].slice(39).join('')).join('\n');
const shot = (page, name) => page.screenshot({ path: path.join(shots, name) });


// The jump event of a stored jump, played by the native headless build.
function nativeJump(keysFile) {
  const dir = fs.mkdtempSync(path.join(scratch, 'dir-'));
  for (const f of fs.readdirSync(path.join(source, 'data')))
    if (/^(topten\.ski|sini\.txt|screen\d\d\.pcx)$/.test(f)) fs.copyFileSync(path.join(source, 'data', f), path.join(dir, f));
  const trace = path.join(dir, 'trace.jsonl');
  spawnSync(hoplaus, ['--headless', '--dir', dir, '--rng-constant', '999', '--keys-file', keysFile, '--trace', trace]);
  return jumpEvent(fs.readFileSync(trace, 'utf8'));
}
function jumpEvent(trace) {
  const line = trace.split('\n').find((l) => l.includes('"event":"jump"'));
  return line ? JSON.parse(line) : null;
}

// A key script's tokens: the key (as the browser names it) and its <wait N>.
const keyNames = { enter: 'Enter', esc: 'Escape', space: 'Space', up: 'ArrowUp', down: 'ArrowDown',
  left: 'ArrowLeft', right: 'ArrowRight', backspace: 'Backspace', tab: 'Tab' };
function scriptKeys(text) {
  const keys = [];
  let wait = null;
  for (const m of text.replace(/\r?\n/g, '').matchAll(/<([^>]+)>|(.)/gs)) {
    if (m[1] && /^wait \d+$/i.test(m[1])) { wait = Number(m[1].split(' ')[1]); continue; }
    const key = m[1] ? keyNames[m[1].toLowerCase()] : m[2] === ' ' ? 'Space' : m[2];
    if (!key) throw new Error('no key for token ' + m[0]);
    keys.push({ key, wait });
    wait = null;
  }
  return keys;
}

// Types a stored jump as real key presses, each in the retrace in which the
// script would type it: a key without a wait once the game blocks for a key,
// a key with <wait N> while the game's clock is held just before the retrace
// N after the previous key was taken (the test hook's hold; a two-byte key,
// an arrow, counts as taken when the game takes its second byte).
async function typeScript(page, keys, pressKey = (key) => page.keyboard.press(key)) {
  const until = (f, arg) => page.waitForFunction(f, { timeout: 20000, polling: 5 }, arg);
  const hold = (retrace) => hook(page, (r) => window.hoplaus.hold(r), retrace);
  let seenWaits = -1;
  for (let i = 0; i < keys.length; ++i) {
    const { key, wait } = keys[i];
    const timedNext = i + 1 < keys.length && keys[i + 1].wait !== null;
    if (wait === null) {
      await until((seen) => { const p = window.hoplaus.pace(); return p.inKeyWait > 0 && p.keyWaits > seen; },
        seenWaits);
      const p = await pace(page);
      seenWaits = p.keyWaits;
      if (timedNext) await hold(p.retrace);  // the clock stops after the key's first frame
    }
    const taken = (await pace(page)).keysTaken;
    await pressKey(key);
    if (!timedNext) {
      await hold(-1);
      continue;
    }
    // A retrace at a time until the game has taken the key.
    await until(() => window.hoplaus.pace().heldFor >= 0);
    let p = await pace(page);
    while (p.keysTaken === taken) {
      await hold(p.heldFor);
      await until((r) => window.hoplaus.pace().heldFor === r, p.heldFor + 1);
      p = await pace(page);
    }
    const at = p.keyTakenAt + keys[i + 1].wait;
    if (at > p.heldFor) {
      await hold(at - 1);
      await until((r) => window.hoplaus.pace().heldFor === r, at);
    }
  }
}

// --- Touch: the strip's buttons pressed by fingers ------------------------------
const tokens = { Enter: '<Enter>', Escape: '<Esc>', Space: '<Space>', ArrowUp: '<Up>', ArrowDown: '<Down>',
  ArrowLeft: '<Left>', ArrowRight: '<Right>', Backspace: '<Backspace>' };
async function buttonAt(page, token) {
  return page.evaluate((t) => {
    const b = [...document.querySelectorAll('#strip button')].find((x) => x.dataset.token === t);
    if (!b) return null;
    const r = b.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, token);
}
// Fingers down on the buttons of `tokens` at once, or all fingers up.
async function touch(page, type, tokenList = []) {
  const points = [];
  for (const [i, token] of tokenList.entries()) {
    const at = await buttonAt(page, token);
    if (!at) throw new Error('no button for ' + token + ' on the strip');
    points.push({ ...at, id: i + 1 });
  }
  // One session a page: a touch begun in one is ended in the same.
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send('Input.dispatchTouchEvent', { type, touchPoints: points });
}
const sessions = new WeakMap();
async function tap(page, key) {
  await touch(page, 'touchStart', [tokens[key] || key]);
  await touch(page, 'touchEnd');
}

fs.mkdirSync(shots, { recursive: true });
const started = Date.now();
await launch();
try {
  // The main menu, from the game's own screen memory.
  let page = await open();
  await menu(page);
  const text = await screenText(page);
  check(text.includes('--- PEMMARI HOPLAUS v1.5ß ---') && text.includes('Valintasi:') &&
    text.includes('Kymmenen kauneinta - Pemmari TopTen'), 'the main menu is on the canvas');
  await page.waitForFunction(() => window.hoplaus.pace().firstMenuMs > 0, { timeout: 10000, polling: 10 });
  const loadMs = (await pace(page)).firstMenuMs;
  await shot(page, 'menu.png');

  // Idle: the menu waiting, settled, beside an empty page. Only the cursor
  // blinks meanwhile, drawn by the page over the picture: the canvas is not
  // drawn again.
  await new Promise((resolve) => setTimeout(resolve, 500));
  const presents = (await pace(page)).presents;
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const idleGame = await cpuShare(page, 5);
  const cursor = await hook(page, () => {
    const c = document.getElementById('cursor').getBoundingClientRect();
    const s = document.getElementById('screen').getBoundingClientRect();
    return !document.getElementById('cursor').hidden && c.width > 0 && c.left >= s.left && c.right <= s.right &&
      c.top >= s.top && c.bottom <= s.bottom;
  });
  check(cursor && (await pace(page)).presents === presents,
    'at the menu the cursor blinks over the picture, which is not drawn again');
  const empty = await browser.newPage();
  await empty.goto(`${origin}/empty.html`);
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const idleEmpty = await cpuShare(empty, 5);
  await empty.close();
  await page.close();

  // Stored jumps, typed by the game's key script player at the browser's pace.
  const paces = [];
  for (const name of stored) {
    const keysFile = path.join(source, 'data', 'jumps', name);
    const native = nativeJump(keysFile);
    const keys = fs.readFileSync(keysFile, 'utf8');
    page = await open('?rng-constant=999&trace=1&keys=' + encodeURIComponent(keys));
    let shotTaken = name !== stored[0];
    await page.waitForFunction(() => window.hoplaus && window.hoplaus.state() === 'running', { timeout: 15000 });
    const until = Date.now() + 60000;
    let web = null;
    while (!web && Date.now() < until) {
      if (!shotTaken && (await pace(page)).frames > 150) {
        await shot(page, 'jump.png');
        shotTaken = true;
      }
      web = jumpEvent(await hook(page, () => window.hoplaus.trace()));
      if (!web) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const p = await pace(page);
    paces.push(p);
    check(native && web && web.distance === native.distance && web.total === native.total &&
      JSON.stringify(web.marks) === JSON.stringify(native.marks),
      `${name}: the browser's jump is the native one (browser ${web && web.distance} m ${web && web.total}, ` +
      `native ${native && native.distance} m ${native && native.total})`);
    await page.close();
  }

  // A stored jump typed as real key presses.
  {
    const keysFile = path.join(source, 'data', 'jumps', typed);
    const native = nativeJump(keysFile);
    page = await open('?rng-constant=999&trace=1');
    await menu(page);
    await typeScript(page, scriptKeys(fs.readFileSync(keysFile, 'utf8')));
    const web = jumpEvent(await hook(page, () => window.hoplaus.trace()));
    check(native && web && web.distance === native.distance && web.total === native.total &&
      JSON.stringify(web.marks) === JSON.stringify(native.marks),
      `${typed} typed as key presses: the browser's jump is the native one (browser ${web && web.distance} m ` +
      `${web && web.total}, native ${native && native.distance} m ${native && native.total})`);
    await page.close();
  }

  // The layouts: the picture 4:3 and whole on the screen, the page not
  // scrolling, the keys on it (thumb-sized on a phone).
  for (const [name, viewport] of [['portrait', portrait], ['landscape', landscape], ['desktop', desktop]]) {
    page = await open('', viewport);
    await menu(page);
    const l = await hook(page, () => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const keys = [...document.querySelectorAll('#strip button')].map((b) => b.getBoundingClientRect());
      return { w: r.width, h: r.height, inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 &&
        r.bottom <= innerHeight + 0.5, scrolls: document.scrollingElement.scrollHeight > innerHeight,
        keys: keys.length, keysShown: keys.every((k) => k.bottom <= innerHeight && k.right <= innerWidth),
        smallest: Math.min(...keys.map((k) => Math.min(k.width, k.height))) };
    });
    check(Math.abs(l.w / l.h - 4 / 3) < 0.01 && l.inside && !l.scrolls && l.keys > 0 && l.keysShown &&
      (viewport === desktop || l.smallest >= 48),
      `${name}: a 4:3 picture of ${l.w.toFixed(0)}×${l.h.toFixed(0)} on the screen, no scrolling, ` +
      `${l.keys} keys on it, the smallest ${l.smallest.toFixed(0)} px`);
    await shot(page, `layout-${name}.png`);
    await page.close();
  }

  // The strip's buttons clicked with the mouse take a player from the main
  // menu through a practice jump and back.
  {
    page = await open('?trace=1');
    await menu(page);
    const context = () => hook(page, () => window.hoplaus.context().name);
    const waitFor = (name) => page.waitForFunction((n) => window.hoplaus.context().name === n,
      { timeout: 60000, polling: 10 }, name);
    const click = async (token) => {
      const button = await page.$(`#strip button[data-token="${token}"]`);
      if (!button) throw new Error(`no ${token} on the strip of ${await context()}`);
      await button.click();
    };
    await click('2');
    await click('<Enter>');
    await waitFor('practice_hills');
    await click('<Space>');
    await click('<Enter>');
    await waitFor('start_prompt');
    await click('<Space>');
    await waitFor('in_run');
    await click('<Up>');  // early: the take-off may be refused, the jump goes on
    await waitFor('flight');
    await click('t');
    await waitFor('after_practice_jump');
    const jumped = jumpEvent(await hook(page, () => window.hoplaus.trace()));
    await click('<Esc>');
    await menu(page);
    check(jumped !== null, `a practice jump with the strip clicked by the mouse (${jumped && jumped.distance} m)`);
    await page.close();
  }

  // A controller (the browser's Gamepad API, faked): the D-pad moves the
  // highlight along the strip, A presses the key lit; where a name is typed
  // the strip is a keyboard of letters.
  {
    page = await open();
    await menu(page);
    await hook(page, () => {
      const buttons = Array.from({ length: 16 }, () => ({ pressed: false, value: 0 }));
      window.fakePad = { index: 0, connected: true, axes: [0, 0, 0, 0], buttons };
      navigator.getGamepads = () => [window.fakePad];
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    // Pressed and let go, each seen at a look of the page's.
    const pad = async (...buttons) => {
      for (const b of buttons) {
        for (const pressed of [true, false]) {
          await hook(page, (i, p) => { window.fakePad.buttons[i].pressed = p; }, b, pressed);
          await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        }
      }
    };
    const [A, right] = [0, 15];
    const lit = () => hook(page, () => (document.querySelector('#strip button.lit') || {}).dataset?.token);
    const choose = async (token) => {
      for (let i = 0; i < 40 && (await lit()) !== token; ++i) await pad(right);
      await pad(A);
    };
    await choose('3');  // register players
    await choose('<Enter>');
    await page.waitForFunction(() => window.hoplaus.context().textEntry &&
      document.querySelectorAll('#strip button').length === 32, { timeout: 10000, polling: 20 });
    await choose('A');
    await choose('B');
    await choose('<Enter>');
    await page.waitForFunction(() => window.hoplaus.screenText().includes('2:'), { timeout: 10000, polling: 20 });
    await choose('<Enter>');  // an empty name: no more
    await menu(page);
    check((await screenText(page)).includes('1. AB'), 'a controller registers a player on the strip\'s keyboard');
    await page.close();
  }

  // A new player registers through the phone's own keyboard (the name
  // field; a mistake taken back), then a stored jump typed with the touch
  // buttons alone lands where the native one does.
  {
    const keysFile = path.join(source, 'data', 'jumps', 'hill04-best.keys');
    const native = nativeJump(keysFile);
    page = await open('?rng-constant=999&trace=1', portrait);
    await menu(page);
    await tap(page, '3');
    await tap(page, 'Enter');
    await page.waitForFunction(() => window.hoplaus.pace().inKeyWait > 0, { timeout: 10000 });
    // A game that does not say where a name is typed shows no field: the
    // test opens it as such a game's screen would need.
    if (!(await hook(page, () => window.hoplaus.context().textEntry)))
      await hook(page, () => { document.getElementById('name-entry').hidden = false; });
    await page.focus('#name');
    await page.keyboard.type('Äijx');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('ä Öljy');
    const before = (await pace(page)).keysTaken;
    await page.keyboard.press('Enter');
    await page.waitForFunction((b) => window.hoplaus.pace().keysTaken > b && window.hoplaus.pace().inKeyWait > 0,
      { timeout: 10000 }, before);
    await tap(page, 'Enter');
    await menu(page);
    check((await screenText(page)).includes('1. Äijä Öljy'), 'a player registered through the phone\'s keyboard');
    // Every key of the script is on the strip of the screen that takes it.
    await typeScript(page, scriptKeys(fs.readFileSync(keysFile, 'utf8')), (key) => tap(page, key));
    const web = jumpEvent(await hook(page, () => window.hoplaus.trace()));
    check(native && web && native.distance === 150 && web.distance === native.distance && web.total === native.total,
      `hill04-best.keys typed with touch buttons: browser ${web && web.distance} m ${web && web.total}, ` +
      `native ${native && native.distance} m ${native && native.total}`);
    await page.close();
  }

  // The saves: a top ten uploaded, a player with a Finnish name, a season
  // whose total enters the list, a setting switched, and the page closed
  // on the settings screen, without choice 5.
  page = await open('?rng-constant=0&trace=1');
  await menu(page);
  const bundled = fs.readFileSync(path.join(source, 'data', 'topten.ski'), 'latin1').split('\r\n');
  bundled[29] = '-1';  // the tenth entry's points: any season enters below it
  const upload = path.join(scratch, 'topten.ski');
  fs.writeFileSync(upload, bundled.join('\r\n'), 'latin1');
  // A file the game cannot read (a word where a number goes) is refused,
  // and the game goes on.
  const notSave = path.join(scratch, 'other.ski');
  fs.writeFileSync(notSave, bundled.map((line, i) => (i === 29 ? 'kymmenen' : line)).join('\r\n'), 'latin1');
  let [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#upload')]);
  await chooser.accept([notSave]);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('topten.ski: ') &&
    window.hoplaus.menuWaiting(), { timeout: 10000 });
  check(await hook(page, () => window.hoplaus.state() === 'running'), 'a file that is not a save file is refused (' +
    await page.$eval('#status', (s) => s.textContent) + ')');
  [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#upload')]);
  await chooser.accept([upload]);
  await page.waitForFunction(() => document.getElementById('status').textContent === 'topten.ski luettu.' &&
    window.hoplaus.menuWaiting(), { timeout: 10000 });
  check((await screenText(page)).includes('10. Nietos-Niilo      6      -1'), 'an uploaded top ten is read again');

  await typeLine(page, '3');
  await typeLine(page, 'Öljy-Äijä');
  await press(page, 'Enter');
  check((await screenText(page)).includes('1. Öljy-Äijä'), 'a player registered with ä and ö');

  await typeLine(page, '1');
  let resultsShot = false;
  for (let competition = 1; competition <= 15; ++competition) {
    for (const key of ['Escape', 'Escape', 'Escape', 'Escape', 'Escape', 'Escape', 'Space']) {
      await press(page, key);
      if (!resultsShot && (await hook(page, () => window.hoplaus.trace())).includes('"event":"results"')) {
        await shot(page, 'results.png');
        resultsShot = true;
      }
    }
  }
  for (let i = 0; i < 10 && !(await hook(page, () => window.hoplaus.menuWaiting())); ++i) await press(page, 'Space');
  check(/\d+\. Öljy-Äijä/.test(topTenPanel(await screenText(page))),
    'a season of cancelled jumps enters the top ten');
  await typeLine(page, '4');
  await typeLine(page, '3');  // the trial round on
  const settings = await screenText(page);
  // The page is closed once the browser has stored the folder (a write begun
  // as a page closes may not land; the game writes as it waits for a key).
  await hook(page, () => window.hoplaus.stored());
  await page.close({ runBeforeUnload: true });
  await browser.close();

  // A browser restart: both are still there.
  await launch();
  page = await open();
  await menu(page);
  check(/\d+\. Öljy-Äijä/.test(topTenPanel(await screenText(page))),
    'the top-ten entry outlasts a closed page and a browser restart');
  const lines = (await hook(page, () => window.hoplaus.saveFile())).split('\r\n');
  check(settings.includes('Koekierros: ') && lines[62] === '1', 'the switched setting outlasts them too');

  // Offline: the network gone, a reload starts the game from the page's own
  // copy, the saves as they were.
  await hook(page, () => navigator.serviceWorker.ready.then(() => undefined));
  offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  await menu(page);
  check(/\d+\. Öljy-Äijä/.test(topTenPanel(await screenText(page))), 'offline, a reload reaches the main menu ' +
    'with the saves');
  await page.setOfflineMode(false);
  offline = false;

  // Two fingers hold two buttons; each lets go of its own (on a refused
  // page, whose keys go nowhere).
  {
    const other = await open('', portrait);
    await other.waitForFunction(() => window.hoplaus.state() === 'refused', { timeout: 10000 });
    const pressed = () => hook(other, () => [...document.querySelectorAll('#strip button[aria-pressed="true"]')]
      .map((b) => b.dataset.token).join(' '));
    await touch(other, 'touchStart', ['<Left>', '<Right>']);
    const both = await pressed();
    await touch(other, 'touchEnd');
    check(both === '<Left> <Right>' && (await pressed()) === '', `two buttons held at once (${both})`);
    await other.close();
  }

  // A second tab is refused and leaves the first alone.
  const second = await open();
  await second.waitForFunction(() => window.hoplaus.state() === 'refused', { timeout: 10000 });
  check(await second.$eval('#notice', (n) => !n.hidden && n.textContent.includes('toisessa välilehdessä')),
    'a second tab says that the game is open elsewhere');
  await second.close();
  await page.bringToFront();

  // The language switch: the game in English, also after a reload; then
  // back in Finnish.
  {
    await Promise.all([page.waitForNavigation(), page.click('#lang')]);
    await menu(page);
    const english = (await screenText(page)).includes('2 - Free practice');
    await page.reload();
    await menu(page);
    check(english && (await screenText(page)).includes('2 - Free practice') &&
      (await page.$eval('#lang', (b) => b.textContent)) === 'Suomeksi',
      'the language switch shows the English main menu, also after a reload');
    await Promise.all([page.waitForNavigation(), page.click('#lang')]);
    await menu(page);
  }

  // Choice 5 ends the program; the page says so and offers a restart.
  await typeLine(page, '5').catch(() => {});
  await page.waitForFunction(() => window.hoplaus.state() === 'ended', { timeout: 10000 });
  check(await page.$eval('#notice', (n) => !n.hidden && n.textContent.includes('Peli päättyi')),
    'after choice 5 the page says that the game ended and offers to start again');
  await page.close();

  check(consoleProblems.length === 0, 'no console errors or warnings' +
    (consoleProblems.length ? ': ' + consoleProblems.join(' | ') : ''));

  const rate = (p) => (p.frameMs > 0 ? (p.frames * 1000) / p.frameMs : 0);
  console.log(`figures: load to main menu ${loadMs.toFixed(0)} ms; ` +
    paces.map((p, i) => `${stored[i]}: ${p.frames} frames in ${p.retraces} retraces, ${rate(p).toFixed(1)} ` +
      `retraces served a second, ${p.skipped} skipped`).join('; ') +
    `; idle CPU: menu ${(idleGame * 100).toFixed(2)} %, empty page ${(idleEmpty * 100).toFixed(2)} % of a core; ` +
    `screenshots in ${shots}; ${((Date.now() - started) / 1000).toFixed(1)} s`);
} catch (error) {
  failures.push(String(error && error.stack || error));
  console.log('FAIL', error);
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures.length ? 1 : 0);
