// The drawing worker's own processor time, which chromium's CPU slowing
// leaves out (it refuses workers), read from the thread itself: its time on
// the processor (/proc/PID/task/TID/schedstat), which waiting does not
// count (the machine's load still moves it: compare builds alternately).
//   - a touch drag of the known deal (as bench.mjs drags it, the page's
//     thread unslowed): per frame the worker drew;
//   - a warm visit: the worker's time from its start until the page says
//     the table's first frame is on screen.
// Run after a web build (bash scripts/web.sh):
//   node bench/web/worker_cost.mjs [--runs 5] [--gpu]
// (--gpu: SwiftShader's GPU process rasterises the canvases, as a phone's
// GPU would; by default chromium draws them in software, as the tests run it)

import { readdirSync, readFileSync } from 'node:fs';
import {
  KNOWN_DEAL, launchBrowser, locate, openGame, phonePage, replayRecords, seedStore, serveSite, settle,
} from '../../tests/web/harness.mjs';
import { fingerDrag } from './finger.mjs';
import { arg, median, f1 } from './stats.mjs';

const runs = Number(arg('--runs', 5)) || 5;
const pause = (t) => new Promise((r) => setTimeout(r, t));
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// The drawing workers' threads under the browser's processes: [pid, tid].
function workerThreads(browserPid) {
  const children = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
    } catch {
      return [];
    }
  };
  const all = [];
  for (const todo = [browserPid]; todo.length; ) {
    const pid = todo.pop();
    all.push(pid);
    todo.push(...children(pid));
  }
  const found = [];
  for (const pid of all) {
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      try {
        if (readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').startsWith('DedicatedWorker')) found.push([pid, Number(tid)]);
      } catch {}
    }
  }
  return found;
}

// A thread's time on the processor so far, ms.
const onCpu = ([pid, tid]) => Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]) / 1e6;

const site = await serveSite();
const browser = await launchBrowser({ gpu: process.argv.includes('--gpu') });
const browserPid = browser.process().pid;
const drag = { ms: [], frames: [] };
const warm = { ms: [], firstFrame: [] };
try {
  for (let run = 0; run < runs; run++) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    const client = await page.createCDPSession();
    await seedStore(page, site.url, replayRecords(KNOWN_DEAL));
    await openGame(page, site.url);
    await settle(page, 60000);
    const [worker] = workerThreads(browserPid);
    const from = await locate(page, 110);
    await pause(300);
    const shown0 = await page.evaluate(() => window.tallowby.shown());
    const cpu0 = onCpu(worker);
    await pause(100);
    const finger = await fingerDrag(page, client, from, 120, (i) => [from.x + 120 * Math.sin(i / 10), from.y + 2 * i]);
    const shown1 = await page.evaluate(() => window.tallowby.shown());
    const cpu1 = onCpu(worker);
    await finger.end();
    const frames = shown1 - shown0;
    drag.ms.push((cpu1 - cpu0) / frames);
    drag.frames.push(frames);

    // The second visit in the same context: the pictures come from the cache.
    await settle(page, 60000);
    await page.close();
    const again = await phonePage(context);
    const before = new Set(workerThreads(browserPid).map(([, tid]) => tid));
    const t0 = Date.now();
    const loaded = again.goto(`${site.url}?test`, { waitUntil: 'load' });
    let fresh = null;
    while (!fresh && Date.now() - t0 < 20000) {
      fresh = workerThreads(browserPid).find(([, tid]) => !before.has(tid)) ?? null;
      if (!fresh) await pause(2);
    }
    await loaded;
    await again.waitForFunction(() => performance.getEntriesByName('tallowby-first-frame').length > 0, { polling: 'raf', timeout: 20000 });
    warm.ms.push(onCpu(fresh));
    warm.firstFrame.push(await again.evaluate(() => performance.getEntriesByName('tallowby-first-frame')[0].startTime));
    console.log(`run ${run + 1} (load ${load()}): drag ${frames} frames, worker ${f1(drag.ms.at(-1))} ms on the processor a frame; ` +
      `warm visit: worker ${f1(warm.ms.at(-1))} ms on the processor by the first frame`);
    await context.close();
  }
} finally {
  await browser.close();
  site.close();
}
console.log(`medians of ${runs} (load ${load()}): drag: worker ${f1(median(drag.ms))} ms a frame (x4 ${f1(4 * median(drag.ms))}, x6 ${f1(6 * median(drag.ms))}), ` +
  `${median(drag.frames)} frames; warm visit: worker ${f1(median(warm.ms))} ms by the first frame`);
