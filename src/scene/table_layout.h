#pragma once
// Where things sit on the table, in layout units. The canvas is portrait,
// wide enough for seven columns of 174-unit cards with gaps.

#include "platform/math.h"

namespace tallowby::layout {

// The canvas every front end fits into its window or page, and the one the
// engine is made with.
inline constexpr float canvas_w = 1320;
inline constexpr float canvas_h = 2346;
inline constexpr Vec2 canvas{canvas_w, canvas_h};
inline constexpr float card_w = 174;
inline constexpr float card_h = 240;
inline constexpr float column_pitch = 186;
inline constexpr float first_column_x = 102;  // centre of column 0
inline constexpr float column_overlap_step = 56;  // visible strip of a covered card
inline constexpr float hud_y = 190;
inline constexpr float top_row_y = 400;
inline constexpr float play_top_y = 560;
inline constexpr float play_h = 1500;
inline constexpr float controls_y = 2210;
inline constexpr float waste_fan_step = 55;

inline constexpr float column_x(int c) { return first_column_x + column_pitch * static_cast<float>(c); }

}  // namespace tallowby::layout
