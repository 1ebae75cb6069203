#pragma once
// The table as a flat list of things to draw, in draw order.
//
// A backend (the SDL window, the screenshot, a browser canvas) executes the
// list; the walk itself knows nothing of how pictures are made. Each item
// carries its world rectangle (centre and size after every scale on the way
// down), its turn in the table's plane and its colour with the opacity in
// alpha. Hidden subtrees, disabled graphics, fully transparent graphics and
// nodes squeezed to nothing are left out, so two equal lists draw the same
// picture: the window compares a frame's list with the last one and skips
// presenting when nothing changed.

#include <string>
#include <vector>

#include "platform/math.h"

namespace tallowby {

class Engine;
class Node;

struct DrawItem {
    enum class Kind {
        picture,  // `name` is a sprite handle
        text,     // `name` is the text, in UTF-8
        effect,   // `name` is an `Effect` the backend draws by its own code ("fireworks")
    };
    Kind kind = Kind::picture;
    // An empty picture name draws a plain rectangle in `color`.
    std::string name;
    Vec2 centre;          // world centre, table units
    Vec2 size;            // world size after scale, always >= 0
    Vec2 layout_size;     // the node's own size: what a picture is designed for
    Vec2 scale{1, 1};     // size / layout_size: the world scale, >= 0
    float rotation = 0;   // degrees in the table's plane, clockwise on screen
    bool flip_x = false;  // a negative scale mirrors the picture
    bool flip_y = false;
    Color color;          // tint (pictures) or text colour; a is the opacity
    float font_size = 0;  // text: the font size after the vertical scale

    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

using DrawList = std::vector<DrawItem>;

// Appends every drawable thing of the engine's scene (and of the nodes kept
// across loads) to `out`, in draw order. `out` is cleared first; reusing
// one list across frames keeps its storage.
void build_draw_list(const Engine& engine, DrawList& out);
DrawList build_draw_list(const Engine& engine);

}  // namespace tallowby
