#pragma once
// The engine: scenes of nodes, the frame, and the services a component reaches.
//
// One thread. step(dt) runs one frame, in this order:
//   1. deliver queued input (pointer down / move / up, focus);
//   2. call start on components created since the last frame;
//   3. call update(dt) on every live component, in creation order;
//   4. resume timed sequences whose wait is over, in the order they started;
//   5. advance animations by dt, then run their completion steps;
//   6. lay out nodes that carry a vertical layout;
//   7. carry out a pending scene load;
//   8. hand the frame's preference writes to the store as one batch;
// and the windowed front end draws after it.
//
// step_part(dt, enough) runs the same frame in several calls: a front end
// that must not hold its thread long (the browser's start) lets the engine
// stop after any one stage of a scene's build, awake, start or piece of a
// start (Component::start_piece) once `enough` says so, and goes on with the
// next call. The work, its order, dt, frame() and time()
// are those of step(dt).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "platform/event_system.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/sequence.h"
#include "platform/surface.h"
#include "platform/tween.h"

namespace tallowby {

class PreferenceStore;
class Clock;
class Log;
class Assets;
class AudioDevice;
class AdSdk;
class Analytics;
class NotificationService;
class AppServices;

// The services hang off the engine so a test can hand in fakes. The engine
// does not own them.
struct Services {
    PreferenceStore* prefs = nullptr;
    Clock* clock = nullptr;
    Log* log = nullptr;
    Assets* assets = nullptr;
    AudioDevice* audio = nullptr;
    AdSdk* ads = nullptr;
    Analytics* analytics = nullptr;
    NotificationService* notifications = nullptr;
    AppServices* app = nullptr;
};

class Engine;
using SceneBuilder = std::function<void(Engine&, Node& root)>;

class Engine {
public:
    // `canvas_size`: the size of the drawing surface every scene is laid out
    // on, in layout units; the game's is scene/table_layout.h's.
    Engine(Services services, Vec2 canvas_size);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- services -----------------------------------------------------------
    const Services& services() const { return services_; }
    PreferenceStore& prefs() const { return *services_.prefs; }
    Clock& clock() const { return *services_.clock; }
    Log& log() const { return *services_.log; }
    Random& random() { return random_; }          // the program's one seedable generator
    Random& id_source() { return id_source_; }    // fresh random identifiers
    Tweener& tweens() { return tweens_; }
    Scheduler& scheduler() { return scheduler_; }
    EventSystem& events() { return events_; }
    const EventSystem& events() const { return events_; }

    // --- scenes -----------------------------------------------------------------
    void register_scene(const std::string& name, SceneBuilder builder);
    // A scene built in stages, in order, each adding to the one before: a
    // frame stepped in parts may stop between them. Its components wake once
    // the last stage is done, as with one builder.
    void register_scene(const std::string& name, std::vector<SceneBuilder> stages);
    // Loads the scene at step 7 of the current (or next) frame.
    void load_scene(const std::string& name);
    bool scene_load_pending() const { return !pending_scene_.empty(); }
    Node* scene_root() const { return scene_root_.get(); }
    const std::string& scene_name() const { return scene_name_; }
    // Keeps a node and its subtree alive across scene loads.
    Node& kept_root() { return *kept_root_; }
    const Node& kept_root() const { return *kept_root_; }
    void keep_across_loads(Node& node);
    // The size of the drawing surface in layout units: as given at
    // construction, until the scene lays itself out for a surface.
    Vec2 canvas_size() const { return canvas_size_; }
    // The front end's surface, and the canvas the scene chose for it. The
    // scene root takes the new size at once; the next scene is built on it.
    // (A game's front end reports its size through scene/game_scene.h's
    // set_surface, which calls this.)
    void resize(Surface surface, Vec2 canvas_size);
    // At construction: the canvas in pixels, one pixel per CSS pixel.
    Surface surface() const { return surface_; }

    // --- the frame ------------------------------------------------------------
    void step(double dt);
    // One part of a frame: begins a frame (dt as in step) unless one is under
    // way, then works through it, asking `enough` after each scene build,
    // awake, start and piece of a start; true once the frame is done. A null `enough` never
    // stops early.
    bool step_part(double dt, const std::function<bool()>& enough);
    // A frame begun by step_part and not yet done.
    bool mid_frame() const { return phase_ != Phase::idle; }
    std::uint64_t frame() const { return frame_; }
    double time() const { return time_; }
    // Input is queued and delivered at the start of the next frame.
    void queue_pointer_down(int id, Vec2 p);
    void queue_pointer_move(int id, Vec2 p);
    void queue_pointer_up(int id, Vec2 p);
    void queue_focus(bool focused);

    // Every node in draw order (parents before children, scene before the
    // nodes kept across loads), shown or not.
    void walk(const std::function<void(Node&)>& visit) const;

    // --- used by nodes and components ------------------------------------------
    void component_created(Component& c);
    void component_destroyed(Component& c);
    void node_destroying(Node& n);
    void request_cleanup() { cleanup_needed_ = true; }
    void start_sequence(Sequence& sequence);
    // Components that will get their start call at the next frame, and input
    // not yet delivered: work the next frame will do.
    bool has_pending_work() const;

private:
    void deliver_input();
    bool start_new_components(const std::function<bool()>& enough);
    void update_components(float dt);
    void layout_all();
    bool carry_out_scene_load(const std::function<bool()>& enough);
    void cleanup();
    void refresh_event_roots();

    Services services_;
    Random random_;
    Random id_source_;
    Tweener tweens_;
    Scheduler scheduler_;
    EventSystem events_;

    std::map<std::string, std::vector<SceneBuilder>> builders_;
    std::string pending_scene_;
    std::string scene_name_;
    std::unique_ptr<Node> scene_root_;
    std::unique_ptr<Node> kept_root_;  // parent of the nodes kept across loads
    Vec2 canvas_size_;
    Surface surface_;

    std::vector<Component*> components_;  // creation order; null once destroyed
    std::vector<Component*> awaiting_awake_;
    std::uint64_t next_order_ = 0;
    bool building_ = false;
    bool cleanup_needed_ = false;

    struct InputEvent {
        enum class Kind { down, move, up, focus } kind;
        int id;
        Vec2 position;
        bool focused;
    };
    std::vector<InputEvent> input_;

    std::uint64_t frame_ = 0;
    double time_ = 0;

    // Where a frame stepped in parts stands: its starts, then its scene load
    // (the build, then the awakes), resumed at the index noted.
    enum class Phase { idle, starting, loading, building, waking } phase_ = Phase::idle;
    double part_dt_ = 0;
    std::size_t next_start_ = 0;
    Component* starting_ = nullptr;  // the component at next_start_, its start stopped between pieces
    std::vector<SceneBuilder> stages_;  // the scene under construction's
    std::size_t next_stage_ = 0;
    std::vector<Component*> waking_;  // a built scene's components, awaiting awake
    std::size_t next_awake_ = 0;
};

}  // namespace tallowby
