#pragma once
// The smallest window the table is legible in.
//
// The smallest text the table draws is the captions over the score and the
// words under the control bar, 34 canvas units; a label drawn at fewer
// than 10 pixels stops being readable (a 7 looks like a T). The canvas is
// fitted whole, so the window must give it at least 10 / 34 of a pixel per
// unit both ways.

#include "scene/table_layout.h"

namespace tallowby {

inline constexpr float kSmallestFontUnits = 34;
inline constexpr float kLegibleFontPixels = 10;
inline constexpr float kMinCanvasScale = kLegibleFontPixels / kSmallestFontUnits;

// `units` canvas units at that scale, in whole pixels rounded up.
constexpr int legible_pixels(float units) {
    const float pixels = units * kLegibleFontPixels / kSmallestFontUnits;
    const int whole = static_cast<int>(pixels);
    return static_cast<float>(whole) < pixels ? whole + 1 : whole;
}
// The canvas at that scale (389 × 690).
inline constexpr int kMinWindowW = legible_pixels(layout::canvas_w);
inline constexpr int kMinWindowH = legible_pixels(layout::canvas_h);
static_assert(kMinWindowW == 389 && kMinWindowH == 690);

}  // namespace tallowby
