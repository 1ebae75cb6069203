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

// True for an unturned, fully opaque picture centred on a canvas of `canvas`
// units and at least as big: whether it is opaque is the picture's to say.
bool spans_canvas(const DrawItem& item, Vec2 canvas);

}  // namespace tallowby::draw_rules
