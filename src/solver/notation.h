#pragma once
// Writing a line of play in the game's move notation.

#include <string>
#include <vector>

#include "solver/position.h"

namespace tallowby::solver {

// "s" for each press, then CODE>cN (collector N) or CODE>pN (column N) for
// each step. Collector indices are chosen as a player would: an Ace goes to
// the first empty collector.
std::string notation(const std::vector<Step>& log);

}  // namespace tallowby::solver
