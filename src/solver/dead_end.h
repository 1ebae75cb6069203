#pragma once
// Positions that are lost because some cards can never leave their places.

#include <cstdint>

#include "solver/position.h"

namespace tallowby::solver {

// Cards lying directly on a face-down card (the face-down cards above a
// column's bottom one, and the head of its face-up run when cards lie face
// down under it) can leave that place only by going home or by heading a
// run onto a holder or into an empty column. Returns a set of such cards,
// as a mask of card indices, none of which can ever leave because each one's
// ways out wait on cards that the set keeps buried or covered; 0 when there
// is none. A nonempty set means the position is lost (dead_end.cpp has the
// argument). The talon's cards are in the set too when none that pressing
// can bring to the top (in draw mode 'draw') can ever be taken; draw one
// reaches every talon card, so it is the safe choice for either mode.
std::uint64_t frozen_cards(const Position& p, int draw = 1);

inline bool dead_end(const Position& p, int draw) { return frozen_cards(p, draw) != 0; }

}  // namespace tallowby::solver
