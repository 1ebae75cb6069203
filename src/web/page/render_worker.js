// The drawing worker: the table's canvas, handed over by the page, drawn
// here from the frames of commands the page posts, so the page's own thread
// only runs the game. Each frame is reported when it is begun (the page posts
// the next only then, so at most one waits here), the first drawn as such,
// and under test every frame drawn.
//
// The pictures are drawn here too, by the art code of the worker's own
// module (pictures.js), each when a frame first draws it, and kept between
// visits in the site's cache under the build of the art code and the font
// and the picture's name and size, so a second visit only reads them back.
// The module is let go a few seconds after it last drew (its memory grows
// with the largest picture, the felt at the screen's pixels) and made again
// when a new picture is wanted.

import { CanvasPainter, FONT_FAMILY } from './canvas.js';

const OP_PICTURE = 3;
const OP_DAMAGE = 1;
const OP_COUNTS = { 0: 8, 2: 8, 3: 11, 4: 11, 5: 7 };
const ART_IDLE_MS = 3000;  // the art module goes after this long without drawing
const CACHE_PREFIX = 'tallowby-pictures-';

let painter = null;
let drawnFirst = false;
let drawDelay = 0;  // the tests' stand-in for a slow phone: milliseconds more per frame
let testing = false;
const glyphTexts = new Set();  // under test: the texts drawn on pictures, not yet reported
const named = new Map();  // picture id -> [name, lw, lh, ppu, w, h], until it is drawn
let artBinary = null;  // the art module's code
let art = null;  // a promise of the art module, while it is kept
let artIdle = null;
let cache = null;  // the kept pictures of this build, or null (no Cache Storage)
let queue = Promise.resolve();
// Under test: pictures drawn here, read from the cache, and being written to it.
const pictureCounts = { drawn: 0, read: 0, writing: 0 };

async function digest(...buffers) {
  const all = new Uint8Array(buffers.reduce((n, b) => n + b.byteLength, 0));
  let at = 0;
  for (const b of buffers) {
    all.set(new Uint8Array(b), at);
    at += b.byteLength;
  }
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', all));
  return [...d.slice(0, 8)].map((x) => x.toString(16).padStart(2, '0')).join('');
}

async function openCache(build) {
  if (!self.caches) return null;
  try {
    const name = CACHE_PREFIX + build;
    for (const old of await caches.keys()) if (old.startsWith(CACHE_PREFIX) && old !== name) caches.delete(old);
    return await caches.open(name);
  } catch (e) {
    console.info(`tallowby: web: the pictures are not kept (${e})`);
    return null;
  }
}

function artModule() {
  clearTimeout(artIdle);
  artIdle = setTimeout(() => (art = null), ART_IDLE_MS);
  if (!art) {
    const glyphMask = (text, px) => {
      if (testing) glyphTexts.add(text);
      return painter.glyphMask(text, px);
    };
    art = import('./pictures.js').then(({ default: createPictures }) =>
      createPictures({ wasmBinary: artBinary, page: { glyphMask } }));
  }
  return art;
}

function pictureUrl([name, lw, lh, ppu]) {
  return `pictures/${encodeURIComponent(name)}/${lw}/${lh}/${ppu}`;
}

// Draws picture `id` with the art module, or reads it from the cache.
async function makePicture(id) {
  const spec = named.get(id);
  const url = pictureUrl(spec);
  const kept = await cache?.match(url).catch(() => null);
  if (kept) {
    const w = Number(kept.headers.get('x-width')), h = Number(kept.headers.get('x-height'));
    const pixels = new Uint8ClampedArray(await kept.arrayBuffer());
    if (pixels.length === w * h * 4 && w > 0) {
      painter.imageAdopt(id, w, h, pixels);
      named.delete(id);
      pictureCounts.read++;
      return;
    }
  }
  const m = await artModule();
  const [name, lw, lh, ppu] = spec;
  const at = m.ccall('tp_draw', 'number', ['string', 'number', 'number', 'number'], [name, lw, lh, ppu]) >> 2;
  const w = m.HEAP32[at], h = m.HEAP32[at + 1], known = m.HEAP32[at + 2], rgba = m.HEAP32[at + 3];
  const pixels = new Uint8ClampedArray(m.HEAPU8.subarray(rgba, rgba + w * h * 4));
  m._tp_forget();
  if (!known) console.info(`tallowby: web: no picture named "${name}"; drawing a placeholder`);
  painter.imageAdopt(id, w, h, pixels);
  named.delete(id);
  pictureCounts.drawn++;
  if (!cache) return;
  pictureCounts.writing++;
  cache.put(url, new Response(pixels, { headers: { 'x-width': String(w), 'x-height': String(h) } }))
    .catch(() => {})
    .finally(() => {
      pictureCounts.writing--;
      if (testing) self.postMessage({ type: 'pictures', ...pictureCounts });
    });
}

// The pictures a frame draws that are not made yet.
function wanted(ops) {
  const ids = new Set();
  for (let i = 0; i < ops.length; ) {
    const code = ops[i++];
    if (code === OP_DAMAGE) {
      i += 1 + 4 * ops[i];
      continue;
    }
    if (code === OP_PICTURE && named.has(ops[i])) ids.add(ops[i]);
    i += OP_COUNTS[code] ?? ops.length;
  }
  return [...ids];
}

async function run(message) {
  if (message.type === 'frame') {
    // The page may write its next frame while this one is drawn; that one
    // waits here, the only frame not begun.
    self.postMessage({ type: 'started', seq: message.seq });
    for (const [id, ...spec] of message.named) named.set(id, spec);
    for (const [id, w, h, pixels] of message.pictures) painter.imageAdopt(id, w, h, pixels);
    for (const id of message.dropped) {
      painter.imageDrop(id);
      named.delete(id);
    }
    await Promise.all(wanted(message.ops).map(makePicture));
    const drawn = painter.drawFrame(message.ops, message.texts);
    if (drawDelay > 0) for (const end = performance.now() + drawDelay; performance.now() < end; );
    if (!drawnFirst && drawn) {
      drawnFirst = true;
      self.postMessage({ type: 'first-frame' });
    }
    // Only the tests count the frames drawn; a shipped page is not woken
    // for them.
    if (!testing) return;
    const answer = { type: 'drawn', seq: message.seq, pictures: { ...pictureCounts } };
    if (glyphTexts.size) {
      answer.texts = [...glyphTexts];
      glyphTexts.clear();
    }
    self.postMessage(answer);
  } else if (message.type === 'resize') {
    painter.resize(message.width, message.height);
  }
}

async function start(data) {
  const bytes = (url) => fetch(url).then((r) => {
    if (!r.ok) throw new Error(`${url}: ${r.status}`);
    return r.arrayBuffer();
  });
  const [font, code] = await Promise.all([bytes(data.font), bytes(new URL('./pictures.wasm', import.meta.url))]);
  self.fonts.add(await new FontFace(FONT_FAMILY, font).load());
  artBinary = code;
  painter = new CanvasPainter(data.canvas);
  drawDelay = Number(data.drawDelay) || 0;
  testing = Boolean(data.testing);
  cache = await openCache(await digest(code, font));
  self.postMessage({ type: 'ready' });
}

self.onmessage = ({ data }) => {
  const step = data.type === 'start' ? () => start(data) : () => run(data);
  queue = queue.then(step).catch((e) => {
    console.error(`tallowby: the drawing worker: ${e?.stack ?? e}`);
    // The page waits for each frame's answer: a frame that failed is over too.
    if (data.type === 'frame') self.postMessage({ type: 'drawn', seq: data.seq });
  });
};
