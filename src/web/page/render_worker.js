// The drawing worker: the table's canvas, handed over by the page, drawn
// here from the frames of commands the page posts, so the page's own thread
// only runs the game. Each frame drawn is reported back (the page posts the
// next only then), and the first one also as such.

import { CanvasPainter, FONT_FAMILY } from './canvas.js';

let painter = null;
let drawnFirst = false;
let drawDelay = 0;  // the tests' stand-in for a slow phone: milliseconds more per frame
const waiting = [];

function run(message) {
  if (message.type === 'frame') {
    for (const [id, w, h, pixels] of message.pictures) painter.imageAdopt(id, w, h, pixels);
    for (const id of message.dropped) painter.imageDrop(id);
    const drawn = painter.drawFrame(message.ops, message.texts);
    if (drawDelay > 0) for (const end = performance.now() + drawDelay; performance.now() < end; );
    if (!drawnFirst && drawn) {
      drawnFirst = true;
      self.postMessage({ type: 'first-frame' });
    }
    self.postMessage({ type: 'drawn', seq: message.seq });
  } else if (message.type === 'resize') {
    painter.resize(message.width, message.height);
  }
}

self.onmessage = async ({ data }) => {
  if (data.type === 'start') {
    const face = new FontFace(FONT_FAMILY, `url(${data.font})`);
    self.fonts.add(await face.load());
    painter = new CanvasPainter(data.canvas);
    drawDelay = Number(data.drawDelay) || 0;
    for (const m of waiting.splice(0)) run(m);
    self.postMessage({ type: 'ready' });
  } else if (painter) {
    run(data);
  } else {
    waiting.push(data);
  }
};
