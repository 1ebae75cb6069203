#pragma once
// The preference store: int, float and text values by key.
//
// Reads and writes go to an in-memory table, so a write is visible to the next
// read at once. The engine calls commit_frame() once per frame; all the writes
// of that frame are then handed, as one batch, to the backend, which makes
// them durable together (SQLite: one transaction on a writer thread, so the
// main thread never waits on the disk). close() waits until every batch
// handed over is durable.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tallowby {

class Log;

using PrefValue = std::variant<std::int32_t, float, std::string>;

struct PrefWrite {
    std::string key;
    PrefValue value;
};

// One frame's writes, in write order; a later write of a key wins.
using PrefBatch = std::vector<PrefWrite>;

// Where the store's values live between runs.
class PrefBackend {
public:
    virtual ~PrefBackend() = default;
    // Every stored value, read once when the store opens.
    virtual std::map<std::string, PrefValue, std::less<>> load_all() = 0;
    // Make the batch durable as a whole, later; must not block on the disk.
    virtual void submit(PrefBatch batch) = 0;
    // Wait until every submitted batch is durable (or has finally failed).
    virtual void flush() = 0;
    // Called once per frame on the main thread: a chance to report failures
    // and retry batches that could not be written.
    virtual void poll() {}
    // False while what the game writes is not being kept (the store cannot
    // be written, or a write failed and waits for its retry): the player is
    // told so. Asked on the main thread, once a frame.
    virtual bool keeping() const { return true; }
};

class PreferenceStore {
public:
    // An in-memory store that keeps nothing across runs (tests).
    PreferenceStore();
    explicit PreferenceStore(std::unique_ptr<PrefBackend> backend);
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key written with another type reads as the default.
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const;
    float get_float(std::string_view key, float fallback) const;
    std::string get_text(std::string_view key, std::string_view fallback) const;

    void set_int(std::string_view key, std::int32_t value);
    void set_float(std::string_view key, float value);
    void set_text(std::string_view key, std::string_view value);

    // Hand this frame's writes to the backend as one batch.
    void commit_frame();
    // Forget this frame's writes without committing them (a crash).
    void drop_frame();
    // Commit the frame and wait until everything is durable.
    void close();

    // Every key and value in key order, for the driver's dump.
    std::map<std::string, PrefValue, std::less<>> all() const { return {values_.begin(), values_.end()}; }
    std::size_t pending_writes() const { return pending_.size(); }
    // Whether the backend keeps what is written (an in-memory store does,
    // for as long as it is meant to live).
    bool keeping() const { return !backend_ || backend_->keeping(); }

private:
    void write(std::string_view key, PrefValue value);

    std::unique_ptr<PrefBackend> backend_;
    // Hashed, because a save writes a few hundred keys on the main thread.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values_;
    PrefBatch pending_;
};

}  // namespace tallowby
