/*
 * Turns raw stored numbers into values that callers can index, count or time with. Readers that
 * hold an engine log a value that fails its range test through report and return a substitute,
 * leaving the stored value as it was. They share the set named by report_once_in, which decides
 * whether a repeat is logged.
 */
#include "persistence/stored_values.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/pref_keys.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace tallowby {

namespace {

// Borrowed, not owned: the set must outlive its use here, so its owner has to name null before
// destroying it.
stored::ReportedKeys* reported = nullptr;

// One line per key and game: the controller of the game in progress keeps
// the keys already reported (without a game, every read reports).
void report(Engine& engine, std::string_view key, const std::string& value, const std::string& fallback) {
    // emplace yields false for a key already in the set, so a second bad value under the same key
    // stays silent.
    if (reported && !reported->emplace(key).second) return;
    engine.log().line("stored \"" + std::string(key) + "\" holds " + value + ", out of range; read as " + fallback);
}

std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

std::int32_t saturating_add(std::int32_t a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // b beyond twice the int32 range saturates anyway; this keeps a + b
    // itself from overflowing int64.
    if (b > 2 * hi) return static_cast<std::int32_t>(hi);
    if (b < 2 * lo) return static_cast<std::int32_t>(lo);
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
}

std::int32_t clamp_to_int32(double v) {
    // NaN has to go first: it fails both comparisons below, and casting it to an integer is
    // undefined. Infinities are caught by the limits.
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

double counted_seconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > stored::kLongestGameSeconds) return 0;
    return seconds;
}

namespace stored {

void report_once_in(ReportedKeys* keys) { reported = keys; }

// Both bounds are inclusive. The fallback is returned as given, without a check against them.
std::int32_t int_in(Engine& engine, std::string_view key, std::int32_t fallback, std::int32_t lo, std::int32_t hi) {
    const std::int32_t v = engine.prefs().get_int(key, fallback);
    if (v >= lo && v <= hi) return v;
    report(engine, key, std::to_string(v), std::to_string(fallback));
    return fallback;
}

std::int32_t draw_count(Engine& engine) {
    const std::int32_t v = engine.prefs().get_int(keys::draw_count, keys::draw_count_default);
    // A plain range check would not do, since 2 lies between the two valid values.
    if (v == 1 || v == 3) return v;
    report(engine, keys::draw_count, std::to_string(v), std::to_string(keys::draw_count_default));
    return keys::draw_count_default;
}

bool mini_faces(Engine& engine) { return engine.prefs().get_int(keys::isMini, keys::isMini_default) == 1; }

bool four_colour_suits(Engine& engine) { return engine.prefs().get_int(keys::four_colour_suits, 0) == 1; }
bool left_handed(Engine& engine) { return engine.prefs().get_int(keys::left_handed, 0) == 1; }

double animation_scale(Engine& engine) {
    switch (int_in(engine, keys::animation_speed, keys::animation_speed_normal, keys::animation_speed_normal,
                   keys::animation_speed_off)) {
        case keys::animation_speed_fast: return 0.5;
        case keys::animation_speed_off: return 0;
        default: return 1;
    }
}

std::size_t back_theme(Engine& engine, std::size_t themes) {
    if (themes == 0) return 0;
    // The cap keeps the index within int32; five themes give a last index of 4. Zero themes must
    // have returned already, as 0 - 1 wraps in size_t.
    const auto last = static_cast<std::int32_t>(std::min<std::size_t>(themes, std::numeric_limits<std::int32_t>::max()) - 1);
    return static_cast<std::size_t>(int_in(engine, keys::back_theme, keys::back_theme_default, 0, last));
}

std::int32_t count(Engine& engine, std::string_view key, std::int32_t fallback) {
    return int_in(engine, key, fallback, 0, std::numeric_limits<std::int32_t>::max());
}

std::int32_t count(const PreferenceStore& prefs, std::string_view key, std::int32_t fallback) {
    const std::int32_t v = prefs.get_int(key, fallback);
    return v >= 0 ? v : fallback;
}

void add_to_count(Engine& engine, std::string_view key, std::int64_t amount) {
    // Reading through count discards a negative value first: a stored -5 is logged and taken as 0,
    // so adding 3 writes 3.
    engine.prefs().set_int(key, saturating_add(count(engine, key), amount));
}

double elapsed_seconds(Engine& engine, std::string_view key) {
    const float v = engine.prefs().get_float(key, 0);
    const double seconds = counted_seconds(v);
    // Widening a float to double is exact, so a difference means the value was rejected. NaN
    // equals nothing and is reported too.
    if (seconds != static_cast<double>(v)) report(engine, key, number_text(v), "0");
    return seconds;
}

}  // namespace stored
}  // namespace tallowby
