// Where the page's script spends a touch drag on a slowed phone: the known
// deal, a card carried round the table by touch for 120 moves at 60 a second
// (as bench.mjs drags it), with the page's JavaScript sampled by the
// DevTools protocol's profiler. Prints the functions by their own time and
// the frame callback's time per frame (the test hook's timer). A site built
// with emscripten's --profiling-funcs names the module's functions.
//   node bench/web/drag_profile.mjs [--rate 6] [--runs 1] [--top 30] [--save FILE]

import { readFileSync, writeFileSync } from 'node:fs';
import {
  launchBrowser, phonePage, serveSite, settle,
} from '../../tests/web/harness.mjs';
import { fingerDrag, knownDealAtRest } from './finger.mjs';
import { arg, median, pct, f1 } from './stats.mjs';

const rate = Number(arg('--rate', 6));
const runs = Number(arg('--runs', 1));
const top = Number(arg('--top', 30));
const saveFile = arg('--save', null);

// Own time (ms) of each function of a profile, and the time under it.
function selfTimes(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) ?? 0) + 1);
  const total = profile.samples.length;
  const ms = (profile.endTime - profile.startTime) / 1000;
  const own = new Map();
  for (const [id, c] of counts) {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    const name = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
    own.set(name, (own.get(name) ?? 0) + (c / total) * ms);
  }
  return [...own].sort((a, b) => b[1] - a[1]);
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
    await client.send('Profiler.enable');
    await client.send('Profiler.setSamplingInterval', { interval: Number(arg("--interval", 100)) });
    await page.evaluate(() => window.tallowby.frameTimes());
    await client.send('Profiler.start');
    const d0 = await page.evaluate(() => window.tallowby.dump().frames_drawn);
    const finger = await fingerDrag(page, client, from, 120, (i) => [from.x + 120 * Math.sin(i / 10), from.y + 2 * i]);
    const d1 = await page.evaluate(() => window.tallowby.dump().frames_drawn);
    const { profile } = await client.send('Profiler.stop');
    const times = await page.evaluate(() => window.tallowby.frameTimes());
    await finger.end();
    await settle(page, 60000);
    if (saveFile) writeFileSync(saveFile, JSON.stringify(profile));
    const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
    console.log(`run ${run + 1}, CPU slowed ${rate}×, load ${load}: ${f1((d1 - d0) / finger.seconds)} frames a second drawn; ` +
      `${times.length} frame callbacks, median ${f1(median(times))} ms, p95 ${f1(pct(times, 0.95))} ms, total ${f1(times.reduce((s, t) => s + t, 0))} ms`);
    for (const [name, ms] of selfTimes(profile).slice(0, top)) console.log(`  ${f1(ms).padStart(7)} ms  ${name}`);
    await context.close();
  }
} finally {
  await browser.close();
  site.close();
}
