#pragma once
// Tables a move or two off a line of play: where a player who strays from a
// winning line stands, and where the pruned search is checked against the
// plain one.

#include <cstdint>
#include <string>
#include <vector>

#include "solver/solver.h"

namespace tallowby::solver {

struct Variations {
    int every = 8;          // a table every so many tokens of the line
    int off = 1;            // legal moves played from there, at random (each a card move with its presses)
    std::int64_t seed = 0;  // of the random choice
};

// The tables along 'line' (tokens from the deal, legal in this draw mode),
// each with 'off' random legal moves played from it.
std::vector<Layout> tables_off_line(const Deal& deal, int draw_count, const std::string& line, const Variations& how);

// Which search settled a table, and whether the plain one contradicts a
// pruned loss.
struct CrossCheck {
    Verdict pruned = Verdict::undecided, plain = Verdict::undecided;
    bool contradicted() const { return pruned == Verdict::unwinnable && plain == Verdict::winnable; }
};
CrossCheck cross_check(const Layout& layout, int draw_count, const Budget& pruned, const Budget& plain);

}  // namespace tallowby::solver
