#include "scene/keyboard.h"

#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/graphic.h"
#include "platform/node.h"

namespace tallowby {

namespace {

// The control a tap at its centre would reach, or null when it is hidden or
// something lies over it there.
Button* reachable(Engine& engine, const char* path) {
    Node* root = engine.scene_root();
    Node* n = root ? root->find(path) : nullptr;
    Button* b = n ? n->get_component<Button>() : nullptr;
    if (!b || !n->shown()) return nullptr;
    const Node* hit = engine.events().hit(n->world_position().xy());
    return hit && (hit == n || hit->is_descendant_of(*n)) ? b : nullptr;
}

bool press(Engine& engine, const char* path) {
    Button* b = reachable(engine, path);
    return b && b->press();
}

// The way out of each panel, topmost panel first.
constexpr const char* kBackOut[] = {"confirm_panel/sheet/no",   "stats_panel/sheet/close", "choices_panel/sheet/close", "calendar_panel/sheet/close",
                                   "rate_panel/rate_later",    "pause_panel/resume",      "settings_panel/close"};

}  // namespace

bool press_key(Engine& engine, Key key) {
    // A key in the middle of a drag would change the table under the card.
    if (engine.events().gesture_active()) return false;
    switch (key) {
        case Key::undo: return press(engine, "controls/undo");
        case Key::redo: return press(engine, "redo");
        case Key::draw: return press(engine, "stock");
        case Key::hint: return press(engine, "controls/hint");
        case Key::finish: return press(engine, "auto_complete");
        case Key::back:
            for (const char* way_out : kBackOut)
                if (press(engine, way_out)) return true;
            return press(engine, "controls/pause");
    }
    return false;
}

}  // namespace tallowby
