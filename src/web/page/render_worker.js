// The drawing worker: the table's canvas, handed over by the page, drawn
// here from the frames of commands the page posts, so the page's own thread
// only runs the game. Each frame is reported when it is begun (the page posts
// the next only then, so at most one waits here), the first drawn as such,
// and under test every frame drawn.
//
// The pictures are drawn here too, by the art code of the worker's own
// module (pictures.js), each when a frame first draws it, and kept between
// visits in the site's cache under the build of the art code and the font
// and the picture's name and size, so a second visit only reads them back
// (the largest, quickest drawn, is written only once the first frame is).
// A picture is drawn, kept and read back a band of rows at a time, so
// neither the art module's memory (which never shrinks) nor this worker
// ever holds a large picture's pixels twice over. The module is let go a few
// seconds after it last drew and made again when a new picture is wanted. A
// large picture not drawn for a while (an advert's sheet once it closed)
// goes too, and is read back from the cache when a frame draws it again.
//
// The cache also keeps, for each size of the canvas, the pictures and texts
// the last visit's first frame drew (its hint). Told the canvas's size, the
// worker reads those pictures back at once, while the page is still making
// its own module, each under an id of its own until the page names a
// picture of the same name, size and sides (those the page does not name go
// with the first frame), and makes those texts from their kept pixels.

import { CanvasPainter, FONT_FAMILY, frameOps } from './canvas.js';

const OP_PICTURE = 3;
const ART_IDLE_MS = 3000;  // the art module goes after this long without drawing
const CACHE_PREFIX = 'tallowby-pictures-';
const BAND_PIXELS = 1 << 18;  // a band of a picture: at most this many pixels (1 MB of bytes)
const LARGE_PIXELS = 1 << 18;  // a picture this large goes when unused...
const UNUSED_MS = 10000;  // ...for this long (and the cache keeps it)
// Pictures the art module writes as bytes as fast as it works them out (the
// felt, the largest): while the first frame waits for one, it is not
// written to the cache; once that frame is drawn, it is drawn again, a band
// at a time between frames, for the cache.
const KEPT_AFTER_FIRST_FRAME = new Set(['table/felt']);
const keepLater = [];  // [spec, url] of those drawn before the first frame
const HINT_PREFIX = 'first-frame/';  // + the canvas's width x height: the hint's key
const TEXTS_PREFIX = 'first-frame-texts/';  // + the same: the pixels of the hint's texts

let painter = null;
let drawnFirst = false;
let drawDelay = 0;  // the tests' stand-in for a slow phone: milliseconds more per frame
let testing = false;
const glyphTexts = new Set();  // under test: the texts drawn on pictures, not yet reported
const named = new Map();  // picture id -> [name, lw, lh, ppu, w, h, sides], until it is drawn
const made = new Map();  // picture id -> its spec, for the large pictures made here
let sweep = null;  // the timer of the next look for large pictures unused
let artBinary = null;  // the art module's code
let art = null;  // a promise of the art module, while it is kept
let artIdle = null;
let cache = null;  // the kept pictures of this build, or null (no Cache Storage)
let queue = Promise.resolve();
// Under test: pictures drawn here, read from the cache (`ahead`: of them,
// those read before the page named them), and being written to it; the
// texts the first frame drew that were made ahead, and the texts made from
// their kept pixels.
const pictureCounts = { drawn: 0, read: 0, ahead: 0, writing: 0, textsAhead: 0, textsRead: 0 };
// The pictures read ahead from the hint, by their cache key: { id, spec, done }
// (`done`: whether the whole picture was read) until the page names one.
const early = new Map();
let nextEarlyId = -1;  // the ids of pictures read ahead, apart from the page's
let hinted = null;  // the hint read for the canvas's first size, as it was kept
let hintKey = null;
let hintRead = null;  // its reading (a picture named meanwhile waits for it)
let textsMade = null;  // the hint's texts being made
const firstSpecs = [];  // every picture made before the first frame, in order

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

const bandRows = (w) => Math.max(1, Math.floor(BAND_PIXELS / Math.max(1, w)));

