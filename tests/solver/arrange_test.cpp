#include <gtest/gtest.h>

#include <vector>

#include "positions.h"
#include "solver/arrange.h"

namespace tallowby::solver {
namespace {

using testing::codes_of;
using testing::position_of;

// 109 and 309 are the two red nines (109 the earlier); the black eights 208
// and 408 fit on either.

TEST(Arrange, MovesARunOntoTheEarlierOfItsTwoHolders) {
    const MoveGenerator generator(3, true);
    Position p = position_of({{{405, 109}, 1}, {{406, 309, 208, 107}, 1}});
    std::vector<Step> log;
    settle(generator, true, p, log);
    EXPECT_EQ(codes_of(p.columns[0]), (std::vector<int>{405, 109, 208, 107}));
    EXPECT_EQ(codes_of(p.columns[1]), (std::vector<int>{406, 309}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(code_of(log[0].card), 208);
    EXPECT_FALSE(log[0].home);
    EXPECT_EQ(log[0].column, 0);
    // Settled, it stays as it is.
    settle(generator, true, p, log);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(codes_of(p.columns[0]), (std::vector<int>{405, 109, 208, 107}));
}

TEST(Arrange, LeavesARunOnTheEarlierHolderWhereItIs) {
    const MoveGenerator generator(3, true);
    Position p = position_of({{{405, 109, 208}, 1}, {{406, 309}, 1}});
    std::vector<Step> log;
    settle(generator, true, p, log);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(codes_of(p.columns[0]), (std::vector<int>{405, 109, 208}));
}

TEST(Arrange, NeedsTheOtherHolderToBeATop) {
    // Both nines hold an eight: neither run can move onto the other nine.
    const MoveGenerator generator(3, true);
    Position p = position_of({{{405, 109, 408}, 1}, {{406, 309, 208}, 1}});
    std::vector<Step> log;
    settle(generator, true, p, log);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(codes_of(p.columns[1]), (std::vector<int>{406, 309, 208}));
}

TEST(Arrange, OnlyWhenPruning) {
    // The plain search keeps every arrangement apart.
    const MoveGenerator generator(3, false);
    Position p = position_of({{{405, 109}, 1}, {{406, 309, 208}, 1}});
    std::vector<Step> log;
    settle(generator, false, p, log);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(codes_of(p.columns[1]), (std::vector<int>{406, 309, 208}));
}

}  // namespace
}  // namespace tallowby::solver
