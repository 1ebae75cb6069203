// The site kept by its service worker: a second visit starts with the
// network off, and a build's cache replaces the caches of older builds.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  KNOWN_DEAL, codes, locate, openGame, openKnownDeal, phonePage, replayRecords, seedStore, settle,
  siteAndBrowser, touchTap,
} from './harness.mjs';

const env = siteAndBrowser();

test('with the network off a reload still starts the game, from the cache of this build only', async () => {
  // The browser's own profile: an incognito one is never offered for the home screen.
  const page = await phonePage(env.browser);
  // A cache an older build left behind, and a deal whose ace goes home.
  await seedStore(page, env.site.url, replayRecords(KNOWN_DEAL));
  await page.evaluate(() => Promise.all(['tallowby-0000000000000000', 'tallowby-pictures-0000000000000000'].map(
    (name) => caches.open(name).then((c) => c.put('old', new Response('old'))))));

  await openGame(page, env.site.url);
  await settle(page);
  await touchTap(page, await locate(page, 301));
  const first = await settle(page);
  await page.evaluate(() => window.tallowby.settled());
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
  });
  const all = await page.evaluate(() => caches.keys());
  const caches = all.filter((n) => !n.startsWith('tallowby-pictures-'));
  assert.equal(caches.length, 1, `one cache of the site: ${all}`);
  // The drawing worker's pictures, kept apart, of this build only.
  const pictures = all.filter((n) => n.startsWith('tallowby-pictures-'));
  assert.equal(pictures.length, 1, `one cache of pictures: ${all}`);
  assert.notEqual(pictures[0], 'tallowby-pictures-0000000000000000');
  const build = await page.evaluate(() => fetch('sw.js').then((r) => r.text()));
  assert.ok(build.includes(`'${caches[0]}'`), 'the cache is the one this build names');

  // What a phone's browser needs to offer the game for its home screen.
  const client = await page.createCDPSession();
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await (await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.text())));
  assert.deepEqual(
    (({ display, orientation }) => ({ display, orientation }))(JSON.parse(manifest)),
    { display: 'standalone', orientation: 'portrait' },
  );

  await page.setOfflineMode(true);
  await openGame(page, env.site.url);
  const again = await settle(page);
  assert.equal(again.loaded, true, 'the game under way is resumed');
  assert.deepEqual(again.collectors.map(codes), first.collectors.map(codes));
  assert.deepEqual(codes(again.stock), codes(first.stock));
  assert.deepEqual(again.plays.map(codes), first.plays.map(codes));
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The worker has drawn every frame the page posted.
const allDrawn = (page) => page.waitForFunction(() => {
  const f = window.tallowby.frames();
  return f.posted > 0 && f.lastDrawn === f.posted;
});

// The worker's cache of pictures, and in it what it keeps for each size of
// the canvas of the first frame: its pictures and texts. `change`, the body
// of a function of `hint`, answers what is kept instead; with `forget` the
// texts' pixels kept beside it go.
const firstFrameHints = async (page, change, forget = false) => page.evaluate(async (change, forget) => {
  const name = (await caches.keys()).find((n) => n.startsWith('tallowby-pictures-'));
  const cache = await caches.open(name);
  const hints = [];
  for (const request of await cache.keys()) {
    if (forget && new URL(request.url).pathname.startsWith('/first-frame-texts/')) await cache.delete(request);
    if (!new URL(request.url).pathname.startsWith('/first-frame/')) continue;
    const kept = await (await cache.match(request)).text();
    hints.push(JSON.parse(kept));
    if (change) await cache.put(request, new Response(JSON.stringify(new Function('hint', change)(JSON.parse(kept)))));
  }
  return hints;
}, change, forget);

