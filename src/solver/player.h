#pragma once
// A simulated human player, used to rate how hard a deal feels.
//
// It sees what a person sees: the face-up column cards, the collectors and
// the top of the waste. It learns the stock only by pressing it, never
// undoes, and breaks ties between equally good moves at random.

#include <cstdint>

#include "base/random.h"
#include "solver/card.h"

namespace tallowby::solver {

// Plays one game to the end; true if every card reached the collectors.
bool play_once(const Deal& deal, int draw_count, Random& random);

// The fraction of 'games' plays won, with tie breaks drawn from 'seed'.
double win_rate(const Deal& deal, int draw_count, int games, std::int64_t seed);

}  // namespace tallowby::solver
