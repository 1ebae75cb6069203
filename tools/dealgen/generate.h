#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "deal/retired_sets.h"

namespace tallowby::dealgen {

struct GenerateOptions {
    std::string asset_dir;
    std::int64_t seed = 20261222;
    int threads = 1;
};

// How a deal is rated: the simulated player's wins out of kGames plays.
inline constexpr int kGames = 16;
inline constexpr int kEasyMinWins = 12;  // EASY: won in at least 70 % of plays (12 of 16 is 75 %)
inline constexpr int kHardMinWins = 1;   // HARD: won at least once,
inline constexpr int kHardMaxWins = 4;   // and in at most 30 % of plays (4 of 16 is 25 %)
inline bool easy_rating(int wins) { return wins >= kEasyMinWins && wins <= kGames; }
inline bool hard_rating(int wins) { return wins >= kHardMinWins && wins <= kHardMaxWins; }

// The seed of candidate deal `index` of a draw mode: the ordered deck is
// shuffled with it.
std::int64_t candidate_seed(std::int64_t seed, int draw, int index);

// A deal's rating as the ratings files hold it: "wins/games".
std::string rating_text(int wins, int games);

// Builds the four sets of 1000 rated, solved deals and writes them under
// asset_dir (decks/ and GAMES/).
int run_generate(const GenerateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tallowby::dealgen
