// The browser draws the known deal as the window does: the colours at the
// cards' centres in a screenshot of the page match the window's screenshot
// of the same deal at the same size (tallowby --screenshot). Both pictures
// are left in build/web/test-output for a look side by side.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  KNOWN_DEAL, PHONE, centre, openKnownDeal, replayRecords, root, siteAndBrowser,
} from './harness.mjs';

const windowBin = process.env.TALLOWBY_WINDOW_BIN ?? path.join(root, 'build/ci/src/app/tallowby');
const out = path.join(root, 'build/web/test-output');
const W = PHONE.viewport.width * PHONE.viewport.deviceScaleFactor;
const H = PHONE.viewport.height * PHONE.viewport.deviceScaleFactor;
const TOLERANCE = 12;  // per channel, of 255

const env = siteAndBrowser();

function windowScreenshot() {
  assert.ok(existsSync(windowBin), `the window's program is built at ${windowBin} (or set TALLOWBY_WINDOW_BIN)`);
  mkdirSync(out, { recursive: true });
  const script = path.join(out, 'known_deal.txt');
  const lines = Object.entries(replayRecords(KNOWN_DEAL)).map(
    ([key, r]) => `pref ${r.t === 'i' ? 'int' : 'text'} ${key} ${r.v}`,
  );
  // The phone's density: the table keeps its touch targets in CSS pixels.
  const density = PHONE.viewport.deviceScaleFactor;
  writeFileSync(script, [`size ${W} ${H} ${density}`, ...lines, 'launch', 'settle', ''].join('\n'));
  const file = path.join(out, 'window.png');
  execFileSync(windowBin, ['--screenshot', file, '--script', script, '--size', `${W}x${H}`], { stdio: 'inherit' });
  return readFileSync(file);
}

test('a screenshot of the known deal shows the cards the window shows', async () => {
  const windowPng = windowScreenshot();
  const { context, page, table } = await openKnownDeal(env);
  const webPng = await page.screenshot({ type: 'png' });
  writeFileSync(path.join(out, 'web.png'), webPng);

  // The centres of the seven face-up cards, the stock's back and an empty
  // collector zone, in device pixels.
  const names = [...table.plays.map((p) => String(p.at(-1).code)), 'stock', 'c0'];
  const points = [];
  for (const n of names) {
    const p = await centre(page, n);
    assert.ok(p, `${n} is on the table`);
    points.push({ name: n, x: Math.round(p.x * 3), y: Math.round(p.y * 3) });
  }
  const colours = await page.evaluate(
    async (a, b, pts) => {
      const pixels = async (b64) => {
        const img = new Image();
        img.src = `data:image/png;base64,${b64}`;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        return { w: img.width, h: img.height, at: (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3)) };
      };
      const [win, web] = [await pixels(a), await pixels(b)];
      return { sizes: [win.w, win.h, web.w, web.h], points: pts.map((p) => ({ ...p, window: win.at(p.x, p.y), web: web.at(p.x, p.y) })) };
    },
    windowPng.toString('base64'),
    webPng.toString('base64'),
    points,
  );
  assert.deepEqual(colours.sizes, [W, H, W, H]);
  for (const p of colours.points) {
    const worst = Math.max(...p.window.map((v, i) => Math.abs(v - p.web[i])));
    assert.ok(worst <= TOLERANCE, `${p.name} at (${p.x}, ${p.y}): window ${p.window}, browser ${p.web}`);
  }
  // The faces differ from the felt and the backs: the points are on cards.
  const faces = colours.points.slice(0, 7).map((p) => p.web.join());
  assert.ok(faces.every((f) => f !== colours.points[7].web.join()));
  await context.close();
});
