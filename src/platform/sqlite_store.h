#pragma once
// The preference store's SQLite backend.
//
// One table of (key, kind, value). The main thread only opens, checks and
// loads the file; after that a writer thread owns the connection and makes
// each submitted batch durable as one transaction (WAL, synchronous=FULL),
// so a frame's writes survive a crash or power loss together or not at all.
//
// A damaged file is moved aside and the game starts on defaults. A file that
// cannot be written keeps the unsaved writes and retries them, merged with
// later ones, until it can; failures are reported on the main thread from
// poll() and flush(), one line per streak of failures.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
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

    // The SQLite handle and its statements; opaque outside the .cpp file.
    class Connection;

private:
    void open_at_start();
    void writer_loop();
    bool write_work(std::string& error);
    void report_events();

    const std::filesystem::path file_;
    Log& log_;
    const Options options_;
    std::map<std::string, PrefValue, std::less<>> loaded_;

    // Owned by the writer thread once it runs.
    std::unique_ptr<Connection> conn_;
    bool may_reopen_ = true;  // false once the file is known to be unusable
    PrefBatch work_;          // merged batches not yet durable

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<PrefBatch> queue_;
    std::uint64_t retry_asked_ = 0;   // bumped by flush() and poll()
    std::uint64_t retry_served_ = 0;  // last request the writer has acted on
    bool failing_ = false;
    std::chrono::steady_clock::time_point last_attempt_{};
    std::vector<std::string> events_;  // log lines waiting for the main thread
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace tallowby
