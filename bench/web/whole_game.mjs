// The game the memory benchmarks play, in a browser context of its own: the
// known deal dealt, a card carried round the table by touch, a card sent
// home, the page reloaded one card from the win, the win with its
// fireworks, the advert closed, the win panel's New Game, then at rest.
// `at(stage, page)` is awaited at each stage ('dealt', 'dragged', 'fireworks',
// 'win panel', 'dealt again', 'at rest'), with the page then open.

import {
  KNOWN_DEAL, dump, locate, oneCardFromWin, openGame, phonePage, replayRecords, seedStore, settle, touchTap,
} from '../../tests/web/harness.mjs';

const pause = (t) => new Promise((r) => setTimeout(r, t));

async function slowed(page, rate) {
  const client = await page.createCDPSession();
  await client.send('Emulation.setCPUThrottlingRate', { rate });
}

export async function wholeGame(context, site, { rate = 4, at = async () => {} } = {}) {
  let page = await phonePage(context);
  await slowed(page, rate);
  await seedStore(page, site.url, replayRecords(KNOWN_DEAL));
  await openGame(page, site.url);
  await settle(page, 60000);
  await at('dealt', page);
  const from = await locate(page, 110);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 60; i++) await page.touchscreen.touchMove(from.x + 120 * Math.sin(i / 10), from.y + 4 * i);
  await page.touchscreen.touchEnd();
  await settle(page, 60000);
  await touchTap(page, await locate(page, 301));
  await settle(page, 60000);
  await at('dragged', page);
  await page.evaluate(() => window.tallowby.settled());
  const { cards } = await dump(page);
  await page.close();

  page = await phonePage(context);
  await slowed(page, rate);
  await seedStore(page, site.url, oneCardFromWin(cards));
  await openGame(page, site.url);
  await settle(page, 60000);
  await touchTap(page, await locate(page, 413));
  await page.waitForFunction(() => window.tallowby.dump().shown.fireworks, { timeout: 60000 });
  await pause(5000);
  await at('fireworks', page);
  await touchTap(page, await locate(page, 'house_ads/sheet/close'));
  await page.waitForFunction(() => window.tallowby.dump().shown.win_panel, { timeout: 60000 });
  await pause(2000);
  await at('win panel', page);
  await touchTap(page, await locate(page, 'win_panel/sheet/win_new_game'));
  await settle(page, 60000);
  const end = await dump(page);
  if (end.finished || end.stock.length !== 24) throw new Error('the game did not deal again after its win');
  await at('dealt again', page);
  // At rest with the clock running, long enough for the advert's sheet to go.
  await pause(15000);
  await at('at rest', page);
  return page;
}
