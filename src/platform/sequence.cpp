#include "platform/sequence.h"

#include <algorithm>
#include <limits>

namespace tallowby {

namespace {
// Frame times are sums of float frame lengths; a wait of exactly 1 s must end
// on the 60th frame of 1/60 s and not one frame late.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Sequence::reset() {
    if (!handle_) return;
    auto& promise = handle_.promise();
    if (auto* scheduler = promise.scheduler) scheduler->remove(handle_);
    // A running sequence cannot free its own frame; the scheduler does that
    // when the sequence next suspends.
    if (promise.running)
        promise.orphaned = true;
    else
        handle_.destroy();
    handle_ = {};
}

Waker Sequence::waker(Handle handle) {
    auto& promise = handle.promise();
    if (!promise.link) promise.link = std::make_shared<WakeLink>(WakeLink{handle});
    return Waker(promise.link);
}

void Sequence::Awaiter::await_suspend(Handle parent) {
    auto& promise = parent.promise();
    promise.wait = {WaitRequest::Kind::woken, 0};
    child.handle().promise().continuation = waker(parent);
    if (promise.scheduler) {
        promise.scheduler->add_handle(child.handle());
    } else {
        promise.pending_child = child.handle();
    }
}

void Waker::wake(bool completed) const {
    const auto link = link_.lock();
    if (!link) return;
    auto& promise = link->handle.promise();
    promise.woke_completed = completed;
    if (promise.scheduler)
        promise.scheduler->wake(link->handle, completed);
    else
        promise.woken_early = true;
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.promise().scheduler = nullptr;
}

void Scheduler::arm(Entry& entry) {
    auto& promise = entry.handle.promise();
    const WaitRequest wait = promise.wait;
    entry.since_frame = frame_;
    entry.woken = wait.kind == WaitRequest::Kind::woken && !promise.woken_early;
    promise.woken_early = false;
    entry.frame_wait = wait.kind != WaitRequest::Kind::seconds;
    entry.wake_time = now_ + wait.seconds;
}

Scheduler::Entry* Scheduler::find(Sequence::Handle handle) {
    for (auto& e : entries_)
        if (e.handle == handle) return &e;
    return nullptr;
}

void Scheduler::add(Sequence& sequence, double now, std::uint64_t frame) {
    if (sequence.done()) return;
    now_ = now;
    frame_ = frame;
    add_handle(sequence.handle());
}

void Scheduler::add_handle(Sequence::Handle handle) {
    auto& promise = handle.promise();
    if (promise.done || promise.scheduler == this) return;
    promise.scheduler = this;
    Entry entry{handle};
    arm(entry);
    entries_.push_back(entry);
    if (auto child = std::exchange(promise.pending_child, {})) add_handle(child);
}

void Scheduler::remove(Sequence::Handle handle) {
    for (auto& e : entries_)
        if (e.handle == handle) e.handle = {};
    handle.promise().scheduler = nullptr;
    if (depth_ == 0) drop_ended();
}

void Scheduler::drop_ended() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

void Scheduler::run(Sequence::Handle handle) {
    ++depth_;
    auto& promise = handle.promise();
    promise.running = true;
    handle.resume();
    promise.running = false;
    if (promise.orphaned) {  // it ended its own host while it ran
        handle.destroy();
    } else if (promise.done) {
        promise.scheduler = nullptr;
        if (Entry* e = find(handle)) e->handle = {};
        // The parent's resume may destroy this sequence: nothing of it is
        // touched after the wake.
        const Waker parent = std::move(promise.continuation);
        parent.wake(true);
    } else if (Entry* e = find(handle)) {
        arm(*e);
    }
    if (--depth_ == 0) drop_ended();
}

void Scheduler::wake(Sequence::Handle handle, bool completed) {
    Entry* e = find(handle);
    if (!e || !e->woken) return;
    if (completed) {
        run(handle);
        return;
    }
    // Cut short (an animation killed with its node, perhaps inside the
    // node's destruction): resume at the next pass, not inside the kill.
    e->woken = false;
    e->frame_wait = true;
    e->since_frame = frame_;
}

void Scheduler::resume_due(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
    ++depth_;
    // Sequences started during this pass are appended and wait for a later frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        if (!e.handle || e.woken || e.since_frame >= frame) continue;
        if (!e.frame_wait && now + kTimeSlack < e.wake_time) continue;
        run(e.handle);
    }
    if (--depth_ == 0) drop_ended();
}

double Scheduler::next_timed_wake() const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_)
        if (e.handle && !e.woken && !e.frame_wait) earliest = std::min(earliest, e.wake_time);
    return earliest;
}

std::size_t Scheduler::waiting() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle; }));
}

}  // namespace tallowby
