// The screen keeps up with the game when drawing is slow: the page never has
// more than one frame waiting for the drawing worker, so after a minute of the win's
// fireworks on a slowed page a tap's result is on screen within two frames of
// the worker being free. The game's time keeps the page's whether the worker
// is quick or slow.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  KNOWN_DEAL, dump, locate, oneCardFromWin, openKnownDeal, phonePage, replayRecords, seedStore, settle,
  siteAndBrowser, touchTap,
} from './harness.mjs';

const env = siteAndBrowser();

// The game's time held with the fireworks up (the page steps it once a
// display frame, fewer while the worker is slow, each step covering more).
const HELD_SECONDS = 60;
// The worker is made to take this long over each frame (?test&drawdelay=),
// several page frames, so a page that posted every frame would queue them.
const DRAW_DELAY_MS = 100;

test('after a minute of fireworks on a slowed page a tap shows within two frames of the worker being free', async () => {
  // A real game saved by the page gives the cards' names and the rest of the
  // snapshot; then it is rewritten one card from the win.
  const opened = await openKnownDeal(env);
  const { context } = opened;
  let { page } = opened;
  await touchTap(page, await locate(page, 301));
  await settle(page);
  await page.evaluate(() => window.tallowby.settled());
  const { cards } = await dump(page);
  await page.close();

  page = await phonePage(context);
  await seedStore(page, env.site.url, oneCardFromWin(cards));
  const client = await page.createCDPSession();
  await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${env.site.url}?test&drawdelay=${DRAW_DELAY_MS}`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.state === 'playing' || document.body.dataset.state === 'failed');
  let d = await settle(page, 60000);
  assert.deepEqual(d.collectors.map((c) => c.length), [13, 13, 13, 12]);
  assert.deepEqual(d.plays[0].map((c) => c.code), [413]);

  await touchTap(page, await locate(page, 413));
  // Asked four times a second, not every animation frame: a whole dump each
  // frame of a page slowed 4x would slow the game it waits for.
  await page.waitForFunction(() => window.tallowby.dump().shown.fireworks, { timeout: 60000, polling: 250 });
  const won = (await dump(page)).time;
  await page.waitForFunction((t) => window.tallowby.dump().time >= t, { timeout: 0, polling: 500 }, won + HELD_SECONDS);
  d = await dump(page);
  assert.equal(d.shown.fireworks, true, 'the fireworks are still up');
  assert.equal(d.finished, true);
  assert.equal((await page.evaluate(() => window.tallowby.said())).now, 'king of clubs to foundation 4, won');

  // Never more than one frame waiting for the worker, through the whole
  // minute: the page writes the next while the worker draws the last.
  const held = await page.evaluate(() => window.tallowby.frames());
  assert.equal(held.mostInFlight, 1);
  assert.ok(held.mostWithWorker <= 2, `${held.mostWithWorker} frames with the worker at once`);
  assert.ok(held.drawn > 10, `the worker drew ${held.drawn} frames`);

  // The win's advert is up; the tap under test closes it.
  assert.equal(d.shown.win_panel, false, 'the win panel waits for the advert');
  await touchTap(page, await locate(page, 'house_ads/sheet/close'));
  const atTap = await page.evaluate(() => window.tallowby.frames());
  await page.waitForFunction((p) => window.tallowby.frames().lastDrawn > p, { timeout: 60000 }, atTap.posted);
  // Counted from the frame the worker was drawing (or last drew) at the tap.
  const shown = await page.evaluate(() => window.tallowby.frames());
  assert.ok(
    shown.drawn - atTap.started <= 2,
    `the tap's frame was the worker's ${shown.drawn - atTap.started}th after the one it was on`,
  );
  d = await dump(page);
  assert.equal(d.shown.win_panel, true, 'the advert closed, the win panel shows');

  // Its New Game deals again, the fireworks gone.
  await touchTap(page, await locate(page, 'win_panel/sheet/win_new_game'));
  d = await settle(page, 60000);
  assert.equal(d.shown.fireworks, false);
  assert.equal(d.finished, false);
  assert.equal(d.stock.length, 24);
  assert.deepEqual(page.problems, []);
  await context.close();
});

// A card carried by touch for about a second, a move every display frame, so
// the table changes every frame: the game's time through it is the page's
// time between the steps, to the millisecond, whether the worker draws at
// once or takes longer than a step may cover (a step covers at most 100 ms:
// a page that waited that long for the worker would lose the game's time).
test('the game steps with the page\'s time whether the drawing worker is quick or slow', async () => {
  for (const drawDelay of [0, 150]) {
    const context = await env.browser.createBrowserContext();
    const page = await phonePage(context);
    await seedStore(page, env.site.url, replayRecords(KNOWN_DEAL));
    await page.goto(`${env.site.url}?test&drawdelay=${drawDelay}`, { waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.state === 'playing' || document.body.dataset.state === 'failed');
    await settle(page, 60000);
    const from = await locate(page, 110);
    const client = await page.createCDPSession();
    const touch = (type, x, y) =>
      client.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    const at = (i) => [from.x + 100 * Math.sin(i / 8), from.y + 2 * i];
    await touch('touchStart', from.x, from.y);
    let first = null, last = null;
    for (let i = 1; i <= 70; i++) {
      await touch('touchMove', ...at(i));
      await new Promise((r) => setTimeout(r, 16));
      if (i === 10) first = await dump(page);
    }
    last = await dump(page);
    await touch('touchEnd');
    await settle(page, 60000);
    const what = `drawing ${drawDelay} ms a frame`;
    assert.ok(first.moving.length > 0 && last.moving.length > 0, `${what}: the card is carried`);
    const gameSeconds = last.time - first.time;
    const pageSeconds = (last.stepped_at - first.stepped_at) / 1000;
    assert.ok(Math.abs(gameSeconds - pageSeconds) < 0.001, `${what}: the game's ${gameSeconds} s against the page's ${pageSeconds} s`);
    assert.ok(last.frame - first.frame > 20, `${what}: ${last.frame - first.frame} steps in the drag`);
    assert.deepEqual(page.problems, []);
    await context.close();
  }
});
