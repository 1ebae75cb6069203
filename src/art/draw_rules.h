#pragma once
// Rules every front end follows when it executes a draw list, so the
// window, the screenshot and the browser draw the same picture.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/draw_list.h"

namespace tallowby::draw_rules {

// The colour of the bars beside the letterboxed canvas.
inline constexpr Color kBarColour{0x0C / 255.0f, 0x2B / 255.0f, 0x1D / 255.0f, 1};

// A picture drawn again later in exactly the same place, size, turn and
// colour, fully opaque, covers itself pixel for pixel (the stock's cards
// under the stock's own back): only the last of them needs drawing.
// `hidden` gets one flag per item; `seen` is scratch space kept by the caller.
void mark_covered_repeats(const DrawList& list, std::vector<bool>& hidden, std::unordered_set<std::string>& seen);

// A text's pixel size: its font size at the output's scale, shrunk so that
// its first line fits the width of its node, as a phone's labels do.
// `width_at(line, px)` measures a line at a pixel size (0 when it cannot).
int fitted_text_pixels(const DrawItem& item, float pixels_per_unit,
                       const std::function<int(const std::string& line, int px)>& width_at);

// A rectangle of the table, in table units.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Where an item can leave paint: its rectangle, turned; a text's box is
// as wide as its node (texts shrink to fit it) and tall enough for its
// lines. A text in a node of no width may be any width: the table's.
Box item_bounds(const DrawItem& item, Vec2 canvas);

// The parts of the table that look different in `after` than in `before`:
// the boxes of items that appear, go, change or change places in the
// drawing order, merged where they overlap, at most `max_boxes` of them.
// None when the two draw the same picture. Effects (the fireworks) are
// drawn by the front end from their own state: their box counts whenever
// they are in either list.
std::vector<Box> changed_regions(const DrawList& before, const DrawList& after, Vec2 canvas, std::size_t max_boxes);

// True for an unturned, fully opaque picture centred on a canvas of `canvas`
// units and at least as big: whether it is opaque is the picture's to say.
bool spans_canvas(const DrawItem& item, Vec2 canvas);

}  // namespace tallowby::draw_rules
