// The browser's store when it cannot keep what the player does: failing
// write transactions or the site's data cleared under the open tab show the
// table's notice; and stored integers the module cannot take read as defaults.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  KNOWN_DEAL, dump, locate, openGame, phonePage, replayRecords, seedStore, settle, siteAndBrowser, storedPrefs,
  touchTap,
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

test("the site's data cleared under the open tab shows the notice", async () => {
  const { context, page, origin } = await knownDeal();
  assert.equal((await dump(page)).store_notice, false);
  const client = await page.createCDPSession();
  await client.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  await touchTap(page, await locate(page, 301));
  await noticeIs(page, true);
  await context.close();
});
