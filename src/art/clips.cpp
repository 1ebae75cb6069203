/*
 * Synthesises short mono sound effects from decaying sines and seeded noise, and wraps a finished
 * clip in a WAV file. Each maker allocates a buffer of doubles sized by its length and the sample
 * rate, fills it sample by sample, and hands it to finish(), which sets the loudness, converts to
 * 16 bits and fades the end. Because loudness is set last, gains inside a maker matter only
 * relative to each other. Noise comes from a generator local to the maker with a fixed seed, so a
 * given rate gives the same clip on each call.
 */
#include "art/clips.h"

#include <algorithm>
#include <cmath>

namespace tallowby::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small generator of white noise, the same every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() {
        // The unsigned product wraps at 32 bits, which is the modulus this generator relies on; a
        // signed or wider type would change the sequence.
        state_ = state_ * 1664525u + 1013904223u;
        // The low 8 bits are dropped and the remaining 24 become a value from -1 up to, but not
        // including, 1.
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; the high-pass is the input less the low-pass.
class OnePole {
public:
    // Turns the cutoff into the share of the gap to the input that y_ closes per sample. For 1800
    // Hz at 44100 this is 1 - exp(-0.256), about 0.23. It leaves y_ alone, so the cutoff can move
    // mid-sound without a jump.
    void set_cutoff(double hz, int rate) { a_ = 1.0 - std::exp(-2.0 * kPi * hz / rate); }
    double low(double x) { return y_ += a_ * (x - y_); }
    // This advances y_ through low(), so a filter takes one call per sample, either low() or
    // high(), not both.
    double high(double x) { return x - low(x); }

private:
    double a_ = 1, y_ = 0;
};

std::size_t count(double seconds, int rate) { return static_cast<std::size_t>(seconds * rate); }

// Scales the mix so its loudest sample sits at `peak` of full scale.
Clip finish(const std::vector<double>& mix, int rate, double peak) {
    // The tiny floor keeps a silent or empty mix from dividing by zero below.
    double top = 1e-9;
    for (double v : mix) top = std::max(top, std::abs(v));
    Clip c;
    c.rate = rate;
    c.samples.reserve(mix.size());
    const double k = peak * 32767.0 / top;
    for (double v : mix) c.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v * k, -32767.0, 32767.0))));
    // A few samples of fade at the end so no clip stops with a click.
    const std::size_t tail = std::min<std::size_t>(c.samples.size(), static_cast<std::size_t>(rate / 500));
    // At 44100 the tail is 88 samples. Counting back from the end, the last sample is multiplied
    // by 0 and the 88th from the end by 87/88.
    for (std::size_t i = 0; i < tail; ++i) {
        auto& s = c.samples[c.samples.size() - 1 - i];
        s = static_cast<std::int16_t>(s * static_cast<double>(i) / static_cast<double>(tail));
    }
    return c;
}

// A click: a few milliseconds of bright noise, falling fast.
void add_click(std::vector<double>& mix, std::size_t at, double gain, double ms, Noise& noise, int rate) {
    // A fresh filter for each click keeps the previous click's tail out of this one.
    OnePole hp;
    hp.set_cutoff(1800, rate);
    const std::size_t n = count(ms / 1000.0, rate);
    // A click that runs past the end of the mix is cut short. Samples are added, so clicks may
    // overlap each other or a tone.
    for (std::size_t i = 0; i < n && at + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        mix[at + i] += gain * hp.high(noise.next()) * std::exp(-t * 6.0);
    }
}

}  // namespace

Clip card_clip(int rate) {
    std::vector<double> mix(count(0.09, rate), 0.0);
    Noise noise(11);
    add_click(mix, 0, 1.0, 9, noise, rate);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The last factor ramps the thump in over 1.25 ms, so the sine starts without a step of
        // its own.
        mix[i] += 0.55 * std::sin(2 * kPi * 170 * t) * std::exp(-t * 55.0) * std::min(1.0, t * 800);
    }
    return finish(mix, rate, 0.6);
}

Clip draw_clip(int rate) {
    std::vector<double> mix(count(0.17, rate), 0.0);
    Noise noise(23);
    OnePole lp, hp;
    hp.set_cutoff(700, rate);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // Here t is the fraction of the clip done, not seconds as in card_clip.
        const double t = static_cast<double>(i) / static_cast<double>(mix.size());
        // The swish brightens as the card slides, then settles.
        lp.set_cutoff(1500 + 5000 * std::sin(kPi * t), rate);
        // The power moves the swell forward: the sine peaks where t^0.6 is 0.5, at about t = 0.32
        // instead of halfway.
        const double env = std::sin(kPi * std::pow(t, 0.6)) * (1.0 - 0.3 * t);
        mix[i] = env * hp.high(lp.low(noise.next()));
    }
    return finish(mix, rate, 0.45);
}

