#pragma once
// The words on the table that the game cannot keep what the player does:
// the store is held by another program, cannot be written (read-only, a
// full disk, a failing write waiting for its retry), or is damaged and
// cannot be replaced. Shown on every frame on which the store says it is
// not keeping, in the line the table's arrangement keeps for it, and gone
// on the first frame on which saves succeed again. Every front end draws it.

#include "platform/draw_list.h"
#include "scene/table_layout.h"

namespace tallowby {
class Engine;
}

namespace tallowby {

struct StoreNotice {
    static constexpr const char* kText = "Not saving: the store is in use by another program or cannot be written";

    // Appends the notice to `list` when `keeping` (the store's state this
    // frame) is false. `place`: where on the table, in layout units
    // (`TableLayout::notice`, the line the arrangement keeps clear of its
    // zones and controls).
    static void add_to(DrawList& list, bool keeping, const layout::Box& place);
    // `canvas`: the table's size in layout units; the notice stands above
    // the bottom edge, across the middle (the upright table's place).
    static void add_to(DrawList& list, bool keeping, Vec2 canvas = layout::canvas);
    // In the place the engine's table is laid out with now (the upright
    // place on its canvas while no table is built): what a front end calls.
    static void add_to(DrawList& list, bool keeping, Engine& engine);
};

}  // namespace tallowby
