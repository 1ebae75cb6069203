// The page's long tasks through a start, untraced, as bench.mjs counts them
// (the Long Tasks API from the document's start until 1.3 s after the first
// frame), each named by the step of the start it began in (the page's
// `tallowby-*` marks: the last one before the task began). Cold and warm
// visits of one fresh context a run, the page slowed; with several sites the
// runs alternate between them, so a change in the machine's load falls on
// each. The load average is printed beside each run.
//   node bench/web/long_tasks.mjs [--rate 4] [--runs 5] [--sites DIR,DIR...]
// (--sites: built sites to compare; by default the build's own)

import { loadavg } from 'node:os';
import path from 'node:path';
import { launchBrowser, phonePage, serveSite, siteDir } from '../../tests/web/harness.mjs';
import { slowDown } from './slow.mjs';
import { arg, median } from './stats.mjs';

const rate = Number(arg('--rate', 4));
const runs = Number(arg('--runs', 5));
const sites = String(arg('--sites', siteDir)).split(',');
const pause = (t) => new Promise((r) => setTimeout(r, t));

const WATCH = () => {
  window.__long = [];
  new PerformanceObserver((l) => {
    for (const e of l.getEntries()) window.__long.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
};

async function visit(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('tallowby-first-frame').length > 0, { timeout: 60000 });
  await pause(1300);
  return page.evaluate(() => {
    const marks = performance.getEntriesByType('mark').filter((m) => m.name.startsWith('tallowby-'))
      .map((m) => [m.name.slice(9), m.startTime]);
    const at = (t) => marks.filter(([, s]) => s <= t).pop()?.[0] ?? 'page';
    return {
      firstFrame: performance.getEntriesByName('tallowby-first-frame')[0].startTime,
      tasks: window.__long.map(([s, d]) => ({ at: at(s), start: s, duration: d })),
    };
  });
}

const line = (v) =>
  `first frame ${v.firstFrame.toFixed(0)} ms; longest ${Math.max(0, ...v.tasks.map((t) => t.duration)).toFixed(0)} ms;` +
  ` over 50: ${v.tasks.filter((t) => t.duration > 50).length}; ` +
  v.tasks.map((t) => `${t.at}@${t.start.toFixed(0)} ${t.duration.toFixed(0)}`).join(', ');

const served = await Promise.all(sites.map((dir) => serveSite({ dir })));
const browser = await launchBrowser();
const results = sites.map(() => ({ cold: [], warm: [] }));
try {
  for (let run = 0; run < runs; run++) {
    for (let s = 0; s < sites.length; s++) {
      const context = await browser.createBrowserContext();
      const page = await phonePage(context);
      const client = await page.createCDPSession();
      await slowDown(page, client, rate);
      await page.evaluateOnNewDocument(WATCH);
      for (const kind of ['cold', 'warm']) {
        const v = await visit(page, served[s].url);
        results[s][kind].push(v);
        console.log(`${path.basename(path.dirname(sites[s]))}/${path.basename(sites[s])} run ${run + 1} ${kind}` +
          ` (load ${loadavg()[0].toFixed(1)}): ${line(v)}`);
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  for (const s of served) s.close();
}
for (let s = 0; s < sites.length; s++) {
  for (const kind of ['cold', 'warm']) {
    const vs = results[s][kind];
    const longest = vs.map((v) => Math.max(0, ...v.tasks.map((t) => t.duration)));
    const over = vs.map((v) => v.tasks.filter((t) => t.duration > 50).length);
    console.log(`${sites[s]} ${rate}× ${kind}: longest median ${median(longest).toFixed(0)} ms (${longest.map((x) => x.toFixed(0)).join(', ')});` +
      ` over 50 median ${median(over)} (${over.join(', ')}); first frame median ${median(vs.map((v) => v.firstFrame)).toFixed(0)} ms`);
  }
}
