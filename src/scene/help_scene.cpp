#include "scene/help_scene.h"

#include "platform/graphic.h"
#include "platform/node.h"
#include "scene/scene_building.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

using namespace building;

// The redo control sits just over the undo control, smaller, so the bar
// keeps its six places.
constexpr float kRedoSize = 130;
constexpr float kRedoAboveUndo = 175;

}  // namespace

void build_help_controls(Node& root, GameManager& gm) {
    // A node of its own beside the bar, which holds the six labelled controls.
    Node* undo = root.find("controls/undo");
    if (!undo) return;
    const Vec3 at_undo = undo->world_position() - root.world_position();
    Button& redo = button(root, "redo", {at_undo.x, at_undo.y - kRedoAboveUndo, 0}, {kRedoSize, kRedoSize},
                          "ui/redo");
    redo.on_click = [&gm] { gm.redo(); };
    redo.set_interactable(false);
    redo.node().set_shown(false);
    gm.redo_button = &redo;
}

}  // namespace tallowby
