/*
 * Counts quiet frames after each frame and restarts the count on movement, so that front ends know
 * when they may sleep.
 */
#include "platform/frame_pacing.h"

#include <algorithm>

#include "platform/engine.h"

namespace tallowby {

void FramePacer::after_frame(Engine& engine, bool changed, bool effects_running) {
    const bool frame_steps = engine.scheduler().waiting_except([](Sequence::Handle h) {
        return h.promise().wait.kind != WaitRequest::Kind::frame;
    }) > 0;
    const bool moving = engine.tweens().playing() > 0 || engine.has_pending_work() || frame_steps ||
                        engine.events().gesture_active() || effects_running || (changed && changed_before_);
    // Stored only after the test above, which needs the previous frame's value.
    changed_before_ = changed;
    // The cap keeps a long rest from overflowing the counter.
    quiet_frames_ = moving ? 0 : std::min(quiet_frames_ + 1, kQuietFramesBeforeRest);
}

double FramePacer::until_next_timed_wake(Engine& engine) {
    return std::max(0.0, engine.scheduler().next_timed_wake() - engine.time());
}

}  // namespace tallowby
