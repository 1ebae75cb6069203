#pragma once
// The words on the table that the game cannot keep what the player does:
// the store is held by another program, cannot be written (read-only, a
// full disk, a failing write waiting for its retry), or is damaged and
// cannot be replaced. Shown over the lower part of the table on every frame
// on which the store says it is not keeping, and gone on the first frame
// on which saves succeed again. Every front end draws it.

#include "platform/draw_list.h"
#include "scene/table_layout.h"

namespace tallowby {

struct StoreNotice {
    static constexpr const char* kText = "Not saving: the store is in use by another program or cannot be written";

    // Appends the notice to `list` when `keeping` (the store's state this
    // frame) is false. `canvas`: the table's size in layout units; the
    // notice stands above the bottom edge, across the middle.
    static void add_to(DrawList& list, bool keeping, Vec2 canvas = layout::canvas);
};

}  // namespace tallowby
