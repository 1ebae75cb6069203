// What making the page's audio costs the page's thread on a slowed phone:
// each way in a fresh browser (the first audio a browser makes starts its
// audio service), the page slowed through the DevTools protocol. Prints the
// call's own time, the longest gap of a 5 ms timer on the page's thread
// from just before it until 300 ms after (a blocked thread shows as a gap),
// and for the ways that wait for something, the wait.
//   node bench/web/audio_start.mjs [--rate 4] [--runs 2] [context|no-device|element]...
//   context: new AudioContext(); no-device: new AudioContext({sinkId: {type: 'none'}})
//   then setSinkId(''); element: an <audio> element playing a 0.1 s clip made
//   in the page (the wait: from play() to its end).

import { launchBrowser, phonePage, serveSite } from '../../tests/web/harness.mjs';
import { arg } from './stats.mjs';

const rate = Number(arg('--rate', 4));
const runs = Number(arg('--runs', 2));
const named = process.argv.slice(2).filter((a, i, all) => !a.startsWith('--') && !all[i - 1]?.startsWith('--'));
const ways = named.length ? named : ['context', 'no-device', 'element'];

async function measure(way) {
  const pause = (t) => new Promise((r) => setTimeout(r, t));
  let longest = 0, last = performance.now();
  const timer = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, 5);
  await pause(200);
  longest = 0;
  const began = performance.now();
  let context = null, wait = null, note = '';
  if (way === 'context') context = new AudioContext();
  else if (way === 'no-device') context = new AudioContext({ sinkId: { type: 'none' } });
  const call = performance.now() - began;
  if (way === 'no-device') {
    const t = performance.now();
    await context.setSinkId('').catch((e) => (note = e.name));
    wait = performance.now() - t;
  } else if (way === 'element') {
    // A mono 16-bit WAV of 0.1 s at 44.1 kHz.
    const n = 4410, bytes = new DataView(new ArrayBuffer(44 + n * 2));
    const text = (at, s) => [...s].forEach((c, i) => bytes.setUint8(at + i, c.charCodeAt(0)));
    text(0, 'RIFF'); bytes.setUint32(4, 36 + n * 2, true); text(8, 'WAVEfmt ');
    bytes.setUint32(16, 16, true); bytes.setUint16(20, 1, true); bytes.setUint16(22, 1, true);
    bytes.setUint32(24, 44100, true); bytes.setUint32(28, 88200, true); bytes.setUint16(32, 2, true);
    bytes.setUint16(34, 16, true); text(36, 'data'); bytes.setUint32(40, n * 2, true);
    for (let i = 0; i < n; i++) bytes.setInt16(44 + i * 2, Math.round(8000 * Math.sin(i / 10)), true);
    const audio = new Audio(URL.createObjectURL(new Blob([bytes.buffer], { type: 'audio/wav' })));
    const t = performance.now();
    await audio.play().then(() => new Promise((r) => audio.addEventListener('ended', r, { once: true })), (e) => (note = e.name));
    wait = performance.now() - t;
  }
  await pause(300);
  clearInterval(timer);
  return { call, longest, wait, state: context?.state ?? '', note };
}

const site = await serveSite();
try {
  for (let run = 0; run < runs; run++) {
    for (const way of ways) {
      const browser = await launchBrowser();
      try {
        const page = await phonePage(browser);
        const client = await page.createCDPSession();
        await client.send('Emulation.setCPUThrottlingRate', { rate });
        // A page of the site's origin, not the game: its start would share the thread.
        await page.goto(`${site.url}/no-such-page`);
        const r = await page.evaluate(measure, way);
        const wait = r.wait === null ? '' : `, wait ${r.wait.toFixed(0)} ms`;
        console.log(`${rate}× ${way}: the call ${r.call.toFixed(0)} ms, the page's longest gap ${r.longest.toFixed(0)} ms${wait}` +
          `${r.state ? `, ${r.state}` : ''}${r.note ? `, ${r.note}` : ''}`);
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  site.close?.();
}
