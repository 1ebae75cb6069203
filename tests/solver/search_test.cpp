#include <gtest/gtest.h>

#include <optional>

#include "solver/best_first.h"
#include "solver/depth_first.h"
#include "solver/notation.h"
#include "solver/search_shared.h"
#include "solver/solver.h"
#include "solver/start.h"
#include "solver/table.h"

namespace tallowby::solver {
namespace {

struct Searches {
    bool depth = false, best = false;
};

// Runs the chosen searches in turns over one set until one wins or all run
// out; returns the verdict and, for a win, the line in notation.
Verdict run_searches(const Deal& deal, int draw, Searches which, std::string* solution, std::uint64_t limit = 60'000) {
    Options options;
    options.draw_count = draw;
    Shared shared(start_of(layout_of(deal)), options);
    if (shared.lost_at_once) return Verdict::unwinnable;
    std::optional<DepthFirst> depth;
    std::optional<BestFirst> best;
    if (which.depth) shared.holders.push_back(&depth.emplace(shared));
    if (which.best) shared.holders.push_back(&best.emplace(shared));
    bool depth_open = which.depth, best_open = which.best;
    while ((depth_open || best_open) && shared.states < limit) {
        for (int turn = 0; turn < 2; ++turn) {
            bool& open = turn == 0 ? depth_open : best_open;
            if (!open) continue;
            const Outcome o = turn == 0 ? depth->run(1000) : best->run(1000);
            EXPECT_NE(o, Outcome::full);
            if (o == Outcome::exhausted) open = false;
            if (o == Outcome::won) {
                *solution = notation(turn == 0 ? depth->line() : best->line());
                return Verdict::winnable;
            }
        }
    }
    EXPECT_EQ(shared.refused_moves, 0u);
    return depth_open || best_open ? Verdict::undecided : Verdict::unwinnable;
}

// The best-first search does not keep its line; the one it pieces together
// from parents must be a real win. Alone, and sharing the set with the
// depth-first search, it must reach the same verdicts as the depth-first
// search alone.
TEST(Searches, AgreeAloneAndTogetherAndTheirLinesWin) {
    int wins = 0, losses = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 0; seed < 30; ++seed) {
            const Deal deal = shuffled_deal(seed);
            std::string line;
            const Verdict depth = run_searches(deal, draw, {true, false}, &line);
            if (depth == Verdict::undecided) continue;
            for (const Searches which : {Searches{false, true}, Searches{true, true}}) {
                std::string won;
                const Verdict v = run_searches(deal, draw, which, &won);
                if (v == Verdict::undecided) continue;
                EXPECT_EQ(v, depth) << "draw " << draw << " seed " << seed << (which.depth ? " together" : " alone");
                if (v == Verdict::winnable) {
                    const ReplayResult r = replay(deal, draw, won);
                    EXPECT_TRUE(r.won) << "draw " << draw << " seed " << seed << ": " << r.error;
                }
            }
            (depth == Verdict::winnable ? wins : losses)++;
        }
    EXPECT_GE(wins, 25);
    EXPECT_GE(losses, 3);
}

}  // namespace
}  // namespace tallowby::solver
