#pragma once
// Timed sequences: C++20 coroutines that wait a number of seconds or one frame
// and resume at frame boundaries, or wait for an animation or another
// sequence and resume the moment it ends.
//
//   Sequence GameManager::timer() {
//       while (!isFinished) { tick(); co_await wait_seconds(1); }
//   }
//   start_sequence(timer(), "timer", Runs::endlessly);   // from a component
//
//   Sequence Draggable::land() {
//       co_await tweens.move_local(node(), to, 0.2);  // resumed in the frame's
//       into_destination();                            // completion step
//   }
//
// Waiting for an animation (see platform/tween.h) resumes the sequence from
// the animation's completion step, in the frame and step it ends in, right
// after the completion step the animation carries; `co_await` gives true
// there, and false when the animation was killed instead (its node
// destroyed): then the sequence resumes at the next frame boundary, never
// inside the kill. Waiting for another sequence, `co_await child()`, takes
// the child into this sequence's frame (it dies with it) and resumes this one
// in the step in which the child ends.
//
// A sequence starts eagerly: its first step runs inside the call that creates
// it, up to its first wait. The hosting component keeps the Sequence object;
// destroying it (with the component) destroys the coroutine frame, so a
// sequence never outlives the component whose fields it touches. A finished
// sequence's frame, and with it the copies of its parameters, lives on until
// that object lets go of it: what must end with the sequence's last step
// (a hold on the table) belongs in a local.

#include "platform/coroutine.h"
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace tallowby {

class Scheduler;
struct WakeLink;

struct WaitRequest {
    // `woken`: waiting for something outside the scheduler (an animation, a
    // child sequence) that resumes it through a Waker.
    enum class Kind { none, frame, seconds, woken } kind = Kind::none;
    double seconds = 0;
};

// How long a sequence is meant to run; tools that wait for the table to come
// to rest ignore the endless ones (the clock, the fireworks).
enum class Runs { to_an_end, endlessly };

// Resumes a waiting sequence from outside the scheduler. Whoever holds one
// may outlive the sequence: once the sequence is gone the Waker does nothing.
class Waker {
public:
    Waker() = default;
    explicit Waker(std::weak_ptr<WakeLink> link) : link_(std::move(link)) {}
    // `completed`: what the sequence waited for ended as it should, and the
    // sequence resumes now. Otherwise it was cut short, and the sequence
    // resumes at the next frame boundary.
    void wake(bool completed) const;

private:
    std::weak_ptr<WakeLink> link_;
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
        // What the sequence is for ("timer", "deal", ...), for the log and
        // the driver's dumps, and whether it is meant to end.
        const char* tag = "";
        Runs runs = Runs::to_an_end;
        // For waits on something outside the scheduler: what resumes it, how
        // the wait ended, and a wake that came before a scheduler took it.
        std::shared_ptr<WakeLink> link;
        bool woke_completed = true;
        bool woken_early = false;
        // A child awaited before its parent had a scheduler; the scheduler
        // takes it with the parent.
        coro::coroutine_handle<promise_type> pending_child;
        // The parent waiting for this sequence to end.
        Waker continuation;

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

    bool done() const { return !handle_ || handle_.promise().done; }
    Handle handle() const { return handle_; }

    // Destroys the coroutine frame (and with it the sequence's locals).
    void reset();

    // A Waker for the sequence behind `handle`.
    static Waker waker(Handle handle);

    // `co_await child()` inside another sequence.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle handle_;
};

struct Sequence::Awaiter {
    Sequence child;
    bool await_ready() const noexcept { return child.done(); }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}
};
inline Sequence::Awaiter Sequence::operator co_await() && { return Awaiter{std::move(*this)}; }

struct WakeLink {
    Sequence::Handle handle;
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
    // The same for a child sequence another one awaits (and its own pending
    // child), at the latest pass's frame and time.
    void add_handle(Sequence::Handle handle);
    // Called by a sequence's destruction.
    void remove(Sequence::Handle handle);
    // Resume every sequence whose wait is over at this frame and time.
    void resume_due(double now, std::uint64_t frame);
    // A Waker's call: resume a sequence waiting for something outside now
    // (`completed`), or at the next frame boundary.
    void wake(Sequence::Handle handle, bool completed);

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
        bool woken = false;  // resumed only by a Waker
    };
    void arm(Entry& entry);
    Entry* find(Sequence::Handle handle);
    // Resumes one sequence and books what it waits for next.
    void run(Sequence::Handle handle);
    void drop_ended();

    std::vector<Entry> entries_;
    // The frame and time of the latest pass (or addition): waits armed by a
    // Waker's resume count from there.
    double now_ = 0;
    std::uint64_t frame_ = 0;
    // Nested resumes (a child's end resuming its parent): entries are only
    // erased when the outermost one is over.
    int depth_ = 0;
};

}  // namespace tallowby
