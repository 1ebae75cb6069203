#pragma once
// Solves a range of seeded random deals and reports how many are winnable,
// how many were decided, and how long the solves took.

#include <cstdint>
#include <ostream>

#include "solver/solver.h"

namespace tallowby::dealgen {

struct SurveyOptions {
    int draw_count = 3;
    std::int64_t first_seed = 0;
    int count = 1000;
    int threads = 1;
    solver::Budget budget{};
    bool prune = true;
    bool list = false;  // one line per deal as well
};

int run_survey(const SurveyOptions& options, std::ostream& out);

}  // namespace tallowby::dealgen
