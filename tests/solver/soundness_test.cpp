// The pruned search never calls lost what the plain search wins.
#include <gtest/gtest.h>

#include <string>

#include "solver/solver.h"
#include "solver/table.h"
#include "solver/variations.h"

namespace tallowby::solver {
namespace {

TEST(Soundness, WinsTheDealsTheRemovedReductionsLost) {
    // Each was called lost while it can be won: in draw one through talon
    // cards laid only as part of a chain, in draw three (2571) through its
    // draw-one check.
    struct Case {
        std::int64_t seed;
        int draw;
    };
    for (const Case c : {Case{2571, 1}, Case{5790, 1}, Case{5836, 1}, Case{6179, 1}, Case{7424, 1}, Case{8506, 1},
                         Case{2571, 3}}) {
        Options options;
        options.draw_count = c.draw;
        options.budget.max_states = 3'000'000;
        const Deal deal = shuffled_deal(c.seed);
        const Result r = solve(deal, options);
        ASSERT_EQ(r.verdict, Verdict::winnable) << "draw " << c.draw << " seed " << c.seed << " " << r.limit;
        EXPECT_EQ(r.refused_moves, 0u);
        const ReplayResult replayed = replay(deal, c.draw, r.solution);
        EXPECT_TRUE(replayed.won) << "draw " << c.draw << " seed " << c.seed << ": " << replayed.error;
    }
}

TEST(Soundness, PrunedLossesOnDealsAndTablesOffTheirLinesAreLossesForThePlainSearch) {
    // Every deal, and tables one and two random moves off its winning line
    // (a table every 8 tokens), in both modes; a table the pruned search
    // calls lost is given to the plain search, which must not win it. A
    // small budget each: the plain search decides the smaller spaces, which
    // is where a wrong reduction shows first (dealgen --cross-check runs
    // the same over more deals and larger budgets).
    const Budget budget{20'000, 0, std::size_t{1} << 26};
    int tables = 0, lost = 0, confirmed = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 3000; seed < 3040; ++seed) {
            const Deal deal = shuffled_deal(seed);
            std::vector<Layout> layouts{layout_of(deal)};
            Options options;
            options.draw_count = draw;
            options.budget = budget;
            const Result whole = solve(deal, options);
            if (whole.verdict == Verdict::winnable)
                for (int off : {1, 2}) {
                    Variations how;
                    how.off = off;
                    how.seed = seed * 2 + off;
                    for (Layout& l : tables_off_line(deal, draw, whole.solution, how)) layouts.push_back(std::move(l));
                }
            for (std::size_t i = 0; i < layouts.size(); ++i) {
                const CrossCheck check = cross_check(layouts[i], draw, budget, budget);
                ++tables;
                lost += check.pruned == Verdict::unwinnable;
                confirmed += check.plain == Verdict::unwinnable;
                EXPECT_FALSE(check.contradicted()) << "draw " << draw << " seed " << seed << " table " << i;
            }
        }
    EXPECT_GE(tables, 2500);
    EXPECT_GE(confirmed, 40) << "of " << lost << " pruned losses";
}

TEST(Soundness, DrawOnePlaysEveryDrawThreeWin) {
    for (std::int64_t seed = 0; seed < 10; ++seed) {
        const Deal deal = shuffled_deal(seed);
        Options options;
        options.budget.max_states = 200'000;
        const Result r = solve(deal, options);
        if (r.verdict != Verdict::winnable) continue;
        const std::string one = as_draw_one(layout_of(deal), r.solution);
        EXPECT_NE(one, r.solution) << "seed " << seed << ": draw one needs presses of its own";
        const ReplayResult replayed = replay(deal, 1, one);
        EXPECT_TRUE(replayed.won) << "seed " << seed << ": " << replayed.error;
    }
}

}  // namespace
}  // namespace tallowby::solver
