// The game's store in the browser: one IndexedDB database, its preferences
// one record a key ({t: 'i' | 'f' | 't', v}), read whole before the game
// starts; each frame's writes go in one transaction, so they are kept
// together or not at all. And the rule of one tab per store.

const DB_NAME = 'tallowby';
const PREFS = 'prefs';
const LOCK_NAME = 'tallowby-store';
const LOCK_WAIT_MS = 1500;  // a tab being reloaded lets go of the store meanwhile

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

export async function openDatabase() {
  const open = indexedDB.open(DB_NAME, 1);
  open.onupgradeneeded = () => open.result.createObjectStore(PREFS);
  return request(open);
}

// A stored integer the module can take: a whole number in 32 bits. Anything
// else (a record edited by hand, or by a build that stored more) is not
// handed in, so the game reads the key's default rather than a wrapped value.
export function isStoredInt(v) {
  return Number.isInteger(v) && v >= -2147483648 && v <= 2147483647;
}

export class PrefStore {
  constructor(db, log) {
    this.db = db;  // null: the browser's storage cannot be opened; kept in this tab only
    this.log = log;
    this.batch = new Map();
    this.failed = null;
    this.inFlight = 0;
    // Whether what the game writes is being kept: false from a failed
    // transaction (a quota too small, the site's data cleared under the
    // tab) until one succeeds again, and for good without a database. The
    // module shows the player a notice while it is false.
    this.keeping = db !== null;
    if (db) {
      db.onclose = () => {
        this.keeping = false;
        this.log("store: the browser closed the game's storage (the site's data cleared?); nothing more is kept");
      };
    }
  }

  async readAll() {
    if (!this.db) return [];
    const tx = this.db.transaction(PREFS, 'readonly');
    const store = tx.objectStore(PREFS);
    const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    return keys.map((k, i) => [k, values[i]]);
  }

  put(key, type, value) {
    this.batch.set(key, { t: type, v: value });
  }

  // One transaction for the frame's writes. A batch whose transaction failed
  // goes again with the next one, under the later values of its keys.
  commit() {
    let batch = this.batch;
    this.batch = new Map();
    if (this.failed) {
      batch = new Map([...this.failed, ...batch]);
      this.failed = null;
    }
    if (!this.db || batch.size === 0) return;
    let tx;
    try {
      tx = this.db.transaction(PREFS, 'readwrite');
    } catch (e) {
      this.fail(batch, e);
      return;
    }
    const store = tx.objectStore(PREFS);
    for (const [key, record] of batch) store.put(record, key);
    this.inFlight++;
    tx.oncomplete = () => {
      this.inFlight--;
      if (!this.failed) this.keeping = true;
    };
    tx.onabort = tx.onerror = () => {
      this.inFlight--;
      this.fail(batch, tx.error);
    };
  }

  fail(batch, error) {
    this.keeping = false;
    this.failed = this.failed ? new Map([...batch, ...this.failed]) : batch;
    this.log(`store: a batch of ${batch.size} writes could not be kept (${error}); it goes again with the next`);
  }

  // Resolves once every transaction handed over has finished.
  async settled() {
    while (this.inFlight > 0) await new Promise((r) => setTimeout(r, 10));
  }
}

// Holds the store for as long as this tab lives; false when another tab of
// the game has it. The browser lets go of the lock when the tab closes or
// crashes. Without Web Locks (a page not served securely) the tabs ask each
// other over a broadcast channel instead.
export async function claimStore() {
  if (navigator.locks?.request) {
    return new Promise((resolve) => {
      const controller = new AbortController();
      const timer = setTimeout(() => controller.abort(), LOCK_WAIT_MS);
      navigator.locks
        .request(LOCK_NAME, { signal: controller.signal }, () => {
          clearTimeout(timer);
          resolve(true);
          return new Promise(() => {});  // held until the tab goes
        })
        .catch(() => resolve(false));
    });
  }
  if (typeof BroadcastChannel === 'undefined') return true;
  const channel = new BroadcastChannel(LOCK_NAME);
  const taken = await new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), 300);
    channel.onmessage = (e) => {
      if (e.data === 'held') {
        clearTimeout(timer);
        resolve(true);
      }
    };
    channel.postMessage('who');
  });
  if (taken) {
    channel.close();
    return false;
  }
  channel.onmessage = (e) => {
    if (e.data === 'who') channel.postMessage('held');
  };
  return true;
}
