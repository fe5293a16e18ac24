// The figures of tests/web/measure-page: size, the menu over a slow network,
// idle CPU. Prints one line each.
//   node measure.mjs SITE_DIR URL
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

import { cpuShare } from './cpu_share.mjs';

const [site, url] = process.argv.slice(2);
const chromium = process.env.HOPLAUS_CHROMIUM || '/usr/bin/chromium';

// What a first visit downloads before the menu is drawn.
const files = ['index.html', 'page.css', 'page.js', 'game.js', 'game.wasm', 'game.data'];
const size = (f, suffix) => (fs.existsSync(path.join(site, f + suffix)) ? fs.statSync(path.join(site, f + suffix)).size
  : suffix === '.gz' ? zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length : NaN);
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const sum = (suffix) => files.reduce((t, f) => t + size(f, suffix), 0);
console.log(`size: ${kb(sum(''))} unpacked, ${kb(sum('.gz'))} gzip, ${kb(sum('.br'))} Brotli (` +
  files.map((f) => `${f} ${kb(size(f, ''))} / ${kb(size(f, '.gz'))}`).join(', ') + ')');

const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
async function fresh() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hoplaus-measure-'));
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
  return { browser, done: async () => { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}
const menuWaiting = (page) => page.waitForFunction(() => window.hoplaus && window.hoplaus.state() === 'running' &&
  window.hoplaus.menuWaiting() && window.hoplaus.pace().firstMenuMs > 0, { timeout: 60000, polling: 10 });

// The menu drawn, on a fresh profile each time, over the slow network.
const loads = [];
for (let i = 0; i < 3; ++i) {
  const { browser, done } = await fresh();
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await page.goto(url);
  await menuWaiting(page);
  loads.push(await page.evaluate(() => window.hoplaus.pace().firstMenuMs));
  await done();
}
console.log(`menu drawn over 150 ms / 1.6 Mbit/s, fresh profile: ${loads.map((ms) => ms.toFixed(0) + ' ms').join(', ')}`);

// Idle: the main menu waiting, settled, against an empty page.
{
  const { browser, done } = await fresh();
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
  await page.goto(url);
  await menuWaiting(page);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const game = await cpuShare(page, 10);
  const empty = await browser.newPage();
  await empty.goto('about:blank');
  const blank = await cpuShare(empty, 10);
  console.log(`idle at the main menu over 10 s: ${(game * 100).toFixed(2)} % of a core (an empty page ` +
    `${(blank * 100).toFixed(2)} %)`);
  await done();
}
