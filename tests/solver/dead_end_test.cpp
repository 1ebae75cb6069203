#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>

#include "positions.h"
#include "solver/dead_end.h"
#include "solver/solver.h"
#include "solver/start.h"
#include "solver/table.h"
#include "solver/variations.h"

namespace tallowby::solver {
namespace {

using testing::position_of;

std::uint64_t mask(std::initializer_list<int> codes) {
    std::uint64_t m = 0;
    for (int code : codes) m |= std::uint64_t{1} << index_of(code);
    return m;
}

// The plain search (which does not use the frozen-card test) on a deal.
Result plain_solve(const Deal& deal, int draw) {
    Options options;
    options.draw_count = draw;
    options.budget.max_states = 60'000;
    options.prune = false;
    return solve(deal, options);
}

TEST(DeadEnd, ACardOnBothItsHoldersAndALowerCardOfItsSuitIsFrozen) {
    // The red eight lies on both black nines and on the five of its suit:
    // it can neither go home nor find a nine to lie on.
    const Position p = position_of({{{209, 105, 409, 108}, 3}});
    EXPECT_EQ(frozen_cards(p), mask({108}));
    EXPECT_TRUE(dead_end(p, 1));
}

TEST(DeadEnd, AHolderInTheStockIsAWayOut) {
    // The nine 409 can come from the stock onto a red ten, and that down a
    // chain that ends at a King in an empty column.
    const Position p = position_of({{{209, 105, 108}, 2}});
    EXPECT_EQ(frozen_cards(p), 0u);
    EXPECT_FALSE(dead_end(p, 1));
}

TEST(DeadEnd, TwoCardsCanHoldEachOtherDown) {
    // Each red eight covers one black nine and the Ace of its suit; the
    // other nine lies under the other eight. Neither is frozen alone.
    const Position p = position_of({{{409, 101, 108}, 2}, {{209, 301, 308}, 2}});
    EXPECT_EQ(frozen_cards(p), mask({108, 308}));
}

TEST(DeadEnd, OneWayOutFreesTheCardsWaitingOnIt) {
    // As above, but the Ace of 308's suit is home and the rest of that suit
    // is in the stock, so 308 can go home in time and uncover the nine that
    // 108 needs.
    const Position p = position_of({{{409, 101, 108}, 2}, {{209, 308}, 1}}, {0, 0, 1, 0});
    EXPECT_EQ(frozen_cards(p), 0u);
}

TEST(DeadEnd, AHolderOutsideTheColumnsNeedsAHolderOfItsOwn) {
    // The nine 409 is in the stock, but both red tens it could lie on are
    // buried under the eight as well.
    // (The nine 209 under it stays in the set too: it is never a top, so it
    // never goes home, though its suit up to 208 could.)
    const Position buried = position_of({{{110, 310, 209, 101, 108}, 4}});
    EXPECT_EQ(frozen_cards(buried), mask({108, 209}));
    // With the ten 310 in the stock the chain reaches a King.
    const Position free = position_of({{{110, 209, 101, 108}, 3}});
    EXPECT_EQ(frozen_cards(free), 0u);
}

TEST(DeadEnd, ACollectorsCardComesDownOnlyOnceTheCardsAboveItCan) {
    // 108 lies on 101 and on the nine 209; its other black nine, 409, is
    // home under 410. A red ten could come from the stock for 409, but 410
    // must come down first, and both red Jacks it could lie on are buried
    // under 108: 409 never reaches a column, and 108 never leaves. (Nor
    // does the Ace 101 under it: every chain of holders down to a black two
    // passes through a red Jack.)
    const std::array<int, 4> to_ten{0, 0, 0, 10};
    EXPECT_EQ(frozen_cards(position_of({{{111, 311, 209, 101, 108}, 4}}, to_ten)), mask({108, 101}));
    // With the Jack 111 in the stock, 410 can come down onto it and 409
    // onto a ten.
    EXPECT_EQ(frozen_cards(position_of({{{311, 209, 101, 108}, 3}}, to_ten)), 0u);
    // With only the nine home, it comes down at once.
    EXPECT_EQ(frozen_cards(position_of({{{111, 311, 209, 101, 108}, 4}}, {0, 0, 0, 9})), 0u);
}

TEST(DeadEnd, CollectorsCardsComeDownToHoldOrToFreeACard) {
    // Holding, through a second collector card: 108's black nines are 209,
    // buried under it, and 409, on its collector. Of the red tens 409 could
    // lie on, 110 is buried too and 310 is on its collector, and no card in
    // play could lie on 310: it is wanted down only to hold 409. A black
    // Jack from the stock (on a red Queen on a black King in an empty
    // column) takes 310, 310 takes 409 and 409 takes 108.
    const std::array<int, 4> nine_and_ten{0, 0, 10, 9};
    EXPECT_EQ(frozen_cards(position_of({{{110, 209, 101, 108}, 3}}, nine_and_ten)), 0u);
    // With both black Jacks buried as well, 310 never comes down, nor 409.
    EXPECT_EQ(frozen_cards(position_of({{{110, 211, 411, 209, 101, 108}, 5}}, nine_and_ten)), mask({108, 209}));
    // Freeing: 108 lies on both black nines, so it leaves only by going
    // home, after 107, which 206 covers. 206 cannot go home (201 is buried
    // under 108) and can move only to 107's twin 307, on its collector. A
    // black eight from the stock takes 307, 206 moves onto it, and 107 and
    // then 108 go home.
    const auto frozen = [](std::array<int, 4> home) {
        return frozen_cards(position_of({{{201, 209, 409, 108}, 3}, {{107, 206}, 0}}, home));
    };
    EXPECT_EQ(frozen({6, 0, 7, 0}), 0u);
    // With 308 on 307 in the collector, 307 comes down only after 308,
    // which needs a black nine: both are under 108.
    EXPECT_EQ(frozen({6, 0, 8, 0}), mask({108}));
}

TEST(DeadEnd, AKingOnItsQueenNeedsAColumnThatCanBeEmptied) {
    // Every column's top is frozen by its own buried cards, and the King 113
    // lies on its Queen: with no column able to empty, it is frozen too. So
    // is the face-down Jack 411: one red Queen lies under the King, and the
    // other could only come to a column on a King, which has nowhere to go.
    Position all = position_of({{{112, 113}, 1}, {{209, 409, 101, 108}, 3}, {{109, 309, 201, 208}, 3},
                                {{211, 411, 301, 310}, 3}, {{106, 306, 401, 405}, 3}, {{204, 404, 102, 103}, 3},
                                {{107, 307, 402, 406}, 3}});
    EXPECT_EQ(frozen_cards(all), mask({113, 108, 208, 310, 405, 103, 406, 411}));
    // With the last column empty both Kings can move there.
    Position one_empty = position_of({{{112, 113}, 1}, {{209, 409, 101, 108}, 3}, {{109, 309, 201, 208}, 3},
                                      {{211, 411, 301, 310}, 3}, {{106, 306, 401, 405}, 3}, {{204, 404, 102, 103}, 3}});
    EXPECT_EQ(frozen_cards(one_empty), mask({108, 208, 310, 405, 103}));
}

TEST(DeadEnd, AColumnEmptiesOnlyWhenItsBottomCardCanLeave) {
    // The King 113 lies on a face-down card and cannot go home (105 is
    // buried under 108), so it needs an empty column. Five columns are held
    // by cards frozen on their own holders and a lower card of their suit;
    // the first column has no face-down cards, but its bottom card cannot
    // leave: 213 goes home only after 209, buried under 108, and a King
    // moves into an empty column only when there is one.
    auto with_first = [](testing::Pile first) {
        return position_of({first,
                            {{306, 113}, 1},
                            {{209, 105, 409, 108}, 3},
                            {{111, 204, 311, 210}, 3},
                            {{107, 402, 307, 406}, 3},
                            {{205, 302, 405, 304}, 3},
                            {{211, 303, 411, 310}, 3}});
    };
    const std::uint64_t five = mask({108, 210, 406, 304, 310});
    EXPECT_EQ(frozen_cards(with_first({{213, 112}, 0})), five | mask({113}));
    // A red Queen alone there has no holder that could ever be a top: both
    // black Kings are in the stock and need an empty column themselves.
    EXPECT_EQ(frozen_cards(with_first({{112}, 0})), five | mask({113}));
    // A black Queen can move onto the King 113 itself, which empties the
    // column for the King.
    EXPECT_EQ(frozen_cards(with_first({{212}, 0})), five);
}

TEST(DeadEnd, ACardGoesHomeOnlyOnceWhatLiesOnItCanLeave) {
    // 108 lies on both black nines, and its suit up to 107 could go home
    // from the stock, but 207 lies on it: 207 cannot go home (201 is buried
    // under 108) nor move to its other holder (308, buried too), so 108 is
    // never a top and never goes home.
    EXPECT_EQ(frozen_cards(position_of({{{308, 201, 209, 409, 108, 207}, 4}})), mask({108}));
    // With the Ace 201 in the stock, 207 can go home ahead of 108.
    EXPECT_EQ(frozen_cards(position_of({{{308, 209, 409, 108, 207}, 3}})), 0u);
}

TEST(DeadEnd, AHolderCoveredByACardThatCannotLeaveIsNoHolder) {
    // 310 lies on one of its Jacks (211) and on its Ace; the other Jack,
    // 411, lies on 105 with 110 on it. 110 cannot go home (105 is buried
    // under 411) nor move to the other black Jack (buried), so 411 never
    // becomes a top. 411 itself cannot leave either: its Ace lies under
    // 310 and both red Queens lie under 310 too. (211 under 310 is never a
    // top, so it never goes home either.)
    const Position covered = position_of({{{112, 312, 211, 401, 301, 310}, 5}, {{105, 411, 110}, 1}});
    EXPECT_EQ(frozen_cards(covered), mask({310, 411, 211}));
    // Without 110 on it, 411 is a top that 310 can go to.
    const Position bare = position_of({{{112, 312, 211, 401, 301, 310}, 5}, {{105, 411}, 1}});
    EXPECT_EQ(frozen_cards(bare), 0u);
}

TEST(DeadEnd, NoWinnableDealStartsFrozen) {
    // The plain search (which does not use the test) wins these deals; none
    // of them may look lost to it.
    int wins = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 100; seed < 130; ++seed) {
            const Deal deal = shuffled_deal(seed);
            if (plain_solve(deal, draw).verdict != Verdict::winnable) continue;
            ++wins;
            EXPECT_EQ(frozen_cards(initial_position(deal)), 0u) << "draw " << draw << " seed " << seed;
        }
    EXPECT_GE(wins, 20);
}

TEST(DeadEnd, NoTableOnAWinningLineIsFrozen) {
    // The plain search does not use the test, so its winning lines are not
    // shaped by it: every table along them can still be won, and none may
    // have a frozen set.
    int tables = 0;
    for (int draw : {1, 3})
        for (std::int64_t seed = 0; seed < 40; ++seed) {
            const Deal deal = shuffled_deal(seed);
            const Result r = plain_solve(deal, draw);
            if (r.verdict != Verdict::winnable) continue;
            Table table(deal, draw);
            std::istringstream line(r.solution);
            for (std::string token; line >> token;) {
                ASSERT_FALSE(table.apply(token).has_value()) << "draw " << draw << " seed " << seed << " " << token;
                EXPECT_EQ(frozen_cards(start_of(table.layout()).position), 0u)
                    << "draw " << draw << " seed " << seed << " after " << token;
                ++tables;
            }
        }
    EXPECT_GE(tables, 3000);
}

TEST(DeadEnd, ATalonWhoseReachableCardsCanNeverBeTakenIsLostForThePlainSearch) {
    // Tables a dozen random moves off winning lines, in draw three: where the
    // talon's part of the test alone finds a table lost (draw one, which
    // reaches every talon card, finds nothing), the plain search must not
    // win it.
    int cut = 0, decided = 0;
    for (std::int64_t seed = 0; seed < 24; ++seed) {
        Options options;
        options.draw_count = 3;
        const Deal deal = shuffled_deal(seed);
        const Result r = solve(deal, options);
        if (r.verdict != Verdict::winnable) continue;
        Variations how;
        how.every = 4;
        how.off = 12;
        how.seed = seed;
        for (const Layout& layout : tables_off_line(deal, 3, r.solution, how)) {
            const Position p = start_of(layout).position;
            if (frozen_cards(p, 3) == 0 || frozen_cards(p, 1) != 0) continue;
            ++cut;
            Options plain;
            plain.draw_count = 3;
            plain.prune = false;
            plain.budget.max_states = 50'000;
            const Verdict verdict = solve(layout, plain).verdict;
            EXPECT_NE(verdict, Verdict::winnable) << "seed " << seed;
            decided += verdict == Verdict::unwinnable;
        }
    }
    // The plain search settles these small spaces: the check is not empty.
    EXPECT_GE(cut, 20);
    EXPECT_GE(decided, cut / 2);
}

TEST(DeadEnd, SettlesDealsWithABuriedCardAtOnce) {
    // Seed 90: 108 lies on both black nines (209, 409) and on 105. Seed 199:
    // 410 lies on both red Jacks (111, 311) and on 403. Without the test the
    // first takes half a million positions to settle in draw one, the second
    // is not settled in three million.
    for (std::int64_t seed : {90, 199}) {
        Options options;
        options.draw_count = 3;
        const Result r = solve(shuffled_deal(seed), options);
        EXPECT_EQ(r.verdict, Verdict::unwinnable) << "seed " << seed;
        EXPECT_LT(r.states, 100u) << "seed " << seed;
    }
}

TEST(DeadEnd, CutsTheSearchOfALostDealShort) {
    // Seed 433 (draw three) took 1.7 million positions to prove lost before
    // positions with frozen cards were cut during the search.
    Options options;
    options.draw_count = 3;
    options.budget.max_states = 50'000;
    const Result r = solve(shuffled_deal(433), options);
    EXPECT_EQ(r.verdict, Verdict::unwinnable);
    EXPECT_EQ(r.refused_moves, 0u);
}

}  // namespace
}  // namespace tallowby::solver
