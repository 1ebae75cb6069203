#pragma once
#include <ostream>
#include <string>

#include "solver/solver.h"

namespace tallowby::dealgen {

// Solves every line of a deal file and prints one verdict a line; lines that
// are not a complete deck are refused with the reason. Exit 1 if any was.
int run_solve_file(const std::string& path, int draw_count, const solver::Budget& budget, std::ostream& out,
                   std::ostream& err);

}  // namespace tallowby::dealgen
