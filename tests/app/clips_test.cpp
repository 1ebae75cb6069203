// The synthesised sound effects: each sounds the way its name says, in
// ways a broken synthesiser would not.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "art/clips.h"

namespace tallowby::audio {
namespace {

constexpr int kRate = 44100;

// Root-mean-square level of a stretch, 0..1.
double rms(const Clip& c, double from_s, double to_s) {
    const auto a = static_cast<std::size_t>(from_s * c.rate);
    const auto b = std::min(c.samples.size(), static_cast<std::size_t>(to_s * c.rate));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(c.samples[i]) * c.samples[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) / 32768.0 : 0;
}

// The power of one frequency in a stretch (Goertzel's filter).
double power_at(const Clip& c, double hz, double from_s, double to_s) {
    const auto a = static_cast<std::size_t>(from_s * c.rate);
    const auto b = std::min(c.samples.size(), static_cast<std::size_t>(to_s * c.rate));
    const double k = 2 * std::cos(2 * 3.14159265358979 * hz / c.rate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = a; i < b; ++i) {
        const double s0 = c.samples[i] / 32768.0 + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Sign changes per second in a stretch: rises with the pitch.
double crossings(const Clip& c, double from_s, double to_s) {
    const auto a = static_cast<std::size_t>(from_s * c.rate);
    const auto b = std::min(c.samples.size(), static_cast<std::size_t>(to_s * c.rate));
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return n / (to_s - from_s);
}

TEST(Clips, EveryClipTheGamePlaysIsThereShortAndUnclipped) {
    const auto clips = all_clips(kRate);
    for (const char* name : {"playcard", "draw", "error", "shuffle", "fiyu", "fireCracker"}) {
        ASSERT_TRUE(clips.count(name)) << name;
        const Clip& c = clips.at(name);
        EXPECT_GT(c.seconds(), 0.05) << name;
        EXPECT_LT(c.seconds(), 1.5) << name;
        int peak = 0;
        for (auto s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << name;   // audible
        EXPECT_LT(peak, 32767) << name;  // never at full scale, where it would clip
        // Ends in silence, with no click.
        EXPECT_LT(std::abs(static_cast<int>(c.samples.back())), 200) << name;
    }
}

TEST(Clips, CardClickIsShortAndFrontLoaded) {
    const Clip c = card_clip(kRate);
    EXPECT_LT(c.seconds(), 0.15);
    EXPECT_GT(rms(c, 0, 0.02), 4 * rms(c, 0.05, c.seconds()));
}

TEST(Clips, ErrorIsTwoBuzzesWithSilenceBetween) {
    const Clip c = error_clip(kRate);
    const double first = rms(c, 0.02, 0.09), gap = rms(c, 0.12, 0.16), second = rms(c, 0.19, 0.26);
    EXPECT_GT(first, 0.1);
    EXPECT_GT(second, 0.1);
    EXPECT_LT(gap, 0.01);
    // Low: a 130 Hz tone crosses zero a few hundred times a second at most,
    // plus its odd harmonics.
    EXPECT_LT(crossings(c, 0.02, 0.09), 2000);
}

TEST(Clips, WhistleRisesInPitch) {
    const Clip c = whistle_clip(kRate);
    // Early on the tone is near 700 Hz; later near 1400 Hz.
    EXPECT_GT(power_at(c, 700, 0.1, 0.2), 5 * power_at(c, 1400, 0.1, 0.2));
    EXPECT_GT(power_at(c, 1400, 0.6, 0.7), 5 * power_at(c, 700, 0.6, 0.7));
}

TEST(Clips, BangStartsLoudAndDiesAway) {
    const Clip c = bang_clip(kRate);
    EXPECT_GT(rms(c, 0, 0.1), 3 * rms(c, 0.5, 0.6));
    EXPECT_GT(rms(c, 0.5, 0.6), 0.0);
}

TEST(Clips, ShuffleIsManySeparateClicks) {
    const Clip c = shuffle_clip(kRate);
    // Count bursts: stretches of 2 ms above a level, after a quiet stretch.
    const std::size_t window = kRate / 500;
    int bursts = 0;
    bool loud = false;
    for (std::size_t i = 0; i + window < c.samples.size(); i += window) {
        double e = 0;
        for (std::size_t k = i; k < i + window; ++k) e = std::max(e, std::abs(static_cast<double>(c.samples[k])));
        const bool now = e > 3000;
        if (now && !loud) ++bursts;
        loud = now;
    }
    EXPECT_GE(bursts, 15);
}

TEST(Clips, WaveFileHeaderDescribesTheSamples) {
    const Clip c = draw_clip(22050);
    const auto wav = to_wav(c);
    ASSERT_EQ(wav.size(), 44 + c.samples.size() * 2);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
    std::uint32_t rate = 0;
    std::memcpy(&rate, wav.data() + 24, 4);
    EXPECT_EQ(rate, 22050u);
    std::int16_t first = 0;
    std::memcpy(&first, wav.data() + 44, 2);
    EXPECT_EQ(first, c.samples[0]);
}

}  // namespace
}  // namespace tallowby::audio
