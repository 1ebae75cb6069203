#pragma once
// The suit symbols and the small shapes the pictures are built from, in
// design units.

#include "art/raster.h"

namespace tallowby::art {

// A suit symbol (1 hearts, 2 spades, 3 diamonds, 4 clubs) about `width`
// units wide, centred on `centre`.
Shape suit_shape(int suit, Vec2 centre, float width);

// A regular star with `points` tips.
Shape star_shape(Vec2 centre, float outer, float inner, int points, float turn_degrees = -90);

// The stretch of a ring between two angles (degrees, clockwise from +x).
Shape arc_shape(Vec2 centre, float radius, float width, float from_degrees, float to_degrees);

// A triangle arrow head with its tip at `tip`, pointing along `direction_degrees`.
Shape arrow_head(Vec2 tip, float direction_degrees, float length, float width);

}  // namespace tallowby::art
