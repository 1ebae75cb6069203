#pragma once
// A simulated player, used to rate how hard a deal feels to a good human.
//
// It sees what a person sees: the face-up column cards, the collectors and
// the top three cards of the waste. It learns the stock only by pressing it
// and remembers every talon card it has seen, where it lies in the talon.
// Each turn it scores every move it can see (talon cards it remembers
// included, reached by pressing) with a look-ahead of one more move, takes
// the best, and breaks ties at random. It never undoes: when nothing looks
// better after looking through the talon twice, it has reached a dead end
// and tries a move that looks no better, at most kTries times a game.

#include <cstdint>

#include "base/random.h"
#include "solver/card.h"

namespace tallowby::solver {

inline constexpr int kTries = 20;

struct PlayResult {
    bool won = false;
    int dead_ends = 0;  // moves tried at a dead end
};

// Plays one game to the end.
PlayResult play(const Deal& deal, int draw_count, Random& random);
bool play_once(const Deal& deal, int draw_count, Random& random);

// Games won out of 'games' plays, with tie breaks drawn from 'seed'.
int wins(const Deal& deal, int draw_count, int games, std::int64_t seed);
double win_rate(const Deal& deal, int draw_count, int games, std::int64_t seed);

}  // namespace tallowby::solver
