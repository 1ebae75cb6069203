#pragma once
// The diagnostic log: plain lines, kept in order. Backends decide where the
// lines go (standard error for the window, a list for tests and the driver).
// Safe to call from any thread, because the store's writer thread reports
// its failures here.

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
    }

    // Lines written since the last call, oldest first.
    std::vector<std::string> take_lines() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

    // Also send every line to `sink` as it is written (for example to stderr).
    void set_sink(Sink sink) {
        std::lock_guard lock(mutex_);
        sink_ = std::move(sink);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    Sink sink_;
};

}  // namespace tallowby
