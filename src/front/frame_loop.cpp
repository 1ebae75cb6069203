#include "front/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine.h"
#include "platform/event_system.h"

namespace tallowby::front {

FrameLoop::FrameLoop(Game& game, Painter& painter, Overlay overlay)
    : game_(game), painter_(painter), overlay_(std::move(overlay)) {}

void FrameLoop::resize(const Surface& reported) {
    Surface surface = reported;
    if (surface.pixels_per_dp <= 0) surface.pixels_per_dp = 1;
    // The same surface again (a window reports one change twice) is no news.
    if (told_ && surface == surface_) return;
    told_ = true;
    surface_ = surface;
    const View view = game_.surface_changed(surface_);
    painter_.set_view(view);
    // The same distance on every screen for a finger: in table units it
    // grows as the table shrinks.
    if (view.scale > 0)
        game_.engine().events().drag_threshold = kDragThresholdDp * surface_.pixels_per_dp / view.scale;
    must_draw_ = true;
    woken_ = true;
    // Before the first frame, the pictures the game already knows are named
    // now, ahead of the first step that makes its scene.
    if (frames_drawn_ == 0)
        for (const Game::EarlyPicture& p : game_.early_pictures()) painter_.name_picture(p.name, p.layout_size);
}

FrameLoop::Outcome FrameLoop::frame(double elapsed, bool may_draw, const std::function<bool()>& enough) {
    Engine& engine = game_.engine();
    double dt = 0;
    if (!engine.mid_frame()) {
        dt = std::clamp(elapsed, 0.0, pacer_.at_rest() && !woken_ ? kLongestRestStep : kLongestStep);
        woken_ = false;
        // Keys act at the frame boundary, as a tap would, and their writes go
        // to the store with this frame's.
        game_.before_step();
    }
    if (!engine.step_part(dt, enough)) return Outcome{.finished = false};
    build_draw_list(engine, list_);
    if (overlay_) overlay_(list_, dt);
    painter_.advance_effects(list_, dt);
    // An unchanged table is not drawn again: the last frame stays on screen.
    Outcome out;
    const bool changed = must_draw_ || painter_.effects_running() || list_ != shown_;
    out.drawn = changed && may_draw;
    if (out.drawn) {
        painter_.draw(list_, must_draw_);
        std::swap(list_, shown_);
        must_draw_ = painter_.refine_pending();
        ++frames_drawn_;
    } else if (!may_draw && frames_drawn_ == 0) {
        // A start stepped before its first frame: a backend that draws the
        // pictures itself may begin on the table's meanwhile.
        painter_.name_pictures(list_);
    }
    // A component turning a node in its update changes the table two frames
    // running, which counts as movement.
    pacer_.after_frame(engine, changed, painter_.effects_running());
    if (!pacer_.at_rest() || must_draw_) return out;
    const double until = FramePacer::until_next_timed_wake(engine);
    out.wait = std::isfinite(until) ? until : kUntilInput;
    return out;
}

void FrameLoop::measure_ahead() {
    if (frames_drawn_ == 0) painter_.measure_texts(list_);
}

void FrameLoop::draw_still(int effect_steps) {
    build_draw_list(game_.engine(), list_);
    painter_.advance_effects(list_, 0);
    for (int i = 0; painter_.effects_running() && i < effect_steps; ++i) painter_.advance_effects(list_, 1.0 / 60.0);
    painter_.draw(list_, true);
    // Pictures stretched from another size are made at their own now.
    if (painter_.refine_pending()) painter_.draw(list_, true);
    std::swap(list_, shown_);
    ++frames_drawn_;
}

}  // namespace tallowby::front
