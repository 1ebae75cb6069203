// Speed of the browser version, headless in Debian's chromium on this
// machine, in phone emulation (390 × 844 at three device pixels, touch), with
// the page's processor slowed through the DevTools protocol
// (Emulation.setCPUThrottlingRate) at each of the given rates, and the
// drawing worker asked to be slowed the same way (slow.mjs; Chromium 156
// refuses it for workers, and the benchmark says so):
//   - a fresh profile ("cold") and the second visit ("warm"), medians of the
//     runs: first paint, first contentful paint, the first frame of the table
//     on screen, the page's long tasks (count, longest, blocking time over
//     50 ms), the bytes the server sent;
//   - a touch drag, once per run in a fresh context, medians of the runs:
//     frames a second drawn, the page's main-thread time per frame (the
//     frame callback, median and 95th percentile, and all its tasks a
//     frame), its time on the processor a frame drawn and its share of
//     the drag (/proc's schedstat), long tasks during it;
//   - the main thread's share of one core at rest with the clock running;
//   - the renderer's memory (resident size of the renderer process, the
//     largest seen through the run, and the page's JavaScript heap);
//   - the site's size, compressed as the server sends it.
// Run after a web build (bash scripts/web.sh):
//   node bench/web/bench.mjs [--runs N] [--rates 1,4,6] [--json FILE] [--drag-only]
// (--drag-only: the drags alone, without the visits or the rest)
// It prints one block per rate; docs/web.md keeps the figures.

import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  launchBrowser, locate, phonePage, serveSite, settle, siteDir, touchTap,
} from '../../tests/web/harness.mjs';
import { fingerDrag, knownDealAtRest } from './finger.mjs';
import { slowDown } from './slow.mjs';
import { arg, median, pct } from './stats.mjs';

const runs = Number(arg('--runs', 5)) || 5;
const rates = String(arg('--rates', '1,4,6')).split(',').map(Number);
const jsonOut = arg('--json', null);
const dragOnly = process.argv.includes('--drag-only');

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'none');
const kb = (v) => `${(v / 1024).toFixed(0)} KB`;
const mb = (v) => `${(v / 1024 / 1024).toFixed(0)} MB`;
const list = (xs, f = (v) => v.toFixed(0)) => xs.map((v) => (Number.isFinite(v) ? f(v) : '-')).join(', ');
const pause = (t) => new Promise((r) => setTimeout(r, t));

// Long tasks of the page's main thread, watched from the document's start.
const WATCH_LONG_TASKS = () => {
  window.__longTasks = [];
  new PerformanceObserver((l) => {
    for (const e of l.getEntries()) window.__longTasks.push(e.duration);
  }).observe({ type: 'longtask', buffered: true });
};

// Whether the drawing worker ran slowed too (slow.mjs: chromium refuses it).
const workerSlowing = { accepted: 0, refused: new Set() };

async function throttled(page, rate) {
  const client = await page.createCDPSession();
  const slowed = await slowDown(page, client, rate);
  page.once('close', () => {
    workerSlowing.accepted += slowed.accepted;
    for (const r of slowed.refused) workerSlowing.refused.add(r);
  });
  await client.send('Performance.enable');
  await page.evaluateOnNewDocument(WATCH_LONG_TASKS);
  return client;
}

async function taskSeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
}

// The parent of a process (0 once it has gone).
function parentOf(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
  } catch {
    return 0;
  }
}

// The largest resident size of this browser's renderer processes (others'
// browsers on the machine are not counted).
function rendererBytes(browser) {
  const root = browser.process()?.pid;
  if (!root) return 0;
  const ours = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 8; p = parentOf(p), hops++) if (p === root) return true;
    return false;
  };
  let largest = 0;
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer') || cmd.includes('--extension-process') || !ours(Number(pid))) continue;
      const rss = readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/);
      if (rss) largest = Math.max(largest, Number(rss[1]) * 1024);
    } catch {
      // the process ended meanwhile
    }
  }
  return largest;
}

// The page's main thread: the main thread of the renderer that runs the
// drawing worker (the one game page open), as [pid, tid].
function pageMainThread(browser) {
  const root = browser.process()?.pid;
  const children = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
    } catch {
      return [];
    }
  };
  for (const todo = root ? [root] : []; todo.length; ) {
    const pid = todo.pop();
    todo.push(...children(pid));
    try {
      for (const tid of readdirSync(`/proc/${pid}/task`))
        if (readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').startsWith('DedicatedWorker')) return [pid, pid];
    } catch {
      // the process ended meanwhile
    }
  }
  return null;
}

