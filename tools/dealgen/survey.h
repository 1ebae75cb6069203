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

// The pruned search against the plain one: for each deal, the deal itself
// and the tables one and two random moves off its winning line (a table
// every 8 tokens), each called lost by the pruned search is solved by the
// plain one; a win there is a contradiction, listed, and fails the run.
// The budget is each search's, per table.
int run_cross_check(const SurveyOptions& options, std::ostream& out);

}  // namespace tallowby::dealgen
