#pragma once
// Timed sequences: C++20 coroutines that wait a number of seconds or one frame
// and resume at frame boundaries.
//
//   Sequence GameManager::timer() {
//       while (!isFinished) { tick(); co_await wait_seconds(1); }
//   }
//   start_sequence(timer());     // from a component
//
// A sequence starts eagerly: its first step runs inside the call that creates
// it, up to its first wait. The hosting component keeps the Sequence object;
// destroying it (with the component) destroys the coroutine frame, so a
// sequence never outlives the component whose fields it touches.

#include "platform/coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace tallowby {

class Scheduler;

struct WaitRequest {
    enum class Kind { none, frame, seconds } kind = Kind::none;
    double seconds = 0;
};

class Sequence {
public:
    struct promise_type {
        WaitRequest wait;
        Scheduler* scheduler = nullptr;
        bool done = false;
        // Resumed by the scheduler right now, and let go of by its owner
        // meanwhile (it ended its own host): freed once it suspends.
        bool running = false;
        bool orphaned = false;
        // What the sequence is for ("timer", "deal", ...), so tools can tell
        // the endless loops from work still under way.
        const char* tag = "";

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() noexcept {}
        // Sequences are game steps; an exception escaping one is a bug.
        [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.promise().done; }
    Handle handle() const { return handle_; }

    // Destroys the coroutine frame (and with it the sequence's locals).
    void reset();

private:
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = {WaitRequest::Kind::seconds, seconds};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = {WaitRequest::Kind::frame, 0};
    }
    void await_resume() const noexcept {}
};

// Resume after `seconds` of game time, at the first frame boundary when that
// much time has passed (never in the frame that started the wait).
inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }
// Resume at the next frame.
inline NextFrame next_frame() { return {}; }

// Resumes waiting sequences, in the order they were started.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Takes note of a sequence that is waiting; a finished one is ignored.
    void add(Sequence& sequence, double now, std::uint64_t frame);
    // Called by a sequence's destruction.
    void remove(Sequence::Handle handle);
    // Resume every sequence whose wait is over at this frame and time.
    void resume_due(double now, std::uint64_t frame);

    std::size_t waiting() const;
    // The game time at which the earliest wait for a number of seconds ends,
    // or infinity when no sequence waits for time (a front end at rest
    // sleeps until then).
    double next_timed_wake() const;
    // Sequences waiting for something other than those `ignored` says to ignore.
    template <class Pred>
    std::size_t waiting_except(Pred ignored) const {
        std::size_t n = 0;
        for (const auto& e : entries_)
            if (e.handle && !ignored(e.handle)) ++n;
        return n;
    }

private:
    struct Entry {
        Sequence::Handle handle;
        std::uint64_t since_frame = 0;
        double wake_time = 0;
        bool frame_wait = false;
    };
    void arm(Entry& entry, double now, std::uint64_t frame);

    std::vector<Entry> entries_;
    bool resuming_ = false;
};

}  // namespace tallowby
