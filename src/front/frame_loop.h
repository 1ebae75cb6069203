#pragma once
// The frame of every front end, written once: input that acts at the frame
// boundary, the engine's step, the draw list, the front end's own overlay,
// the effects, the comparison with what is on screen, the drawing, and the
// pacing (platform/frame_pacing). The front end owns its event loop and its
// clock: it feeds input to the engine, reports its surface with resize(),
// calls frame() when a frame is due and waits as the answer says.

#include <functional>
#include <limits>

#include "front/game.h"
#include "front/painter.h"
#include "front/surface.h"
#include "platform/draw_list.h"
#include "platform/frame_pacing.h"

namespace tallowby::front {

class FrameLoop {
public:
    // A finger or a mouse moving this many points becomes a drag.
    static constexpr float kDragThresholdDp = 10;
    // A stalled frame does not make animations jump.
    static constexpr double kLongestStep = 0.1;
    // At rest nothing animates, so a frame may cover the whole sleep: the
    // clock's one-second wait ends when its second has passed.
    static constexpr double kLongestRestStep = 5.0;
    static constexpr double kUntilInput = std::numeric_limits<double>::infinity();

    // Draws onto the overlay: what the front end adds over the table, with
    // the frame's time (the window's notice of a store it cannot write).
    using Overlay = std::function<void(DrawList& list, double dt)>;

    FrameLoop(Game& game, Painter& painter, Overlay overlay = {});

    // The front end's surface, whenever it may have changed (the first one
    // included): a new size or density reaches the game through its one
    // call, and the next frame is drawn whole. The same surface again does
    // nothing.
    void resize(const Surface& surface);
    const Surface& surface() const { return surface_; }
    // Where the table lies on the surface: pointer positions in surface
    // pixels go through view().to_table.
    const View& view() const { return painter_.view(); }

    // Input came (a pointer, a key, focus): the next frame is due at once
    // and covers only a short step, however long the rest was.
    void wake() { woken_ = true; }
    bool woken() const { return woken_; }
    // The surface must be drawn again though the table did not change (the
    // window was uncovered).
    void redraw() { must_draw_ = true; }

    struct Outcome {
        bool drawn = false;  // a frame was drawn (and shown)
        // Seconds the front end may wait before the next frame: 0 for the
        // next display frame; at rest, until the earliest timed wait of the
        // game ends, or kUntilInput.
        double wait = 0;
        // False when `enough` stopped the game's step part way: nothing was
        // drawn, and the next call goes on with the same frame.
        bool finished = true;
    };
    // Runs one frame covering `elapsed` seconds since the last one. With
    // `may_draw` false (the front end's drawing is still busy with the last
    // frame) the game steps and nothing is drawn; the next frame that may
    // draw draws what changed since the last one drawn. With `enough` the
    // step may stop after any scene build, awake or start once it says so
    // (Engine::step_part); the next call finishes that frame, its `elapsed`
    // unused.
    Outcome frame(double elapsed, bool may_draw = true, const std::function<bool()>& enough = {});

    // Draws the table as it stands, without a step: the effects run on
    // `effect_steps` frames of 1/60 s first while they move, and a picture
    // stretched from another size is made at its own. For a still picture
    // of the table (the screenshot).
    void draw_still(int effect_steps);

    bool at_rest() const { return pacer_.at_rest(); }
    int frames_drawn() const { return frames_drawn_; }
    // Before the first frame is drawn: measures the texts of the table as
    // the last frame stepped left it (Painter::measure_texts), so that the
    // first frame, drawing everything, measures only what changed since.
    void measure_ahead();

private:
    Game& game_;
    Painter& painter_;
    Overlay overlay_;
    Surface surface_;
    bool told_ = false;  // the game has been told of a surface
    FramePacer pacer_;
    DrawList list_, shown_;
    bool must_draw_ = true;
    bool woken_ = true;
    int frames_drawn_ = 0;
};

}  // namespace tallowby::front
