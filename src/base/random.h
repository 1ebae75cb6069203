#pragma once
// The program's one seedable random generator.
//
// The daily deal for a date is chosen by seeding this generator with the date
// and drawing an index, so its output must be identical on every device, with
// every compiler and standard library, for ever. That rules out the standard
// library's distributions (their algorithms are unspecified) and pins the
// algorithm here: the seed is expanded by SplitMix64 into the state of
// xoshiro256**, and ranges are drawn by Lemire's multiply-and-reject method.
// Changing any of this changes every daily deal; the test vectors in
// tests/platform/random_test.cpp exist to stop that from happening by accident.

#include <array>
#include <cstdint>

namespace tallowby {

class Random {
public:
    explicit Random(std::int64_t seed = 0) { set_seed(seed); }

    // Restart the sequence; the same seed always gives the same sequence.
    void set_seed(std::int64_t seed) {
        std::uint64_t x = static_cast<std::uint64_t>(seed);
        for (auto& word : state_) word = splitmix64(x);
    }

    // 64 uniformly distributed bits.
    std::uint64_t next_u64() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // A uniform integer in [0, bound); 0 when bound is 0.
    std::uint32_t below(std::uint32_t bound) {
        if (bound == 0) return 0;
        std::uint64_t product = static_cast<std::uint64_t>(next_u32()) * bound;
        auto low = static_cast<std::uint32_t>(product);
        if (low < bound) {
            const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
            while (low < threshold) {
                product = static_cast<std::uint64_t>(next_u32()) * bound;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

    // A uniform integer in the half-open range [min, max); min when the range is empty.
    std::int32_t range(std::int32_t min, std::int32_t max) {
        if (max <= min) return min;
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + below(span));
    }

    // A uniform double in [0, 1), from the top 53 bits.
    double unit() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

private:
    std::uint32_t next_u32() { return static_cast<std::uint32_t>(next_u64() >> 32); }

    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    static std::uint64_t splitmix64(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::array<std::uint64_t, 4> state_{};
};

}  // namespace tallowby
