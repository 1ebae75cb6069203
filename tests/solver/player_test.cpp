#include <gtest/gtest.h>

#include "fixtures.h"
#include "solver/player.h"

namespace tallowby::solver {
namespace {

TEST(Player, WinsWhatNeedsNoThoughtAndLosesWhatCannotBeWon) {
    for (int draw : {1, 3}) {
        EXPECT_EQ(win_rate(testing::stairs_deal(draw), draw, 8, 1), 1.0) << "draw " << draw;
        EXPECT_EQ(win_rate(testing::stuck_deal(), draw, 8, 1), 0.0) << "draw " << draw;
    }
}

TEST(Player, IsRepeatableForASeedAndVariesAcrossDeals) {
    // The same seed gives the same games; over many deals the rates differ
    // (tie breaks and deals both matter), which is what makes it a rating.
    double total = 0;
    int distinct_low = 0, distinct_high = 0;
    for (std::int64_t seed = 0; seed < 60; ++seed) {
        const Deal deal = shuffled_deal(seed);
        const double a = win_rate(deal, 1, 16, seed);
        EXPECT_EQ(a, win_rate(deal, 1, 16, seed));
        total += a;
        distinct_low += a == 0;
        distinct_high += a > 0.5;
    }
    EXPECT_GT(distinct_low, 0);
    EXPECT_GT(distinct_high, 0);
    EXPECT_LT(total / 60, 0.8);
}

// Without undo the player is stuck for good at some point of most lost
// games; it tries at most kTries moves there, and a won game may have needed
// some too.
TEST(Player, TriesAtMostTwentyMovesAtDeadEnds) {
    int lost = 0, stuck = 0, won_after_trying = 0;
    for (int draw : {1, 3}) {
        for (std::int64_t seed = 0; seed < 150; ++seed) {
            Random random(seed);
            const PlayResult r = play(shuffled_deal(seed), draw, random);
            EXPECT_LE(r.dead_ends, kTries) << "draw " << draw << " seed " << seed;
            lost += !r.won;
            stuck += !r.won && r.dead_ends > 0;
            won_after_trying += r.won && r.dead_ends > 0;
        }
    }
    EXPECT_GT(lost, 0);
    EXPECT_GT(stuck, 0);
    EXPECT_GT(won_after_trying, 0);
}

TEST(Player, WinsCountsTheGamesWinRateDivides) {
    const Deal deal = shuffled_deal(7);
    for (int draw : {1, 3}) EXPECT_EQ(wins(deal, draw, 16, 3) / 16.0, win_rate(deal, draw, 16, 3));
    EXPECT_EQ(win_rate(deal, 1, 0, 3), 0.0);
}

}  // namespace
}  // namespace tallowby::solver
