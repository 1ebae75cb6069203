#include <gtest/gtest.h>

#include <algorithm>

#include "exhaustive.h"
#include "fixtures.h"
#include "solver/solver.h"
#include "solver/table.h"

namespace tallowby::solver {
namespace {

Result solve_with(const Deal& deal, int draw, std::uint64_t states = 300'000, bool prune = true) {
    Options options;
    options.draw_count = draw;
    options.budget.max_states = states;
    options.prune = prune;
    Result r = solve(deal, options);
    EXPECT_EQ(r.refused_moves, 0u) << "the solver generated an illegal move";
    return r;
}

void expect_winning(const Deal& deal, int draw, const Result& r) {
    ASSERT_EQ(r.verdict, Verdict::winnable);
    const ReplayResult replayed = replay(deal, draw, r.solution);
    EXPECT_TRUE(replayed.won) << replayed.error << "\n" << r.solution;
}

TEST(Solver, WinsTheStairsDealInBothModes) {
    for (int draw : {1, 3}) {
        const Deal deal = testing::stairs_deal(draw);
        const Result r = solve_with(deal, draw);
        expect_winning(deal, draw, r);
        // The shortest line: every stock press is needed once, and every
        // card moves once, straight home.
        const std::size_t tokens = static_cast<std::size_t>(std::count(r.solution.begin(), r.solution.end(), ' ')) + 1;
        EXPECT_EQ(tokens, static_cast<std::size_t>(24 / draw + 52)) << "draw " << draw;
        EXPECT_EQ(r.solution.find('p'), std::string::npos) << "no card needs to visit a column";
        EXPECT_EQ(r.solution.substr(0, 8), "s 101>c0");
    }
}

TEST(Solver, ProvesADealWithoutMovesUnwinnable) {
    const Deal deal = testing::stuck_deal();
    for (int draw : {1, 3}) {
        const Result r = solve_with(deal, draw);
        EXPECT_EQ(r.verdict, Verdict::unwinnable) << "draw " << draw;
        EXPECT_EQ(testing::exhaustively_winnable(deal, draw, 10'000), std::optional<bool>(false));
    }
}

TEST(Solver, SmallUnwinnableDealsAgreeWithBruteForce) {
    // Random deals the solver rejects after a handful of positions; the
    // brute-force search over the plain model must find no win either.
    struct Case {
        std::int64_t seed;
        int draw;
    };
    for (const Case c : {Case{67, 3}, Case{17, 3}, Case{134, 3}}) {
        const Deal deal = shuffled_deal(c.seed);
        EXPECT_EQ(solve_with(deal, c.draw).verdict, Verdict::unwinnable) << "seed " << c.seed;
        const auto brute = testing::exhaustively_winnable(deal, c.draw, 200'000);
        ASSERT_TRUE(brute.has_value()) << "seed " << c.seed << ": brute force too large";
        EXPECT_FALSE(*brute) << "seed " << c.seed;
    }
}

TEST(Solver, EveryWinOnRandomDealsReplays) {
    int wins = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 0; seed < 24; ++seed) {
            const Deal deal = shuffled_deal(seed);
            const Result r = solve_with(deal, draw, 200'000);
            if (r.verdict != Verdict::winnable) continue;
            ++wins;
            const ReplayResult replayed = replay(deal, draw, r.solution);
            EXPECT_TRUE(replayed.won) << "draw " << draw << " seed " << seed << ": " << replayed.error;
        }
    EXPECT_GE(wins, 30);  // about four in five deals are winnable
}

TEST(Solver, PruningKeepsTheVerdictOfThePlainSearch) {
    // The plain search (only provably safe automatic moves, every legal move
    // tried) is slow; compare on deals where it finishes within the budget.
    int compared = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 100; seed < 130; ++seed) {
            const Deal deal = shuffled_deal(seed);
            const Result plain = solve_with(deal, draw, 60'000, false);
            if (plain.verdict == Verdict::undecided) continue;
            const Result pruned = solve_with(deal, draw, 400'000);
            EXPECT_EQ(pruned.verdict, plain.verdict) << "draw " << draw << " seed " << seed;
            ++compared;
        }
    EXPECT_GE(compared, 20);
}

TEST(Solver, WinsDealsThatEarlierPruningLost) {
    // Each was once called unwinnable while the plain search won it: a
    // column emptied onto a King's column that then could not take the King
    // (1028), and cards that had to come down from one collector one after
    // another before any of them was used (2578, 2846).
    struct Case {
        std::int64_t seed;
        int draw;
    };
    for (const Case c : {Case{1028, 3}, Case{2578, 1}, Case{2846, 1}}) {
        const Deal deal = shuffled_deal(c.seed);
        const Result r = solve_with(deal, c.draw, 400'000);
        EXPECT_EQ(r.verdict, Verdict::winnable) << "seed " << c.seed;
        if (r.verdict == Verdict::winnable) {
            EXPECT_TRUE(replay(deal, c.draw, r.solution).won) << "seed " << c.seed;
        }
    }
}

TEST(Solver, ReportsTheBudgetThatRanOut) {
    // Seed 4 needs millions of positions in draw three.
    const Result r = solve_with(shuffled_deal(4), 3, 1000);
    EXPECT_EQ(r.verdict, Verdict::undecided);
    EXPECT_EQ(r.limit, "states");
    EXPECT_TRUE(r.solution.empty());
    EXPECT_EQ(r.states, 1000u);

    Options tight;
    tight.draw_count = 3;
    tight.budget.max_bytes = 1 << 20;
    const Result m = solve(shuffled_deal(4), tight);
    EXPECT_EQ(m.verdict, Verdict::undecided);
    EXPECT_EQ(m.limit, "memory");
    EXPECT_LE(m.peak_bytes, tight.budget.max_bytes);
}

}  // namespace
}  // namespace tallowby::solver
