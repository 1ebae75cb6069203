// What the browser tests share: the site served on loopback, Debian's
// chromium driven headless by puppeteer-core in phone emulation, and the
// page's test hook (window.tallowby, offered with ?test).
//
// The site comes from TALLOWBY_SITE (default build/web/site) and chromium
// from TALLOWBY_CHROMIUM (default: chromium on the PATH).

import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const siteDir = process.env.TALLOWBY_SITE ?? path.join(root, 'build/web/site');

// A portrait phone: 390 × 844 CSS pixels at three device pixels each, touch.
export const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36',
};

function chromiumPath() {
  if (process.env.TALLOWBY_CHROMIUM) return process.env.TALLOWBY_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on the PATH (bash scripts/setup.sh installs it); or set TALLOWBY_CHROMIUM');
  }
}

// The site's server (of `dir`, by default the build's site); with `log`,
// `sent` lists every answer it gave ({ bytes, status, path }, bytes as they
// went on the wire).
export async function serveSite({ log = false, dir = siteDir } = {}) {
  const args = [path.join(root, 'src/web/serve.mjs'), dir, '--port', '0', ...(log ? ['--log'] : [])];
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const sent = [];
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const lines = out.split('\n');
      out = lines.pop();
      for (const line of lines) {
        const m = line.match(/^serving (http:\/\/\S+)/);
        if (m) resolve(m[1]);
        const s = line.match(/^sent (\d+) (\d+) (\S+)/);
        if (s) sent.push({ bytes: Number(s[1]), status: Number(s[2]), path: s[3] });
      }
    });
    child.on('exit', (code) => reject(new Error(`the site server ended (${code})`)));
  });
  return { url, sent, close: () => child.kill() };
}

// For a test file: the site served and a browser started before its tests,
// both closed after them; `env.site.url`, `env.browser`.
export function siteAndBrowser() {
  const env = {};
  before(async () => {
    env.site = await serveSite();
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    env.site?.close();
  });
  return env;
}

// Chromium without a GPU draws the page's canvas and composites in the
// renderer itself; `gpu` gives it SwiftShader's GPU instead (a GPU process
// that rasterises, composites and holds the accelerated canvases, as on a
// phone).
export const GPU_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

export async function launchBrowser({ gpu = false } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'tallowby-chromium-'));
  const args = [
    '--headless=new', ...(gpu ? GPU_ARGS : ['--disable-gpu']), '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio', `--user-data-dir=${profile}`,
  ];
  // Chromium will not start as root with its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, headless: true });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page in phone emulation that records console errors and failed loads.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  page.problems = [];
  page.on('console', (m) => m.type() === 'error' && page.problems.push(`console: ${m.text()}`));
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  return page;
}

// Whether a dump shows the table: the scene is loaded and its controller
// there (before that the dump has no piles at all).
const hasTable = (d) => d !== null && typeof d === 'object' && Array.isArray(d.stock);

// Opens the game with its test hook and waits until it plays (or refuses);
// a game that plays is also waited for until its table exists, which on a
// busy machine can be some frames after the page says it plays.
export async function openGame(page, url, { state = 'playing' } = {}) {
  await page.goto(`${url}?test`, { waitUntil: 'load' });
  await page.waitForFunction(
    (s) => document.body.dataset.state === s || document.body.dataset.state === 'failed',
    { timeout: 20000 },
    state,
  );
  const got = await page.evaluate(() => document.body.dataset.state);
  if (got !== state) throw new Error(`the page is ${got}, not ${state}: ${page.problems.join('; ')}`);
  if (state === 'playing') await waitForTable(page);
}

export const dump = (page) => page.evaluate(() => window.tallowby.dump());

