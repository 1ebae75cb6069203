// Draws what the module asks for on the table's canvas: pictures the module
// made (kept here by id), texts in the site's font (kept as small bitmaps
// while they are used), rectangles and the sparks of the fireworks. It runs
// in the drawing worker on the canvas handed to it, or on the page itself
// where a browser cannot hand a canvas to a worker.

export const FONT_FAMILY = 'TallowbyDejaVu';
// The operations of a frame by their codes (web/js_bridge.h): the method
// that carries each out and its count of arguments; damage (code 1) has
// its own count.
const OP_DAMAGE = 1;
const OPS = {
  0: { method: 'beginFrame', count: 8, draws: false },
  2: { method: 'fillRect', count: 8, draws: true },
  3: { method: 'imageDraw', count: 11, draws: true },
  4: { method: 'textDraw', count: 11, draws: true, text: true },
  5: { method: 'spark', count: 7, draws: true },
};
const TEXT_UNUSED_FRAMES = 600;  // the clock's old seconds go
const MOST_WIDTHS = 2000;  // widths kept before the list starts again (the clock's seconds add one each)
const TEXT_SHEET = [1024, 256];  // the canvas the texts are drawn on before a frame (prepareTexts)

// The operations of a frame but its damage: [code, the index of its first
// argument] of each; an unknown code ends them (`drawFrame` reports it).
export function* frameOps(ops) {
  for (let i = 0; i < ops.length; ) {
    const code = ops[i++];
    if (code === OP_DAMAGE) {
      i += 1 + 4 * ops[i];
      continue;
    }
    const op = OPS[code];
    if (!op) return;
    yield [code, i];
    i += op.count;
  }
}

function rgba(r, g, b, a) {
  const c = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
  return `rgba(${c(r)},${c(g)},${c(b)},${Math.min(1, Math.max(0, a))})`;
}

