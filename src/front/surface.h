#pragma once
// The surface a front end draws on, and where the table lies on it.

#include "platform/math.h"

namespace tallowby::front {

// What a front end has to draw on: its size in pixels, and how many of them
// make one density-independent point (a CSS pixel, an Android dp, a desktop
// point). A finger or a label is measured in points.
struct Surface {
    int width = 0, height = 0;
    float pixels_per_dp = 1;

    friend bool operator==(const Surface&, const Surface&) = default;
};

// Where the table lies on a surface: the table's own units scaled alike both
// ways, its top left corner at `offset`. Pointer positions go through it
// into the table; the drawing goes through it out of it.
struct View {
    Vec2 table;       // the table's size, in its units
    float scale = 1;  // surface pixels per table unit
    Vec2 offset;      // surface pixel of the table's top left corner
    int surface_w = 0, surface_h = 0;

    // The table fitted whole into w × h pixels and centred; what is left over
    // on the two long sides is the surround.
    static View fit(Vec2 table, int w, int h);

    Vec2 to_pixels(Vec2 p) const { return {offset.x + p.x * scale, offset.y + p.y * scale}; }
    Vec2 to_table(Vec2 px) const { return {(px.x - offset.x) / scale, (px.y - offset.y) / scale}; }

    friend bool operator==(const View&, const View&) = default;
};

inline View View::fit(Vec2 table, int w, int h) {
    View v;
    v.table = table;
    v.surface_w = w;
    v.surface_h = h;
    if (table.x <= 0 || table.y <= 0 || w <= 0 || h <= 0) return v;
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    v.scale = fw / table.x < fh / table.y ? fw / table.x : fh / table.y;
    v.offset = {(fw - table.x * v.scale) / 2, (fh - table.y * v.scale) / 2};
    return v;
}

}  // namespace tallowby::front
