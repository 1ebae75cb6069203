// Slows a page's processor through the DevTools protocol
// (Emulation.setCPUThrottlingRate on the page's session), and asks the same
// of each dedicated worker (the drawing worker) on the worker's own session
// as it attaches: puppeteer attaches to every worker paused at its start and
// announces it ('workercreated') before letting it run, so the rate would
// reach the worker before its first line. Chromium 156 refuses it there
// ("Operation is only supported for pages, not workers"): `accepted` counts
// the workers that took the rate, `refused` the answers of those that did
// not, so the figures say which ran slowed.

export async function slowDown(page, client, rate, { workers = true } = {}) {
  await client.send('Emulation.setCPUThrottlingRate', { rate });
  const state = { workers, accepted: 0, refused: [] };
  if (workers && rate !== 1) {
    page.on('workercreated', (worker) => {
      worker.client.send('Emulation.setCPUThrottlingRate', { rate }).then(
        () => state.accepted++,
        (e) => state.refused.push(String(e.message ?? e)),
      );
    });
  }
  return state;
}
