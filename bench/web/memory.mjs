// The browser renderer's memory through a whole game, beside a blank page's,
// read from /proc for the whole renderer process (headless Debian chromium,
// phone emulation, the page's processor slowed):
//   - resident: everything the process has in memory, the browser's own code
//     and libraries (mapped files, shared with its other processes) included;
//   - own: resident less the mapped files (anonymous memory and shared
//     memory: the heaps, both WebAssembly modules' memories, the canvases,
//     the buffers handed to the compositor);
//   - the GPU process's own memory, which holds what a GPU draws.
// By default chromium runs with SwiftShader's GPU (--gpu): it rasterises,
// composites and keeps the accelerated canvases in its GPU process, as a
// phone's GPU does; --no-gpu runs without one, as the other benchmarks and
// the tests do, and the renderer then draws and composites in its own memory.
// The game: the known deal dealt, a card carried round the table by touch, a
// card sent home, the page reloaded one card from the win, the win with its
// fireworks, the advert closed, the win panel's New Game, then at rest.
// Run after a web build (bash scripts/web.sh):
//   node bench/web/memory.mjs [--runs N] [--rate R] [--no-gpu] [--json FILE]

import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { launchBrowser, phonePage, serveSite } from '../../tests/web/harness.mjs';
import { wholeGame } from './whole_game.mjs';
import { arg, median } from './stats.mjs';

const runs = Number(arg('--runs', 3)) || 3;
const rate = Number(arg('--rate', 4)) || 4;
const gpu = !process.argv.includes('--no-gpu');
const jsonOut = arg('--json', null);
const pause = (t) => new Promise((r) => setTimeout(r, t));
const MB = 1024 * 1024;

// The parent of a process (0 once it has gone).
export function parentOf(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
  } catch {
    return 0;
  }
}

// This browser's processes of a type ('renderer', 'gpu-process'), not
// another browser's on the machine; the renderers of extensions left out.
export function browserProcesses(browser, type) {
  const root = browser.process()?.pid;
  if (!root) return [];
  const ours = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 8; p = parentOf(p), hops++) if (p === root) return true;
    return false;
  };
  const found = [];
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ');
      if (!cmd.includes(`--type=${type}`) || cmd.includes('--extension-process') || !ours(Number(pid))) continue;
      found.push(Number(pid));
    } catch {
      // the process ended meanwhile
    }
  }
  return found;
}

// A process's memory, in bytes, null once it has gone:
//   - resident and its own (resident less the mapped files), /proc/PID/status;
//   - footprint: what Chromium itself calls the process's private memory
//     footprint on Linux (its memory_instrumentation: RssAnon + VmSwap);
//   - pss: the proportional set size, each shared page divided among the
//     processes that map it, and private: Private_Clean + Private_Dirty +
//     Swap (/proc/PID/smaps_rollup).
export function processMemory(pid) {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    const kb = (text, k) => Number(text.match(new RegExp(`^${k}:\\s+(\\d+) kB`, 'm'))?.[1] ?? 0) * 1024;
    const memory = {
      resident: kb(status, 'VmRSS'),
      own: kb(status, 'RssAnon') + kb(status, 'RssShmem'),
      footprint: kb(status, 'RssAnon') + kb(status, 'VmSwap'),
    };
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      memory.pss = kb(rollup, 'Pss');
      memory.private = kb(rollup, 'Private_Clean') + kb(rollup, 'Private_Dirty') + kb(rollup, 'Swap');
    } catch {
      // a kernel without smaps_rollup, or the process ended meanwhile
    }
    return memory;
  } catch {
    return null;
  }
}

const SIZES = ['resident', 'own', 'footprint', 'pss', 'private'];

// The largest resident and own sizes of the processes `pids()` answers,
// sampled every 250 ms until stopped.
function watch(pids) {
  const peak = Object.fromEntries(SIZES.map((k) => [k, 0]));
  const sample = () => {
    for (const pid of pids()) {
      const m = processMemory(pid);
      if (!m) continue;
      for (const k of SIZES) peak[k] = Math.max(peak[k], m[k] ?? 0);
    }
  };
  sample();
  const timer = setInterval(sample, 250);
  return () => (clearInterval(timer), sample(), peak);
}

