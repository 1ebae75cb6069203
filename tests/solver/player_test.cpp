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

}  // namespace
}  // namespace tallowby::solver
