#pragma once
// The smallest window the table is legible in.
//
// The smallest text the table draws is the captions over the score and the
// words under the control bar, 34 canvas units; a label drawn at fewer
// than 10 pixels stops being readable (a 7 looks like a T). The canvas is
// fitted whole, so the window must give it at least 10 / 34 of a pixel per
// unit both ways.

#include <cmath>

namespace tallowby {

inline constexpr float kSmallestFontUnits = 34;
inline constexpr float kLegibleFontPixels = 10;
inline constexpr float kMinCanvasScale = kLegibleFontPixels / kSmallestFontUnits;
// 1320 × 2346 canvas units at that scale, rounded up.
inline constexpr int kMinWindowW = 389;
inline constexpr int kMinWindowH = 690;

}  // namespace tallowby
