// Starts Tallowby in the page: claims the store for this tab, reads it, loads
// the font and the module together, then hands the module the table's canvas,
// the pointer events and the frames. With ?test in the address the page runs
// the test module instead and offers window.tallowby to the browser tests
// (test/hook.js); the shipped page never loads either.

import { CanvasPainter, FONT_FAMILY } from './canvas.js';
import { PainterProxy } from './painter_proxy.js';
import { Sound } from './sound.js';
import { PrefStore, claimStore, openDatabase } from './store.js';

const POINTER = { down: 0, move: 1, up: 2, cancel: 3 };
// The game's steps before its first frame is drawn, each in tasks of its own.
const FIRST_STEPS = 2;
// What a task of those steps may take before the module stops at its next
// scene build, awake or start and goes on in the next task.
const START_STEP_MS = 12;
const LOOK_AGAIN_MS = 100;  // after a frame drawn at rest
// The longest the game goes without a step while the drawing worker is
// late: with the animation frame that comes after it, under the 100 ms a
// step may cover.
const STEP_GAP_MS = 60;
const testing = new URLSearchParams(location.search).has('test');
const canvas = document.getElementById('table');
const notice = document.getElementById('notice');
const said = document.getElementById('said');

function say(text) {
  notice.textContent = text;
  notice.hidden = false;
}

function setState(state) {
  document.body.dataset.state = state;
}

// The start's steps on the page's timeline (the first frame's is the one
// the benchmarks read).
const mark = (name) => performance.mark(`tallowby-${name}`);

function log(line) {
  console.info(`tallowby: ${line}`);
}

// Lets the browser run what waits (a paint, input) before the start goes on,
// so the start is several short tasks rather than one long one.
function nextTask() {
  if (globalThis.scheduler?.yield) return globalThis.scheduler.yield();
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// Resolves after the page's next paint, or a moment later when the page is
// not being painted (hidden).
function afterPaint() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);
  });
}

// Runs `step` in idle time, again while it returns true.
function whileIdle(step) {
  const later = window.requestIdleCallback ?? ((f) => setTimeout(f, 50));
  const run = () => {
    if (step()) later(run);
  };
  later(run);
}

// The module's code, compiled as it streams in (under test, the test
// module's), by a worker of its own (compile_worker.js) where the browser
// can post a compiled module, else here. The module fetches its data file
// itself as it is made.
function fetchModule() {
  const name = testing ? 'test/tallowby-test' : 'tallowby';
  const url = new URL(`${name}.wasm`, location.href).href;
  const get = () => fetch(url, { credentials: 'same-origin' });
  const bytes = () => get().then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`${url}: ${r.status}`))));
  // A server that sends the code under another type cannot stream it: then
  // it is compiled from its bytes.
  const here = () => {
    const streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(get()) : Promise.reject();
    return streamed.catch(() => bytes().then((b) => WebAssembly.compile(b)));
  };
  const compiled = compileInWorker(url).catch((e) => {
    log(`web: the module's code compiled on the page (${e})`);
    return here();
  });
  // Whoever waits for it hears of a failure.
  compiled.catch(() => {});
  return compiled;
}

function compileInWorker(url) {
  if (typeof Worker === 'undefined') return Promise.reject(new Error('no workers'));
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./compile_worker.js', import.meta.url));
    const done = (settle, value) => {
      worker.terminate();
      settle(value);
    };
    worker.onmessage = ({ data }) =>
      data?.module instanceof WebAssembly.Module ? done(resolve, data.module) : done(reject, new Error(data?.error ?? 'no module'));
    worker.onerror = (e) => done(reject, new Error(e.message || 'the worker failed'));
    worker.onmessageerror = () => done(reject, new Error('the module could not be posted'));
    worker.postMessage(url);
  });
}

// Makes the module from the code `fetchModule` compiled.
function makeModule(create, compiled, args) {
  let failed;
  const failure = new Promise((_, reject) => (failed = reject));
  const made = create({
    ...args,
    // Instantiated in a task of its own, not the one that made the runtime.
    instantiateWasm(imports, receive) {
      Promise.all([compiled, nextTask()])
        .then(([code]) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)))
        .catch(failed);
      return {};
    },
  });
  return Promise.race([made, failure]);
}