// Waits until the page's dump shows a table; returns that dump.
export async function waitForTable(page, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page);
    if (hasTable(d)) return d;
    if (Date.now() > end) throw new Error(`no table after ${timeout} ms: ${JSON.stringify(d)?.slice(0, 200)}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}
export const locate = (page, what) => page.evaluate((w) => window.tallowby.locate(w), what);

export const centre = (page, what) => page.evaluate((w) => window.tallowby.centre(w), what);

// Waits until the table is at rest: nothing held, nothing flying or
// turning, every card in a pile. A dump taken before the table exists (a
// reload still loading its scene) is waited past, not read.
export async function settle(page, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await waitForTable(page, Math.max(0, end - Date.now()));
    const inPiles = d.stock.length + d.waste.length + d.plays.flat().length + d.collectors.flat().length;
    if (d.at_rest && !d.locked && d.moving.length === 0 && inPiles === 52) return d;
    if (Date.now() > end) throw new Error('the table did not come to rest');
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Touch gestures at CSS pixels of the page.
export async function touchTap(page, p) {
  await page.touchscreen.tap(p.x, p.y);
}

export async function touchDrag(page, from, to, steps = 12) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; i++)
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  await page.touchscreen.touchEnd();
}

// The stored records of the game's store, read in the page; null when
// there is no store (the reading does not make one).
export function storedPrefs(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('tallowby', 1);
        let absent = false;
        open.onupgradeneeded = () => {
          absent = true;
          open.transaction.abort();
        };
        open.onerror = () => (absent ? resolve(null) : reject(open.error));
        open.onsuccess = () => {
          const store = open.result.transaction('prefs').objectStore('prefs');
          const keys = store.getAllKeys(), values = store.getAll();
          values.onsuccess = () => {
            const out = {};
            keys.result.forEach((k, i) => (out[k] = values.result[i].v));
            open.result.close();
            resolve(out);
          };
        };
      }),
  );
}

// Deal 4 of the draw-one easy set of the first deal-set version (retired,
// so it stays this deal): its play zones show 411 303 110 206 207 403 301,
// so 110 goes onto 411 (p0), 301 goes home, and 303 onto 110 is refused.
// The window's screenshot test plays the same deal.
export const KNOWN_DEAL = { draw: '1', diff: 'EASY', index: '4', version: '1' };

// Writes records into the game's store before the game opens, from a page of
// the same site that is not the game, as a replay source would be left by
// "try again".
export async function seedStore(page, url, records) {
  await page.goto(`${url}manifest.webmanifest`);
  await page.evaluate(
    (entries) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('tallowby', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('prefs');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('prefs', 'readwrite');
          for (const [key, record] of entries) tx.objectStore('prefs').put(record, key);
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    Object.entries(records),
  );
  // What that page did (a browser asks it for a favicon) is not the game's.
  page.problems.length = 0;
}

export function replayRecords({ draw, diff, index, version = '2' }) {
  return {
    draw_count: { t: 'i', v: Number(draw) },
    isSaved: { t: 'i', v: 0 },
    try_again: { t: 'i', v: 1 },
    try_again_draw_count: { t: 't', v: draw },
    try_again_diff: { t: 't', v: diff },
    try_again_random_deck: { t: 't', v: index },
    try_again_deal_set: { t: 't', v: version },
  };
}

// A fresh browser context (of siteAndBrowser's env) whose page has the known
// deal open and settled.
export async function openKnownDeal({ site, browser }) {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  await seedStore(page, site.url, replayRecords(KNOWN_DEAL));
  await openGame(page, site.url);
  return { context, page, table: await settle(page) };
}

export const codes = (cards) => cards.map((c) => c.code);

// A saved game one card from the win: every card home but the king of
// clubs, alone on the first column. The records are written as the game
// writes its own snapshot, under the cards' node names (`cards` of a dump).
export function oneCardFromWin(cards) {
  const records = {};
  const put = (key, v) => (records[key] = { t: 'i', v });
  for (const { code, name } of cards) {
    const suit = Math.floor(code / 100), rank = code % 100;
    if (code === 413) {
      put(`collector:${name}`, -1);
      put(`!collector:${name}`, 0);
      put(`!collector_index:${name}`, 1);
      put(`enable:${name}`, 1);
    } else {
      put(`!collector:${name}`, -1);
      put(`collector:${name}`, suit - 1);
      put(`collector_index:${name}`, rank);
      put(`enable:${name}`, 0);
    }
  }
  put('isSaved', 1);
  return records;
}
