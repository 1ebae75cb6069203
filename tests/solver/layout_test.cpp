// The solver from a table at any point of a game, not only from a deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "solver/solver.h"
#include "solver/table.h"

namespace tallowby::solver {
namespace {

Options options_for(int draw, std::uint64_t states = 300'000, bool prune = true) {
    Options options;
    options.draw_count = draw;
    options.budget.max_states = states;
    options.prune = prune;
    return options;
}

std::vector<std::string> tokens_of(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// The table after the first 'count' tokens of a line.
Table table_after(const Deal& deal, int draw, const std::vector<std::string>& tokens, std::size_t count) {
    Table table(deal, draw);
    for (std::size_t i = 0; i < count; ++i) EXPECT_FALSE(table.apply(tokens[i]).has_value()) << tokens[i];
    return table;
}

void expect_wins_from(const Layout& layout, int draw, const Result& r, const std::string& what) {
    ASSERT_EQ(r.verdict, Verdict::winnable) << what << " " << r.limit;
    EXPECT_EQ(r.refused_moves, 0u) << what;
    const ReplayResult replayed = replay(layout, draw, r.solution);
    EXPECT_TRUE(replayed.won) << what << ": " << replayed.error;
}

TEST(SolveFromLayout, ADealAndItsTableAsDealtGiveTheSameResult) {
    for (int draw : {1, 3})
        for (std::int64_t seed : {0, 5, 11, 30}) {
            const Deal deal = shuffled_deal(seed);
            const Layout layout = Table(deal, draw).layout();
            EXPECT_EQ(layout, layout_of(deal));
            const Result a = solve(deal, options_for(draw, 100'000)), b = solve(layout, options_for(draw, 100'000));
            EXPECT_EQ(a.verdict, b.verdict) << "seed " << seed;
            EXPECT_EQ(a.solution, b.solution) << "seed " << seed;
            EXPECT_EQ(a.states, b.states) << "seed " << seed;
        }
}

// A search run a slice at a time (a frame's share) ends as the search run
// at once: the same verdict, line and effort.
TEST(SolveFromLayout, ASearchInSlicesGivesTheResultOfOneSolve) {
    int sliced = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed : {0, 5, 11, 30}) {
            const Layout layout = layout_of(shuffled_deal(seed));
            const Options options = options_for(draw, 100'000);
            const Result whole = solve(layout, options);
            Search search(layout, options);
            int slices = 1;
            std::optional<Result> r;
            while (!(r = search.run_for(0))) ++slices;
            EXPECT_EQ(r->verdict, whole.verdict) << "seed " << seed << " draw " << draw;
            EXPECT_EQ(r->solution, whole.solution) << "seed " << seed << " draw " << draw;
            EXPECT_EQ(r->states, whole.states) << "seed " << seed << " draw " << draw;
            // Asked again, a finished search gives its result again.
            ASSERT_TRUE(search.run_for(0));
            EXPECT_EQ(search.run_for(0)->verdict, whole.verdict);
            if (slices > 1) ++sliced;
        }
    // Some of these searches run longer than one turn.
    EXPECT_GT(sliced, 0);
    // A layout the search refuses is refused at the first slice.
    Layout broken;
    Search refused(broken, options_for(3));
    const auto r = refused.run_for(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->verdict, Verdict::undecided);
    EXPECT_EQ(r->limit.rfind("refused: ", 0), 0u) << r->limit;
}

TEST(SolveFromLayout, WinsFromEveryFewStepsOfAWinningLine) {
    // Waste, stock part drawn, collectors partly built, columns opened up:
    // each table on a winning line is won again, and the new line plays out
    // on the rules model from that table.
    int tables = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed : {0, 2, 7}) {
            const Deal deal = shuffled_deal(seed);
            const Result whole = solve(deal, options_for(draw));
            if (whole.verdict != Verdict::winnable) continue;
            const std::vector<std::string> tokens = tokens_of(whole.solution);
            for (std::size_t at = 1; at < tokens.size(); at += 9) {
                const Layout layout = table_after(deal, draw, tokens, at).layout();
                const std::string what = "draw " + std::to_string(draw) + " seed " + std::to_string(seed) + " after " +
                                         std::to_string(at) + " tokens";
                ASSERT_FALSE(layout_error(layout).has_value()) << what << ": " << *layout_error(layout);
                expect_wins_from(layout, draw, solve(layout, options_for(draw)), what);
                ++tables;
            }
        }
    EXPECT_GE(tables, 40);
}

TEST(SolveFromLayout, AWonTableIsWonWithNothingLeftToPlay) {
    Layout done;
    for (int z = 0; z < kCollectors; ++z)
        for (int rank = 1; rank <= 13; ++rank) done.collectors[static_cast<std::size_t>(z)].push_back((3 - z + 1) * 100 + rank);
    for (int draw : {1, 3}) {
        const Result r = solve(done, options_for(draw));
        EXPECT_EQ(r.verdict, Verdict::winnable);
        EXPECT_EQ(r.solution, "");
        EXPECT_TRUE(replay(done, draw, r.solution).won);
    }
}

TEST(SolveFromLayout, NamesTheCollectorZonesTheGameUses) {
    // The same table with its collector zones in another order: the
    // solution sends each card to the zone that holds its suit, and new Aces
    // to the first empty zone.
    for (int draw : {1, 3}) {
        const Deal deal = shuffled_deal(0);
        const Result whole = solve(deal, options_for(draw));
        ASSERT_EQ(whole.verdict, Verdict::winnable);
        const std::vector<std::string> tokens = tokens_of(whole.solution);
        Layout layout = table_after(deal, draw, tokens, tokens.size() / 3).layout();
        const auto filled = std::count_if(layout.collectors.begin(), layout.collectors.end(),
                                          [](const std::vector<int>& z) { return !z.empty(); });
        ASSERT_GE(filled, 1);
        ASSERT_LE(filled, 3) << "the test wants an empty zone before a filled one";
        std::reverse(layout.collectors.begin(), layout.collectors.end());
        expect_wins_from(layout, draw, solve(layout, options_for(draw)), "draw " + std::to_string(draw));
    }
}

// Magic: a face-down card of the column is turned up and put on top, over
// face-up cards it does not fit.
Layout after_magic(Layout layout, int column, int which) {
    auto& col = layout.columns[static_cast<std::size_t>(column)];
    int& down = layout.face_down[static_cast<std::size_t>(column)];
    const int card = col[static_cast<std::size_t>(which)];
    col.erase(col.begin() + which);
    col.push_back(card);
    --down;
    return layout;
}

TEST(SolveFromLayout, AfterMagicFaceUpCardsWaitUnderTheMisfitAndComeFreeAsARun) {
    // Wins replay from the changed tables, and the pruned search agrees
    // with the plain one wherever the plain one decides.
    int won = 0, compared = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 0; seed < 12; ++seed) {
            const Deal deal = shuffled_deal(seed);
            const Result whole = solve(deal, options_for(draw, 100'000));
            if (whole.verdict != Verdict::winnable) continue;
            const std::vector<std::string> tokens = tokens_of(whole.solution);
            const Layout before = table_after(deal, draw, tokens, tokens.size() / 4).layout();
            for (int c = kColumns - 1; c >= 0; --c) {
                if (before.face_down[static_cast<std::size_t>(c)] < 2) continue;
                const Layout layout = after_magic(before, c, 0);
                const std::string what = "draw " + std::to_string(draw) + " seed " + std::to_string(seed);
                if (layout_error(layout)) continue;  // a column that could grow too tall
                const Result pruned = solve(layout, options_for(draw, 200'000));
                EXPECT_EQ(pruned.refused_moves, 0u) << what;
                if (pruned.verdict == Verdict::winnable) {
                    expect_wins_from(layout, draw, pruned, what);
                    ++won;
                }
                const Result plain = solve(layout, options_for(draw, 40'000, false));
                if (plain.verdict != Verdict::undecided && pruned.verdict != Verdict::undecided) {
                    EXPECT_EQ(pruned.verdict, plain.verdict) << what;
                    ++compared;
                }
                break;
            }
        }
    EXPECT_GE(won, 5);
    EXPECT_GE(compared, 3);
}

TEST(SolveFromLayout, RefusesTablesTheGameCannotHold) {
    const Layout dealt = layout_of(shuffled_deal(3));
    struct Case {
        const char* reason;
        Layout layout;
    };
    std::vector<Case> cases;
    {
        Layout l = dealt;
        l.stock.push_back(l.stock.front());
        cases.push_back({"appears more than once", l});
    }
    {
        Layout l = dealt;
        l.stock.pop_back();
        cases.push_back({"is missing", l});
    }
    {
        Layout l = dealt;
        l.stock.back() = 114;
        cases.push_back({"is not a card", l});
    }
    {
        Layout l = dealt;
        l.face_down[3] = 4;
        cases.push_back({"column 3: its top card lies face down", l});
    }
    {
        Layout l = dealt;
        l.face_down[2] = -1;
        cases.push_back({"column 2: face-down count out of range", l});
    }
    {
        // 202 on collector 1 without its Ace.
        Layout l = dealt;
        for (auto& col : l.columns) std::erase(col, 202);
        std::erase(l.stock, 202);
        l.face_down = {0, 1, 2, 3, 4, 5, 6};
        for (int c = 0; c < kColumns; ++c)
            l.face_down[static_cast<std::size_t>(c)] =
                std::min(l.face_down[static_cast<std::size_t>(c)], static_cast<int>(l.columns[static_cast<std::size_t>(c)].size()) - 1);
        l.collectors[1] = {202};
        cases.push_back({"collector 1 is not one suit from its Ace up", l});
    }
    for (const Case& c : cases) {
        const auto error = layout_error(c.layout);
        ASSERT_TRUE(error.has_value()) << c.reason;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        const Result r = solve(c.layout, options_for(3));
        EXPECT_EQ(r.verdict, Verdict::undecided);
        EXPECT_EQ(r.limit, "refused: " + *error);
    }
    EXPECT_FALSE(layout_error(dealt).has_value());
}

}  // namespace
}  // namespace tallowby::solver