// A thread's time on the processor so far, ms (waiting is not counted).
const onProcessor = (thread) =>
  thread ? Number(readFileSync(`/proc/${thread[0]}/task/${thread[1]}/schedstat`, 'utf8').split(' ')[0]) / 1e6 : NaN;

function memoryWatch(browser) {
  let peak = rendererBytes(browser);
  const timer = setInterval(() => (peak = Math.max(peak, rendererBytes(browser))), 250);
  return { stop: () => (clearInterval(timer), Math.max(peak, rendererBytes(browser))) };
}

// One visit of the page as shipped (no test hook): navigation to the first
// frame of the table on screen.
async function visit(page, site) {
  const sentBefore = site.sent.length;
  await page.goto(site.url, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('tallowby-first-frame').length > 0, { timeout: 60000 });
  await pause(1000);
  // What the service worker fetches when it installs belongs to the visit.
  await page.evaluate(() => navigator.serviceWorker?.ready);
  await pause(300);
  const t = await page.evaluate(() => {
    const paint = (n) => performance.getEntriesByName(n)[0]?.startTime ?? NaN;
    return {
      firstPaint: paint('first-paint'),
      firstContentfulPaint: paint('first-contentful-paint'),
      firstFrame: performance.getEntriesByName('tallowby-first-frame')[0].startTime,
      longTasks: window.__longTasks ?? [],
    };
  });
  const sent = site.sent.slice(sentBefore);
  return {
    ...t,
    longest: Math.max(0, ...t.longTasks),
    blocking: t.longTasks.reduce((s, d) => s + Math.max(0, d - 50), 0),
    bytes: sent.reduce((s, r) => s + r.bytes, 0),
    requests: sent.length,
    full: sent.filter((r) => r.status === 200).length,
  };
}

async function visits(browser, site, rate) {
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    await throttled(page, rate);
    cold.push(await visit(page, site));
    warm.push(await visit(page, site));
    await context.close();
  }
  return { cold, warm };
}

function visitLines(name, vs) {
  const m = (k) => median(vs.map((v) => v[k]));
  return [
    `  ${name}: first paint ${ms(m('firstPaint'))}, first contentful paint ${ms(m('firstContentfulPaint'))},` +
      ` first frame ${ms(m('firstFrame'))} (${list(vs.map((v) => v.firstFrame))})`,
    `  ${name}: long tasks ${median(vs.map((v) => v.longTasks.length))} (longest ${ms(m('longest'))},` +
      ` blocking ${ms(m('blocking'))}); sent ${kb(m('bytes'))} in ${m('requests')} answers (${m('full')} whole files)`,
  ];
}

// A card carried round the table by touch for 120 moves at 60 a second; with
// `rest`, then ten seconds at rest with the clock running.
async function drag(browser, site, rate, { rest = true } = {}) {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  const client = await throttled(page, rate);
  const memory = memoryWatch(browser);
  const from = await knownDealAtRest(page, site.url);
  await page.evaluate(() => window.tallowby.frameTimes());
  await page.evaluate(() => (window.__longTasks = []));
  const before = await taskSeconds(client);
  const mainThread = pageMainThread(browser);
  const cpuBefore = onProcessor(mainThread);
  const d0 = await page.evaluate(() => ({ ...window.tallowby.dump(), shown: window.tallowby.shown?.() }));
  const finger = await fingerDrag(page, client, from, 120, (i) => [from.x + 120 * Math.sin(i / 10), from.y + 2 * i]);
  const { seconds } = finger;
  const moved = await finger.moves();
  const cpuAfter = onProcessor(mainThread);
  const during = await page.evaluate(() => window.tallowby.frameTimes());
  const after = await taskSeconds(client);
  const d1 = await page.evaluate(() => ({ ...window.tallowby.dump(), shown: window.tallowby.shown?.() }));
  const longDuring = await page.evaluate(() => window.__longTasks);
  await finger.end();
  await settle(page, 60000);
  const frames = d1.frames_drawn - d0.frames_drawn;
  const shown = d1.shown !== undefined ? d1.shown - d0.shown : NaN;
  const result = {
    fps: frames / seconds,
    shownFps: shown / seconds,
    callbackMedian: median(during),
    callbackP95: pct(during, 0.95),
    tasksPerFrame: ((after.TaskDuration - before.TaskDuration) * 1000) / Math.max(1, frames),
    // The main thread's time on the processor (slowed, it spins through
    // the slowing too), a frame drawn and a second of the drag.
    cpuPerFrame: (cpuAfter - cpuBefore) / Math.max(1, frames),
    cpuShare: (cpuAfter - cpuBefore) / 10 / seconds,
    longTasks: longDuring.length,
    longest: Math.max(0, ...longDuring),
    moves: moved.events / seconds,
    movesCoalesced: moved.coalesced / seconds,
  };

  if (!rest) {
    result.renderer = memory.stop();
    await context.close();
    return result;
  }
  // At rest with the clock running (a move starts it).
  await touchTap(page, await locate(page, 301));
  await settle(page, 60000);
  await pause(2000);
  const restStart = (await taskSeconds(client)).TaskDuration;
  const r0 = Date.now();
  await pause(10000);
  result.rest = ((await taskSeconds(client)).TaskDuration - restStart) / ((Date.now() - r0) / 1000);
  result.clock = (await page.evaluate(() => window.tallowby.dump())).labels.time;
  result.heap = (await taskSeconds(client)).JSHeapUsedSize;
  result.audio = await page.evaluate(() => window.tallowby.sound().state);
  result.renderer = memory.stop();
  await context.close();
  return result;
}

