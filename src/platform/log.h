#pragma once
// The diagnostic log: plain lines, kept in order. Backends decide where the
// lines go (a file in the user's data folder for the window, a list for
// tests and the driver). Safe to call from any thread, because the store's
// writer thread reports its failures here.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tallowby {

class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    void line(std::string text) {
        std::lock_guard lock(mutex_);
        if (sink_) sink_(text);
        lines_.push_back(std::move(text));
        // Past the limit the oldest go, a batch at a time so that a long
        // run does not shift the whole list on every line.
        if (lines_.size() > kept_limit_ + kept_limit_ / 4 + 1)
            lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kept_limit_));
    }

    // Lines written since the last call, oldest first (at most the kept
    // limit's newest ones, plus up to a quarter more).
    std::vector<std::string> take_lines() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

    // Also send every line to `sink` as it is written (a file, stderr).
    void set_sink(Sink sink) {
        std::lock_guard lock(mutex_);
        sink_ = std::move(sink);
    }

    // How many lines are kept for take_lines. The driver takes them at every
    // dump; the window never does, so it keeps only a few and its memory
    // stays bounded over a run of any length.
    void set_kept_limit(std::size_t limit) {
        std::lock_guard lock(mutex_);
        kept_limit_ = limit;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::size_t kept_limit_ = static_cast<std::size_t>(-1) / 2;
    Sink sink_;
};

}  // namespace tallowby
