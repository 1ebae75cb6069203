// Where a touch drag's frames go on a slowed phone: the known deal, a card
// carried round the table by touch for 120 moves at 60 a second (as
// bench.mjs drags it), traced (Tracing: the timeline's, the compositor's
// and viz's categories). Prints, for the drag's span: each thread's busy
// time (the page's main thread, the drawing worker, the compositor, viz);
// the page's animation frames and the worker's frames and the gaps between
// them; the main thread's tasks over the given length with the events that
// took their time; the frames the display compositor reported; and, per
// thread, the tasks that spent over a frame off the processor (a thread
// waiting for another, or set aside by the machine's load).
// Run after a web build (bash scripts/web.sh):
//   node bench/web/drag_trace.mjs [--rate 6] [--runs 1] [--over 16] [--save DIR] [--read FILE]

import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  launchBrowser, phonePage, serveSite, settle,
} from '../../tests/web/harness.mjs';
import { fingerDrag, knownDealAtRest } from './finger.mjs';
import { arg, median, pct, f1 } from './stats.mjs';

const rate = Number(arg('--rate', 6));
const runs = Number(arg('--runs', 1));
const over = Number(arg('--over', 16));
const saveDir = arg('--save', null);

const CATEGORIES = [
  '-*', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame',
  'toplevel', 'blink', 'cc', 'viz', 'gpu', 'input', 'benchmark', 'v8', 'blink.user_timing', 'scheduler',
];

const STALL_US = 16000;
const sum = (xs) => xs.reduce((s, x) => s + x, 0);

function analyse(events, span) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const inSpan = (e) => e.ts >= span.start && e.ts <= span.end;
  const key = (e) => `${e.pid}:${e.tid}`;
  const byThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.dur === undefined || !inSpan(e)) continue;
    const k = key(e);
    if (!byThread.has(k)) byThread.set(k, []);
    byThread.get(k).push(e);
  }
  const seconds = (span.end - span.start) / 1e6;
  // The page's renderer: the process of the thread that ran the frames.
  const rafs = events.filter((e) => e.name === 'FireAnimationFrame' && inSpan(e));
  const pagePid = rafs[0]?.pid;
  const lines = [`drag of ${f1(seconds * 1000)} ms`];
  for (const [k, evs] of [...byThread].sort()) {
    const name = names.get(k) ?? k;
    if (!/CrRendererMain|Worker|Compositor|Viz|CrGpuMain|Chrome_ChildIOThread/.test(name)) continue;
    if (/CrRendererMain|DedicatedWorker|^Compositor$/.test(name) && Number(k.split(':')[0]) !== pagePid) continue;
    const tasks = evs.filter((e) => e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask');
    const top = tasks.filter((t) => !tasks.some((o) => o !== t && o.ts <= t.ts && o.ts + o.dur >= t.ts + t.dur && o.dur > t.dur));
    const busy = sum(top.map((t) => t.dur)) / 1000;
    // A task's time off the processor (its wall time less its thread time):
    // a thread the machine's load set aside, or one waiting for another.
    const stalls = top.filter((t) => t.tdur !== undefined && t.dur - t.tdur > STALL_US).map((t) => (t.dur - t.tdur) / 1000);
    const cpu = sum(top.map((t) => t.tdur ?? t.dur)) / 1000;
    lines.push(`  ${name} (${k}): busy ${f1(busy)} ms (${f1(busy / (seconds * 10))} %, on the processor ${f1(cpu)} ms), ${top.length} tasks, longest ${f1(Math.max(0, ...top.map((t) => t.dur)) / 1000)} ms; ` +
      `off the processor over ${STALL_US / 1000} ms in a task: ${stalls.length} (${f1(sum(stalls))} ms)`);
    if (/CrRendererMain/.test(name)) {
      for (const t of top.filter((t) => t.dur / 1000 >= over)) lines.push(`    +${f1((t.ts - span.start) / 1000)} ms ${f1(t.dur / 1000)} ms: ${breakdown(t, evs)}`);
      const selfs = selfTimes(evs, top);
      lines.push(`    self time by event: ${selfs.slice(0, 12).map(([n, v]) => `${n} ${f1(v)}`).join('; ')}`);
    }
    if (/DedicatedWorker/.test(name)) {
      const selfs = selfTimes(evs, top);
      lines.push(`    self time by event: ${selfs.slice(0, 8).map(([n, v]) => `${n} ${f1(v)}`).join('; ')}`);
    }
  }
  const gaps = (xs) => xs.slice(1).map((e, i) => (e.ts - xs[i].ts) / 1000);
  const pageRafs = rafs.filter((e) => e.pid === pagePid).sort((a, b) => a.ts - b.ts);
  const g = gaps(pageRafs);
  lines.push(`  the page's animation frames: ${pageRafs.length} (${f1(pageRafs.length / seconds)} a second), gaps median ${f1(median(g))} ms, p95 ${f1(pct(g, 0.95))}, over 20 ms ${g.filter((x) => x > 20).length}; callback median ${f1(median(pageRafs.map((e) => e.dur / 1000)))} ms, p95 ${f1(pct(pageRafs.map((e) => e.dur / 1000), 0.95))}`);
  const workerMsgs = events.filter((e) => inSpan(e) && e.pid === pagePid && /DedicatedWorker/.test(names.get(key(e)) ?? '') && e.ph === 'X' && (e.name === 'HandlePostMessage' || e.name === 'FunctionCall' || e.name === 'v8.callFunction'));
  lines.push(`  the worker's message and function calls: ${workerMsgs.length}`);
  const pipes = events.filter((e) => inSpan(e) && e.name === 'PipelineReporter' && e.ph === 'b');
  const states = new Map();
  for (const e of pipes) {
    const st = e.args?.chrome_frame_reporter?.state ?? e.args?.state ?? 'unknown';
    states.set(st, (states.get(st) ?? 0) + 1);
  }
  if (pipes.length) lines.push(`  frames reported by the compositors: ${[...states].map(([k, v]) => `${k} ${v}`).join(', ')}`);
  return lines.join('\n');
}