const site = await serveSite({ log: true });
const browser = await launchBrowser();
const results = {};
try {
  for (const rate of rates) {
    const { cold, warm } = dragOnly ? { cold: [], warm: [] } : await visits(browser, site, rate);
    // The drag in a fresh context each run, as many as the visits: one drag
    // moves with the machine by more than a fifth. The figures are the
    // runs' medians (the rest's and the renderer's from the first run).
    const drags = [];
    for (let i = 0; i < runs; i++) drags.push(await drag(browser, site, rate, { rest: i === 0 && !dragOnly }));
    const d = { ...drags[0] };
    for (const k of ['fps', 'shownFps', 'callbackMedian', 'callbackP95', 'tasksPerFrame', 'cpuPerFrame', 'cpuShare', 'longTasks', 'longest', 'moves', 'movesCoalesced'])
      d[k] = median(drags.map((r) => r[k]));
    d.renderer = Math.max(...drags.map((r) => r.renderer));
    results[rate] = { cold, warm, drag: d, drags };
    console.log(`CPU slowed ${rate}× (medians of ${runs}); the drawing worker slowed in ${workerSlowing.accepted} pages` +
      (workerSlowing.refused.size ? ` (refused: ${[...workerSlowing.refused].join('; ')})` : ''));
    if (!dragOnly) for (const line of [...visitLines('cold', cold), ...visitLines('warm', warm)]) console.log(line);
    console.log(
      `  drag: ${d.fps.toFixed(1)} frames a second drawn by the module` +
        (Number.isFinite(d.shownFps) ? `, ${d.shownFps.toFixed(1)} on screen` : '') +
        `; frame callback median ${ms(d.callbackMedian)}, 95th percentile ${ms(d.callbackP95)};` +
        ` all main-thread tasks ${ms(d.tasksPerFrame)} a frame; main thread on the processor ${ms(d.cpuPerFrame)} a frame` +
        ` (${d.cpuShare.toFixed(0)} % of the drag); long tasks ${d.longTasks} (longest ${ms(d.longest)});` +
        ` the finger's moves reached the page ${d.moves.toFixed(1)} times a second` +
        ` (${d.movesCoalesced.toFixed(1)} moves with those coalesced)`,
    );
    console.log(
      `  drag, each of ${runs} runs: frames a second ${list(drags.map((r) => r.fps), (v) => v.toFixed(1))};` +
        ` frame callback 95th percentile ${list(drags.map((r) => r.callbackP95), (v) => v.toFixed(1))} ms;` +
        ` main-thread tasks a frame ${list(drags.map((r) => r.tasksPerFrame), (v) => v.toFixed(1))} ms;` +
        ` on the processor a frame ${list(drags.map((r) => r.cpuPerFrame), (v) => v.toFixed(1))} ms`,
    );
    if (!dragOnly) console.log(
      `  at rest with the clock running (${d.clock}): ${(d.rest * 100).toFixed(2)} % of one core on the main thread;` +
        ` audio ${d.audio}; renderer at most ${mb(d.renderer)} resident, JavaScript heap ${mb(d.heap)}`,
    );
  }
} finally {
  await browser.close();
  site.close();
}
if (jsonOut) writeFileSync(jsonOut, JSON.stringify(results, null, 1));

// The site as a server sends it: text and data compressed, pictures as they are.
let total = 0;
const parts = [];
for (const name of readdirSync(siteDir)) {
  const file = path.join(siteDir, name);
  if (!statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  const sent = name.endsWith('.png') || name.endsWith('.ico') ? bytes.length : gzipSync(bytes, { level: 9 }).length;
  total += sent;
  parts.push(`${name} ${kb(sent)}`);
}
console.log(`site compressed: ${(total / 1024 / 1024).toFixed(2)} MB (${parts.join(', ')})`);
