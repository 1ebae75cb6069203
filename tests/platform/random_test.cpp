// The seedable generator. The daily deal depends on its exact output, so the
// first values for a few seeds are pinned here; any change of algorithm, seed
// expansion or range method fails these tests. The values agree with an
// independent reading of SplitMix64 seeding, xoshiro256** and Lemire's method.

#include "base/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace tallowby {
namespace {

struct Vector {
    std::int64_t seed;
    std::array<std::int32_t, 8> range_0_1000;
    std::array<std::uint64_t, 4> u64;
};

constexpr Vector kVectors[] = {
    {0,
     {601, 747, 103, 416, 732, 999, 422, 535},
     {0x99EC5F36CB75F2B4ull, 0xBF6E1F784956452Aull, 0x1A5F849D4933E6E0ull, 0x6AA594F1262D2D2Cull}},
    {20240315,
     {640, 283, 607, 202, 952, 606, 808, 793},
     {0xA411E29B13DF10F1ull, 0x48B2B677BCD88484ull, 0x9B732EF203E2F793ull, 0x33C4AC9B8EBA57EDull}},
    {-1,
     {559, 767, 507, 747, 567, 731, 370, 767},
     {0x8F5520D52A7EAD08ull, 0xC476A018CAA1802Dull, 0x81DE31C0D260469Eull, 0xBF658D7E065F3C2Full}},
};

TEST(Random, PinnedOutputForKnownSeeds) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.seed);
        Random r(v.seed);
        for (std::int32_t expected : v.range_0_1000) EXPECT_EQ(r.range(0, 1000), expected);
        Random u(v.seed);
        for (std::uint64_t expected : v.u64) EXPECT_EQ(u.next_u64(), expected);
        // Reseeding restarts the very same sequence.
        u.set_seed(v.seed);
        EXPECT_EQ(u.next_u64(), v.u64[0]);
    }
}

TEST(Random, RangeStaysInItsBounds) {
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t min, max;
    };
    const Case cases[] = {{0, 1}, {-5, 5}, {-1000, -990}, {lo, hi}, {lo, lo + 1}, {hi - 1, hi}, {lo, 0}, {0, hi}};
    Random r(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<std::int32_t> seen;
        bool negative = false, positive = false;
        for (int i = 0; i < 4000; ++i) {
            const std::int32_t v = r.range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
            negative |= v < 0;
            positive |= v > 0;
        }
        const auto span = static_cast<std::int64_t>(c.max) - c.min;
        if (span <= 10) {
            EXPECT_EQ(static_cast<std::int64_t>(seen.size()), span);  // every value turns up
        }
        if (c.min == lo && c.max == hi) {
            EXPECT_TRUE(negative && positive);
        }
    }
    EXPECT_EQ(r.range(5, 5), 5);  // empty and reversed ranges give their minimum
    EXPECT_EQ(r.range(7, 3), 7);
    EXPECT_EQ(r.below(0), 0u);
}

TEST(Random, RangeIsRoughlyUniform) {
    Random r(20240315);
    constexpr int kDraws = 200000;
    std::vector<int> counts(100);
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(r.range(0, 100))];
    // 2000 expected per value with a standard deviation near 44: 10% is over four of them.
    for (std::size_t v = 0; v < counts.size(); ++v) {
        EXPECT_GT(counts[v], 1800) << v;
        EXPECT_LT(counts[v], 2200) << v;
    }
}

TEST(Random, UnitStaysBelowOne) {
    Random r(3);
    double lowest = 1, highest = 0;
    for (int i = 0; i < 10000; ++i) {
        const double u = r.unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}

}  // namespace
}  // namespace tallowby
