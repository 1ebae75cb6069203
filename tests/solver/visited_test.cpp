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

// The byte budget is checked against what growing will hold before the set
// grows: the growth it predicts must be the growth that happens, keys piled
// into one shard or spread over all.
TEST(VisitedSet, GrowsAsItSaysItWill) {
    for (const bool spread : {false, true}) {
        VisitedSet visited(64);
        const std::size_t empty = visited.bytes();
        int grown = 0;
        for (std::uint64_t i = 1; i <= 20000; ++i) {
            const std::uint64_t key = spread ? i * 0x9E3779B97F4A7C15ull : i;
            const std::size_t before = visited.bytes();
            const bool grows = visited.will_grow(key);
            const std::size_t peak = visited.bytes_while_growing(key);
            EXPECT_GT(peak, before);
            ASSERT_TRUE(visited.insert(key, 0, 0));
            if (grows) {
                ++grown;
                EXPECT_EQ(visited.bytes() - before, (peak - before) / 2) << i;
            } else {
                EXPECT_EQ(visited.bytes(), before) << i;
            }
        }
        EXPECT_GE(grown, 5) << spread;
        // Six keys a bucket of 64 bytes, the buckets more than a third full.
        EXPECT_LT(visited.bytes() - empty, 20000 * 64u / 2) << spread;
    }
}

}  // namespace
}  // namespace tallowby::solver