// The renderers and the GPU process started for this context's pages.
function newRenderers(browser, before) {
  return () => browserProcesses(browser, 'renderer').filter((p) => !before.has(p));
}

async function slowed(page) {
  const client = await page.createCDPSession();
  await client.send('Emulation.setCPUThrottlingRate', { rate });
}

// Processor time of a process so far, in clock ticks.
function cpuTicks(pid) {
  try {
    const f = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
    return Number(f[11]) + Number(f[12]);
  } catch {
    return 0;
  }
}

// The renderer that runs `page`: of `pids`, the one whose processor time
// grows while the page spins for a moment.
async function rendererOf(page, pids) {
  const before = pids.map(cpuTicks);
  await page.evaluate(() => {
    for (const end = performance.now() + 400; performance.now() < end; );
  });
  const grew = pids.map((p, i) => cpuTicks(p) - before[i]);
  return pids[grew.indexOf(Math.max(...grew))];
}

// A blank page in phone emulation, in a context of its own.
async function blank(browser) {
  const before = new Set(browserProcesses(browser, 'renderer'));
  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  await slowed(page);
  await page.goto('about:blank');
  await pause(2000);
  const pid = await rendererOf(page, newRenderers(browser, before)());
  await pause(500);
  const size = processMemory(pid);
  await context.close();
  return size;
}

async function game(browser, site) {
  const before = new Set(browserProcesses(browser, 'renderer'));
  const gpuPid = browserProcesses(browser, 'gpu-process')[0];
  const gpuBefore = gpuPid ? processMemory(gpuPid) : null;
  const stopRenderer = watch(newRenderers(browser, before));
  const stopGpu = watch(() => (gpuPid ? [gpuPid] : []));
  const context = await browser.createBrowserContext();
  // The renderer's sizes at each stage of the game, besides the largest.
  const stages = {};
  const page = await wholeGame(context, site, {
    rate,
    at: async (stage, p) => (stages[stage] = processMemory(await rendererOf(p, newRenderers(browser, before)()))),
  });
  const atRest = processMemory(await rendererOf(page, newRenderers(browser, before)()));
  const renderer = stopRenderer();
  const gpuPeak = stopGpu();
  await context.close();
  return {
    renderer,
    atRest,
    stages,
    gpuGrowth: gpuBefore ? { resident: gpuPeak.resident - gpuBefore.resident, own: gpuPeak.own - gpuBefore.own } : null,
  };
}

const site = await serveSite();
const browser = await launchBrowser({ gpu });
const results = { gpu, rate, blank: [], game: [] };
try {
  for (let i = 0; i < runs; i++) {
    results.blank.push(await blank(browser));
    results.game.push(await game(browser, site));
  }
} finally {
  await browser.close();
  site.close();
}
const mb = (v) => `${(v / MB).toFixed(0)} MB`;
const m = (xs, f) => mb(median(xs.map(f)));
const list = (xs, f) => xs.map((x) => (f(x) / MB).toFixed(0)).join(', ');
console.log(`renderer memory, ${gpu ? "SwiftShader's GPU" : 'no GPU'}, CPU slowed ${rate}× (medians of ${runs}, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}):`);
const sizes = (xs, f) => SIZES.map((k) => `${k} ${m(xs, (x) => f(x)[k] ?? NaN)} (${list(xs, (x) => f(x)[k] ?? NaN)})`).join(', ');
console.log(`  a blank page: ${sizes(results.blank, (b) => b)}`);
console.log(`  through a whole game, largest: ${sizes(results.game, (g) => g.renderer)}`);
for (const stage of Object.keys(results.game[0].stages))
  console.log(`  ${stage}: ${sizes(results.game, (g) => g.stages[stage] ?? {})}`);
console.log(`  at rest after it: ${sizes(results.game, (g) => g.atRest)}`);
if (results.game[0].gpuGrowth)
  console.log(`  the GPU process grew by at most: resident ${m(results.game, (g) => g.gpuGrowth.resident)}, own ${m(results.game, (g) => g.gpuGrowth.own)}`);
if (jsonOut) writeFileSync(jsonOut, JSON.stringify(results, null, 1));
