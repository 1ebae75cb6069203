#pragma once
// Rewriting a won draw-one line so that talon cards go home when the
// presses bring them to the top, not as soon as the search sent them.

#include <vector>

#include "solver/position.h"

namespace tallowby::solver {

// 'line' is a draw-one line from 'start'. Each talon card it sends home is
// held back until a later step moves a card of its suit (or the line ends),
// and taken on the way if the presses bring it to the top of the waste
// before then: taking the waste's top in draw one changes neither what the
// next press draws nor what any other step needs, so the line stays legal,
// and it needs no more presses than before for those cards, usually far
// fewer.
void defer_talon_home(const Position& start, std::vector<Step>& line);

}  // namespace tallowby::solver
