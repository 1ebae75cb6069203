// The page's side of the drawing worker: what the module draws in a frame
// is gathered as commands and posted in one message at the frame's end,
// pictures' pixels moved rather than copied. Measuring texts and drawing
// their masks for the pictures must answer at once, so they are done here on
// a canvas of the page's own, in the same font.

import { CanvasPainter, makeCanvas } from './canvas.js';

const DRAWN = new Set(['imageDraw', 'textDraw', 'fillRect', 'spark']);

export class PainterProxy {
  constructor(worker) {
    this.worker = worker;
    this.commands = [];
    this.transfer = [];
    this.drawn = false;
    this.nextId = 1;
    this.measure = new CanvasPainter(makeCanvas(8, 8));
    for (const name of ['beginFrame', 'fillRect', 'imageDrop', 'imageDraw', 'textDraw', 'spark'])
      this[name] = (...args) => {
        this.commands.push([name, ...args]);
        if (DRAWN.has(name)) this.drawn = true;
      };
  }

  damage(rects) {
    this.commands.push(['damage', Float32Array.from(rects)]);
  }

  imageMake(w, h, bytes) {
    const copy = new Uint8ClampedArray(bytes);
    const id = this.nextId++;
    this.commands.push(['imageAdopt', id, w, h, copy]);
    this.transfer.push(copy.buffer);
    return id;
  }

  resize(w, h) {
    this.worker.postMessage({ type: 'resize', width: w, height: h });
  }

  endFrame() {
    this.worker.postMessage({ type: 'frame', commands: this.commands, drawn: this.drawn }, this.transfer);
    this.commands = [];
    this.transfer = [];
    this.drawn = false;
  }

  textWidth(text, px) {
    return this.measure.textWidth(text, px);
  }

  glyphMask(text, px) {
    return this.measure.glyphMask(text, px);
  }
}
