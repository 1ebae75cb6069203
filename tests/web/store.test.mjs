// The browser's store when it cannot keep what the player does: failing
// write transactions or the site's data cleared under the open tab show the
// table's notice; a database deleted under the tab is made anew and holds
// the whole game again; and stored integers the module cannot take read as
// defaults.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  KNOWN_DEAL, codes, dump, locate, openGame, phonePage, replayRecords, seedStore, settle, siteAndBrowser,
  storedPrefs, touchTap,
} from './harness.mjs';

const env = siteAndBrowser();

async function knownDeal(extra = {}) {
  const context = await env.browser.createBrowserContext();
  const page = await phonePage(context);
  await seedStore(page, env.site.url, { ...replayRecords(KNOWN_DEAL), ...extra });
  await openGame(page, env.site.url);
  await settle(page);
  return { context, page, origin: new URL(env.site.url).origin };
}

// Statistics the tab holds from earlier games, which a deletion of the
// browser's storage takes from it.
const FIGURES = { win_number: { t: 'i', v: 41 }, lost_number: { t: 'i', v: 7 }, stats_streak: { t: 'i', v: 3 } };

const noticeIs = (page, shown) =>
  page.waitForFunction((s) => window.tallowby.dump().store_notice === s, { timeout: 15000 }, shown);

test('integer records beyond 32 bits read as their defaults, not wrapped', async () => {
  const { context, page } = await knownDeal({
    lost_number: { t: 'i', v: 2 ** 32 + 1 },
    win_number: { t: 'i', v: -(2 ** 31) - 1 },
    stats_streak: { t: 'i', v: 3e9 },
    score: { t: 'i', v: 2 ** 31 - 1 },
  });
  const d = await dump(page);
  assert.equal(d.prefs.lost_number, undefined, 'a wrapped value was handed in');
  assert.equal(d.prefs.win_number, undefined);
  assert.equal(d.stats.lost, 0);
  assert.equal(d.stats.won, 0);
  assert.equal(d.stats.streak, 0);
  assert.equal(d.stats.best_score, 2 ** 31 - 1, 'the largest int32 is an int32');
  assert.equal(d.store_notice, false);
  await context.close();
});

// A fresh game writes a few hundred records in its first frames, put into
// their transaction a share at a time: every record the game holds is
// stored, each as the game holds it.
test('a fresh game keeps every record it holds, however many one transaction carries', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await phonePage(context);
  await openGame(page, env.site.url);
  await settle(page);
  await page.evaluate(() => window.tallowby.settled());
  const held = (await dump(page)).prefs;
  const stored = await storedPrefs(page);
  assert.ok(Object.keys(held).length > 150, `the game holds ${Object.keys(held).length} records`);
  for (const [key, value] of Object.entries(held)) {
    const v = stored[key];
    if (typeof value === 'number' && !Number.isInteger(value)) assert.ok(Math.abs(v - value) < 1e-3, `${key}: ${v} for ${value}`);
    else assert.deepEqual(v, value, key);
  }
  assert.deepEqual(page.problems, []);
  await context.close();
});

// Chromium's quota override does not reach IndexedDB's commits here, so
// the page's write transactions are aborted the way the browser aborts them
// on a full quota (asynchronously, after the writes were queued).
test('write transactions that fail (a quota too small) show the notice until saving works again', async () => {
  const { context, page } = await knownDeal();
  await page.evaluate(() => {
    const real = IDBDatabase.prototype.transaction;
    window.restoreTransactions = () => (IDBDatabase.prototype.transaction = real);
    IDBDatabase.prototype.transaction = function (...args) {
      const tx = real.apply(this, args);
      if (args[1] === 'readwrite') queueMicrotask(() => tx.abort());
      return tx;
    };
  });
  // 301 goes home, a move that saves the game.
  await touchTap(page, await locate(page, 301));
  await noticeIs(page, true);
  await settle(page);
  await page.evaluate(() => window.restoreTransactions());
  // 110 onto 411: the next save, and the failed one goes with it.
  await touchTap(page, await locate(page, 110));
  await noticeIs(page, false);
  await settle(page);
  await page.evaluate(() => window.tallowby.settled());
  const stored = await storedPrefs(page);
  assert.equal(stored.saved_move, (await dump(page)).moves);
  assert.ok(page.problems.every((p) => !p.startsWith('page error')), page.problems.join('; '));
  await context.close();
});

