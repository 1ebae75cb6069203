#pragma once
// Measures the rating player: how often it wins winnable random deals, or
// the deals of a set file.

#include <cstdint>
#include <ostream>
#include <string>

namespace tallowby::dealgen {

struct StrengthOptions {
    int draw_count = 3;
    std::int64_t first_seed = 0;
    int count = 1000;
    int threads = 1;
    int games = 16;     // plays a deal
    std::string file;   // a set file to rate instead of random deals
};

// Random deals are kept only when the solver proves them winnable. Prints
// the share of plays won with its 95 % interval (deals as the unit), the
// share of deals won at least once, dead ends a play and time a play.
int run_strength(const StrengthOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tallowby::dealgen
