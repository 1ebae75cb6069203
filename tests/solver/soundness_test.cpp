// The pruned search never calls lost what the plain search wins.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// A table in rows: per column its face-down count, size and cards; then the
// stock (count, cards from the next drawn), the waste (count, cards up to
// its top) and the four collectors (count, cards from the Ace).
Layout table_from(const std::string& text) {
    std::istringstream in(text);
    Layout l;
    std::size_t n = 0;
    auto cards = [&](std::vector<int>& into) {
        in >> n;
        into.resize(n);
        for (int& code : into) in >> code;
    };
    for (int c = 0; c < kColumns; ++c) {
        in >> l.face_down[static_cast<std::size_t>(c)];
        cards(l.columns[static_cast<std::size_t>(c)]);
    }
    cards(l.stock);
    cards(l.waste);
    for (auto& zone : l.collectors) cards(zone);
    return l;
}

TEST(Soundness, WinsTheTablesThatCardsSentUpToComeBackLost) {
    // Tables a move or two off winning lines that the pruned search called
    // lost and the plain one wins: a card sent up while a card in play could
    // lie on it (the first two), a King alone in its column sent up, and a
    // seven sent up that had to come down from its collector so that the six
    // under it could, and the five onto that for a four in a column.
    struct Case {
        const char* name;
        int draw;
        std::string table;
    };
    const Case cases[] = {
        {"seed 1049, two off, table 2", 3,
            "0 1 304\n"
            "0 2 303 402\n"
            "2 3 208 101 412\n"
            "3 4 206 109 201 408\n"
            "2 3 113 108 202\n"
            "5 6 311 413 213 105 407 102\n"
            "6 10 111 104 106 210 403 107 312 411 110 209\n"
            "17 313 205 103 307 308 404 410 204 305 309 306 406 405 409 207 211 310\n"
            "3 203 112 212\n"
            "2 301 302\n"
            "1 401\n"
            "0\n"
            "0\n"},
        {"seed 1519, one off, table 14", 1,
            "0 1 306\n"
            "0 1 312\n"
            "0 5 413 112 211 110 409\n"
            "0 3 313 412 111\n"
            "3 4 103 107 213 308\n"
            "3 8 410 401 113 108 407 106 405 104\n"
            "5 10 310 307 304 109 403 406 105 404 303 402\n"
            "0\n"
            "6 411 309 311 408 212 305\n"
            "2 301 302\n"
            "2 101 102\n"
            "10 201 202 203 204 205 206 207 208 209 210\n"
            "0\n"},
        {"seed 1575, two off, table 12", 3,
            "0 0\n"
            "1 2 205 312\n"
            "0 2 313 412\n"
            "2 3 213 210 102\n"
            "0 8 113 212 111 410 309 408 107 206\n"
            "0 1 103\n"
            "5 12 104 105 311 201 202 112 411 110 209 308 207 106\n"
            "0\n"
            "10 108 211 407 203 409 204 109 310 208 413\n"
            "1 101\n"
            "6 401 402 403 404 405 406\n"
            "7 301 302 303 304 305 306 307\n"
            "0\n"},
        {"seed 1266, two off, table 8", 3,
            "0 2 413 312\n"
            "1 3 204 304 203\n"
            "0 2 208 307\n"
            "3 5 110 211 111 308 207\n"
            "3 5 206 305 205 212 311\n"
            "3 5 410 213 406 408 107\n"
            "4 7 411 303 310 306 409 108 407\n"
            "6 109 113 112 309 412 209\n"
            "2 313 210\n"
            "6 101 102 103 104 105 106\n"
            "5 401 402 403 404 405\n"
            "2 301 302\n"
            "2 201 202\n"},
    };
    for (const Case& c : cases) {
        const Layout layout = table_from(c.table);
        ASSERT_FALSE(layout_error(layout).has_value()) << c.name << ": " << *layout_error(layout);
        Options options;
        options.draw_count = c.draw;
        options.budget.max_states = 200'000;
        options.prune = false;
        ASSERT_EQ(solve(layout, options).verdict, Verdict::winnable) << c.name << ": the plain search";
        options.prune = true;
        const Result r = solve(layout, options);
        ASSERT_EQ(r.verdict, Verdict::winnable) << c.name;
        EXPECT_TRUE(replay(layout, c.draw, r.solution).won) << c.name;
    }
}

TEST(Soundness, PrunedLossesOnDealsAndTablesOffTheirLinesAreLossesForThePlainSearch) {
    // Every deal, and tables one and two random moves off its winning line
    // (a table every 8 tokens), in both modes; a table the pruned search
    // calls lost is given to the plain search, which must not win it. A
    // small budget each: the plain search decides the smaller spaces, which
    // is where a wrong reduction shows first (dealgen --cross-check runs
    // the same over more deals and larger budgets). Seeds 3000..3039 give
    // about 3 200 tables, 70 of them pruned losses the plain search confirms.
    const Budget budget{20'000, 0, std::size_t{1} << 26};
#if defined(__SANITIZE_ADDRESS__)
    // Half the deals where every access is checked, to keep the build's
    // test time within reason.
    constexpr int kDeals = 20, kTables = 1200, kConfirmed = 20;
#else
    constexpr int kDeals = 40, kTables = 2500, kConfirmed = 40;
#endif
    int tables = 0, lost = 0, confirmed = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 3000; seed < 3000 + kDeals; ++seed) {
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
    EXPECT_GE(tables, kTables);
    EXPECT_GE(confirmed, kConfirmed) << "of " << lost << " pruned losses";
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
