// The site kept by its service worker: a second visit starts with the
// network off, and a build's cache replaces the caches of older builds.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  KNOWN_DEAL, codes, locate, openGame, phonePage, replayRecords, seedStore, settle, siteAndBrowser, touchTap,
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

test('a second visit reads the pictures the first one drew, at the same size, and draws none', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await phonePage(context);
  await seedStore(page, env.site.url, replayRecords(KNOWN_DEAL));
  await openGame(page, env.site.url);
  await settle(page);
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
  assert.deepEqual(page.problems, []);
  await context.close();
});
