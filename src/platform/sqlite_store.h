#pragma once
// The preference store's SQLite backend.
//
// One table of (key, kind, value). The main thread only opens, checks and
// loads the file; after that a writer thread owns the connection and makes
// each submitted batch durable as one transaction (WAL, synchronous=FULL),
// so a frame's writes survive a crash or power loss together or not at all.
//
// A damaged file (one that fails SQLite's full integrity check, or is too
// short to be a database at all) is moved aside and the game starts on
// defaults, keeping the values of the keys named in Options::carried_keys
// that can still be read from it. A file that cannot be written keeps the
// unsaved writes and retries them, merged with later ones, until it can;
// failures are reported on the main thread from poll() and flush(), one
// line per streak of failures.
//
// The backend never writes into a file whose contents it has not read: a
// file that another program holds locked at start (past Options::lock_wait)
// leaves the game playing in memory for the whole run, and so does a file
// that could not be opened at start and holds values by the time a retry
// reaches it. A file that can be read but not written at start (a read-only
// folder) is read as it is and never written that run.
//
// The backend knows its file by identity (device and inode), not by name:
// a store deleted or replaced under the running game is noticed at the next
// write, and the whole of what the game holds is written anew at the name.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "platform/prefs.h"

namespace tallowby {

class SqliteBackend : public PrefBackend {
public:
    struct Options {
        // Open the file read-only: how tests make a store that refuses every
        // write, since they run as root and file modes do not stop root.
        bool read_only = false;
        // Cap the file at this many pages (0: no cap), to simulate a full disk.
        std::int64_t max_page_count = 0;
        // Least time between retries of a failed batch asked for by poll().
        std::chrono::milliseconds retry_interval{1000};
        // How long to wait for a lock another program holds on the file.
        std::chrono::milliseconds lock_wait{3000};
        // Keys whose readable values are carried over from a damaged file
        // into the new store (the player's lifetime figures and settings).
        std::vector<std::string> carried_keys;
        // Called whenever the backend has opened a file at its name that it
        // did not have open before (a new store, one made after a damaged
        // file was moved aside, or after the store was deleted or replaced),
        // on whichever thread opened it: how the store's lock follows the
        // file.
        std::function<void()> on_new_file;
    };

    SqliteBackend(std::filesystem::path file, Log& log);
    SqliteBackend(std::filesystem::path file, Log& log, Options options);
    ~SqliteBackend() override;

    SqliteBackend(const SqliteBackend&) = delete;
    SqliteBackend& operator=(const SqliteBackend&) = delete;

    std::map<std::string, PrefValue, std::less<>> load_all() override;
    void submit(PrefBatch batch) override;
    void flush() override;
    void poll() override;

    // True once the backend has given up on its file for the run: every
    // change stays in memory. Safe to ask from any thread.
    bool memory_only() const { return memory_only_.load(); }
    // False while the game's changes are not being kept: the run is in
    // memory only, or the last attempt to write failed and is retried.
    bool keeping() const override { return !memory_only_.load() && !failing_now_.load(); }

    // The SQLite handle and its statements; opaque outside the .cpp file.
    class Connection;

private:
    void open_at_start();
    void writer_loop();
    bool write_work(std::string& error);
    bool reopen(std::string& error);
    // Notes the identity of the file now at the name, and tells the owner.
    void opened_file();
    // Whether the file at the name is still the one that is open.
    bool still_the_open_file() const;
    void set_failing(bool failing);
    void report_events();

    const std::filesystem::path file_;
    Log& log_;
    const Options options_;
    std::map<std::string, PrefValue, std::less<>> loaded_;
    // Everything the game holds (owned by the writer thread once it runs),
    // for writing the store anew when its file went.
    std::map<std::string, PrefValue, std::less<>> known_;
    struct FileId {
        std::uint64_t device = 0, inode = 0;
        bool operator==(const FileId&) const = default;
    };
    std::optional<FileId> open_file_;

    // Owned by the writer thread once it runs.
    std::unique_ptr<Connection> conn_;
    bool may_reopen_ = true;  // false once the file is known to be unusable
    bool contents_known_ = false;  // the file's values were read (or it was new)
    std::atomic<bool> memory_only_{false};
    PrefBatch work_;          // merged batches not yet durable

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<PrefBatch> queue_;
    std::uint64_t retry_asked_ = 0;   // bumped by flush() and poll()
    std::uint64_t retry_served_ = 0;  // last request the writer has acted on
    bool failing_ = false;
    std::atomic<bool> failing_now_{false};  // failing_, for keeping()
    std::chrono::steady_clock::time_point last_attempt_{};
    std::vector<std::string> events_;  // log lines waiting for the main thread
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace tallowby
