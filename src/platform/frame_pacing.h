#pragma once
// When a front end runs its next frame. While anything moves (animations,
// sequences stepping frame by frame, a finger down, new components, input
// not yet delivered, the front end's own effects, or a table that changed
// two frames running) every display frame is run; after a short quiet
// spell the table is at rest and a front end may sleep until input comes
// or a timed wait ends. One lone change, the clock's label turning, is not
// movement.

#include <limits>

namespace tallowby {

class Engine;

class FramePacer {
public:
    static constexpr int kQuietFramesBeforeRest = 30;

    // After each frame: whether it drew a changed table, whether the front
    // end's effects still run.
    void after_frame(Engine& engine, bool changed, bool effects_running);
    bool at_rest() const { return quiet_frames_ >= kQuietFramesBeforeRest; }

    // Seconds of game time until the earliest timed wait ends; infinity when
    // no sequence waits for time.
    static double until_next_timed_wake(Engine& engine);

private:
    int quiet_frames_ = 0;
    bool changed_before_ = false;
};

}  // namespace tallowby
