// The site's font is cut to the characters the game draws: every text the
// game's sources can show (their string literals) and every text the page
// was asked to draw or measure in a played game must be in the cut font.

import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  locate, openKnownDeal, root, settle, siteAndBrowser, siteDir, touchTap,
} from './harness.mjs';

const env = siteAndBrowser();

// The code points a TrueType font maps (its Unicode cmap, format 4 or 12).
function mappedCodePoints(font) {
  const u16 = (o) => font.readUInt16BE(o), u32 = (o) => font.readUInt32BE(o);
  const tables = u16(4);
  let cmap = -1;
  for (let i = 0; i < tables; i++) {
    const rec = 12 + i * 16;
    if (font.toString('latin1', rec, rec + 4) === 'cmap') cmap = u32(rec + 8);
  }
  assert.ok(cmap >= 0, 'the font has a cmap');
  const points = new Set();
  for (let i = 0; i < u16(cmap + 2); i++) {
    const platform = u16(cmap + 4 + i * 8), encoding = u16(cmap + 6 + i * 8);
    const sub = cmap + u32(cmap + 8 + i * 8);
    if (!(platform === 0 || (platform === 3 && (encoding === 1 || encoding === 10)))) continue;
    if (u16(sub) === 4) {
      const segs = u16(sub + 6) / 2;
      const ends = sub + 14, starts = ends + segs * 2 + 2, deltas = starts + segs * 2, offsets = deltas + segs * 2;
      for (let s = 0; s < segs; s++) {
        const start = u16(starts + s * 2), end = u16(ends + s * 2), delta = u16(deltas + s * 2);
        const offset = u16(offsets + s * 2);
        for (let c = start; c <= end && c !== 0xffff; c++) {
          let glyph = offset === 0 ? c : u16(offsets + s * 2 + offset + (c - start) * 2);
          if (glyph !== 0) glyph = (glyph + delta) & 0xffff;
          if (glyph !== 0) points.add(c);
        }
      }
    } else if (u16(sub) === 12) {
      for (let g = 0; g < u32(sub + 12); g++) {
        const at = sub + 16 + g * 12;
        for (let c = u32(at); c <= u32(at + 4); c++) points.add(c);
      }
    }
  }
  return points;
}

const font = mappedCodePoints(readFileSync(path.join(siteDir, 'DejaVuSans-Bold.ttf')));
const missing = (text) => [...text].filter((ch) => ch !== '\n' && !font.has(ch.codePointAt(0)));

function sources(dir, out = []) {
  for (const name of readdirSync(dir)) {
    const file = path.join(dir, name);
    if (statSync(file).isDirectory()) sources(file, out);
    else if (/\.(cpp|h)$/.test(name)) out.push(file);
  }
  return out;
}

test('every character of the game\'s string literals is in the cut font', () => {
  assert.ok(font.has('A'.codePointAt(0)) && font.has('0'.codePointAt(0)));
  const problems = [];
  for (const file of sources(path.join(root, 'src'))) {
    const text = readFileSync(file, 'utf8');
    for (const [literal] of text.matchAll(/"(?:[^"\\\n]|\\.)*"/g)) {
      const lost = missing(literal.slice(1, -1).replace(/\\./g, ''));
      if (lost.length) problems.push(`${path.relative(root, file)}: ${literal} (${lost.join('')})`);
    }
  }
  assert.deepEqual(problems, []);
});

test('every text the page drew or measured in a game is in the cut font', async () => {
  const { context, page } = await openKnownDeal(env);
  await touchTap(page, await locate(page, 301));
  await settle(page);
  await touchTap(page, await locate(page, 'controls/settings'));
  await settle(page);
  const texts = await page.evaluate(() => window.tallowby.texts());
  assert.ok(texts.length > 5, `texts: ${texts}`);
  assert.deepEqual(texts.filter((t) => missing(t).length), []);
  await context.close();
});
