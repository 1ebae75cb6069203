#pragma once
// The one on-screen word that this run's changes are not being saved: the
// store was held by another program at start (or is damaged and cannot be
// replaced), so the game plays in memory. Shown once, for a few seconds from the first
// frame on which the store says so, in the line the table's arrangement
// keeps for it.

#include <string>

#include "platform/draw_list.h"
#include "scene/table_layout.h"

namespace tallowby {

class StoreNotice {
public:
    static constexpr double kShownSeconds = 8.0;
    static constexpr const char* kText = "Not saving: the store is in use by another program or cannot be written";

    // Appends the notice to `list` while it is due. `memory_only` is the
    // store's state this frame and `dt` the frame's time.
    // `place`: where on the table, in layout units (`TableLayout::notice`,
    // the line the arrangement keeps clear of its zones and controls).
    void add_to(DrawList& list, bool memory_only, double dt, const layout::Box& place);
    // `canvas`: the table's size in layout units; the notice stands above
    // the bottom edge, across the middle (the upright table's place).
    void add_to(DrawList& list, bool memory_only, double dt, Vec2 canvas = layout::canvas);

private:
    bool started_ = false;
    double shown_for_ = 0;
};

}  // namespace tallowby
