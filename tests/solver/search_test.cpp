#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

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
    bool even = false;  // the best-first search's two orders by turns from the start
};

// Runs the chosen searches in turns over one set until one wins or all run
// out; returns the verdict and, for a win, the line in notation.
Verdict run_searches(const Deal& deal, int draw, Searches which, std::string* solution, std::uint64_t limit = 60'000,
                     std::uint64_t* states = nullptr) {
    Options options;
    options.draw_count = draw;
    Shared shared(start_of(layout_of(deal)), options);
    if (shared.lost_at_once) return Verdict::unwinnable;
    std::optional<DepthFirst> depth;
    std::optional<BestFirst> best;
    if (which.depth) shared.holders.push_back(&depth.emplace(shared));
    if (which.best) shared.holders.push_back(&best.emplace(shared, which.even ? 0 : BestFirst::kEvenFrom));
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
    if (states) *states = shared.states;
    return depth_open || best_open ? Verdict::undecided : Verdict::unwinnable;
}

// The best-first search does not keep its line; the one it pieces together
// from parents must be a real win. Alone, and sharing the set with the
// depth-first search, its second order giving one position in eight or
// one in two, it must reach the same verdicts as the depth-first search
// alone; and on a lost
// draw-one deal every order records the same positions (the set of
// positions reachable is the same however it is walked), so a waiting
// position dropped or expanded twice shows as a different count. (Not in
// draw three: there a position met off the press cycle records its whole
// press path, so the count depends on which waste size came first.)
TEST(Searches, AgreeAloneAndTogetherAndTheirLinesWin) {
    int wins = 0, losses = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 0; seed < 30; ++seed) {
            const Deal deal = shuffled_deal(seed);
            std::string line;
            std::uint64_t depth_states = 0;
            const Verdict depth = run_searches(deal, draw, {true, false}, &line, 60'000, &depth_states);
            if (depth == Verdict::undecided) continue;
            for (const Searches which : {Searches{false, true}, Searches{true, true}, Searches{false, true, true},
                                         Searches{true, true, true}}) {
                std::string won;
                std::uint64_t states = 0;
                const Verdict v = run_searches(deal, draw, which, &won, 60'000, &states);
                if (v == Verdict::undecided) continue;
                const std::string name = "draw " + std::to_string(draw) + " seed " + std::to_string(seed) +
                                         (which.depth ? " together" : " alone") + (which.even ? ", orders by turns" : "");
                EXPECT_EQ(v, depth) << name;
                if (v == Verdict::winnable) {
                    const ReplayResult r = replay(deal, draw, won);
                    EXPECT_TRUE(r.won) << name << ": " << r.error;
                } else if (v == Verdict::unwinnable && draw == 1) {
                    EXPECT_EQ(states, depth_states) << name;
                }
            }
            (depth == Verdict::winnable ? wins : losses)++;
        }
    EXPECT_GE(wins, 25);
    EXPECT_GE(losses, 3);
}

// The two orders of the waiting positions on a small fixture: three
// children of one position at the same priority, pushed in the order of
// its moves, and a better one pushed later.
TEST(Searches, TheOpenListTakesEachWaitingPositionOnceInEitherOrder) {
    using Waiting = BestFirst::Waiting;
    auto popped = [](BestFirst::OpenList& list, int n) {
        std::vector<std::uint32_t> nodes;
        Waiting w;
        for (int i = 0; i < n && list.pop(w); ++i) nodes.push_back(w.node);
        return nodes;
    };
    {
        BestFirst::OpenList list;  // the first order alone: the newest first
        for (std::uint32_t node : {1u, 2u, 3u}) list.push(10, Waiting{{}, node});
        EXPECT_EQ(popped(list, 1), std::vector<std::uint32_t>{3});
        list.push(4, Waiting{{}, 4});
        EXPECT_EQ(popped(list, 9), (std::vector<std::uint32_t>{4, 2, 1}));
    }
    {
        BestFirst::OpenList list;  // both by turns: the second takes the first child first
        list.take_both(2);
        for (std::uint32_t node : {1u, 2u, 3u}) list.push(10, Waiting{{}, node});
        EXPECT_EQ(popped(list, 2), (std::vector<std::uint32_t>{3, 1}));
        for (std::uint32_t node : {5u, 6u}) list.push(10, Waiting{{}, node});
        // The second order meets 2 only after 5 and 6, and the first drops
        // what the second took.
        EXPECT_EQ(popped(list, 9), (std::vector<std::uint32_t>{6, 5, 2}));
    }
    {
        // Many positions, pushed and taken in a random mix, each comes out
        // exactly once, and the slots of those taken are used again.
        BestFirst::OpenList list;
        list.take_both(2);
        std::vector<int> seen(20'000, 0);
        std::uint32_t next = 0, out = 0;
        std::uint64_t x = 12345;
        Waiting w;
        while (out < seen.size()) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            const int pushes = next < seen.size() ? static_cast<int>(x >> 60) % 4 : 0;
            for (int i = 0; i < pushes && next < seen.size(); ++i) list.push(static_cast<int>(x >> (40 + i)) % 40, Waiting{{}, next++});
            if (!list.pop(w)) {
                ASSERT_LT(next, seen.size());
                continue;
            }
            ASSERT_LT(w.node, seen.size());
            ++seen[w.node];
            ++out;
        }
        EXPECT_FALSE(list.pop(w));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(seen.size()));
        // 20 000 taken; the slots held at once stay far fewer.
        EXPECT_LT(list.bytes(), 20'000 * sizeof(Waiting));
    }
}

}  // namespace
}  // namespace tallowby::solver
