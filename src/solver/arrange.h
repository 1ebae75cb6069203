#pragma once
// Putting a position's face-up runs into one arrangement of several that
// reach each other.

#include <vector>

#include "solver/position.h"

namespace tallowby::solver {

// Sends cards home as MoveGenerator::auto_home does and, when pruning,
// moves every face-up run that lies on one of its two holders onto the
// other when that one is a column top and comes first, repeating until
// neither changes anything. The moves are logged.
void settle(const MoveGenerator& generator, bool prune, Position& p, std::vector<Step>& log);

}  // namespace tallowby::solver
