// The record board's page in Chromium: a replay sent through the form
// appears on its hill's tab, a name typed as markup shows as text, the
// English switch holds over a reload, and where the browser build is given
// (SITE_DIR, from the web_browser test), the game starts at /play/.
//   node board_page_test.mjs BOARD_PROGRAM GAME_PROGRAM SOURCE_DIR SHOTS_DIR [SITE_DIR]
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [board, hoplaus, source, shots, site] = process.argv.slice(2).map((p) => path.resolve(p));
const game = site && fs.existsSync(path.join(site, 'index.html')) ? site : null;
const chromium = process.env.HOPLAUS_CHROMIUM || '/usr/bin/chromium';
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// A session whose player is registered as "Ana<b>X", one cup competition.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hoplaus-board-page-'));
const gameDir = path.join(scratch, 'game');
fs.mkdirSync(gameDir);
for (const f of fs.readdirSync(path.join(source, 'data'))) {
  const from = path.join(source, 'data', f);
  if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(gameDir, f));
}
const jump = fs.readFileSync(path.join(source, 'data', 'jumps', 'hill00-good.keys'), 'utf8').split('\n')[1];
const replay = path.join(scratch, 'record-hill00.replay');
const played = spawnSync(hoplaus, ['--headless', '--seed', '5', '--dir', gameDir, '--record', replay, '--keys',
  `3<Enter>Ana<lt>b>X<Enter><Enter>1<Enter>${jump} ${jump} <Esc>k<Enter>    5<Enter>`]);
check(played.status === 0, 'the game recorded the session');

// The board, on a free port.
const server = spawn(board, ['--listen', '127.0.0.1:0', '--database', path.join(scratch, 'board.db'),
  '--data', path.join(source, 'data'), '--workers', '2', ...(game ? ['--web', game] : [])],
  { stdio: ['ignore', 'ignore', 'pipe'] });
const port = await new Promise((resolve, reject) => {
  let log = '';
  server.stderr.on('data', (d) => {
    log += d;
    const m = /listening on 127\.0\.0\.1:(\d+)/.exec(log);
    if (m) resolve(Number(m[1]));
  });
  server.on('exit', () => reject(new Error('the board ended: ' + log)));
});
const origin = `http://127.0.0.1:${port}`;

const args = [];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
try {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(origin + '/');
  await page.waitForSelector('nav button');
  check((await page.$$('nav button')).length === 16, 'a tab for each hill and one for the seasons');

  // Send the replay through the form.
  const input = await page.$('#file');
  await input.uploadFile(replay);
  await page.click('#upload button[type=submit]');
  await page.waitForFunction(() => document.getElementById('answer').textContent.startsWith('Taululle tuli'),
    { timeout: 20000 });
  check(true, 'the form answers with the entries made');
  await page.waitForFunction(() => document.querySelectorAll('#rows tr').length > 0);
  const title = await page.$eval('#title', (e) => e.textContent);
  check(title === 'Pemmariv.', `the hill's tab is shown (${title})`);
  const name = await page.$eval('#rows tr td:nth-child(2)', (e) => e.textContent);
  check(name === 'Ana<b>X', `the name shows as typed (${name})`);
  check(await page.$('#rows b') === null, 'the name is no markup');
  const link = await page.$eval('#rows a', (a) => a.getAttribute('href'));
  check(/^\/replays\/[0-9a-f]{64}\.replay$/.test(link), 'a link to download the replay');
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, 'board-hill00.png') });

  await page.click('nav button[data-tab="seasons"]');
  await page.waitForFunction(() => document.getElementById('title').textContent === 'Parhaat kaudet');

  // In English, and still after a reload.
  await page.click('#lang');
  await page.waitForFunction(() => document.getElementById('title').textContent === 'Best seasons');
  check(await page.$eval('#heading', (e) => e.textContent) === 'Pemmari Hoplaus - record board',
    'the switch puts the page in English');
  await page.reload();
  await page.waitForFunction(() => document.querySelectorAll('#rows tr').length > 0);
  check(await page.$eval('#heading', (e) => e.textContent) === 'Pemmari Hoplaus - record board' &&
    await page.$eval('html', (e) => e.lang) === 'en' &&
    await page.$eval('#lang', (e) => e.textContent) === 'Suomeksi', 'still in English after a reload');
  check(await page.$eval('#head th:nth-child(3)', (e) => e.textContent) === 'Distance', 'the columns in English');
  await page.click('#lang');
  await page.waitForFunction(() => document.getElementById('heading').textContent.endsWith('ennätystaulu'));
  check(problems.length === 0, `no errors in the console ${problems.join('; ')}`);

  if (game) {
    await page.waitForFunction(() => !document.getElementById('play').hidden);
    check(true, 'the page links to the game');
    const play = await browser.newPage();
    const playProblems = [];
    play.on('console', (m) => { if (m.type() === 'error') playProblems.push(m.text()); });
    play.on('pageerror', (e) => playProblems.push(String(e)));
    await play.goto(origin + '/play/');
    await play.waitForFunction(() => window.hoplaus && window.hoplaus.state() === 'running', { timeout: 60000 });
    check(true, 'the game runs at /play/');
    check(playProblems.length === 0, `no errors in the game's console ${playProblems.join('; ')}`);
  } else {
    check(await page.$eval('#play', (e) => e.hidden), 'no link to a game the board does not serve');
    console.log('skip the game at /play/: no browser build (the web_browser test makes it)');
  }
} finally {
  await browser.close();
  server.kill('SIGTERM');
  fs.rmSync(scratch, { recursive: true, force: true });
}
if (failures.length) {
  console.log(`${failures.length} failed`);
  process.exit(1);
}
console.log('board page: all passed');