// Reads picture `id` from its kept bytes a band at a time; false when they
// are not a whole picture (then it is drawn again).
async function readKept(id, kept, sides) {
  const w = Number(kept.headers.get('x-width')), h = Number(kept.headers.get('x-height'));
  if (!(w > 0 && h > 0) || !kept.body) return false;
  // A picture of one band is made a bitmap of its bytes: a new canvas drawn
  // in here waits for the page's thread.
  if (h <= bandRows(w)) {
    const bytes = new Uint8ClampedArray(await kept.arrayBuffer());
    if (bytes.length !== w * h * 4) return false;
    painter.imageBitmap(id, await createImageBitmap(new ImageData(bytes, w, h)), sides);
    return true;
  }
  const put = painter.imageRows(id, w, h, sides);
  const rowBytes = w * 4;
  let band = new Uint8ClampedArray(rowBytes * Math.min(bandRows(w), h));
  let filled = 0, y = 0;
  const reader = kept.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    for (let at = 0; at < value.length; ) {
      if (y >= h) return false;
      const n = Math.min(band.length - filled, value.length - at);
      band.set(value.subarray(at, at + n), filled);
      filled += n;
      at += n;
      if (filled === band.length) {
        const rows = band.length / rowBytes;
        put(band, y, rows);
        y += rows;
        filled = 0;
        if (y < h && h - y < rows) band = new Uint8ClampedArray(rowBytes * (h - y));
      }
    }
  }
  return y === h && filled === 0;
}

// Band `y` of the picture `spec` names, drawn by the art module (`w`: its
// width once known): the picture's size, whether its name is known, and
// the band's rows and straight-alpha pixels, read where the module drew
// them (good until the module's next call).
function drawBand(m, [name, lw, lh, ppu, wantW], y, w) {
  const args = ['string', 'number', 'number', 'number', 'number', 'number'];
  const at = m.ccall('tp_draw', 'number', args, [name, lw, lh, ppu, y, bandRows(w || wantW)]) >> 2;
  const [width, height, known, rgba, , rows] = m.HEAP32.subarray(at, at + 6);
  return { w: width, h: height, known, rows, pixels: new Uint8ClampedArray(m.HEAPU8.buffer, rgba, width * rows * 4) };
}

// Draws picture `id` with the art module, a band at a time, and keeps it.
async function drawPicture(id, spec, url) {
  const m = await artModule();
  // Dropped by the page meanwhile (named ahead of a frame, then let go).
  if (!named.has(id)) return;
  const [name, , , , , , sides] = spec;
  const later = cache && !drawnFirst && KEPT_AFTER_FIRST_FRAME.has(name);
  let put = null, w = 0, h = 1, known = 1, kept = cache && !later ? new Blob([]) : null;
  for (let y = 0; y < h; ) {
    const band = drawBand(m, spec, y, w);
    ({ w, h, known } = band);
    // The band is read where the module drew it: the canvas and the blob
    // copy it, nothing else does.
    put ??= painter.imageRows(id, w, h, sides);
    put(band.pixels, y, band.rows);
    // A blob made of the last and this band holds the bands outside this
    // worker's heap, so the whole picture's bytes are never here at once.
    if (kept) kept = new Blob([kept, band.pixels]);
    y += Math.max(1, band.rows);
  }
  m._tp_forget();
  if (!known) console.info(`tallowby: web: no picture named "${name}"; drawing a placeholder`);
  pictureCounts.drawn++;
  if (later) {
    // Counted as being written from now, so none waits on the cache in vain.
    pictureCounts.writing++;
    keepLater.push([spec, url]);
  }
  if (kept) writeKept(url, kept, w, h);
}

function writeKept(url, kept, w, h) {
  pictureCounts.writing++;
  cache.put(url, new Response(kept, { headers: { 'x-width': String(w), 'x-height': String(h) } }))
    .catch(() => {})
    .finally(() => {
      pictureCounts.writing--;
      reportPictures();
    });
}

