// Lighthouse 12, its mobile defaults (a phone's screen, its own 4× slowed
// processor and slow 4G, simulated), against the browser version served by
// src/web/serve.mjs, in Debian's chromium headless. A benchmark, not a test:
// it is no part of tests/web or of CI. After a web build (bash scripts/web.sh):
//   npm ci --prefix bench/web/lighthouse
//   node bench/web/lighthouse/run.mjs [--runs 3] [--json FILE]
// Prints each category's score (the median of the runs) and every audit
// that did not pass in any run.

import { writeFileSync } from 'node:fs';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { serveSite } from '../../../tests/web/harness.mjs';
import { arg, median } from '../stats.mjs';

const runs = Number(arg('--runs', 3)) || 3;
const jsonOut = arg('--json', null);
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

const site = await serveSite();
const scores = Object.fromEntries(CATEGORIES.map((c) => [c, []]));
const metrics = {};
const failing = new Map();
const reports = [];
try {
  for (let i = 0; i < runs; i++) {
    // A fresh browser and profile each run: a first visit.
    const chrome = await chromeLauncher.launch({
      chromePath: process.env.TALLOWBY_CHROMIUM ?? '/usr/bin/chromium',
      chromeFlags: ['--headless=new', '--disable-gpu', '--no-first-run', '--mute-audio',
        ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
    });
    try {
      const result = await lighthouse(site.url, { port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES });
      const lhr = result.lhr;
      reports.push(lhr);
      for (const c of CATEGORIES) scores[c].push(Math.round((lhr.categories[c]?.score ?? 0) * 100));
      for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index',
        'cumulative-layout-shift', 'interactive', 'mainthread-work-breakdown', 'bootup-time']) {
        const a = lhr.audits[id];
        if (a) (metrics[id] ??= []).push(a.numericValue);
      }
      for (const c of CATEGORIES)
        for (const ref of lhr.categories[c]?.auditRefs ?? []) {
          const a = lhr.audits[ref.id];
          if (ref.weight > 0 && a.score !== null && a.score < 1) failing.set(a.id, `${c}: ${a.id} (${a.score}) ${a.displayValue ?? ''} ${a.title}`);
        }
      if (lhr.runtimeError) console.log(`run ${i + 1}: ${lhr.runtimeError.code} ${lhr.runtimeError.message}`);
      console.log(`run ${i + 1}: ${CATEGORIES.map((c) => `${c} ${scores[c].at(-1)}`).join(', ')}`);
    } finally {
      await chrome.kill();
    }
  }
} finally {
  site.close();
}
console.log(`Lighthouse ${reports[0]?.lighthouseVersion}, mobile, medians of ${runs}: ` +
  CATEGORIES.map((c) => `${c} ${median(scores[c])}`).join(', '));
const unit = (id, v) => (id === 'cumulative-layout-shift' ? v.toFixed(3) : `${Math.round(v)} ms`);
console.log('  ' + Object.entries(metrics).map(([id, vs]) => `${id} ${unit(id, median(vs))}`).join(', '));
for (const line of failing.values()) console.log(`  not passed: ${line}`);
if (jsonOut) writeFileSync(jsonOut, JSON.stringify(reports, null, 1));
