// The game's store in the browser: one IndexedDB database, its preferences
// one record a key ({t: 'i' | 'f' | 't', v}), read whole before the game
// starts; each frame's writes go in one transaction, so they are kept
// together or not at all. A database that goes under the open tab is made
// anew and written whole. And the rule of one tab per store.

const DB_NAME = 'tallowby';
const PREFS = 'prefs';
const LOCK_NAME = 'tallowby-store';
const LOCK_WAIT_MS = 1500;  // a tab being reloaded lets go of the store meanwhile
// A database the browser is still deleting refuses to open (the open is
// aborted); so does storage the browser refuses for now.
const REOPEN_RETRY_MS = 1000;
// Records put into a transaction in one task; the rest follow from its requests' success.
const PUTS_PER_TASK = 48;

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
function isStoredInt(v) {
  return Number.isInteger(v) && v >= -2147483648 && v <= 2147483647;
}

// Whether the module can take a stored record as it stands.
function takes(record) {
  if (record?.t === 'i') return isStoredInt(record.v);
  if (record?.t === 'f') return typeof record.v === 'number';
  if (record?.t === 't') return typeof record.v === 'string';
  return false;
}

export class PrefStore {
  constructor(db, log) {
    this.log = log;
    this.batch = new Map();
    this.failed = null;
    this.inFlight = 0;
    // Every record the game holds, as it stands: what was read and handed
    // in, and every write since. A database that went under the tab is
    // written anew from it.
    this.held = new Map();
    // The database went: the next transaction writes all of `held`.
    this.whole = false;
    this.reopening = null;  // the database being opened anew
    this.reopenFailed = false;
    this.retry = null;  // the timer of the next attempt to open it anew
    this.reopened = 0;  // times the database was opened anew
    // Whether what the game writes is being kept: false from a failed
    // transaction (a quota too small) or a database gone (the site's data
    // cleared under the tab) until a transaction succeeds again, and for
    // good without a database. The module shows the player a notice while
    // it is false; `onKeeping` hears of every change.
    this.keepingNow = db !== null;
    this.onKeeping = null;
    this.attach(db);
  }

  get keeping() {
    return this.keepingNow;
  }

  set keeping(on) {
    if (on === this.keepingNow) return;
    this.keepingNow = on;
    this.onKeeping?.();
  }

  attach(db) {
    this.db = db;  // null: no storage (from the start: kept in this tab only)
    if (!db) return;
    db.onclose = () => this.lost(db, "the browser closed the game's storage (the site's data cleared?)");
    // Another page deletes or upgrades the database: it waits until this
    // connection closes, and then the tab makes its store anew.
    db.onversionchange = () => {
      db.close();
      this.lost(db, "another page is deleting or replacing the game's storage");
    };
  }

  // The database went under the tab: open it again (a new, empty one when
  // it was deleted) and write everything the game holds into it.
  lost(db, why) {
    if (this.db !== db) return;
    this.db = null;
    this.whole = true;
    this.keeping = false;
    this.log(`store: ${why}; opening it anew to write all ${this.held.size} values again`);
    this.reopen();
  }

  reopen() {
    if (this.reopening) return;
    this.reopening = openDatabase().then(
      (db) => {
        this.reopening = null;
        this.reopenFailed = false;
        this.reopened++;
        this.attach(db);
        this.commit();
      },
      (e) => {
        this.reopening = null;
        if (!this.reopenFailed) this.log(`store: the game's storage cannot be opened again (${e}); trying again every second`);
        this.reopenFailed = true;
        this.retry ??= setTimeout(() => {
          this.retry = null;
          if (!this.db) this.reopen();
        }, REOPEN_RETRY_MS);
      },
    );
  }

  // The records the module can take, which the store then holds.
  async readAll() {
    if (!this.db) return [];
    const tx = this.db.transaction(PREFS, 'readonly');
    const store = tx.objectStore(PREFS);
    const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    const taken = keys.map((k, i) => [String(k), values[i]]).filter(([, record]) => takes(record));
    for (const [key, record] of taken) this.held.set(key, record);
    return taken;
  }

  put(key, type, value) {
    const record = { t: type, v: value };
    this.batch.set(key, record);
    this.held.set(key, record);
  }

  // One transaction for the frame's writes. A batch whose transaction failed
  // goes again with the next one, under the later values of its keys; after
  // the database went, the next transaction writes everything held.
  commit() {
    let batch = this.batch;
    this.batch = new Map();
    if (this.failed) {
      batch = new Map([...this.failed, ...batch]);
      this.failed = null;
    }
    if (this.whole) {
      if (!this.db) {
        this.reopen();
        return;
      }
      batch = new Map(this.held);
    }
    if (!this.db || batch.size === 0) return;
    const db = this.db;
    let tx;
    try {
      tx = db.transaction(PREFS, 'readwrite');
    } catch (e) {
      // A connection closed under the page without telling it.
      if (e?.name === 'InvalidStateError') this.lost(db, `the game's storage is closed (${e})`);
      else this.fail(batch, e);
      return;
    }
    this.whole = false;
    const store = tx.objectStore(PREFS);
    // A large batch (the first frame writes a few hundred records) is put a
    // share at a time, each share from the success of the last one's final
    // request, where the transaction is still active: the same one
    // transaction, without one long task on a slow phone.
    const records = [...batch];
    let next = 0;
    const putShare = () => {
      const end = Math.min(records.length, next + PUTS_PER_TASK);
      let last = null;
      for (; next < end; next++) last = store.put(records[next][1], records[next][0]);
      if (next < records.length) last.onsuccess = putShare;
    };
    putShare();
    this.inFlight++;
    tx.oncomplete = () => {
      this.inFlight--;
      if (this.db === db && !this.failed && !this.whole) this.keeping = true;
    };
    // Every failed transaction aborts (a failed request first errs, then
    // the transaction aborts).
    tx.onabort = () => {
      this.inFlight--;
      // A database that went since is written anew whole anyway.
      if (this.db === db) this.fail(batch, tx.error);
    };
  }

  fail(batch, error) {
    this.keeping = false;
    this.failed = this.failed ? new Map([...batch, ...this.failed]) : batch;
    this.log(`store: a batch of ${batch.size} writes could not be kept (${error}); it goes again with the next`);
  }

  // Resolves once every transaction handed over has finished, and the
  // database is no longer being opened anew.
  async settled() {
    while (this.inFlight > 0 || this.reopening) await new Promise((r) => setTimeout(r, 10));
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