// Under test: the counts as they are now, posted after every change a frame
// would not carry (a frame's answer takes them when it is posted).
function reportPictures() {
  if (testing) self.postMessage({ type: 'pictures', ...pictureCounts });
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// Draws the pictures drawn before the first frame and not yet kept again,
// for the cache: a band a task, so frames are drawn between the bands.
async function keepDrawnLater() {
  for (let next; (next = keepLater.shift()); ) {
    const [spec, url] = next;
    try {
      let kept = new Blob([]), w = 0, h = 1;
      for (let y = 0; y < h; ) {
        await nextTask();
        const m = await artModule();
        const band = drawBand(m, spec, y, w);
        ({ w, h } = band);
        kept = new Blob([kept, band.pixels]);
        m._tp_forget();
        y += Math.max(1, band.rows);
      }
      writeKept(url, kept, w, h);
    } catch (e) {
      console.info(`tallowby: web: "${spec[0]}" is not kept (${e})`);
    } finally {
      pictureCounts.writing--;
      reportPictures();
    }
  }
}

// Takes the picture read ahead under `url` as picture `id`, when it is the
// same picture, wholly read; false otherwise (then it is made as any other).
async function takeEarly(id, spec, url) {
  const e = early.get(url);
  if (!e) return false;
  early.delete(url);
  const same = e.spec.length === spec.length && e.spec.every((v, i) => v === spec[i]);
  if (!(await e.done) || !same) {
    painter.imageDrop(e.id);
    return false;
  }
  painter.imageMove(e.id, id);
  pictureCounts.read++;
  pictureCounts.ahead++;
  return true;
}

// Makes picture `id`: takes it as read ahead, reads it from the cache, or draws it.
async function makePicture(id) {
  const spec = named.get(id);
  const url = pictureUrl(spec);
  if (!drawnFirst) firstSpecs.push(spec);
  await hintRead;
  if (!(await takeEarly(id, spec, url))) {
    const kept = await cache?.match(url).catch(() => null);
    if (!named.has(id)) return;
    if (kept && (await readKept(id, kept, spec[6]).catch(() => false))) pictureCounts.read++;
    else await drawPicture(id, spec, url);
  }
  // Dropped by the page while it was read or drawn: let it go again.
  if (!named.has(id)) {
    painter.imageDrop(id);
    return;
  }
  named.delete(id);
  if (cache && spec[4] * spec[5] >= LARGE_PIXELS) made.set(id, spec);
}

// Makes the texts `list` names ([text, px, r, g, b, w, h]) from their kept
// pixels (`kept.bytes`, each w × h × 4 in the list's order, kept with the
// list they were read for), with no drawing of glyphs, as bitmaps (a new
// canvas drawn in here waits for the page's thread); nothing when they are
// not those of `list` (then the frame draws its texts).
async function adoptTexts(list, kept) {
  const valid = (t) => typeof t[0] === 'string' && t[0] && t.slice(1).every(Number.isFinite) && t[5] > 0 && t[6] > 0;
  const bytes = kept?.bytes;
  if (!bytes || kept.list !== JSON.stringify(list) || !list.every(valid)) return;
  if (list.reduce((n, t) => n + t[5] * t[6] * 4, 0) !== bytes.byteLength) return;
  let at = 0;
  const made = list.map(([, , , , , w, h]) => {
    const pixels = new Uint8ClampedArray(bytes, at, w * h * 4);
    at += w * h * 4;
    return createImageBitmap(new ImageData(pixels, w, h)).then((bitmap) => [bitmap, pixels]);
  });
  const bitmaps = await Promise.all(made);
  list.forEach(([text, px, r, g, b], i) => painter.textPrepare(text, px, r, g, b, ...bitmaps[i]));
  pictureCounts.textsRead = list.length;
}

// Reads back, under ids of their own, the pictures the hint for a canvas of
// w × h names, each as soon as the cache answers for it, and makes its
// texts from their pixels. Without a hint (a first visit, or a new size) the art module is
// made now, so the first picture the page names does not wait for it.
async function readAhead(w, h) {
  hintKey = `${HINT_PREFIX}${w}x${h}`;
  const hint = await cache?.match(hintKey).then((r) => r?.text()).catch(() => null);
  let ahead = null;
  try {
    ahead = hint ? JSON.parse(hint) : null;
  } catch {
    ahead = null;
  }
  const specs = ahead?.pictures, texts = ahead?.texts;
  if (!Array.isArray(specs) || drawnFirst) {
    artModule().catch(() => {});
    return;
  }
  hinted = hint;
  for (const spec of specs) {
    if (!Array.isArray(spec) || typeof spec[0] !== 'string') continue;
    const url = pictureUrl(spec);
    if (early.has(url)) continue;
    const id = nextEarlyId--;
    const done = cache.match(url)
      .then((kept) => (kept ? readKept(id, kept, spec[6]) : false))
      .catch(() => false);
    early.set(url, { id, spec, done });
  }
  // The first frame waits for its texts as for its pictures.
  if (Array.isArray(texts)) {
    textsMade = cache.match(`${TEXTS_PREFIX}${w}x${h}`)
      .then(async (r) => r && { list: decodeURIComponent(r.headers.get('x-texts') ?? ''), bytes: await r.arrayBuffer() })
      .then((kept) => adoptTexts(texts, kept))
      .catch(() => {});
  }
}

// After the first frame: the pictures read ahead that the page did not name
// go, and the hint is kept anew when this visit's first pictures differ.
function afterFirstFrame() {
  for (const { id, done } of early.values()) done.then(() => painter.imageDrop(id));
  early.clear();
  if (!cache) return;
  const size = `${painter.canvas.width}x${painter.canvas.height}`;
  const key = `${HINT_PREFIX}${size}`;
  const texts = painter.textsDrawn();
  const list = texts.map((t) => [...t.args, t.w, t.h]);
  const hint = JSON.stringify({ pictures: firstSpecs, texts: list });
  if (key === hintKey && hint === hinted) return;
  pictureCounts.writing++;
  // The texts' pixels, with the list they are of (a hint and its pixels are
  // two writes, either of which may fail).
  const headers = { 'x-texts': encodeURIComponent(JSON.stringify(list)) };
  cache.put(`${TEXTS_PREFIX}${size}`, new Response(new Blob(texts.map((t) => t.pixels())), { headers }))
    .then(() => cache.put(key, new Response(hint)))
    .catch(() => {})
    .finally(() => {
      pictureCounts.writing--;
      reportPictures();
    });
}

// Picture `id` drawn or read once, however many ask for it meanwhile (named
// ahead of its frame, it may still be in the making when the frame comes).
const making = new Map();
function picture(id) {
  let promise = making.get(id);
  if (!promise) {
    promise = makePicture(id).finally(() => making.delete(id));
    making.set(id, promise);
  }
  return promise;
}

// Large pictures the newest frame did not draw and none drew for a while go
// (on a timer of their own: a table at rest draws no frames; the felt, under
// every frame, stays); the cache has them, and a frame that draws one again
// reads it back first.
function sweepPictures() {
  sweep = null;
  const now = performance.now();
  let waiting = false;
  for (const [id, spec] of made) {
    const last = painter.imageLastDrawn(id) ?? now;
    if (last >= painter.now) continue;
    if (now - last < UNUSED_MS) {
      waiting = true;
      continue;
    }
    painter.imageDrop(id);
    made.delete(id);
    named.set(id, spec);
  }
  if (waiting) sweep = setTimeout(sweepPictures, UNUSED_MS / 2);
}

// The pictures a frame draws that are not made yet.
function wanted(ops) {
  const ids = new Set();
  for (const [code, i] of frameOps(ops)) if (code === OP_PICTURE && named.has(ops[i])) ids.add(ops[i]);
  return [...ids];
}

// Under test: the answer for the frame drawn last, until it is posted.
let unreported = null;
let reportTimer = null;
const REPORT_AFTER_MS = 50;
function takeUnreported() {
  clearTimeout(reportTimer);
  reportTimer = null;
  const answer = unreported;
  unreported = null;
  // The counts as they are when posted, not when the frame was drawn: a
  // write to the cache that ended meanwhile has posted its own, and an older
  // copy posted after it would undo it for good on a table at rest.
  if (answer) answer.pictures = { ...pictureCounts };
  return answer;
}

async function run(message) {
  if (message.type === 'frame') {
    // The page may write its next frame while this one is drawn; that one
    // waits here, the only frame not begun. Under test the answer for the
    // frame drawn last goes with it.
    self.postMessage({ type: 'started', seq: message.seq, drawn: takeUnreported() });
    for (const [id, ...spec] of message.named) named.set(id, spec);
    for (const [id, w, h, pixels] of message.pictures) painter.imageAdopt(id, w, h, pixels);
    for (const id of message.dropped) {
      painter.imageDrop(id);
      named.delete(id);
      made.delete(id);
    }
    await Promise.all(wanted(message.ops).map(picture));
    // The first frame's texts, made ahead, would else be made by the frame;
    // the rest of its new texts are made before it is drawn.
    if (!drawnFirst) await textsMade;
    await painter.prepareTexts(message.ops, message.texts);
    const drawn = painter.drawFrame(message.ops, message.texts);
    // Under test: those of the first frame drawn.
    if (!drawnFirst) pictureCounts.textsAhead = painter.textsAhead;
    if (made.size) sweep ??= setTimeout(sweepPictures, UNUSED_MS);
    if (drawDelay > 0) for (const end = performance.now() + drawDelay; performance.now() < end; );
    if (!drawnFirst && drawn) {
      drawnFirst = true;
      self.postMessage({ type: 'first-frame' });
      afterFirstFrame();
      if (keepLater.length) keepDrawnLater();
    }
    // Only the tests count the frames drawn; a shipped page is not woken
    // for them, and a page under test is told with the next frame's start,
    // or a moment later when none comes, not in a message of its own each
    // frame.
    if (!testing) return;
    unreported = { type: 'drawn', seq: message.seq };
    if (glyphTexts.size) {
      unreported.texts = [...glyphTexts];
      glyphTexts.clear();
    }
    reportTimer ??= setTimeout(() => {
      const answer = takeUnreported();
      if (answer) self.postMessage(answer);
    }, REPORT_AFTER_MS);
  } else if (message.type === 'named') {
    // Begun now, not waited for: the next frame waits for those it draws.
    for (const [id, ...spec] of message.named) named.set(id, spec);
    for (const [id] of message.named) picture(id).catch(() => {});
  } else if (message.type === 'resize') {
    painter.resize(message.width, message.height);
    // The canvas's first size: the pictures its last first frame drew are
    // read back now, not waited for.
    if (!drawnFirst) hintRead ??= readAhead(message.width, message.height).catch(() => {});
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
