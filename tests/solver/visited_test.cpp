#include <gtest/gtest.h>

#include <cstdint>

#include "solver/visited.h"

namespace tallowby::solver {
namespace {

TEST(VisitedSet, AnswersSearchedOnlyForMarksAlreadyAdded) {
    VisitedSet visited;
    EXPECT_TRUE(visited.insert(42, 0b0100, 0b1100));
    EXPECT_FALSE(visited.insert(42, 0b0100, 0b1100));
    EXPECT_FALSE(visited.insert(42, 0b1000, 0b1000));
    EXPECT_FALSE(visited.insert(42, 0, 0));  // the key alone is present
    EXPECT_TRUE(visited.insert(42, 0b0010, 0b1110));
    EXPECT_FALSE(visited.insert(42, 0b0110, 0));
    EXPECT_EQ(visited.size(), 1u);
    EXPECT_TRUE(visited.insert(43, 0, 0b0001));
    EXPECT_EQ(visited.size(), 2u);
}

TEST(VisitedSet, KeepsKeysAndMarksThroughGrowth) {
    VisitedSet visited(1);
    constexpr std::uint64_t kKeys = 5000;
    // Keys that share their low bits pile into the same buckets and probe on.
    auto key = [](std::uint64_t i) { return i % 2 ? i * 0x9E3779B97F4A7C15ull : i << 20; };
    for (std::uint64_t i = 0; i < kKeys; ++i)
        EXPECT_TRUE(visited.insert(key(i), 1, static_cast<std::uint16_t>(1u << (i % 16))));
    EXPECT_EQ(visited.size(), kKeys);
    EXPECT_GT(visited.bytes(), 1000 * 64u);
    for (std::uint64_t i = 0; i < kKeys; ++i) {
        const auto mark = static_cast<std::uint16_t>(1u << (i % 16));
        EXPECT_FALSE(visited.insert(key(i), mark, 0)) << i;
        EXPECT_TRUE(visited.insert(key(i), static_cast<std::uint16_t>(mark ^ 0xffff), 0)) << i;
    }
    EXPECT_EQ(visited.size(), kKeys);
}

}  // namespace
}  // namespace tallowby::solver