Clip error_clip(int rate) {
    std::vector<double> mix(count(0.30, rate), 0.0);
    const double buzz = 0.11, gap = 0.06;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Maps both buzzes onto the same local time. At t = 0.20 the second buzz is 0.03 s in; at
        // t = 0.14 the result is -0.03, which is the silent gap.
        const double local = t < buzz ? t : t - buzz - gap;
        if (local < 0 || local > buzz) continue;
        // Rises over 3.3 ms and falls over 5 ms, reaching zero at both ends of a buzz so neither
        // edge clicks.
        const double env = std::min(1.0, local * 300) * std::min(1.0, (buzz - local) * 200);
        // A soft square: the first odd harmonics of a low tone.
        double v = 0;
        for (int h = 1; h <= 7; h += 2) v += std::sin(2 * kPi * 130 * h * t) / h;
        mix[i] = env * v;
    }
    return finish(mix, rate, 0.5);
}

Clip shuffle_clip(int rate) {
    const double length = 0.85;
    std::vector<double> mix(count(length, rate), 0.0);
    Noise noise(37);
    // The riffle speeds up through the middle of the deck and slows at the end.
    double t = 0.02;
    while (t < length - 0.03) {
        const double u = t / length;
        // The gap shrinks from about 0.045 s at the ends to 0.015 s in the middle. It stays
        // positive, which is what ends the loop.
        const double gap = 0.045 - 0.03 * std::sin(kPi * u);
        const double gain = 0.5 + 0.5 * (0.5 + 0.5 * noise.next());
        // The gain, the length and the click itself draw from one generator, so adding or
        // reordering a draw changes every click that follows.
        add_click(mix, count(t, rate), gain, 5 + 3 * (0.5 + 0.5 * noise.next()), noise, rate);
        t += gap;
    }
    // The final squaring of the deck.
    add_click(mix, count(length - 0.05, rate), 1.2, 14, noise, rate);
    return finish(mix, rate, 0.5);
}

Clip whistle_clip(int rate) {
    const double length = 0.95;
    std::vector<double> mix(count(length, rate), 0.0);
    Noise noise(41);
    OnePole hp;
    hp.set_cutoff(2500, rate);
    double phase = 0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double u = t / length;
        const double f = 650 + 1700 * u * u + 25 * std::sin(2 * kPi * 9 * t);
        // The pitch changes with each sample, so the phase is summed step by step. Computing sin(2
        // * kPi * f * t) directly would bend the pitch away from f.
        phase += 2 * kPi * f / rate;
        const double env = std::min(1.0, t * 12) * std::pow(1.0 - u, 0.7);
        mix[i] = env * (0.8 * std::sin(phase) + 0.25 * hp.high(noise.next()));
    }
    return finish(mix, rate, 0.35);
}

Clip bang_clip(int rate) {
    const double length = 0.9;
    std::vector<double> mix(count(length, rate), 0.0);
    Noise noise(53);
    OnePole lp;
    lp.set_cutoff(2200, rate);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double env = std::min(1.0, t * 2000) * std::exp(-t * 6.5);
        mix[i] = env * lp.low(noise.next()) + 0.6 * std::sin(2 * kPi * 60 * t) * std::exp(-t * 18);
    }
    // Crackle: sparks popping as the burst fades.
    for (int c = 0; c < 22; ++c) {
        // Places each pop between 0.12 and 0.82 s, which leaves room for its 3 ms before the clip
        // ends at 0.9 s.
        const double at = 0.12 + (length - 0.2) * (0.5 + 0.5 * noise.next());
        add_click(mix, count(at, rate), 0.5 * std::exp(-at * 2.5), 3, noise, rate);
    }
    return finish(mix, rate, 0.7);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. all_clips() walks it too, so an entry added here reaches both.
const std::vector<ClipMaker>& clip_makers() {
    static const std::vector<ClipMaker> makers = {
        {"playcard", &card_clip}, {"draw", &draw_clip},   {"error", &error_clip},
        {"shuffle", &shuffle_clip}, {"fiyu", &whistle_clip}, {"fireCracker", &bang_clip},
    };
    return makers;
}

std::map<std::string, Clip> all_clips(int rate) {
    std::map<std::string, Clip> clips;
    for (const ClipMaker& maker : clip_makers()) clips[maker.name] = maker.make(rate);
    return clips;
}

std::vector<std::uint8_t> to_wav(const Clip& clip) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + clip.samples.size() * 2);
    const auto u32 = [&](std::uint32_t v) {
        // Low byte first, whatever the machine's own order: 44100 is 0xAC44 and goes out as 44 AC
        // 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto data_bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    tag("RIFF");
    // The size counts what follows this field: the 44 header bytes less the first 8, plus the
    // samples.
    u32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(clip.rate));
    // Bytes per second, at two bytes per mono sample; the next two fields are bytes per sample
    // frame and bits per sample.
    u32(static_cast<std::uint32_t>(clip.rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data_bytes);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE, written FE FF.
    for (std::int16_t s : clip.samples) u16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace tallowby::audio