test('a second visit reads the pictures the first one drew, at the same size, and draws none', async () => {
  const { context, page } = await openKnownDeal(env);
  await allDrawn(page);
  const first = await page.evaluate(() => window.tallowby.pictures());
  assert.ok(first.drawn > 10 && first.read === 0, `the first visit draws them: ${JSON.stringify(first)}`);
  // Every picture written to the cache before the page goes.
  await page.waitForFunction(() => window.tallowby.pictures().writing === 0);

  await openGame(page, env.site.url);
  await settle(page);
  await allDrawn(page);
  const second = await page.evaluate(() => window.tallowby.pictures());
  assert.equal(second.drawn, 0, `the second visit draws none: ${JSON.stringify(second)}`);
  assert.ok(second.read >= first.drawn, `it reads them all: ${JSON.stringify(second)}`);
  // Those of the first frame before the page names them (the first frame's,
  // kept by the first visit, are what the worker reads ahead), and every
  // text it drew that the first visit's drew too (the clock's may have moved
  // on) made before it.
  const [hint] = await firstFrameHints(page);
  assert.ok(hint.pictures.length > 10, JSON.stringify(hint));
  assert.equal(second.ahead, hint.pictures.length, `the first frame's before the page names them: ${JSON.stringify(second)}`);
  await page.waitForFunction(() => window.tallowby.pictures().writing === 0);
  const [now] = await firstFrameHints(page);
  const both = now.texts.filter((t) => hint.texts.some((u) => JSON.stringify(u) === JSON.stringify(t)));
  assert.ok(both.length > 10, JSON.stringify([hint.texts, now.texts]));
  assert.equal(second.textsAhead, both.length, `texts: ${JSON.stringify([second, hint.texts, now.texts])}`);
  assert.equal(second.textsRead, hint.texts.length, 'every text made from the pixels the first visit kept');
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('pictures read ahead from a list that does not match what the page names are not used; the list is kept anew', async () => {
  const { context, page } = await openKnownDeal(env);
  await allDrawn(page);
  await page.waitForFunction(() => window.tallowby.pictures().writing === 0);
  // [name, width, height, pixels a unit, pixel width, pixel height, sides]:
  // the first under other sides (the same cache key), the second at another
  // scale (nothing kept under it), and a picture no page names; a text that
  // is not one, and the texts' pixels gone (so they are drawn).
  const hints = await firstFrameHints(page, `
    const p = hint.pictures;
    p[0] = [...p[0].slice(0, 6), p[0][6] + 3];
    p[1] = [p[1][0], p[1][1], p[1][2], p[1][3] * 2, ...p[1].slice(4)];
    p.push(['no/such/picture', 1, 1, 1, 1, 1, 0]);
    hint.texts.push([null, 'px', 1, 1, 1, 1, 1]);
    return hint;`, true);
  assert.equal(hints.length, 1, 'one, for the one size of the canvas');
  const named = hints[0].pictures.length;
  assert.ok(named > 10 && hints[0].pictures.every((s) => typeof s[0] === 'string' && s.length === 7), JSON.stringify(hints[0]));

  await openGame(page, env.site.url);
  await settle(page);
  await allDrawn(page);
  const second = await page.evaluate(() => window.tallowby.pictures());
  assert.equal(second.drawn, 0, `none drawn: ${JSON.stringify(second)}`);
  assert.ok(second.read >= named, `all read: ${JSON.stringify(second)}`);
  assert.equal(second.ahead, named - 2, `the two changed read when named: ${JSON.stringify(second)}`);
  await page.waitForFunction(() => window.tallowby.pictures().writing === 0);
  assert.equal((await firstFrameHints(page))[0].pictures.length, named, 'kept anew');

  await openGame(page, env.site.url);
  await settle(page);
  await allDrawn(page);
  const third = await page.evaluate(() => window.tallowby.pictures());
  assert.deepEqual([third.drawn, third.ahead], [0, named], JSON.stringify(third));
  // The texts drawn by the frame for the changed list, then made from their
  // pixels kept anew.
  assert.deepEqual([second.textsAhead, second.textsRead], [0, 0], JSON.stringify(second));
  assert.ok(third.textsAhead > 10 && third.textsRead > 10, JSON.stringify(third));
  assert.deepEqual(page.problems, []);
  await context.close();
});