function selfTimes(evs, top) {
  const self = new Map();
  const sorted = [...evs].sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // Self time: each event's duration less its direct children's, by a stack.
  const stack = [];
  const add = (e, v) => self.set(e.name, (self.get(e.name) ?? 0) + v / 1000);
  for (const e of sorted) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) {
      const done = stack.pop();
      add(done, done.dur - done.kids);
    }
    if (stack.length) stack.at(-1).kids += e.dur;
    stack.push({ name: e.name, ts: e.ts, dur: e.dur, kids: 0 });
  }
  while (stack.length) {
    const done = stack.pop();
    add(done, done.dur - done.kids);
  }
  self.delete('ThreadControllerImpl::RunTask');
  return [...self].sort((a, b) => b[1] - a[1]);
}

function breakdown(task, evs) {
  const inside = evs.filter((e) => e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur);
  return selfTimes(inside, [task]).slice(0, 6).map(([n, v]) => `${n} ${f1(v)}`).join('; ');
}

// The span of a trace's drag: from the first pointer move the page handled to the last.
function dragSpan(events) {
  const moves = events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'pointermove').sort((a, b) => a.ts - b.ts);
  return { start: moves[0]?.ts ?? 0, end: moves.at(-1)?.ts ?? Infinity, moves: moves.length };
}

// --read FILE: a trace saved before, analysed again.
const saved = arg('--read', null);
if (saved) {
  const { traceEvents } = JSON.parse(readFileSync(saved, 'utf8'));
  console.log(analyse(traceEvents, dragSpan(traceEvents)));
  process.exit(0);
}

const site = await serveSite();
const browser = await launchBrowser();
try {
  for (let run = 0; run < runs; run++) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    const client = await page.createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate });
    const from = await knownDealAtRest(page, site.url);
    const browserSession = await browser.target().createCDPSession();
    const chunks = [];
    const done = new Promise((resolve) => browserSession.once('Tracing.tracingComplete', resolve));
    browserSession.on('Tracing.dataCollected', ({ value }) => chunks.push(...value));
    await browserSession.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES }, transferMode: 'ReportEvents' });
    await new Promise((r) => setTimeout(r, 500));
    const d0 = await page.evaluate(() => ({ drawn: window.tallowby.dump().frames_drawn, shown: window.tallowby.shown(), t: performance.timeOrigin + performance.now() }));
    const finger = await fingerDrag(page, client, from, 120, (i) => [from.x + 120 * Math.sin(i / 10), from.y + 2 * i]);
    const d1 = await page.evaluate(() => ({ drawn: window.tallowby.dump().frames_drawn, shown: window.tallowby.shown(), t: performance.timeOrigin + performance.now() }));
    await finger.end();
    await browserSession.send('Tracing.end');
    await done;
    await settle(page, 60000);
    // The span: from the first touch move the page handled to the last.
    const span = dragSpan(chunks);
    const secs = (d1.t - d0.t) / 1000;
    console.log(`run ${run + 1}, CPU slowed ${rate}×, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}: ` +
      `${f1((d1.drawn - d0.drawn) / secs)} frames a second drawn by the module, ${f1((d1.shown - d0.shown) / secs)} by the worker; ` +
      `the moves sent in ${f1(finger.seconds * 1000)} ms, ${span.moves} pointermove events dispatched`);
    console.log(analyse(chunks, span));
    if (saveDir) mkdirSync(saveDir, { recursive: true });
    if (saveDir) writeFileSync(path.join(saveDir, `drag-${rate}x-${run + 1}.json`), JSON.stringify({ traceEvents: chunks }));
    await browserSession.detach();
    await context.close();
  }
} finally {
  await browser.close();
  site.close();
}
