#pragma once
// An engine with an empty scene loaded, for tests that need nodes in the
// hit-tested, updated hierarchy. The scene root sits at the table's origin so
// that a child's local position is also its table position.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/graphic.h"

namespace tallowby::testkit {

// A component of no behaviour of its own, to host timed sequences.
struct Host : Component {};

// Sets a flag when it is destroyed: a local of a sequence shows when the
// sequence's frame goes.
struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

class SceneTest : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    SceneTest() {
        engine.register_scene("empty", [](Engine&, Node&) {});
        engine.load_scene("empty");
        engine.step(kFrame);
        root().set_local_position({});
    }

    Node& root() { return *engine.scene_root(); }

    // A node drawing a picture, centred at `centre` in its parent's frame.
    Node& box(Node& parent, std::string name, Vec2 centre, Vec2 size = {100, 100}) {
        Node& n = parent.add_child(std::move(name));
        n.set_local_position({centre.x, centre.y, 0});
        n.set_size(size);
        n.add_component<Picture>();
        return n;
    }

    void steps(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }

    Engine engine{Services{}, {1320, 2346}};
};

// Runs a step once, from the component's first update.
struct OnFirstUpdate : Component {
    explicit OnFirstUpdate(std::function<void(OnFirstUpdate&)> f) : action(std::move(f)) {}
    void update(float) override {
        if (action) std::exchange(action, {})(*this);
    }
    std::function<void(OnFirstUpdate&)> action;
};

}  // namespace tallowby::testkit