// The tab makes its database anew at once, so the notice is seen for long
// only while the browser refuses to open it (here: every open throws).
test("the site's data cleared under the open tab shows the notice while the store cannot be made anew", async () => {
  const { context, page, origin } = await knownDeal(FIGURES);
  assert.equal((await dump(page)).store_notice, false);
  await page.evaluate(() => {
    const real = IDBFactory.prototype.open;
    window.restoreOpen = () => (IDBFactory.prototype.open = real);
    IDBFactory.prototype.open = () => {
      throw new DOMException('refused by the test', 'UnknownError');
    };
  });
  const client = await page.createCDPSession();
  await client.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  await touchTap(page, await locate(page, 301));
  await noticeIs(page, true);
  await settle(page);
  await page.evaluate(() => window.tallowby.settled());
  assert.equal((await dump(page)).store_notice, true, 'the notice went though nothing is kept');
  // The browser opens it again: the next save makes the store anew, whole.
  await page.evaluate(() => window.restoreOpen());
  await touchTap(page, await locate(page, 110));
  await noticeIs(page, false);
  await settle(page);
  await page.evaluate(() => window.tallowby.settled());
  const stored = await storedPrefs(page);
  assert.equal(stored?.saved_move, (await dump(page)).moves);
  assert.equal(stored.win_number, 41);
  await context.close();
});

// How the game's database goes while its tab plays: the browser clears the
// site's data (its connection is closed under the page), or another page of
// the site deletes it (the tab is asked to let go). The second answers how
// the deletion ended: 'blocked' while the tab holds on to the database.
const DELETIONS = [
  [
    "the site's data cleared",
    async ({ page, origin }) => {
      const client = await page.createCDPSession();
      await client.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
      await client.detach();
    },
  ],
  [
    'the database deleted by another page of the site',
    async ({ context, page }) => {
      const other = await context.newPage();
      await other.goto(`${env.site.url}manifest.webmanifest`);
      const ended = await other.evaluate(
        () =>
          new Promise((resolve) => {
            const req = indexedDB.deleteDatabase('tallowby');
            req.onsuccess = () => resolve('success');
            req.onblocked = () => resolve('blocked');
            req.onerror = () => resolve(`error ${req.error}`);
          }),
      );
      await other.close();
      await page.bringToFront();
      assert.equal(ended, 'success', 'the tab did not let go of the database');
    },
  ],
];

for (const [name, remove] of DELETIONS) {
  test(`${name} under the open tab: the store is made anew with the whole game, and a reload resumes it`, async () => {
    const { context, page, origin } = await knownDeal(FIGURES);
    // 301 goes home: the game is saved.
    await touchTap(page, await locate(page, 301));
    await settle(page);
    await page.evaluate(() => window.tallowby.settled());
    assert.equal((await storedPrefs(page))?.isSaved, 1);

    await remove({ context, page, origin });
    // The tab notices by itself, makes the database anew and writes the game
    // and the figures into it; then the notice goes.
    await page.waitForFunction(() => window.tallowby.store().reopened > 0, { timeout: 15000 });
    await noticeIs(page, false);
    await page.evaluate(() => window.tallowby.settled());
    let stored = await storedPrefs(page);
    assert.equal(stored?.win_number, 41, `stored after the deletion: ${JSON.stringify(stored)}`);
    assert.equal(stored.lost_number, 7);
    assert.equal(stored.isSaved, 1);
    assert.equal(stored.saved_move, 1);

    // 110 onto 411: the next save goes into the new database.
    await touchTap(page, await locate(page, 110));
    const before = await settle(page);
    assert.equal(before.moves, 2);
    await page.evaluate(() => window.tallowby.settled());
    stored = await storedPrefs(page);
    assert.equal(stored.saved_move, before.moves);
    assert.equal((await page.evaluate(() => window.tallowby.store())).keeping, true);

    // The tab that made the store anew still holds it.
    const second = await phonePage(context);
    await openGame(second, env.site.url, { state: 'refused' });
    await second.close();

    await openGame(page, env.site.url);
    const d = await settle(page);
    assert.equal(d.loaded, true, 'the reload dealt a new game');
    assert.equal(d.moves, before.moves);
    assert.equal(d.score, before.score);
    for (const pile of ['stock', 'waste']) assert.deepEqual(codes(d[pile]), codes(before[pile]), pile);
    assert.deepEqual(d.plays.map(codes), before.plays.map(codes));
    assert.deepEqual(d.collectors.map(codes), before.collectors.map(codes));
    assert.equal(d.stats.won, 41);
    assert.equal(d.stats.lost, 7);
    assert.equal(d.stats.streak, 3);
    assert.equal(d.store_notice, false);
    assert.ok(page.problems.every((p) => !p.startsWith('page error')), page.problems.join('; '));
    await context.close();
  });
}
