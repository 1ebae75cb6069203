#include "platform/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/log.h"

namespace tallowby {

namespace {

enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

enum class Opened { ok, damaged, locked, unavailable };

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

struct OpenResult {
    Opened status = Opened::ok;
    std::string reason;
};

// NOTADB and CORRUPT mean the bytes on disk are bad, and so does a plain
// ERROR once the file is open: a statement of ours fails only on what the
// file holds (a schema format no SQLite knows, a damaged schema that hides
// the table it defines). BUSY and LOCKED mean another program holds the
// file. Anything else (no such folder, read-only, I/O error) says nothing
// about the file. Either way a file that is not damaged must be left
// exactly where it is.
Opened classify(int code) {
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR) return Opened::damaged;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Opened::locked;
    return Opened::unavailable;
}

OpenResult failure(sqlite3* db, int code, std::string_view what) {
    std::string reason(what);
    reason += ": ";
    reason += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {classify(code), std::move(reason)};
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    int prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    sqlite3_stmt* get() const { return stmt_; }

    // Runs a statement that returns no rows worth reading.
    int run() {
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

int run_once(sqlite3* db, const char* sql) {
    Statement statement;
    const int rc = statement.prepare(db, sql);
    return rc == SQLITE_OK ? statement.run() : rc;
}

bool present(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// A name that says what the file is and when it was found bad, so a person
// can still look at it.
std::filesystem::path aside_name(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.filename().string() + ".corrupt-" + stamp;
    std::filesystem::path candidate = file.parent_path() / base;
    for (int n = 2; present(candidate) || present(candidate.string() + "-wal"); ++n) {
        candidate = file.parent_path() / (base + "-" + std::to_string(n));
    }
    return candidate;
}

// Moves the file and the journals beside it aside; a journal left behind
// would be replayed into the fresh store.
bool move_aside(const std::filesystem::path& file, std::filesystem::path& moved_to, std::string& error) {
    moved_to = aside_name(file);
    std::error_code code;
    std::filesystem::rename(file, moved_to, code);
    if (code) {
        error = code.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path side = file.string() + suffix;
        if (present(side)) std::filesystem::rename(side, moved_to.string() + suffix, code);
    }
    return true;
}

}  // namespace

// One open, checked connection with its statements ready. The handle is
// declared first so that it is closed after the statements are finalized.
class SqliteBackend::Connection {
public:
    struct Handle {
        sqlite3* db = nullptr;
        ~Handle() { sqlite3_close_v2(db); }
    };

    sqlite3* db() const { return handle.db; }

    Handle handle;
    Statement put, begin, commit, rollback;
};

namespace {

using Values = std::map<std::string, PrefValue, std::less<>>;

// SQLite would create the file with the umask's mode; preferences are
// private, so the file is made first, owner-only. The journals SQLite puts
// beside it copy its mode.
void create_private_file(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

bool read_row(sqlite3_stmt* row, Values& values) {
    const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    if (key_text == nullptr) return false;
    std::string key(key_text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int type = sqlite3_column_type(row, 2);
    switch (sqlite3_column_int(row, 1)) {
    case kInt: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (type != SQLITE_INTEGER || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        values.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
        return true;
    }
    case kFloat:
        // SQLite stores NaN as NULL.
        if (type == SQLITE_NULL) {
            values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
        } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            values.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
        } else {
            return false;
        }
        return true;
    case kText: {
        if (type != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        values.insert_or_assign(std::move(key),
                                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
        return true;
    }
    default:
        return false;  // a kind this build does not know: leave it alone
    }
}

int bind_write(sqlite3_stmt* stmt, const PrefWrite& write) {
    int rc = sqlite3_bind_text64(stmt, 1, write.key.data(), write.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_bind_int(stmt, 2, static_cast<int>(write.value.index()));
    if (rc != SQLITE_OK) return rc;
    return std::visit(
        [stmt](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                return sqlite3_bind_int(stmt, 3, v);
            } else if constexpr (std::is_same_v<T, float>) {
                return sqlite3_bind_double(stmt, 3, static_cast<double>(v));
            } else {
                return sqlite3_bind_text64(stmt, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        },
        write.value);
}

// The full check, not quick_check: the store is small, and quick_check
// passes a damaged key that leaves rows out of order, so that lookups miss
// them and stale values are read.
OpenResult check_sound(sqlite3* db) {
    Statement check;
    int rc = check.prepare(db, "PRAGMA integrity_check");
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failure(db, rc, "checking the file");
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string text = verdict != nullptr ? verdict : "";
    if (text != "ok") return {Opened::damaged, "integrity check failed: " + text};
    return {};
}

// SQLite keeps the CREATE statement as it was given: any other text is a
// table of another shape, not ours to write into. And the table is all
// there is: a trigger, view or index that we never made runs or stands in
// the way of our writes (a trigger that empties the table at the first
// write), so the file is not a store of ours as it stands. `found` is the
// statement that looked for the table, on its row when there is one.
OpenResult check_layout(sqlite3* db, sqlite3_stmt* found, bool has_table) {
    if (has_table) {
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(found, 0));
        if (sql == nullptr || std::string_view(sql) != kCreateTable) {
            return {Opened::damaged, std::string("unexpected table layout: ") + (sql ? sql : "")};
        }
    }
    Statement others;
    int rc = others.prepare(db, "SELECT type, name FROM sqlite_master WHERE NOT (type = 'table' AND name = 'prefs')");
    if (rc == SQLITE_OK) rc = sqlite3_step(others.get());
    if (rc == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(others.get(), 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(others.get(), 1));
        return {Opened::damaged, std::string("unexpected ") + (type ? type : "object") + " " + (name ? name : "") +
                                     " beside the preferences table"};
    }
    if (rc != SQLITE_DONE) return failure(db, rc, "reading the layout");
    return {};
}

// Reads every value of a sound store of ours without writing anything, not
// even a journal beside it: for a file that cannot be opened for writing.
// An immutable open is the last resort, for a WAL file in a folder where no
// shared-memory file can be made.
OpenResult read_as_it_is(const std::filesystem::path& file, Values& values) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    OpenResult last;
    for (const char* how : {"?mode=ro", "?mode=ro&immutable=1"}) {
        SqliteBackend::Connection::Handle handle;
        int rc = sqlite3_open_v2((uri + how).c_str(), &handle.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI |
                                 SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3* db = handle.db;
        if (rc != SQLITE_OK) {
            last = failure(db, rc, "opening to read");
            continue;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        if (last = check_sound(db); last.status != Opened::ok) {
            if (last.status == Opened::damaged) return last;
            continue;
        }
        Statement find;
        rc = find.prepare(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
        if (rc == SQLITE_OK) rc = sqlite3_step(find.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(db, rc, "reading the layout");
        if (rc == SQLITE_DONE) return {Opened::unavailable, "it has no preferences table"};
        if (last = check_layout(db, find.get(), true); last.status != Opened::ok) return last;
        Statement select;
        rc = select.prepare(db, "SELECT key, kind, value FROM prefs");
        if (rc != SQLITE_OK) return failure(db, rc, "reading");
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) read_row(select.get(), values);
        if (rc != SQLITE_DONE) {
            values.clear();
            return failure(db, rc, "reading");
        }
        return {};
    }
    return last;
}

// Opens `file`, checks that it is a sound store of ours (creating the table
// in a new file), and reads every value into `values` when asked to.
OpenResult open_store(const std::filesystem::path& file, const SqliteBackend::Options& options,
                      std::unique_ptr<SqliteBackend::Connection>& out, Values* values) {
    auto conn = std::make_unique<SqliteBackend::Connection>();
    if (!options.read_only) create_private_file(file);
    const int flags = SQLITE_OPEN_NOMUTEX |
                      (options.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(file.c_str(), &conn->handle.db, flags, nullptr);
    sqlite3* db = conn->db();
    if (rc != SQLITE_OK) {
        OpenResult result = failure(db, rc, "opening");
        if (result.status == Opened::damaged) result.status = Opened::unavailable;  // nothing was read yet
        return result;
    }
    sqlite3_extended_result_codes(db, 1);
    // Until the file is known to be sound, closing it must not write to it:
    // a damaged file is moved aside as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, static_cast<int>(options.lock_wait.count()));

    // Everything up to the layout check only reads, so that a file found
    // bad is moved aside unchanged.
    if (auto sound = check_sound(db); sound.status != Opened::ok) return sound;
    Statement find;
    rc = find.prepare(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (rc == SQLITE_OK) rc = sqlite3_step(find.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(db, rc, "reading the layout");
    const bool has_table = rc == SQLITE_ROW;
    if (auto layout = check_layout(db, find.get(), has_table); layout.status != Opened::ok) return layout;
    if (!has_table && options.read_only) return {Opened::unavailable, "read-only and has no preferences table"};

    if ((rc = run_once(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return failure(db, rc, "setting up");
    if ((rc = run_once(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failure(db, rc, "setting up");
    if (options.max_page_count > 0) {
        // PRAGMA takes no bound parameters; this is our own number, never user data.
        const std::string cap = "PRAGMA max_page_count=" + std::to_string(options.max_page_count);
        if ((rc = run_once(db, cap.c_str())) != SQLITE_OK) return failure(db, rc, "setting up");
    }
    if (!has_table && (rc = run_once(db, kCreateTable)) != SQLITE_OK) return failure(db, rc, "creating the table");
    // REPLACE rather than an upsert: the same result for this table, and a
    // fifth cheaper per row, which is most of a frame's commit.
    Statement select;
    if ((rc = conn->put.prepare(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)")) !=
            SQLITE_OK ||
        (rc = select.prepare(db, "SELECT key, kind, value FROM prefs")) != SQLITE_OK ||
        (rc = conn->begin.prepare(db, "BEGIN IMMEDIATE")) != SQLITE_OK ||
        (rc = conn->commit.prepare(db, "COMMIT")) != SQLITE_OK ||
        (rc = conn->rollback.prepare(db, "ROLLBACK")) != SQLITE_OK) {
        return failure(db, rc, "preparing");
    }

    if (values != nullptr) {
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) read_row(select.get(), *values);
        if (rc != SQLITE_DONE) {
            values->clear();
            return failure(db, rc, "reading");
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out = std::move(conn);
    return {};
}

// SQLite takes a file of 0 or 1 bytes for an empty database; no store of
// ours is ever that short (its first page is written as it is made), so
// such a file is what is left of a store, not a new one.
std::optional<std::string> unreadable_before_opening(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > 1) return std::nullopt;
    return "the file is only " + std::to_string(size) + " byte(s) long";
}

// What can still be read of `keys` from a damaged file: the rows a full scan
// reaches before the damage stops it, then a lookup of each key not found
// (a scan and a lookup take different paths through a damaged tree). The
// file is opened as the check opened it and only read.
Values salvage(const std::filesystem::path& file, const std::vector<std::string>& keys) {
    Values found;
    if (keys.empty()) return found;
    SqliteBackend::Connection::Handle handle;
    if (sqlite3_open_v2(file.c_str(), &handle.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return found;
    sqlite3* db = handle.db;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    run_once(db, "PRAGMA query_only=ON");
    const std::set<std::string_view> wanted(keys.begin(), keys.end());
    const auto keep = [&](sqlite3_stmt* row) {
        Values one;
        if (!read_row(row, one)) return;
        for (auto& [key, value] : one)
            if (wanted.count(key) && !found.count(key)) found.emplace(key, std::move(value));
    };
    Statement scan;
    if (scan.prepare(db, "SELECT key, kind, value FROM prefs") == SQLITE_OK) {
        while (sqlite3_step(scan.get()) == SQLITE_ROW) keep(scan.get());
    }
    Statement lookup;
    if (lookup.prepare(db, "SELECT key, kind, value FROM prefs WHERE key = ?1") == SQLITE_OK) {
        for (const std::string& key : keys) {
            if (found.count(key)) continue;
            sqlite3_reset(lookup.get());
            if (sqlite3_bind_text64(lookup.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
                continue;
            if (sqlite3_step(lookup.get()) == SQLITE_ROW) keep(lookup.get());
        }
        sqlite3_reset(lookup.get());
    }
    return found;
}

// Adds `batches` to `work`, a later write of a key replacing an earlier one,
// so that a batch kept through a long failure grows only with new keys.
void merge_into(PrefBatch& work, std::vector<PrefBatch>& batches) {
    if (batches.empty()) return;
    if (work.empty() && batches.size() == 1) {
        work = std::move(batches.front());
        return;
    }
    std::size_t total = work.size();
    for (const auto& batch : batches) total += batch.size();
    work.reserve(total);  // no reallocation below: the views into work's keys stay valid
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(total);
    for (std::size_t i = 0; i < work.size(); ++i) index.insert_or_assign(work[i].key, i);
    for (auto& batch : batches) {
        for (auto& write : batch) {
            if (const auto it = index.find(write.key); it != index.end()) {
                work[it->second].value = std::move(write.value);
            } else {
                work.push_back(std::move(write));
                index.emplace(work.back().key, work.size() - 1);
            }
        }
    }
}

}  // namespace

static_assert(std::is_same_v<std::variant_alternative_t<kInt, PrefValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloat, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kText, PrefValue>, std::string>);

SqliteBackend::SqliteBackend(std::filesystem::path file, Log& log)
    : SqliteBackend(std::move(file), log, Options{}) {}

SqliteBackend::SqliteBackend(std::filesystem::path file, Log& log, Options options)
    : file_(std::move(file)), log_(log), options_(options) {
    open_at_start();
    writer_ = std::thread([this] { writer_loop(); });
}

SqliteBackend::~SqliteBackend() {
    flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
    conn_.reset();
    report_events();
    // flush() above was the last try: what it could not write is lost, and
    // the log names it (the first keys of it, in key order).
    if (!work_.empty()) {
        std::vector<std::string_view> keys;
        for (const auto& write : work_) keys.push_back(write.key);
        std::sort(keys.begin(), keys.end());
        std::string named;
        constexpr std::size_t kNamed = 12;
        for (std::size_t i = 0; i < keys.size() && i < kNamed; ++i) named += (i ? ", " : "") + std::string(keys[i]);
        if (keys.size() > kNamed) named += ", ...";
        log_.line("prefs: closing with " + std::to_string(work_.size()) + " changes that could not be saved to " +
                  file_.string() + "; they are lost: " + named);
    }
}

// Each outcome below logs exactly one line, so a person reading the log
// learns what happened to their preferences without a cascade of errors.
void SqliteBackend::open_at_start() {
    const std::string name = file_.string();
    OpenResult opened;
    if (auto reason = unreadable_before_opening(file_)) {
        opened = {Opened::damaged, std::move(*reason)};
    } else {
        opened = open_store(file_, options_, conn_, &loaded_);
    }
    if (opened.status == Opened::ok) {
        contents_known_ = true;
        known_ = loaded_;
        opened_file();
        return;
    }

    const auto give_up_until_retry = [this] {
        set_failing(true);
        last_attempt_ = std::chrono::steady_clock::now();
    };
    if (opened.status == Opened::locked) {
        // What the file holds is unknown, so nothing may be written into it
        // this run: a later commit would put this run's defaults over the
        // player's store.
        log_.line("prefs: " + name + " is held by another program (" + opened.reason + ") after waiting " +
                  std::to_string(options_.lock_wait.count()) +
                  " ms; playing on in memory, nothing of this run is saved");
        may_reopen_ = false;
        memory_only_ = true;
        give_up_until_retry();
        return;
    }
    if (opened.status == Opened::unavailable && !options_.read_only && std::filesystem::is_regular_file(file_)) {
        // A store that can be read but not written (a read-only folder or
        // file system) is the player's: shown as it is, and never written.
        Values values;
        if (read_as_it_is(file_, values).status == Opened::ok) {
            log_.line("prefs: " + name + " can be read but not written (" + opened.reason +
                      "); showing it as it is, read-only: nothing of this run is saved");
            loaded_ = std::move(values);
            known_ = loaded_;
            may_reopen_ = false;
            memory_only_ = true;
            give_up_until_retry();
            return;
        }
    }
    if (opened.status == Opened::unavailable) {
        log_.line("prefs: cannot open " + name + " (" + opened.reason +
                  "); starting on defaults, changes are kept in memory and saving is retried");
        give_up_until_retry();
        return;
    }
    Values carried = salvage(file_, options_.carried_keys);
    const std::string kept =
        carried.empty() ? "" : ", keeping " + std::to_string(carried.size()) + " lifetime values that could still be read";
    if (options_.read_only) {
        log_.line("prefs: " + name + " is damaged (" + opened.reason +
                  "); left in place because the store is read-only; starting on defaults" + kept);
        loaded_ = std::move(carried);
        may_reopen_ = false;
        memory_only_ = true;
        give_up_until_retry();
        return;
    }
    std::filesystem::path moved_to;
    std::string move_error;
    if (!move_aside(file_, moved_to, move_error)) {
        log_.line("prefs: " + name + " is damaged (" + opened.reason + ") and could not be moved aside (" +
                  move_error + "); starting on defaults" + kept + ", changes will not be saved");
        loaded_ = std::move(carried);
        may_reopen_ = false;
        memory_only_ = true;
        give_up_until_retry();
        return;
    }
    OpenResult fresh = open_store(file_, options_, conn_, nullptr);
    if (fresh.status == Opened::ok) {
        contents_known_ = true;
        // The carried values go into the new file at once, so they are kept
        // even if the game never writes them again.
        for (const auto& [key, value] : carried) work_.push_back({key, value});
        std::string error;
        const bool saved = work_.empty() || write_work(error);
        log_.line("prefs: " + name + " was damaged (" + opened.reason + "); moved it aside to " +
                  moved_to.string() + " and started on defaults" + kept +
                  (saved ? "" : " (not saved yet: " + error + "; saving is retried)"));
        loaded_ = std::move(carried);
        known_ = loaded_;
        opened_file();
        if (saved) {
            work_.clear();
        } else {
            give_up_until_retry();  // the carried values stay in work_ for the retry
        }
        return;
    }
    log_.line("prefs: " + name + " was damaged (" + opened.reason + "); moved it aside to " + moved_to.string() +
              ", but a new store could not be made (" + fresh.reason + "); starting on defaults" + kept +
              ", saving is retried");
    // The new file does not exist yet, so nothing can be lost by making it
    // on a retry; the carried values go with the first batch.
    contents_known_ = true;
    for (const auto& [key, value] : carried) work_.push_back({key, value});
    loaded_ = std::move(carried);
    known_ = loaded_;
    give_up_until_retry();
}

void SqliteBackend::set_failing(bool failing) {
    failing_ = failing;
    failing_now_ = failing;
}

namespace {

std::optional<std::pair<std::uint64_t, std::uint64_t>> identity_of(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return std::pair<std::uint64_t, std::uint64_t>{info.st_dev, info.st_ino};
}

}  // namespace

void SqliteBackend::opened_file() {
    if (const auto id = identity_of(file_)) {
        open_file_ = FileId{id->first, id->second};
    } else {
        open_file_.reset();
    }
    if (options_.on_new_file) options_.on_new_file();
}

bool SqliteBackend::still_the_open_file() const {
    if (!open_file_) return true;  // nothing to compare with
    const auto id = identity_of(file_);
    return id && FileId{id->first, id->second} == *open_file_;
}

std::map<std::string, PrefValue, std::less<>> SqliteBackend::load_all() {
    // Read once at start; the front keeps the table from then on.
    return std::exchange(loaded_, {});
}

void SqliteBackend::submit(PrefBatch batch) {
    if (batch.empty()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
    }
    wake_.notify_one();
}

void SqliteBackend::flush() {
    {
        std::unique_lock lock(mutex_);
        const std::uint64_t ticket = ++retry_asked_;
        wake_.notify_one();
        done_.wait(lock, [&] { return retry_served_ >= ticket; });
    }
    report_events();
}

void SqliteBackend::poll() {
    {
        std::lock_guard lock(mutex_);
        const bool idle = retry_asked_ == retry_served_;
        if (failing_ && idle && std::chrono::steady_clock::now() - last_attempt_ >= options_.retry_interval) {
            ++retry_asked_;
            wake_.notify_one();
        }
    }
    report_events();
}

void SqliteBackend::report_events() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(events_);
    }
    for (auto& line : lines) log_.line(std::move(line));
}

void SqliteBackend::writer_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty() || retry_asked_ != retry_served_; });
        if (stop_ && queue_.empty() && retry_asked_ == retry_served_) return;
        std::vector<PrefBatch> batches;
        batches.swap(queue_);
        const std::uint64_t asked = retry_asked_;
        // While failing, new batches are only merged in; the retry waits for
        // poll() or flush(), so a broken disk is not hammered every frame.
        const bool attempt = !failing_ || asked != retry_served_;
        lock.unlock();

        for (const auto& batch : batches)
            for (const auto& write : batch) known_.insert_or_assign(write.key, write.value);
        merge_into(work_, batches);
        bool tried = false;
        bool saved = false;
        std::string error;
        const std::size_t count = work_.size();
        if (attempt && !work_.empty()) {
            tried = true;
            saved = write_work(error);
            if (saved) work_.clear();
        }

        lock.lock();
        if (tried) {
            last_attempt_ = std::chrono::steady_clock::now();
            if (!saved && !failing_) {
                events_.push_back("prefs: cannot save to " + file_.string() + " (" + error +
                                  "); changes are kept in memory and saving is retried");
            } else if (saved && failing_) {
                events_.push_back("prefs: saving to " + file_.string() + " works again; " +
                                  std::to_string(count) + " kept changes saved");
            }
            set_failing(!saved);
        }
        retry_served_ = asked;
        done_.notify_all();
    }
}

// Opens the file at the name again: after a failed open, or after the
// file that was open went (deleted or replaced).
bool SqliteBackend::reopen(std::string& error) {
    if (!may_reopen_) {
        error = "the store file is unusable";
        return false;
    }
    // A file this run never read may have been filled meanwhile (it
    // could not be opened at start): writing into it would mix this
    // run's values with the player's.
    Values found;
    OpenResult opened = open_store(file_, options_, conn_, contents_known_ ? nullptr : &found);
    if (opened.status == Opened::damaged && contents_known_) {
        // What replaced the store is not a sound one: moved aside as at
        // the start, and the game's values go into a new file.
        std::filesystem::path moved_to;
        std::string move_error;
        if (move_aside(file_, moved_to, move_error)) {
            std::lock_guard lock(mutex_);
            events_.push_back("prefs: the file now at " + file_.string() + " is damaged (" + opened.reason +
                              "); moved it aside to " + moved_to.string());
        }
        opened = open_store(file_, options_, conn_, nullptr);
    }
    if (opened.status != Opened::ok) {
        error = opened.reason;
        return false;
    }
    if (!contents_known_ && !found.empty()) {
        conn_.reset();
        may_reopen_ = false;
        memory_only_ = true;
        error = "it now holds values this run never read";
        std::lock_guard lock(mutex_);
        events_.push_back("prefs: " + file_.string() + " can be opened now but holds values this run never read; "
                          "leaving it as it is, changes stay in memory");
        return false;
    }
    contents_known_ = true;
    opened_file();
    return true;
}

// Writes the whole of work_ in one transaction, or nothing of it.
bool SqliteBackend::write_work(std::string& error) {
    if (conn_ && !still_the_open_file()) {
        // The store was deleted or replaced under the game: what the game
        // holds goes whole into the file at the name, so the next start
        // finds everything, not only the keys written since.
        const bool deleted = !present(file_);
        conn_.reset();  // the last writes go to the old file, which is let go
        // SQLite leaves the journals of a file that moved: at the name they
        // would be replayed into the file there now.
        std::error_code ignored;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file_.string() + suffix, ignored);
        work_.clear();
        work_.reserve(known_.size());
        for (const auto& [key, value] : known_) work_.push_back({key, value});
        std::lock_guard lock(mutex_);
        events_.push_back("prefs: " + file_.string() + (deleted ? " was deleted" : " was replaced by another file") +
                          " while the game ran; writing all " + std::to_string(known_.size()) + " values anew");
    }
    if (!conn_ && !reopen(error)) return false;
    sqlite3* db = conn_->db();
    const auto fail = [&](const char* what) {
        error = std::string(what) + ": " + sqlite3_errmsg(db);
        conn_->rollback.run();
        return false;
    };
    if (conn_->begin.run() != SQLITE_OK) return fail("beginning");
    sqlite3_stmt* put = conn_->put.get();
    for (const auto& write : work_) {
        int rc = bind_write(put, write);
        if (rc == SQLITE_OK) rc = sqlite3_step(put);
        if (rc != SQLITE_DONE) {
            error = std::string("writing: ") + sqlite3_errmsg(db);
            sqlite3_reset(put);
            conn_->rollback.run();
            return false;
        }
        sqlite3_reset(put);
    }
    if (conn_->commit.run() != SQLITE_OK) return fail("committing");
    return true;
}

}  // namespace tallowby
