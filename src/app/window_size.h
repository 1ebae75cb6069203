#pragma once
// The smallest window the table is legible in.
//
// The smallest text the table draws is the captions over the score and the
// words under the controls, 34 units; a label drawn at fewer than 10 pixels
// stops being readable (a 7 looks like a T). The table is laid out for the
// window; at this size and above, one of its arrangements gives a unit at
// least 10 / 34 of a pixel (the portrait one at its narrowest and shortest
// canvas; a wider window gets the landscape one only where that is larger).

#include "scene/table_layout.h"

namespace tallowby {

inline constexpr float kSmallestFontUnits = layout::smallest_font;
inline constexpr float kLegibleFontPixels = layout::legible_css;
inline constexpr float kMinCanvasScale = kLegibleFontPixels / kSmallestFontUnits;

// `units` canvas units at that scale, in whole pixels rounded up.
constexpr int legible_pixels(float units) {
    const float pixels = units * kLegibleFontPixels / kSmallestFontUnits;
    const int whole = static_cast<int>(pixels);
    return static_cast<float>(whole) < pixels ? whole + 1 : whole;
}
// The smallest portrait canvas at that scale (389 × 553).
inline constexpr int kMinWindowW = legible_pixels(layout::canvas_w);
inline constexpr int kMinWindowH = legible_pixels(layout::portrait_min_h);
static_assert(kMinWindowW == 389 && kMinWindowH == 553);

}  // namespace tallowby