async function loadFont() {
  const face = new FontFace(FONT_FAMILY, 'url(DejaVuSans-Bold.ttf)');
  document.fonts.add(await face.load());
}

function registerServiceWorker() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // Under ?test the offline copy keeps the test module too.
  navigator.serviceWorker.register(testing ? 'sw.js?test' : 'sw.js').catch((e) => log(`web: no offline copy (${e})`));
}

// The user's own files (analytics, the reminder schedule) live in a folder
// kept in IndexedDB; it is read before the game starts and written back a
// moment after it changes and when the page goes away.
function userFiles(module) {
  const FS = module.FS;
  let timer = null;
  const save = () => {
    clearTimeout(timer);
    timer = null;
    FS.syncfs(false, (e) => e && log(`web: the user's files could not be kept (${e})`));
  };
  return {
    changed() {
      if (!timer) timer = setTimeout(save, 1000);
    },
    flush() {
      if (timer) save();
    },
  };
}

// The user's folder, read from IndexedDB once `claimed` says the store is
// this tab's; the module starts after it.
function fileSystemSetup(module, claimed) {
  const FS = module.FS;
  FS.mkdir('/user');
  FS.mount(FS.filesystems.IDBFS, {}, '/user');
  module.addRunDependency('user-files');
  claimed.then((ours) => {
    if (!ours) return;
    FS.syncfs(true, (e) => {
      if (e) log(`web: the user's files could not be read (${e})`);
      module.removeRunDependency('user-files');
    });
  });
}

// The fullscreen control, where the browser offers the Fullscreen API (not
// on every phone); hidden elsewhere. `changed` runs when the page enters or
// leaves fullscreen.
function fullscreenControl(changed) {
  const button = document.getElementById('fullscreen');
  const root = document.documentElement;
  const enter = root.requestFullscreen ?? root.webkitRequestFullscreen;
  const leave = document.exitFullscreen ?? document.webkitExitFullscreen;
  if (!(document.fullscreenEnabled ?? document.webkitFullscreenEnabled) || !enter || !leave) return;
  const current = () => document.fullscreenElement ?? document.webkitFullscreenElement ?? null;
  const show = () => {
    const on = current() !== null;
    button.dataset.on = String(on);
    button.setAttribute('aria-label', on ? 'Leave fullscreen' : 'Fullscreen');
  };
  button.addEventListener('click', () => {
    const asked = current() ? leave.call(document) : enter.call(root);
    asked?.catch?.((e) => log(`web: fullscreen refused (${e})`));
  });
  for (const type of ['fullscreenchange', 'webkitfullscreenchange'])
    document.addEventListener(type, () => {
      show();
      changed();
    });
  show();
  button.hidden = false;
}

// The table is drawn by a worker on the canvas handed to it, so the page's
// thread runs only the game; where a browser cannot hand a canvas over, the
// page draws it itself.
function makePainter() {
  if (canvas.transferControlToOffscreen && typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined') {
    try {
      const worker = new Worker(new URL('./render_worker.js', import.meta.url), { type: 'module' });
      const offscreen = canvas.transferControlToOffscreen();
      const drawDelay = testing ? Number(new URLSearchParams(location.search).get('drawdelay')) || 0 : 0;
      worker.postMessage({ type: 'start', canvas: offscreen, font: 'DejaVuSans-Bold.ttf', drawDelay, testing }, [offscreen]);
      worker.onerror = (e) => console.error(`tallowby: the drawing worker failed: ${e.message}`);
      return { painter: new PainterProxy(worker), inWorker: true };
    } catch (e) {
      log(`web: drawing on the page (${e})`);
    }
  }
  return { painter: new CanvasPainter(canvas), inWorker: false };
}

