#pragma once
// Thoughtful Klondike: every card is known, the question is whether the deal
// can be won, and how.

#include <cstddef>
#include <array>
#include <cstdint>
#include <string>

#include "solver/card.h"

namespace tallowby::solver {

struct Budget {
    std::uint64_t max_states = 4'000'000;   // distinct positions stored
    double max_seconds = 0;                 // 0: no time limit (keeps results reproducible)
    std::size_t max_bytes = std::size_t{1} << 30;  // the visited set and every search's own arrays
};

struct Options {
    int draw_count = 3;  // 1 or 3
    Budget budget{};
    // Skip moves that cannot change the outcome (see solver.md). Off only to
    // cross-check the pruning against the plain search.
    bool prune = true;
};

enum class Verdict { winnable, unwinnable, undecided };

const char* verdict_name(Verdict verdict);

struct Result {
    Verdict verdict = Verdict::undecided;
    std::string solution;   // the winning moves in the game's notation, when winnable
    std::string limit;      // which budget ran out, when undecided
    std::uint64_t states = 0;
    std::size_t peak_bytes = 0;
    double seconds = 0;
    bool by_relaxation = false;  // unwinnable already in draw one (draw three only)
    // Generated moves the rules check refused: a fault in the solver, always 0.
    std::uint64_t refused_moves = 0;
    // New positions reached, by the kind of move that reached them.
    std::array<std::uint64_t, 5> new_by_kind{};
};

Result solve(const Deal& deal, const Options& options);

}  // namespace tallowby::solver
