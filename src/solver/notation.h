#pragma once
// Writing a line of play in the game's move notation.

#include <string>
#include <vector>

#include "solver/position.h"

namespace tallowby::solver {

// "s" for each press, then CODE>cN (collector N) or CODE>pN (column N) for
// each step. 'zone_of_suit' holds the collector of each suit that has one
// already (-1: none); the others are chosen as a player would: an Ace goes
// to the first empty collector.
std::string notation(const std::vector<Step>& log, const std::array<std::int8_t, kCollectors>& zone_of_suit = {-1, -1, -1, -1});

}  // namespace tallowby::solver
