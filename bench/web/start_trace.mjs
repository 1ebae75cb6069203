// Where the page's start goes on a slowed phone: a cold and a warm visit of
// the shipped page in phone emulation, the page (and, where the browser lets
// it, the drawing worker) slowed through the DevTools protocol, traced
// (Tracing, the timeline's categories). Prints every task of the page's main
// thread over the given length with what took its time (the trace's events
// inside it, heaviest first), and the drawing worker's busiest events.
// Run after a web build (bash scripts/web.sh):
//   node bench/web/start_trace.mjs [--rate 4] [--over 30] [--page-only] [--save DIR]
// (--page-only: the workers run at the machine's speed)
// With --save the two traces are written as JSON (DevTools' Performance
// panel opens them).

import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser, phonePage, serveSite } from '../../tests/web/harness.mjs';
import { slowDown } from './slow.mjs';
import { arg } from './stats.mjs';

const rate = Number(arg('--rate', 4));
const over = Number(arg('--over', 30));
const saveDir = arg('--save', null);
const pageOnly = process.argv.includes('--page-only');
const pause = (t) => new Promise((r) => setTimeout(r, t));

const CATEGORIES = [
  '-*', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8', 'blink', 'loading',
  'disabled-by-default-v8.compile', 'v8.wasm', 'disabled-by-default-v8.wasm.detailed', 'toplevel', 'blink.user_timing',
];

async function tracedVisit(page, client, url) {
  const chunks = [];
  const done = new Promise((resolve) => client.once('Tracing.tracingComplete', resolve));
  client.on('Tracing.dataCollected', ({ value }) => chunks.push(...value));
  await client.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES }, transferMode: 'ReportEvents' });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('tallowby-first-frame').length > 0, { timeout: 60000 });
  await pause(1500);
  const marks = await page.evaluate(() => ({
    firstPaint: performance.getEntriesByName('first-paint')[0]?.startTime,
    firstFrame: performance.getEntriesByName('tallowby-first-frame')[0]?.startTime,
    steps: performance.getEntriesByType('mark').filter((m) => m.name.startsWith('tallowby-'))
      .map((m) => `${m.name.slice(9)} ${m.startTime.toFixed(0)}`).join(', '),
  }));
  await client.send('Tracing.end');
  await done;
  client.removeAllListeners('Tracing.dataCollected');
  return { events: chunks, marks };
}

// The events of one thread nested by time: each complete event's children.
function report(label, { events, marks }) {
  const names = new Map();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const nav = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame);
  const main = nav ? `${nav.pid}:${nav.tid}` : [...names].find(([, n]) => n === 'CrRendererMain')?.[0];
  const t0 = nav?.ts ?? 0;
  const complete = (key) =>
    events
      .filter((e) => `${e.pid}:${e.tid}` === key && e.ph === 'X' && e.dur !== undefined)
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const describe = (e) => {
    const d = e.args?.data ?? {};
    const what = d.functionName || d.url || d.name || e.args?.fileName || '';
    return what ? `${e.name} ${String(what).replace(/^.*\//, '')}` : e.name;
  };
  // The heaviest descendants of a task by self time grouped by description.
  const breakdown = (task, inside) => {
    const kids = inside.filter((e) => e !== task && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur);
    const self = new Map();
    for (const e of kids) {
      const child = kids.filter((c) => c !== e && c.ts >= e.ts && c.ts + c.dur <= e.ts + e.dur);
      // Direct children only: those not inside another child.
      const direct = child.filter((c) => !child.some((o) => o !== c && o.ts <= c.ts && o.ts + o.dur >= c.ts + c.dur && o.dur > c.dur));
      const own = e.dur - direct.reduce((s, c) => s + c.dur, 0);
      const k = describe(e);
      self.set(k, (self.get(k) ?? 0) + own);
    }
    return [...self].sort((a, b) => b[1] - a[1]).slice(0, 6).map(([k, v]) => `${k} ${(v / 1000).toFixed(1)}`).join('; ');
  };
  console.log(`${label}: first paint ${marks.firstPaint?.toFixed(0)} ms, first frame ${marks.firstFrame?.toFixed(0)} ms`);
  console.log(`  marks (ms): ${marks.steps}`);
  const mainEvents = complete(main);
  const tasks = mainEvents.filter((e) => e.name === 'RunTask');
  // The longest task after the page's script began (before it: the
  // browser's navigation and the page's first layout).
  const scriptAt = t0 + (Number(/script (\d+)/.exec(marks.steps)?.[1]) || 0) * 1000;
  const longest = tasks.filter((t) => t.ts >= scriptAt).reduce((m, t) => Math.max(m, t.dur), 0) / 1000;
  console.log(`  longest page task from the script on: ${longest.toFixed(1)} ms`);
  // A task's processor time beside its length: a task longer than its
  // processor time waited (on the browser, or for the slowed processor).
  for (const t of tasks.filter((t) => t.dur / 1000 >= over))
    console.log(`  main ${((t.ts - t0) / 1000).toFixed(0)} ms +${(t.dur / 1000).toFixed(1)} ms (processor ${((t.tdur ?? 0) / 1000).toFixed(1)}): ${breakdown(t, mainEvents)}`);
  for (const [key, name] of names) {
    if (!/Worker/i.test(name) || key === main) continue;
    const evs = complete(key);
    const wtasks = evs.filter((e) => e.name === 'RunTask');
    const busy = wtasks.reduce((s, e) => s + e.dur, 0) / 1000;
    if (!busy) continue;
    // The worker's share of the wait for the first frame: its tasks' time
    // before the frame was drawn (a task still running then counts up to it).
    const frameAt = t0 + (marks.firstFrame ?? 0) * 1000;
    const before = wtasks.reduce((s, e) => s + Math.max(0, Math.min(e.ts + e.dur, frameAt) - e.ts), 0) / 1000;
    // The thread's own processor time in the tasks begun before the frame
    // (a loaded machine stretches the wall time, less this).
    const cpu = wtasks.filter((e) => e.ts < frameAt).reduce((s, e) => s + (e.tdur ?? 0), 0) / 1000;
    console.log(`  ${name} ${key}: ${busy.toFixed(0)} ms in ${wtasks.length} tasks, ${before.toFixed(0)} ms before the first frame` +
      ` (processor time of the tasks begun before it ${cpu.toFixed(0)} ms)`);
    for (const t of wtasks.filter((t) => t.dur / 1000 >= over))
      console.log(`    ${((t.ts - t0) / 1000).toFixed(0)} ms +${(t.dur / 1000).toFixed(1)} ms: ${breakdown(t, evs)}`);
  }
}

const site = await serveSite();
const browser = await launchBrowser();
try {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  const client = await page.createCDPSession();
  const slowed = await slowDown(page, client, rate, { workers: !pageOnly });
  for (const label of ['cold', 'warm']) {
    const trace = await tracedVisit(page, client, site.url);
    console.log(`CPU slowed ${rate}×: the page and ${slowed.accepted} workers (refused: ${slowed.refused.join('; ') || 'none'})`);
    report(label, trace);
    if (saveDir) writeFileSync(path.join(saveDir, `start-${label}-${rate}x.json`), JSON.stringify({ traceEvents: trace.events }));
  }
  await context.close();
} finally {
  await browser.close();
  site.close();
}
