// The game in a phone's browser: the deal, touch, the store, one tab.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  centre, codes, dump, locate, openGame, openKnownDeal, phonePage, settle, siteAndBrowser,
  storedPrefs, touchDrag, touchTap,
} from './harness.mjs';

const env = siteAndBrowser();

const cardWords = (code) =>
  `${['', 'ace', 2, 3, 4, 5, 6, 7, 8, 9, 10, 'jack', 'queen', 'king'][code % 100]} of ${['', 'hearts', 'spades', 'diamonds', 'clubs'][Math.floor(code / 100)]}`;

const knownDeal = () => openKnownDeal(env);

describe('a fresh visit', () => {
  test('loads without an error and deals 52 distinct cards in the Klondike layout', async () => {
    const context = await env.browser.createBrowserContext();
    const page = await phonePage(context);
    await openGame(page, env.site.url);
    const d = await settle(page);
    const all = [...d.stock, ...d.waste, ...d.plays.flat(), ...d.collectors.flat()];
    assert.equal(new Set(codes(all)).size, 52);
    assert.ok(codes(all).every((c) => Math.floor(c / 100) >= 1 && Math.floor(c / 100) <= 4 && c % 100 >= 1 && c % 100 <= 13));
    assert.equal(d.stock.length, 24);
    assert.equal(d.waste.length, 0);
    assert.deepEqual(d.collectors.map((c) => c.length), [0, 0, 0, 0]);
    d.plays.forEach((pile, i) => {
      assert.equal(pile.length, i + 1);
      pile.forEach((card, j) => assert.equal(card.enable, j === i, `column ${i} card ${j}`));
    });
    // The table is on the canvas: the first frame is drawn at the device's
    // pixel size, and it is not one flat colour.
    const canvas = await page.evaluate(() => window.tallowby.canvas());
    assert.deepEqual(canvas, { width: 390 * 3, height: 844 * 3, inWorker: true });
    assert.ok(d.frames_drawn > 0 && d.pictures_made > 10);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  // The page fetches and compiles the module's code itself, ahead of the
  // module's own start: a failure there is the player's notice, not a page
  // left dealing for ever.
  test('a module whose code cannot be fetched or compiled says the game cannot start', async () => {
    for (const [why, answer] of [
      ['not fetched', (r) => r.abort('connectionfailed')],
      ['not code', (r) => r.respond({ status: 200, contentType: 'application/wasm', body: 'not a module' })],
    ]) {
      const context = await env.browser.createBrowserContext();
      const page = await phonePage(context);
      await page.setRequestInterception(true);
      page.on('request', (r) => (r.url().endsWith('/tallowby-test.wasm') ? answer(r) : r.continue()));
      await openGame(page, env.site.url, { state: 'failed' });
      assert.match(await page.evaluate(() => document.getElementById('notice').textContent), /could not start/, why);
      await context.close();
    }
  });
});

describe('touch on a known deal', () => {
  let context, page, table;
  before(async () => ({ context, page, table } = await knownDeal()));
  after(() => context?.close());

  test('the known deal is the one the tests expect', () => {
    assert.deepEqual(table.plays.map((p) => p.at(-1).code), [411, 303, 110, 206, 207, 403, 301]);
  });

  test('a card dragged by touch lands on a legal pile and a refused one returns', async () => {
    await touchDrag(page, await locate(page, 303), await locate(page, 'p2'));
    let d = await settle(page);
    assert.equal(d.plays[1].at(-1).code, 303, 'the refused card is back on its column');
    assert.equal(d.moves, 0);

    await touchDrag(page, await locate(page, 110), await locate(page, 'p0'));
    d = await settle(page);
    assert.deepEqual(codes(d.plays[0]), [411, 110]);
    assert.equal(d.plays[2].length, 2);
    assert.equal(d.plays[2].at(-1).enable, true, 'the card it uncovered is turned up');
    assert.equal(d.moves, 1);
    assert.ok(d.score > 0);
    // The live region says it in the game's words; the refused drag said nothing.
    assert.deepEqual(await page.evaluate(() => window.tallowby.said()), {
      now: '10 of hearts to column 1', all: ['10 of hearts to column 1'],
    });
  });

  test('a tap sends a card to the first pile that takes it, and the sound is heard', async () => {
    await touchTap(page, await locate(page, 301));
    const d = await settle(page);
    assert.deepEqual(codes(d.collectors[0]), [301]);
    assert.equal(d.plays[6].length, 6);
    assert.equal((await page.evaluate(() => window.tallowby.said())).now, 'ace of diamonds to foundation 1');
    // The first touches unlocked the audio; the card's landing played on a
    // running context, which sleeps again once nothing plays.
    const sound = await page.evaluate(() => window.tallowby.sound());
    assert.notEqual(sound.state, 'none');
    assert.ok(sound.played > 0);
    await page.waitForFunction(() => window.tallowby.sound().started > 0);
    await page.waitForFunction(() => window.tallowby.sound().state === 'suspended');
  });

  test('a tap on the stock draws and undo puts it back', async () => {
    const before = await settle(page);
    await touchTap(page, await locate(page, 'stock'));
    let d = await settle(page);
    assert.equal(d.waste.length, 1, 'draw one');
    assert.equal(d.stock.length, before.stock.length - 1);
    assert.equal(d.waste[0].code, before.stock[0].code);
    assert.equal((await page.evaluate(() => window.tallowby.said())).now, `drew ${cardWords(d.waste[0].code)}`);

    await touchTap(page, await locate(page, 'controls/undo'));
    d = await settle(page);
    assert.equal(d.waste.length, 0);
    assert.deepEqual(codes(d.stock), codes(before.stock));
    assert.equal(d.undo.depth, before.undo.depth);
    assert.equal((await page.evaluate(() => window.tallowby.said())).now, 'undone');
  });

  test('a reload resumes the same table from the browser storage', async () => {
    const before = await settle(page);
    await page.evaluate(() => window.tallowby.settled());
    const stored = await storedPrefs(page);
    assert.equal(stored.isSaved, 1);
    await openGame(page, env.site.url);
    const d = await settle(page);
    assert.equal(d.loaded, true);
    for (const pile of ['stock', 'waste']) assert.deepEqual(codes(d[pile]), codes(before[pile]), pile);
    assert.deepEqual(d.plays.map(codes), before.plays.map(codes));
    assert.deepEqual(d.collectors.map(codes), before.collectors.map(codes));
    assert.equal(d.moves, before.moves);
    assert.equal(d.score, before.score);
    assert.deepEqual(page.problems, []);
  });

  test('a second tab of the game is refused while the first plays', async () => {
    const second = await phonePage(context);
    await openGame(second, env.site.url, { state: 'refused' });
    const text = await second.evaluate(() => document.getElementById('notice').textContent);
    assert.match(text, /already open in another tab/);
    assert.equal(await second.evaluate(() => window.tallowby), undefined);
    await second.close();
    // The first tab plays on.
    assert.equal((await dump(page)).finished, false);
  });

  test('a hidden page runs no frames, and shown again its clock has counted the time away', async () => {
    const visibility = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    const seconds = (label) => label.split(':').reduce((t, part) => t * 60 + Number(part), 0);
    const before = await settle(page);
    assert.equal(before.started, true, 'the clock runs');
    await visibility(true);
    const hidden = await dump(page);
    await new Promise((r) => setTimeout(r, 2500));
    const later = await dump(page);
    assert.equal(later.frame, hidden.frame, 'no frame while hidden');
    await visibility(false);
    // Shown again, frames come again and the clock's label catches up: wait
    // for that (not for a fixed time), then see that it gained more than the
    // time it has been shown, by the time it was hidden.
    const shownAt = Date.now();
    await page.waitForFunction(
      (f, s) => {
        const d = window.tallowby.dump();
        return d.frame > f && d.labels.time.split(':').reduce((t, part) => t * 60 + Number(part), 0) >= s;
      },
      { timeout: 10000 },
      later.frame,
      seconds(hidden.labels.time) + 2,
    );
    const visibleFor = (Date.now() - shownAt) / 1000;
    const shown = await dump(page);
    assert.ok(shown.frame > later.frame);
    // Labels are whole seconds: counted, the gain is at least 2.5 - 1 more
    // than the time shown; not counted, at most 1 more.
    const gain = seconds(shown.labels.time) - seconds(hidden.labels.time);
    assert.ok(gain > visibleFor + 1.2, `${hidden.labels.time} then ${shown.labels.time} after ${visibleFor} s shown`);
  });

  test('turning the phone lays the table out again, sharp at the new size', async () => {
    const upright = await centre(page, 411);
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await page.waitForFunction(() => window.tallowby.canvas().width === 844 * 3);
    const turned = await centre(page, 411);
    assert.equal((await page.evaluate(() => window.tallowby.canvas())).height, 390 * 3);
    // Laid out anew, not letterboxed: the card stands elsewhere, and the
    // turned table plays by touch (the stock, where it is now, draws).
    assert.notDeepEqual(turned, upright);
    const before = await settle(page);
    await touchTap(page, await locate(page, 'stock'));
    const after = await settle(page);
    assert.equal(after.moves, before.moves + 1);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.waitForFunction(() => window.tallowby.canvas().width === 390 * 3);
    assert.deepEqual(await centre(page, 411), upright);
  });
});

describe('a phone turned to landscape', () => {
  test('the game is told of the new surface and the table answers touches where it lies now', async () => {
    const { context, page } = await knownDeal();
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await page.waitForFunction(() => window.tallowby.dump().surface.width === 844 * 3);
    const before = await settle(page);
    assert.deepEqual(before.surface, { width: 844 * 3, height: 390 * 3, pixels_per_dp: 3 });

    await touchDrag(page, await locate(page, 110), await locate(page, 'p0'));
    let d = await settle(page);
    assert.deepEqual(codes(d.plays[0]), [411, 110], 'dragged onto the column that takes it');
    await touchTap(page, await locate(page, 301));
    d = await settle(page);
    assert.deepEqual(codes(d.collectors[0]), [301], 'tapped, it goes home');
    await touchTap(page, await locate(page, 'stock'));
    d = await settle(page);
    assert.equal(d.waste.length, 1, 'the stock draws');
    await touchTap(page, await locate(page, 'controls/undo'));
    d = await settle(page);
    assert.equal(d.waste.length, 0, 'the undo control takes the draw back');

    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.waitForFunction(() => window.tallowby.dump().surface.width === 390 * 3);
    assert.deepEqual((await dump(page)).surface, { width: 390 * 3, height: 844 * 3, pixels_per_dp: 3 });
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});

describe('the fullscreen control', () => {
  test('where the browser offers fullscreen, the control takes the page there and back', async () => {
    const context = await env.browser.createBrowserContext();
    const page = await phonePage(context);
    await openGame(page, env.site.url);
    await settle(page);
    const label = () => page.$eval('#fullscreen', (b) => (b.hidden ? null : b.getAttribute('aria-label')));
    assert.equal(await label(), 'Fullscreen');
    // The label follows the page's own fullscreenchange event, a moment
    // after the document's state.
    const shown = (on) =>
      page.waitForFunction(
        (want) =>
          (document.fullscreenElement === document.documentElement) === want &&
          document.getElementById('fullscreen').getAttribute('aria-label') === (want ? 'Leave fullscreen' : 'Fullscreen'),
        {},
        on,
      );
    await page.click('#fullscreen');
    await shown(true);
    await page.click('#fullscreen');
    await shown(false);
    assert.equal((await dump(page)).finished, false);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('where it does not, there is no control and the game plays', async () => {
    const context = await env.browser.createBrowserContext();
    const page = await phonePage(context);
    await page.evaluateOnNewDocument(() =>
      Object.defineProperty(Document.prototype, 'fullscreenEnabled', { configurable: true, get: () => false }),
    );
    await openGame(page, env.site.url);
    const d = await settle(page);
    assert.equal(await page.$eval('#fullscreen', (b) => b.hidden), true);
    assert.equal(d.stock.length, 24);
    await context.close();
  });
});

describe('the store of a tab that crashed', () => {
  test('is free again: a new tab plays', async () => {
    const context = await env.browser.createBrowserContext();
    const first = await phonePage(context);
    await openGame(first, env.site.url);
    await settle(first);
    const crashed = new Promise((resolve) => first.once('error', resolve));
    const client = await first.createCDPSession();
    client.send('Page.crash').catch(() => {});  // the renderer dies before it answers
    assert.match((await crashed).message, /crashed/);
    const next = await phonePage(context);
    await openGame(next, env.site.url);  // playing, not refused
    assert.equal(await next.evaluate(() => document.body.dataset.state), 'playing');
    const d = await settle(next);
    assert.equal(new Set(codes([...d.stock, ...d.waste, ...d.plays.flat(), ...d.collectors.flat()])).size, 52);
    await context.close();
  });
});

