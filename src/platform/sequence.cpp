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

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.promise().scheduler = nullptr;
}

void Scheduler::arm(Entry& entry, double now, std::uint64_t frame) {
    const WaitRequest wait = entry.handle.promise().wait;
    entry.since_frame = frame;
    entry.frame_wait = wait.kind != WaitRequest::Kind::seconds;
    entry.wake_time = now + wait.seconds;
}

void Scheduler::add(Sequence& sequence, double now, std::uint64_t frame) {
    if (sequence.done()) return;
    auto handle = sequence.handle();
    if (handle.promise().scheduler == this) return;
    handle.promise().scheduler = this;
    Entry entry{handle};
    arm(entry, now, frame);
    entries_.push_back(entry);
}

void Scheduler::remove(Sequence::Handle handle) {
    for (auto& e : entries_)
        if (e.handle == handle) e.handle = {};
    handle.promise().scheduler = nullptr;
    if (!resuming_) std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

void Scheduler::resume_due(double now, std::uint64_t frame) {
    resuming_ = true;
    // Sequences started during this pass are appended and wait for a later frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.since_frame >= frame) continue;
        if (!e.frame_wait && now + kTimeSlack < e.wake_time) continue;
        auto handle = e.handle;
        handle.promise().running = true;
        handle.resume();
        handle.promise().running = false;
        if (handle.promise().orphaned) {  // it ended its own host while it ran
            handle.destroy();
            continue;
        }
        // The vector may have grown during the resume; find the entry again.
        Entry& again = entries_[i];
        if (!again.handle) continue;  // destroyed while it ran
        if (handle.promise().done) {
            handle.promise().scheduler = nullptr;
            again.handle = {};
        } else {
            arm(again, now, frame);
        }
    }
    resuming_ = false;
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

double Scheduler::next_timed_wake() const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_)
        if (e.handle && !e.frame_wait) earliest = std::min(earliest, e.wake_time);
    return earliest;
}

std::size_t Scheduler::waiting() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle; }));
}

}  // namespace tallowby
