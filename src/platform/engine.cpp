/*
 * Drives one frame of the game as a small state machine and owns the scene tree that the frame
 * works on. step_part moves phase_ from idle through starting, loading, building and waking; when
 * a stage returns false, the indices it leaves behind let the next call resume at the same place.
 * Nodes and components report their creation and destruction back here, so the engine's raw
 * pointer lists, the tweens and the event system stay in step with the tree. Destroyed components
 * leave null slots that cleanup removes only where no loop holds an index into components_.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/graphic.h"
#include "platform/prefs.h"

namespace tallowby {

Engine::Engine(Services services, Vec2 canvas_size)
    : services_(services),
      random_(0),
      id_source_(0x1D5),
      kept_root_(std::make_unique<Node>(*this, "kept")),
      canvas_size_(canvas_size),
      surface_{static_cast<int>(canvas_size.x), static_cast<int>(canvas_size.y), 1} {
    // Like a device's generator, ours starts each run from the clock, so the
    // first random choice of a run is not the same every time. On the fake
    // clock this is fixed, which keeps tests and scripts repeatable.
    if (services_.clock) {
        // The multiplication spreads the small tick count over the 64 bits before it is mixed with
        // the wall time; unsigned arithmetic makes the overflow wrap.
        const auto seed = static_cast<std::uint64_t>(services_.clock->now().micros) ^
                          (static_cast<std::uint64_t>(services_.clock->tick_ms()) * 0x9E3779B97F4A7C15ull);
        random_.set_seed(static_cast<std::int64_t>(seed));
        // A different seed from random_'s, so identifiers do not follow the same sequence as the
        // game's own choices.
        id_source_.set_seed(static_cast<std::int64_t>(seed ^ 0x1D5));
    }
    // No scene exists yet, so for now only the kept root can be hit.
    refresh_event_roots();
}

Engine::~Engine() {
    // The trees go while the rest of the engine is still whole: components_ and the other lists
    // are declared after the roots, so by default they would be destroyed first, and
    // component_destroyed would then write to dead vectors.
    scene_root_.reset();
    kept_root_.reset();
}

// One builder is a list of one stage, so loading has a single path. Registering a name again
// replaces its earlier stages.
void Engine::register_scene(const std::string& name, SceneBuilder builder) { builders_[name] = {std::move(builder)}; }

void Engine::register_scene(const std::string& name, std::vector<SceneBuilder> stages) {
    builders_[name] = std::move(stages);
}

// Only notes the name, so the last request before the loading phase wins. A request made while a
// scene is being built or woken waits for the next frame.
void Engine::load_scene(const std::string& name) { pending_scene_ = name; }

// Moving the node out from under scene_root_ is what saves it: a load destroys whatever still
// hangs there.
void Engine::keep_across_loads(Node& node) { node.set_parent(*kept_root_, true); }

void Engine::resize(Surface surface, Vec2 canvas_size) {
    surface_ = surface;
    canvas_size_ = canvas_size;
    if (scene_root_) {
        scene_root_->set_size(canvas_size_);
        // The root sits at the canvas centre: a 1000 by 600 canvas puts it at (500, 300).
        scene_root_->set_local_position({canvas_size_.x / 2, canvas_size_.y / 2, 0});
    }
}

namespace {

// A node, then its subtree, children in order (a plain recursion: this runs
// over every node every frame).
void walk_from(Node& n, const std::function<void(Node&)>& visit) {
    visit(n);
    // The child count is read again on each turn, so children that the visitor appends are walked
    // too.
    for (std::size_t i = 0; i < n.child_count(); ++i) walk_from(*n.child(i), visit);
}

}  // namespace

void Engine::walk(const std::function<void(Node&)>& visit) const {
    if (scene_root_) walk_from(*scene_root_, visit);
    walk_from(*kept_root_, visit);
}

// The event system holds raw pointers to the roots, so this must run again whenever scene_root_ is
// replaced.
void Engine::refresh_event_roots() { events_.set_roots({scene_root_.get(), kept_root_.get()}); }

// --- components -------------------------------------------------------------------

void Engine::component_created(Component& c) {
    c.order_ = next_order_++;
    components_.push_back(&c);
    // During a build stage the awake is put off until the last stage is done; at other times it
    // runs at once, inside the creation.
    if (building_) {
        awaiting_awake_.push_back(&c);
    } else {
        c.awoken_ = true;
        c.awake();
    }
}

void Engine::component_destroyed(Component& c) {
    if (auto* picture = dynamic_cast<Picture*>(&c)) tweens_.kill_picture(*picture);
    // Slots are nulled, not erased, because a component can be destroyed from within a loop over
    // these lists, and next_start_ and next_awake_ must keep pointing at the same places.
    std::replace(components_.begin(), components_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(awaiting_awake_.begin(), awaiting_awake_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(waking_.begin(), waking_.end(), &c, static_cast<Component*>(nullptr));
    if (starting_ == &c) starting_ = nullptr;
    cleanup_needed_ = true;
}

void Engine::node_destroying(Node& n) {
    tweens_.kill_node(n);
    events_.forget(n);
}

void Engine::start_sequence(Sequence& sequence) { scheduler_.add(sequence, time_, frame_); }

// --- the frame ---------------------------------------------------------------------------

void Engine::queue_pointer_down(int id, Vec2 p) { input_.push_back({InputEvent::Kind::down, id, p, false}); }
void Engine::queue_pointer_move(int id, Vec2 p) { input_.push_back({InputEvent::Kind::move, id, p, false}); }
void Engine::queue_pointer_up(int id, Vec2 p) { input_.push_back({InputEvent::Kind::up, id, p, false}); }
void Engine::queue_focus(bool focused) { input_.push_back({InputEvent::Kind::focus, 0, {}, focused}); }

void Engine::deliver_input() {
    // The queue is taken out first, so input queued by a handler waits for the next frame instead
    // of growing the list being read.
    auto events = std::move(input_);
    input_.clear();
    for (const auto& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::down: events_.pointer_down(e.id, e.position); break;
            case InputEvent::Kind::move: events_.pointer_move(e.id, e.position); break;
            case InputEvent::Kind::up: events_.pointer_up(e.id, e.position); break;
            case InputEvent::Kind::focus:
                // A gesture cannot go on without the app; end it where it is.
                if (!e.focused) events_.cancel_all();
                // By index, since on_focus may create components and make the vector reallocate.
                for (std::size_t i = 0; i < components_.size(); ++i)
                    if (Component* c = components_[i]; c && c->awoken_ && c->live()) c->on_focus(e.focused);
                break;
        }
    }
    if (services_.ads) services_.ads->poll();
}

// Returns false when `enough` stopped it, with next_start_ at the place to resume. The index stays
// good between calls because cleanup, which closes the gaps, does not run in this phase.
bool Engine::start_new_components(const std::function<bool()>& enough) {
    // Components made by a start are started in the same pass, as before.
    for (; next_start_ < components_.size(); ++next_start_) {
        Component* c = components_[next_start_];
        if (!c) continue;
        // A start stopped between its pieces goes on, whatever became of
        // the component's node meanwhile, as a start in one call would.
        if (c != starting_) {
            // A component that is not live yet is passed over unmarked; the scan begins at slot 0
            // each frame, so it is looked at again.
            if (c->started_ || !c->awoken_ || !c->live()) continue;
            c->started_ = true;
        }
        starting_ = nullptr;
        // start_piece returns true once the start is complete; `enough` is asked only between
        // pieces.
        while (!c->start_piece()) {
            if (enough && enough()) {
                starting_ = c;
                return false;
            }
        }
        if (enough && enough()) {
            // This component is finished, so the next call must begin with the one after it.
            ++next_start_;
            return false;
        }
    }
    next_start_ = 0;
    return true;
}

void Engine::update_components(float dt) {
    // Components made during an update lie past this count and have not started, so they wait for
    // a later frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->started_ && c->live()) c->update(dt);
}

void Engine::layout_all() {
    walk([](Node& n) {
        if (n.vertical_layout()) n.apply_layout();
    });
}

// With no load pending, this falls through to an empty waking_ and returns true. Otherwise it
// returns false at each stop, and phase_ leads the next call back to the build or the awakes.
bool Engine::carry_out_scene_load(const std::function<bool()>& enough) {
    if (phase_ == Phase::loading && !pending_scene_.empty()) {
        const std::string name = std::exchange(pending_scene_, {});
        auto it = builders_.find(name);
        // An unknown name drops the request and leaves the current scene standing.
        if (it == builders_.end()) return true;
        // The old scene goes before the new one is made, and cleanup then drops its null slots
        // from components_.
        scene_root_.reset();
        cleanup();
        scene_name_ = name;
        scene_root_ = std::make_unique<Node>(*this, name);
        scene_root_->set_size(canvas_size_);
        scene_root_->set_local_position({canvas_size_.x / 2, canvas_size_.y / 2, 0});
        refresh_event_roots();
        // A copy, so registering the same name again during the build does not change the stages
        // under way.
        stages_ = it->second;
        next_stage_ = 0;
        phase_ = Phase::building;
    }
    if (phase_ == Phase::building) {
        while (next_stage_ < stages_.size()) {
            building_ = true;
            stages_[next_stage_++](*this, *scene_root_);
            building_ = false;
            if (enough && enough() && next_stage_ < stages_.size()) return false;
        }
        stages_.clear();
        // Scene data is in place before any component wakes, in creation order.
        waking_ = std::move(awaiting_awake_);
        awaiting_awake_.clear();
        next_awake_ = 0;
        phase_ = Phase::waking;
        if (enough && enough()) return false;
    }
    while (next_awake_ < waking_.size()) {
        Component* c = waking_[next_awake_++];
        // Null marks a component destroyed since the build.
        if (!c || c->removed_) continue;
        // An awake may remove a later component (or its node); look again.
        if (std::find(components_.begin(), components_.end(), c) == components_.end()) continue;
        c->awoken_ = true;
        c->awake();
        if (enough && enough() && next_awake_ < waking_.size()) return false;
    }
    waking_.clear();
    next_awake_ = 0;
    return true;
}

void Engine::cleanup() {
    if (!cleanup_needed_) return;
    // Cleared before the purge, so a destruction reported during it raises the flag again for a
    // later pass.
    cleanup_needed_ = false;
    if (scene_root_) scene_root_->purge_removed();
    kept_root_->purge_removed();
    // Last, to take the slots nulled by the purge as well.
    std::erase(components_, nullptr);
}

// A pending scene load is not counted here; scene_load_pending() tells of that.
bool Engine::has_pending_work() const {
    if (mid_frame() || !input_.empty() || !awaiting_awake_.empty()) return true;
    for (const Component* c : components_)
        if (c && !c->started_ && c->awoken_ && c->live()) return true;
    return false;
}

void Engine::step(double dt) {
    // Without `enough` a frame is done in one call (or the rest of one begun
    // in parts).
    step_part(dt, nullptr);
}

bool Engine::step_part(double dt, const std::function<bool()>& enough) {
    // `dt` counts only when a frame begins. If a call with 0.016 stops early and the next passes
    // 0.5, the frame still finishes with 0.016 from part_dt_.
    if (phase_ == Phase::idle) {
        ++frame_;
        time_ += dt;
        part_dt_ = dt;
        tweens_.begin_frame(frame_);
        if (services_.clock) services_.clock->advance(dt);
        deliver_input();                               // 1
        phase_ = Phase::starting;
        next_start_ = 0;
    }
    if (phase_ == Phase::starting) {
        if (!start_new_components(enough)) return false;  // 2
        // From here to the layout the work runs in one go, without asking `enough`.
        update_components(static_cast<float>(part_dt_));  // 3
        scheduler_.resume_due(time_, frame_);             // 4
        tweens_.advance(part_dt_, frame_);                // 5
        layout_all();                                     // 6
        phase_ = Phase::loading;
    }
    if (!carry_out_scene_load(enough)) return false;      // 7
    phase_ = Phase::idle;
    cleanup();
    // After the load, so preferences written by the new scene's awakes join this frame's batch.
    if (services_.prefs) services_.prefs->commit_frame();  // 8
    return true;
}

}  // namespace tallowby