export function makeCanvas(w, h) {
  w = Math.max(1, w);
  h = Math.max(1, h);
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

export class CanvasPainter {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.images = new Map();
    this.tinted = new Map();
    this.texts = new Map();
    this.widths = new Map();  // "px|text" -> width: each measured once
    this.textsAhead = 0;  // texts drawn that `textPrepare` was given before
    this.nextId = 1;
    this.frame = 0;
    this.clipped = false;
    this.scratch = makeCanvas(64, 64).getContext('2d', { willReadFrequently: true });
    this.sparkDot = this.makeSpark();
    this.sparks = new Map();
  }

  resize(w, h) {
    if (this.canvas.width !== w || this.canvas.height !== h) {
      if (this.clipped) this.ctx.restore();
      this.clipped = false;
      this.canvas.width = w;
      this.canvas.height = h;
    }
  }

  // One whole frame as the module writes it (web/js_bridge.h): operation
  // codes, each followed by its arguments, and the frame's texts by number.
  // Answers whether anything was drawn.
  drawFrame(ops, texts) {
    let drawn = false;
    this.now = performance.now();
    for (let i = 0; i < ops.length; ) {
      const code = ops[i++];
      if (code === OP_DAMAGE) {
        const n = ops[i];
        this.damage(ops.subarray(i + 1, i + 1 + 4 * n));
        i += 1 + 4 * n;
        continue;
      }
      const op = OPS[code];
      if (!op) throw new Error(`tallowby: unknown drawing operation ${code}`);
      const args = Array.from(ops.subarray(i, i + op.count));
      if (op.text) args[0] = texts[args[0]];
      this[op.method](...args);
      i += op.count;
      drawn ||= op.draws;
    }
    return drawn;
  }

  font(px) {
    return `${px}px ${FONT_FAMILY}`;
  }

  // fill: 0 nothing, 1 the bars outside the table, 2 everything.
  beginFrame(x, y, w, h, r, g, b, fill) {
    const ctx = this.ctx;
    if (this.clipped) ctx.restore();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = rgba(r, g, b, 1);
    const W = this.canvas.width, H = this.canvas.height;
    if (fill === 2) {
      ctx.fillRect(0, 0, W, H);
    } else if (fill === 1) {
      // Only the bars beside the table; they reach a pixel into it, so
      // rounding leaves no seam.
      ctx.fillRect(0, 0, W, y + 1);
      ctx.fillRect(0, y + h - 1, W, H - y - h + 1);
      ctx.fillRect(0, y, x + 1, h);
      ctx.fillRect(x + w - 1, y, W - x - w + 1, h);
    }
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    this.clipped = true;
    if (++this.frame % TEXT_UNUSED_FRAMES === 0) this.sweepTexts();
  }

  // Only the parts of the table that changed are drawn again.
  damage(rects) {
    const ctx = this.ctx;
    ctx.beginPath();
    for (let i = 0; i < rects.length; i += 4) ctx.rect(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    ctx.clip();
  }

  fillRect(x, y, w, h, r, g, b, a) {
    const ctx = this.ctx;
    ctx.globalAlpha = 1;
    ctx.fillStyle = rgba(r, g, b, a);
    ctx.fillRect(x, y, w, h);
  }

  imageMake(w, h, bytes) {
    const id = this.nextId++;
    this.imageAdopt(id, w, h, new Uint8ClampedArray(bytes));
    return id;
  }

  // A picture under an id given by the page: `pixels` become the picture's.
  imageAdopt(id, w, h, pixels) {
    this.imageRows(id, w, h)(pixels, 0, h);
  }

  // A picture under an id given by the page, put together a band of rows at
  // a time: the function answered puts `rows` rows of straight-alpha
  // `pixels` from row `y` down. A picture with `sides` is kept narrow: its
  // columns between its `sides` pixels at either side are all alike and are
  // stretched to the width it is drawn at.
  imageRows(id, w, h, sides = 0) {
    if (this.images.has(id)) this.imageDrop(id);
    const c = makeCanvas(w, h);
    if (sides > 0 && 2 * sides < w) c.sides = sides;
    const ctx = c.getContext('2d');
    this.images.set(id, c);
    return (pixels, y, rows) => ctx.putImageData(new ImageData(pixels, w, rows), 0, y);
  }

  // Picture `from` kept as picture `to` from now on (whatever `to` was goes).
  imageMove(from, to) {
    const c = this.images.get(from);
    if (!c) return;
    if (this.images.has(to)) this.imageDrop(to);
    this.images.delete(from);
    this.images.set(to, c);
  }

  // When picture `id` was last drawn (performance.now()), or undefined.
  imageLastDrawn(id) {
    return this.images.get(id)?.lastDrawn;
  }

  // A picture given whole as an ImageBitmap (kept narrow as `imageRows` keeps
  // one with `sides`).
  imageBitmap(id, bitmap, sides = 0) {
    if (this.images.has(id)) this.imageDrop(id);
    if (sides > 0 && 2 * sides < bitmap.width) bitmap.sides = sides;
    this.images.set(id, bitmap);
  }

  // A picture no longer used: its canvas (or bitmap) lets its pixels go now,
  // not when its object is collected.
  imageDrop(id) {
    const free = (c) => {
      if (c?.close) c.close();
      else if (c) c.width = c.height = 0;
    };
    free(this.images.get(id));
    this.images.delete(id);
    for (const [key, c] of this.tinted)
      if (key.startsWith(`${id}|`)) {
        free(c);
        this.tinted.delete(key);
      }
  }

  // A picture multiplied by a colour, its own opacity kept.
  tint(id, img, r, g, b) {
    const key = `${id}|${r.toFixed(3)},${g.toFixed(3)},${b.toFixed(3)}`;
    let c = this.tinted.get(key);
    if (!c) {
      c = makeCanvas(img.width, img.height);
      const t = c.getContext('2d');
      t.drawImage(img, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = rgba(r, g, b, 1);
      t.fillRect(0, 0, c.width, c.height);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(img, 0, 0);
      c.sides = img.sides;
      this.tinted.set(key, c);
    }
    return c;
  }

  draw(source, cx, cy, w, h, degrees, flip, alpha) {
    const ctx = this.ctx;
    ctx.globalAlpha = Math.min(1, Math.max(0, alpha));
    if (degrees === 0 && flip === 0) {
      this.put(source, cx - w / 2, cy - h / 2, w, h, true);
      return;
    }
    ctx.save();
    ctx.translate(cx, cy);
    ctx.rotate((degrees * Math.PI) / 180);
    ctx.scale(flip & 1 ? -1 : 1, flip & 2 ? -1 : 1);
    this.put(source, -w / 2, -h / 2, w, h, false);
    ctx.restore();
  }

  // A picture into the rectangle at (x, y), w × h. One kept narrow has its
  // sides drawn at the picture's scale and its middle stretched between
  // them; the seams fall on whole pixels where nothing turns it, so no
  // column is covered twice or only in part.
  put(source, x, y, w, h, upright) {
    const ctx = this.ctx, sides = source.sides;
    if (!sides) {
      ctx.drawImage(source, x, y, w, h);
      return;
    }
    const sw = source.width, sh = source.height;
    const side = (sides * h) / sh;
    let left = x + side, right = x + w - side;
    if (upright) [left, right] = [Math.round(left), Math.round(right)];
    if (right <= left) {
      ctx.drawImage(source, x, y, w, h);
      return;
    }
    ctx.drawImage(source, 0, 0, sides, sh, x, y, left - x, h);
    ctx.drawImage(source, sides, 0, sw - 2 * sides, sh, left, y, right - left, h);
    ctx.drawImage(source, sw - sides, 0, sides, sh, right, y, x + w - right, h);
  }

  imageDraw(id, cx, cy, w, h, degrees, flip, r, g, b, a) {
    let img = this.images.get(id);
    if (!img || w <= 0 || h <= 0 || a <= 0) return;
    img.lastDrawn = this.now;
    if (r < 1 || g < 1 || b < 1) img = this.tint(id, img, r, g, b);
    this.draw(img, cx, cy, w, h, degrees, flip, a);
  }

  lineMetrics(px) {
    const s = this.scratch;
    s.font = this.font(px);
    const m = s.measureText('Hg');
    const ascent = Math.ceil(m.fontBoundingBoxAscent ?? px * 0.93);
    const descent = Math.ceil(m.fontBoundingBoxDescent ?? px * 0.24);
    return { ascent, descent, height: ascent + descent };
  }

  textWidth(text, px) {
    const key = `${px}|${text}`;
    let w = this.widths.get(key);
    if (w === undefined) {
      if (this.widths.size >= MOST_WIDTHS) this.widths.clear();
      this.scratch.font = this.font(px);
      w = Math.ceil(this.scratch.measureText(text).width);
      this.widths.set(key, w);
    }
    return w;
  }

  // A text's lines (broken at '\n'), their widths, the line metrics, and
  // the size of its picture.
  textLayout(text, px) {
    const lines = text.split('\n');
    const m = this.lineMetrics(px);
    const widths = lines.map((l) => this.textWidth(l, px));
    return { lines, widths, m, w: Math.max(1, ...widths), h: m.height * lines.length };
  }

  // The text laid out as `l` drawn on `t` from its top left corner in white
  // (or a colour): each line centred, one line height apart.
  fillTextLines(t, l, px, colour) {
    t.font = this.font(px);
    t.fillStyle = colour ?? '#fff';
    t.textBaseline = 'alphabetic';
    l.lines.forEach((line, i) => t.fillText(line, (l.w - l.widths[i]) / 2, l.m.ascent + i * l.m.height));
  }

  // The text on a canvas of its own.
  renderText(text, px, colour) {
    const l = this.textLayout(text, px);
    const c = makeCanvas(l.w, l.h);
    const t = c.getContext('2d', { willReadFrequently: colour === null });
    this.fillTextLines(t, l, px, colour);
    return { canvas: c, ctx: t, w: l.w, h: l.h };
  }

  // Makes the pictures of the texts a frame draws that are not kept yet, as
  // bitmaps drawn one after another on one canvas kept for them (a canvas
  // first drawn in a worker waits for the page's thread to finish its task,
  // so a new canvas for each text would wait for each); a text larger than
  // that canvas is left to the frame.
  async prepareTexts(ops, texts) {
    const todo = new Map();
    for (const [code, i] of frameOps(ops)) {
      if (!OPS[code].text) continue;
      const text = texts[ops[i]], px = ops[i + 1], r = ops[i + 7], g = ops[i + 8], b = ops[i + 9], a = ops[i + 10];
      const key = `${text}|${px}|${r.toFixed(3)},${g.toFixed(3)},${b.toFixed(3)}`;
      if (text && a > 0 && !this.texts.has(key)) todo.set(key, [text, px, r, g, b]);
    }
    if (!todo.size || typeof createImageBitmap === 'undefined') return;
    this.sheet ??= makeCanvas(TEXT_SHEET[0], TEXT_SHEET[1]).getContext('2d', { willReadFrequently: true });
    const t = this.sheet;
    const made = [];
    for (const [key, [text, px, r, g, b]] of todo) {
      const l = this.textLayout(text, px);
      if (l.w > TEXT_SHEET[0] || l.h > TEXT_SHEET[1]) continue;
      t.clearRect(0, 0, l.w, l.h);
      this.fillTextLines(t, l, px, rgba(r, g, b, 1));
      const pixels = t.getImageData(0, 0, l.w, l.h).data;
      made.push(createImageBitmap(t.canvas, 0, 0, l.w, l.h).then((bitmap) => {
        if (!this.texts.has(key)) this.texts.set(key, { canvas: bitmap, pixels, w: l.w, h: l.h, args: [text, px, r, g, b] });
      }));
    }
    await Promise.all(made);
  }

  // The text's picture as `textDraw` draws it, made now if it is not kept.
  textEntry(text, px, r, g, b) {
    const key = `${text}|${px}|${r.toFixed(3)},${g.toFixed(3)},${b.toFixed(3)}`;
    let entry = this.texts.get(key);
    if (!entry) {
      entry = this.renderText(text, px, rgba(r, g, b, 1));
      entry.args = [text, px, r, g, b];
      this.texts.set(key, entry);
    }
    return entry;
  }

  // A text's picture made ahead of the frame that draws it (kept, as every
  // text drawn, until it has gone unused for a while): `bitmap`, made of
  // `pixels`, the straight-alpha pixels `textsDrawn` gave of it.
  textPrepare(text, px, r, g, b, bitmap, pixels) {
    const key = `${text}|${px}|${r.toFixed(3)},${g.toFixed(3)},${b.toFixed(3)}`;
    if (this.texts.has(key)) return;
    this.texts.set(key, { canvas: bitmap, pixels, w: bitmap.width, h: bitmap.height, args: [text, px, r, g, b], ahead: true });
  }

  // The texts drawn so far: [text, px, r, g, b] as `textPrepare` takes
  // them, their pictures' sizes, and a function that reads their pixels.
  textsDrawn() {
    return [...this.texts.values()].filter((e) => e.used !== undefined).map((e) => ({
      args: e.args, w: e.w, h: e.h, pixels: () => e.pixels ?? e.ctx.getImageData(0, 0, e.w, e.h).data,
    }));
  }

  textDraw(text, px, cx, cy, squeeze, degrees, flip, r, g, b, a) {
    if (!text || a <= 0) return;
    const entry = this.textEntry(text, px, r, g, b);
    if (entry.ahead && entry.used === undefined) this.textsAhead++;
    entry.used = this.frame;
    let x = cx, y = cy;
    const w = entry.w * squeeze, h = entry.h;
    if (degrees === 0 && squeeze === 1) {
      x = Math.round(cx - w / 2) + w / 2;
      y = Math.round(cy - h / 2) + h / 2;
    }
    this.draw(entry.canvas, x, y, w, h, degrees, flip, a);
  }

  sweepTexts() {
    for (const [key, e] of this.texts) if (this.frame - (e.used ?? 0) > TEXT_UNUSED_FRAMES) this.texts.delete(key);
  }

  glyphMask(text, px) {
    if (!text) return null;
    const { ctx, w, h } = this.renderText(text, px, null);
    const data = ctx.getImageData(0, 0, w, h).data;
    const alpha = new Uint8Array(w * h);
    for (let i = 0; i < alpha.length; i++) alpha[i] = data[i * 4 + 3];
    return { width: w, height: h, alpha };
  }

  makeSpark() {
    // A soft round dot, added onto the table by its colour.
    const c = makeCanvas(32, 32);
    const t = c.getContext('2d');
    const img = t.createImageData(32, 32);
    for (let y = 0; y < 32; y++)
      for (let x = 0; x < 32; x++) {
        const dx = (x + 0.5 - 16) / 16, dy = (y + 0.5 - 16) / 16, r2 = dx * dx + dy * dy;
        if (r2 >= 1) continue;
        const a = Math.min(1, 1.3 * Math.exp(-r2 * 3) * (1 - r2));
        const i = (y * 32 + x) * 4;
        img.data[i] = img.data[i + 1] = img.data[i + 2] = 255;
        img.data[i + 3] = Math.round(a * 255);
      }
    t.putImageData(img, 0, 0);
    return c;
  }

  spark(cx, cy, size, r, g, b, a) {
    const q = (v) => Math.round(Math.min(1, Math.max(0, v)) * 15);
    const key = (q(r) << 8) | (q(g) << 4) | q(b);
    let c = this.sparks.get(key);
    if (!c) {
      c = makeCanvas(32, 32);
      const t = c.getContext('2d');
      t.drawImage(this.sparkDot, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = rgba(q(r) / 15, q(g) / 15, q(b) / 15, 1);
      t.fillRect(0, 0, 32, 32);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(this.sparkDot, 0, 0);
      this.sparks.set(key, c);
    }
    const ctx = this.ctx;
    ctx.globalCompositeOperation = 'lighter';
    ctx.globalAlpha = Math.min(1, a);
    ctx.drawImage(c, cx - size / 2, cy - size / 2, size, size);
    ctx.globalCompositeOperation = 'source-over';
  }
}
