// The browser tests' hook, loaded only by a page opened with ?test: the test
// module (the game with the driver's dump and targets linked in) instead of
// the shipped one, and window.tallowby, which answers the tests: the table as
// JSON, where a finger would touch things, the canvas, the sound, the main
// thread's time per frame.

// Resolves to the test module's factory; its files are fetched from here.
export function loadModule() {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = new URL('./tallowby-test.js', import.meta.url).href;
    script.onload = () =>
      resolve((args) => window.createTallowbyTest({ ...args, locateFile: (name) => new URL(name, script.src).href }));
    script.onerror = () => reject(new Error('the test module did not load'));
    document.head.appendChild(script);
  });
}

// Milliseconds of the main thread's latest frames, for the benchmarks.
export function frameTimer() {
  const times = [];
  return {
    record(ms) {
      times.push(ms);
      if (times.length > 1000) times.shift();
    },
    take: () => times.splice(0),
  };
}

// Also the worker's frames (posted, drawn, the most with it at once), its
// pictures (drawn, read from its cache, being written to it), the
// texts drawn or measured, and the words of the live region.
export function offer({ module, store, sound, canvas, frameTimes, frames, pictures, texts, said }) {
  window.tallowby = {
    dump: () => JSON.parse(module.UTF8ToString(module._tw_dump())),
    locate: (what) => JSON.parse(module.ccall('tw_locate', 'string', ['string'], [String(what)])),
    centre: (what) => JSON.parse(module.ccall('tw_centre', 'string', ['string'], [String(what)])),
    settled: () => store.settled(),
    // Whether the page's store keeps what is written, and how often its
    // database was opened anew after it went.
    store: () => ({ keeping: store.keeping, reopened: store.reopened }),
    frameTimes: () => frameTimes.take(),
    canvas,
    frames,
    pictures,
    shown: () => frames().drawn,
    texts,
    said,
    sound: () => ({ state: sound.context?.state ?? 'none', played: sound.played, started: sound.started }),
  };
}
