// The page's side of the drawing worker: the frame the module wrote into one
// buffer is posted in one message, with the pictures named for it (the
// worker draws them itself with the art code, render_worker.js). Measuring
// a text must answer at once, so it is done here on a canvas of the page's
// own, in the same font.
//
// One frame at a time waits for the worker: until it says it has begun the
// last frame posted, `busy` is true and the page lets the game step without
// drawing, so the frame posted next is the newest and carries everything
// that changed since the last one; `onFree` runs when the worker takes it.
// The page writes its next frame while the worker draws the last.

import { CanvasPainter, makeCanvas } from './canvas.js';

export class PainterProxy {
  constructor(worker) {
    this.worker = worker;
    this.pictures = [];  // pictures made since the last frame: [id, w, h, pixels]
    this.named = [];  // pictures named since the last frame: [id, name, lw, lh, ppu, w, h, sides]
    this.ahead = false;  // each picture named goes to the worker at once
    this.dropped = [];
    this.transfer = [];
    this.nextId = 1;
    this.measurer = null;  // made when first asked, in the module's start rather than the page's
    this.busy = false;
    this.onFree = null;
    this.onFirstFrame = null;
    this.onTexts = null;  // under test: the texts the worker drew on pictures
    // Counts for the tests: frames posted, begun and drawn by the worker, the
    // numbers of the latest begun and drawn, the most ever posted and not
    // begun, and the most ever with the worker (not drawn) at once.
    this.counts = { posted: 0, started: 0, drawn: 0, lastStarted: 0, lastDrawn: 0, mostInFlight: 0, mostWithWorker: 0 };
    // Under test: the worker's pictures, drawn, read from its cache (of them,
    // read ahead of their naming), being written, and its texts made ahead
    // and read from its cache (render_worker.js).
    this.pictureCounts = { drawn: 0, read: 0, ahead: 0, writing: 0, textsAhead: 0, textsRead: 0 };
    worker.onmessage = ({ data }) => this.answer(data);
  }

  imageMake(w, h, bytes) {
    const copy = new Uint8ClampedArray(bytes);
    const id = this.nextId++;
    this.pictures.push([id, w, h, copy]);
    this.transfer.push(copy.buffer);
    return id;
  }

  // A picture the worker draws when a frame first uses it. While `ahead`
  // (the start, before the first frame) each goes to the worker as it is
  // named, so the worker begins it while the module goes on starting.
  pictureNamed(name, lw, lh, ppu, w, h, sides) {
    const id = this.nextId++;
    this.named.push([id, name, lw, lh, ppu, w, h, sides]);
    if (this.ahead) this.sendNamed();
    return id;
  }

  // The pictures named so far go to the worker ahead of the frame that
  // draws them (the start names the table's before its first frame), so it
  // draws or reads them while the game is still starting.
  sendNamed() {
    if (!this.named.length) return;
    this.worker.postMessage({ type: 'named', named: this.named });
    this.named = [];
  }

  imageDrop(id) {
    this.dropped.push(id);
  }

  resize(w, h) {
    this.worker.postMessage({ type: 'resize', width: w, height: h });
  }

  // The whole frame in one message: the pictures made for it, the pictures
  // no longer used, its operations (moved, not copied) and its texts.
  drawFrame(ops, texts) {
    const seq = ++this.counts.posted;
    const message = { type: 'frame', seq, named: this.named, pictures: this.pictures, dropped: this.dropped, ops, texts };
    this.worker.postMessage(message, [...this.transfer, ops.buffer]);
    this.pictures = [];
    this.named = [];
    this.dropped = [];
    this.transfer = [];
    this.busy = true;
    this.counts.mostInFlight = Math.max(this.counts.mostInFlight, seq - this.counts.lastStarted);
    this.counts.mostWithWorker = Math.max(this.counts.mostWithWorker, seq - this.counts.lastDrawn);
  }
  answer(data) {
    // Under test a frame's start carries the answer for the frame drawn before.
    if (data.drawn) this.answer(data.drawn);
    if (data.type === 'pictures') {
      const { type, ...counts } = data;
      this.pictureCounts = counts;
    } else if (data.pictures) {
      this.pictureCounts = data.pictures;
    }
    if (data.type === 'first-frame') {
      this.onFirstFrame?.();
    } else if (data.type === 'started') {
      this.counts.started++;
      this.counts.lastStarted = data.seq;
      if (data.seq === this.counts.posted) {
        this.busy = false;
        this.onFree?.();
      }
    } else if (data.type === 'drawn') {
      if (data.texts) this.onTexts?.(data.texts);
      this.counts.drawn++;
      this.counts.lastDrawn = data.seq;
    }
  }

  get measure() {
    this.measurer ??= new CanvasPainter(makeCanvas(8, 8));
    return this.measurer;
  }

  textWidth(text, px) {
    return this.measure.textWidth(text, px);
  }

  glyphMask(text, px) {
    return this.measure.glyphMask(text, px);
  }
}
