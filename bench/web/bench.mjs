// Speed of the browser version, headless in Debian's chromium on this
// machine, in phone emulation (390 × 844 at three device pixels):
//   - navigation to the first frame on screen, art included (fresh profile,
//     and again once the site is cached);
//   - main-thread time of one frame during a touch drag;
//   - the main thread's share of one core at rest with the clock running;
//   - the site's size, compressed as a server sends it.
// Run after a web build (bash scripts/web.sh):
//   node bench/web/bench.mjs [--runs N]
// It prints one line per figure; docs/web.md keeps the figures.

import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  KNOWN_DEAL, launchBrowser, locate, openGame, phonePage, replayRecords, seedStore, serveSite, settle, siteDir,
  touchTap,
} from '../../tests/web/harness.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const ms = (v) => `${v.toFixed(1)} ms`;

// The drawing worker reports its first frame: the page marks the moment.
async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('tallowby-first-frame').length > 0);
  return page.evaluate(() => performance.getEntriesByName('tallowby-first-frame')[0].startTime);
}

async function taskSeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const site = await serveSite();
const browser = await launchBrowser();
try {
  // 1. Navigation to the first frame.
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    await openGame(page, site.url);
    cold.push(await firstFrame(page));
    await settle(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await openGame(page, site.url);
    warm.push(await firstFrame(page));
    await context.close();
  }
  console.log(`first frame, fresh profile: median ${ms(median(cold))} (of ${runs}: ${cold.map((v) => v.toFixed(0)).join(', ')})`);
  console.log(`first frame, site cached:  median ${ms(median(warm))} (of ${runs}: ${warm.map((v) => v.toFixed(0)).join(', ')})`);

  // 2. One frame during a drag: a card carried round the table by touch.
  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await seedStore(page, site.url, replayRecords(KNOWN_DEAL));
  await openGame(page, site.url);
  await settle(page);
  const from = await locate(page, 110);
  await page.evaluate(() => window.tallowby.frameTimes());
  const before = await taskSeconds(client);
  const framesBefore = (await page.evaluate(() => window.tallowby.dump())).frame;
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 120; i++) {
    await page.touchscreen.touchMove(from.x + 120 * Math.sin(i / 10), from.y + 2 * i);
    await new Promise((r) => requestAnimationFrameLike(r));
  }
  const during = await page.evaluate(() => window.tallowby.frameTimes());
  const taskDuring = (await taskSeconds(client)) - before;
  const frames = (await page.evaluate(() => window.tallowby.dump())).frame - framesBefore;
  await page.touchscreen.touchEnd();
  await settle(page);
  console.log(
    `frame during a drag: median ${ms(median(during))}, 95th percentile ${ms(pct(during, 0.95))} in the frame callback` +
      ` (${during.length} frames); all main-thread tasks ${ms((taskDuring * 1000) / Math.max(1, frames))} a frame`,
  );

  // 3. At rest with the clock running (a move starts it).
  await touchTap(page, await locate(page, 301));
  await settle(page);
  await new Promise((r) => setTimeout(r, 2000));
  const restStart = await taskSeconds(client);
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, 10000));
  const share = ((await taskSeconds(client)) - restStart) / ((Date.now() - t0) / 1000);
  const clock = (await page.evaluate(() => window.tallowby.dump())).labels.time;
  console.log(`at rest with the clock running (${clock}): ${(share * 100).toFixed(2)} % of one core on the main thread`);
  await context.close();
} finally {
  await browser.close();
  site.close();
}

// 4. The site as a server sends it: text and data compressed, pictures as they are.
let total = 0;
const parts = [];
for (const name of readdirSync(siteDir)) {
  const file = path.join(siteDir, name);
  if (!statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  const sent = name.endsWith('.png') ? bytes.length : gzipSync(bytes, { level: 9 }).length;
  total += sent;
  parts.push(`${name} ${(sent / 1024).toFixed(0)} KB`);
}
console.log(`site compressed: ${(total / 1024 / 1024).toFixed(2)} MB (${parts.join(', ')})`);

function requestAnimationFrameLike(resolve) {
  setTimeout(resolve, 16);
}