async function start() {
  setState('starting');
  // The felt and "dealing…" are painted first; the start goes on in a task
  // of its own, not the one that ran the module's script and this one.
  await afterPaint();
  mark('script');
  // Everything the start waits for begins at once: the module's code, the
  // store's claim, its database opened (read only once the store
  // is this tab's), the font, the drawing worker (it fetches its font and art
  // module while the page loads its own); the rest of the start runs in tasks
  // of its own. The offline copy waits for the table.
  // Each begins in a task of its own: on a slow phone's first visit the
  // worker's making and the module's fetch are tens of milliseconds each.
  const { painter, inWorker } = makePainter();
  await nextTask();
  const compiled = fetchModule();
  await nextTask();
  const claimed = claimStore();
  const database = openDatabase().catch((e) => {
    log(`web: the browser's storage cannot be opened (${e}); this game is kept only while the tab is open`);
    return null;
  });
  const fontLoaded = loadFont();
  const hookLoaded = testing ? import('./test/hook.js') : null;
  await nextTask();
  // The canvas fills the page; its pixels are the device's. The surface the
  // game is told of: its device pixels and how many make a CSS pixel. The
  // drawing worker is given the size at once, to make its canvas while the
  // module loads.
  let pixels = [0, 0];
  let told = [0, 0, 0];
  // The canvas's place on the page, read again only with a new size (every
  // change of it reaches `size`): a pointer event reads it from here, since
  // reading the layout in an event makes the browser lay the page out first.
  let rect = null;
  const size = () => {
    const dpr = window.devicePixelRatio || 1;
    rect = canvas.getBoundingClientRect();
    const w = Math.max(1, Math.round(rect.width * dpr)), h = Math.max(1, Math.round(rect.height * dpr));
    if (pixels[0] !== w || pixels[1] !== h) {
      pixels = [w, h];
      painter.resize(w, h);
    }
    return [w, h, dpr];
  };
  size();
  const sound = new Sound();
  let files = null;
  const texts = new Set();  // every text drawn or measured, for the tests
  const spoken = [];  // every move's words, for the tests
  const noted = (f) => (testing ? (text, ...rest) => (texts.add(text), f(text, ...rest)) : f);
  let firstFrameMarked = false;
  let module = null;
  // The table's first frame replaces the felt and "dealing…" of the page;
  // the sound clips are made after it, one at a time while the page is idle
  // (a clip played before then is made when it is played).
  const firstFrameDrawn = () => {
    firstFrameMarked = true;
    performance.mark('tallowby-first-frame');
    document.getElementById('dealing').hidden = true;
    registerServiceWorker();
    whileIdle(() => module._tw_make_sound() !== 0 || (sound.makeSoon(), false));
  };
  painter.onFirstFrame = firstFrameDrawn;
  if (testing) painter.onTexts = (list) => list.forEach((t) => texts.add(t));
  let drewFrame = false;  // the frame under way drew
  const page = {
    frame: (ops, frameTexts) => {
      drewFrame = true;
      if (testing) for (const t of frameTexts) texts.add(t);
      const drawn = painter.drawFrame(ops, frameTexts);
      if (!inWorker && drawn && !firstFrameMarked) firstFrameDrawn();
    },
    imageMake: painter.imageMake.bind(painter),
    imageDrop: painter.imageDrop.bind(painter),
    // The worker draws the pictures itself; the page draws them only when it
    // draws the table.
    pictureNamed: inWorker ? painter.pictureNamed.bind(painter) : null,
    textWidth: noted(painter.textWidth.bind(painter)),
    glyphMask: noted(painter.glyphMask.bind(painter)),
    sound,
    store: null,
    openUrl: (url) => window.open(url, '_blank', 'noopener,noreferrer'),
    log,
    // The live region: what the last move did, in the game's words.
    say: (words) => {
      said.textContent = words;
      if (testing) spoken.push(words);
    },
    filesChanged: () => files?.changed(),
  };

  // The module is made while the store is claimed; its user's files are
  // read once the store is this tab's, as is the store itself.
  const hook = await hookLoaded;
  const create = hook ? await hook.loadModule() : createTallowby;
  await nextTask();
  const moduleMade = makeModule(create, compiled, { page, preRun: [(m) => fileSystemSetup(m, claimed)], print: log, printErr: log });
  if (!(await claimed)) {
    painter.worker?.terminate();
    database.then((db) => db?.close());
    for (const p of [fontLoaded, moduleMade]) p.catch(() => {});
    setState('refused');
    say('Tallowby is already open in another tab. Play on there, or close it and reload this page.');
    return;
  }
  mark('claimed');
  const stored = database.then(async (db) => {
    const store = new PrefStore(db, log);
    const records = await store.readAll();
    mark('db');
    return { store, records };
  });
  const [{ store, records }, made] = await Promise.all([stored, moduleMade, fontLoaded.then(() => mark('font'))]);
  module = made;
  mark('module');
  await nextTask();
  page.store = store;
  files = userFiles(module);

  const handIn = { i: ['tw_pref_int', 'number'], f: ['tw_pref_float', 'number'], t: ['tw_pref_text', 'string'] };
  for (const [key, record] of records) {
    const [call, type] = handIn[record.t];
    module.ccall(call, null, ['string', type], [key, record.v]);
  }

  mark('read');
  told = size();
  await nextTask();
  // The table's pictures go to the worker as the module names them: the
  // felt as it is told the canvas's size, the rest as the first steps make
  // the table.
  painter.ahead = true;
  module._tw_start(...told);
  // The deal sets read a part a task, then the first steps (the table's
  // scene made and woken, then its parts started and the deal dealt) in
  // short tasks, the module stopping between components, drawing nothing;
  // the next frame draws the table.
  mark('started');
  do await nextTask();
  while (module._tw_prepare());
  mark('prepared');
  for (let i = 0; i < FIRST_STEPS && !document.hidden; i++) {
    do await nextTask();
    while (module._tw_start_step(performance.now(), START_STEP_MS));
  }
  painter.ahead = false;
  mark('posted');
  // The table's texts measured in a task of their own, not in the first
  // frame, which draws everything.
  await nextTask();
  module._tw_measure_ahead();
  mark('measured');
  await nextTask();

  // Frames: every animation frame while the table moves, at rest only when
  // the module's next timed step is due or input comes. A timed step runs
  // from its timer, with no animation frame asked for: at rest the page asks
  // the browser for no frames of its own (the worker shows what it draws).
  let timer = null, raf = 0;
  const wake = () => {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    if (!raf && !document.hidden) raf = requestAnimationFrame(frame);
  };
  // The store's notice comes and goes with the next frame, at rest too.
  store.onKeeping = wake;
  const frameTimes = hook?.frameTimer();
  // One step of the game a display frame. An animation frame that finds the
  // worker not yet begun on the last frame steps nothing and leaves the
  // step to the worker's answer, which runs it at once and drawn (the
  // answer may only be waiting its turn on this thread: stepping undrawn
  // meanwhile would be a second step for the same display frame). Only once
  // the game has gone STEP_GAP_MS without a step does it step undrawn, so a
  // slow worker never holds its time up for longer than a step may cover.
  let steppedAt = -Infinity;
  const frame = (now) => {
    raf = 0;
    if (painter.busy && !document.hidden && performance.now() - steppedAt < STEP_GAP_MS) {
      skipped = true;
      wake();
      return;
    }
    step(now);
  };
  const step = (now) => {
    const began = performance.now();
    steppedAt = began;
    // A step supersedes the timed one waited for (the worker's answer may
    // step while an animation frame is still asked for, and either sets the
    // next wait).
    if (timer !== null) clearTimeout(timer);
    timer = null;
    handMoves();
    const mayDraw = !painter.busy;
    skipped = !mayDraw;
    drewFrame = false;
    const wait = module._tw_frame(now, mayDraw ? 1 : 0);
    frameTimes?.record(performance.now() - began);
    if (document.hidden) return;
    // A table that changed at rest is looked at again soon, as the window
    // does: a change in the next frame too is movement.
    if (wait === 0) wake();
    else if (wait > 0) timer = setTimeout(timed, drewFrame ? Math.min(wait, LOOK_AGAIN_MS) : wait);
  };
  const timed = () => {
    timer = null;
    if (!raf && !document.hidden) frame(performance.now());
  };
  // A frame left to the worker's answer is stepped and drawn as soon as the
  // worker is free; the animation frame asked for meanwhile stays asked for
  // (it finds the frame posted here with the worker, or draws the next).
  let skipped = false;
  painter.onFree = () => {
    if (skipped && !document.hidden) step(performance.now());
  };

  // A new size or density, however it came (the window, the phone turned,
  // the keyboard or a browser bar, fullscreen, a zoom): the game lays the
  // table out again at once.
  const resize = () => {
    const now = size();
    if (now.every((v, i) => v === told[i])) return;
    told = now;
    module._tw_resize(...now);
    wake();
  };
  new ResizeObserver(resize).observe(canvas);
  window.addEventListener('resize', resize);
  window.addEventListener('orientationchange', resize);
  window.visualViewport?.addEventListener('resize', resize);
  const watchDensity = () =>
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener(
      'change',
      () => {
        resize();
        watchDensity();
      },
      { once: true },
    );
  watchDensity();
  fullscreenControl(resize);

  const at = (e) => [((e.clientX - rect.left) * pixels[0]) / rect.width, ((e.clientY - rect.top) * pixels[1]) / rect.height];
  // A finger's moves are kept, the newest of each pointer, until the next
  // frame hands them to the game (it steps once a frame whatever came
  // between); a press, lift or cancel hands its pointer's waiting move first,
  // so the game sees each pointer's events in their order.
  const moves = new Map();  // pointer id -> [x, y]
  const handMove = (id) => {
    const xy = moves.get(id);
    if (!xy) return;
    moves.delete(id);
    module._tw_pointer(POINTER.move, id, xy[0], xy[1]);
  };
  const handMoves = () => {
    for (const id of [...moves.keys()]) handMove(id);
  };
  const pointer = (kind) => (e) => {
    if (kind === POINTER.down) {
      sound.unlock();
      canvas.setPointerCapture?.(e.pointerId);
    }
    if (kind === POINTER.move) {
      moves.set(e.pointerId, at(e));
    } else {
      e.preventDefault();
      handMove(e.pointerId);
      module._tw_pointer(kind, e.pointerId, ...at(e));
    }
    wake();
  };
  // A move has nothing to cancel (the canvas's `touch-action: none` keeps
  // the browser's gestures off it): its listener is passive.
  canvas.addEventListener('pointerdown', pointer(POINTER.down));
  canvas.addEventListener('pointermove', pointer(POINTER.move), { passive: true });
  canvas.addEventListener('pointerup', pointer(POINTER.up));
  canvas.addEventListener('pointercancel', pointer(POINTER.cancel));
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'])
    document.addEventListener(type, (e) => e.preventDefault());

  // The page hidden or shown is the game losing or gaining focus; the frame
  // that takes it runs at once, before the browser may freeze the page.
  document.addEventListener('visibilitychange', () => {
    module._tw_focus(document.hidden ? 0 : 1);
    if (document.hidden) {
      frame(performance.now());
      files.flush();
    } else {
      wake();
    }
  });
  window.addEventListener('pagehide', () => files.flush());

  // The browser's back and Escape close a house interstitial. The page keeps
  // one history entry of its own on top: a back that finds no interstitial
  // to close goes on back as the browser would have.
  history.pushState({ tallowby: true }, '');
  window.addEventListener('popstate', () => {
    if (module._tw_back()) {
      history.pushState({ tallowby: true }, '');
      wake();
    } else {
      history.back();
    }
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && module._tw_back()) wake();
  });

  hook?.offer({
    module, store, sound, frameTimes,
    canvas: () => ({ width: pixels[0], height: pixels[1], inWorker }),
    frames: () => ({ ...(painter.counts ?? {}) }),
    pictures: () => ({ ...(painter.pictureCounts ?? {}) }),
    texts: () => [...texts],
    said: () => ({ now: said.textContent, all: [...spoken] }),
  });
  setState('playing');
  // The page's style and layout brought up to date with that (and the
  // fullscreen control shown) here, not in the first frame's task.
  canvas.getBoundingClientRect();
  wake();
}

start().catch((e) => {
  setState('failed');
  console.error(e);
  say('Tallowby could not start in this browser.');
});
