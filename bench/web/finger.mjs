// A touch drag as a phone's screen sends it, through the DevTools protocol.

import { KNOWN_DEAL, locate, openGame, replayRecords, seedStore, settle } from '../../tests/web/harness.mjs';

const pause = (t) => new Promise((r) => setTimeout(r, t));

// A finger's moves as a phone's screen reports them: one every display frame
// (60 a second) whether or not the page has handled the one before, as the
// browser coalesces those that wait. Each is sent on its own clock through
// the DevTools protocol, not after the answer to the last; the moves that
// reached the page are counted by a listener of its own.
const MOVE_EVERY_MS = 1000 / 60;
export async function fingerDrag(page, client, from, moves, at) {
  const touch = (type, x, y) =>
    client.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  await page.evaluate(() => {
    window.__moves = { events: 0, coalesced: 0 };
    window.addEventListener('pointermove', (e) => {
      window.__moves.events++;
      window.__moves.coalesced += e.getCoalescedEvents?.().length || 1;
    }, { passive: true });
  });
  await touch('touchStart', from.x, from.y);
  const t0 = performance.now();
  const sent = [];
  for (let i = 1; i <= moves; i++) {
    const due = t0 + i * MOVE_EVERY_MS;
    while (performance.now() < due) await pause(Math.max(0, due - performance.now() - 1));
    const [x, y] = at(i);
    sent.push(touch('touchMove', x, y));
  }
  await Promise.all(sent);
  return { seconds: (performance.now() - t0) / 1000, end: () => touch('touchEnd'), moves: () => page.evaluate(() => window.__moves) };
}

// Opens the known deal on `page` and waits until it is at rest; answers the
// place of card 110, the top of its third column, the card the drags take.
export async function knownDealAtRest(page, siteUrl) {
  await seedStore(page, siteUrl, replayRecords(KNOWN_DEAL));
  await openGame(page, siteUrl);
  await settle(page, 60000);
  return locate(page, 110);
}
