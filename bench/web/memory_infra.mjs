// The renderer's memory as Chromium itself accounts it: a detailed memory
// dump (the DevTools protocol's Tracing.requestMemoryDump, the
// disabled-by-default-memory-infra category) of a blank page's renderer
// and of the game's, on the known deal after a short drag, at rest. Prints
// each renderer's private memory footprint (Chromium's own figure, the one
// its Memory.Renderer.PrivateMemoryFootprint histogram records) and the
// allocators that hold the most (malloc, the canvases' resources, the GPU
// client's buffers, V8, Blink's heaps).
// Run after a web build (bash scripts/web.sh):
//   node bench/web/memory_infra.mjs [--no-gpu]

import { KNOWN_DEAL, launchBrowser, locate, openGame, phonePage, replayRecords, seedStore, serveSite, settle } from
  '../../tests/web/harness.mjs';

const pause = (t) => new Promise((r) => setTimeout(r, t));
const MB = 1024 * 1024;
const hex = (v) => (v ? parseInt(v, 16) / MB : 0);

// One detailed dump of every process: per renderer (extensions' and WebUI's
// left out), its totals and its allocators.
async function memoryDump(session) {
  const events = [];
  const collect = ({ value }) => events.push(...value);
  const done = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  session.on('Tracing.dataCollected', collect);
  await session.send('Tracing.start', {
    traceConfig: { includedCategories: ['-*', 'disabled-by-default-memory-infra'], memoryDumpConfig: { triggers: [] } },
    transferMode: 'ReportEvents',
  });
  await session.send('Tracing.requestMemoryDump', { deterministic: true, levelOfDetail: 'detailed' });
  await session.send('Tracing.end');
  await done;
  session.off('Tracing.dataCollected', collect);
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'process_name') names.set(e.pid, e.args.name);
  for (const e of events) if (e.ph === 'M' && e.name === 'process_labels') names.set(e.pid, `${names.get(e.pid)} ${e.args.labels}`);
  const renderers = new Map();
  for (const e of events) {
    if (e.ph !== 'v' || !/Renderer/.test(names.get(e.pid) ?? '') || /WebUI|Extension/.test(names.get(e.pid))) continue;
    const r = renderers.get(e.pid) ?? { footprint: 0, allocators: {} };
    const { process_totals: totals, allocators } = e.args.dumps;
    if (totals?.private_footprint_bytes) r.footprint = hex(totals.private_footprint_bytes);
    for (const [k, v] of Object.entries(allocators ?? {})) r.allocators[k] = hex(v.attrs?.size?.value);
    renderers.set(e.pid, r);
  }
  return renderers;
}

// The renderer of the largest footprint: the page's (the others a dump
// finds are spare renderers and the blank pages of other contexts).
function report(label, renderers) {
  const [pid, r] = [...renderers].sort((a, b) => b[1].footprint - a[1].footprint)[0];
  console.log(`${label} (renderer ${pid}): private memory footprint ${r.footprint.toFixed(1)} MB`);
  const shown = Object.entries(r.allocators)
    .filter(([k, v]) => v >= 0.5 && (k.split('/').length === 1 || /^(malloc\/partitions\/allocator\/[a-z_]+|canvas\/[^/]+|gpu\/[^/]+|v8\/[^/]+|partition_alloc\/partitions\/[^/]+)$/.test(k)))
    .sort((a, b) => b[1] - a[1]);
  for (const [k, v] of shown) console.log(`  ${k} ${v.toFixed(1)} MB`);
}

const site = await serveSite();
const browser = await launchBrowser({ gpu: !process.argv.includes('--no-gpu') });
try {
  const session = await browser.target().createCDPSession();
  const blankContext = await browser.createBrowserContext();
  const blank = await phonePage(blankContext);
  await blank.goto('about:blank');
  await pause(1500);
  report('a blank page', await memoryDump(session));
  await blankContext.close();

  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  await seedStore(page, site.url, replayRecords(KNOWN_DEAL));
  await openGame(page, site.url);
  await settle(page, 60000);
  const from = await locate(page, 110);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 30; i++) await page.touchscreen.touchMove(from.x + 120 * Math.sin(i / 10), from.y + 4 * i);
  await page.touchscreen.touchEnd();
  await settle(page, 60000);
  await pause(3000);
  report('the game at rest after a drag', await memoryDump(session));
  await context.close();
} finally {
  await browser.close();
  site.close();
}
