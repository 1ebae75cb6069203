// The renderer's memory as Chromium itself accounts it: a detailed memory
// dump (the DevTools protocol's Tracing.requestMemoryDump, the
// disabled-by-default-memory-infra category) of a blank page's renderer
// and of the game's, on the known deal after a short drag, at rest. Prints
// each renderer's private memory footprint (Chromium's own figure, the one
// its Memory.Renderer.PrivateMemoryFootprint histogram records) and the
// allocators that hold the most (malloc, the canvases' resources, the GPU
// client's buffers, V8, Blink's heaps).
// Run after a web build (bash scripts/web.sh):
//   node bench/web/memory_infra.mjs [--no-gpu] [--rate R] [--stages dealt,dragged,fireworks,win panel,dealt again,at rest]

import { launchBrowser, phonePage, serveSite } from '../../tests/web/harness.mjs';
import { wholeGame } from './whole_game.mjs';
import { arg } from './stats.mjs';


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
    .filter(([k, v]) => v >= 0.5 && (k.split('/').length === 1 || (every && k.split('/').length <= 3) || /^(malloc\/partitions\/allocator\/[a-z_]+|canvas\/[^/]+|gpu\/[^/]+|v8\/[^/]+|partition_alloc\/partitions\/[^/]+)$/.test(k)))
    .sort((a, b) => b[1] - a[1]);
  for (const [k, v] of shown) console.log(`  ${k} ${v.toFixed(1)} MB`);
}

// --every: each allocator of three levels or fewer, not only the main ones.
const every = process.argv.includes('--every');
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
  const stages = new Set(String(arg('--stages', 'dragged,fireworks,at rest')).split(','));
  await wholeGame(context, site, {
    rate: Number(arg('--rate', 4)) || 4,
    at: async (stage) => {
      if (stages.has(stage)) report(`the game, ${stage}`, await memoryDump(session));
    },
  });
  await context.close();
} finally {
  await browser.close();
  site.close();
}
