#pragma once
// Reads of stored values that index, divide, count or time something.
//
// The store holds whatever was last written into it, by this game or by
// anything else that edits the file. A value outside the range its readers
// can use reads as the key's default instead, and the log gets one line
// naming the key and the value (once per key and game, since some keys are
// read for every card). A key written with another type already reads as the
// default (the store's own rule). Nothing here throws.
//
// Counters are raised with saturating sums: a counter at the int32 limit
// stays there.

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>

namespace tallowby {

class Engine;
class PreferenceStore;

namespace stored {

// The keys whose out-of-range value the game in progress has logged. The
// game's controller keeps one and names it here for as long as it is the
// game's controller; while none is named, every read reports.
using ReportedKeys = std::set<std::string, std::less<>>;
void report_once_in(ReportedKeys* keys);

// The longest a game can have lasted, in seconds (a hundred years): elapsed
// times beyond it are a clock that jumped, not play.
inline constexpr double kLongestGameSeconds = 100.0 * 365.25 * 24 * 3600;

// An int of `key` in [lo, hi]; anything else reads as `fallback`.
std::int32_t int_in(Engine& engine, std::string_view key, std::int32_t fallback, std::int32_t lo, std::int32_t hi);

// "draw_count": 1 or 3; anything else reads as 3.
std::int32_t draw_count(Engine& engine);
// "isMini": true for the mini face, which 1 alone means; every other value
// is the full face (no value is out of range, so none is reported).
bool mini_faces(Engine& engine);
// "four_colour_suits": true for four colours, which 1 alone means.
bool four_colour_suits(Engine& engine);
// "left_handed": true for the mirrored table, which 1 alone means.
bool left_handed(Engine& engine);
// "animation_speed" as a factor of the animations' times: 1, 0.5 or 0; a
// value out of range reads as normal.
double animation_scale(Engine& engine);
// "back_theme": an index into `themes` pictures (0 when there are none).
std::size_t back_theme(Engine& engine, std::size_t themes);
// A counter or record that cannot be negative ("win_number", "score", ...).
std::int32_t count(Engine& engine, std::string_view key, std::int32_t fallback = 0);
// The same rule for a reader that has the store but no game (the
// statistics' figures, which the driver's dump reads too): a negative value
// reads as `fallback`, without a log line.
std::int32_t count(const PreferenceStore& prefs, std::string_view key, std::int32_t fallback = 0);
// Reads a counter, adds `amount` without passing the int32 limits, writes it.
void add_to_count(Engine& engine, std::string_view key, std::int64_t amount);
// A stored elapsed time in seconds, finite and within a game's length; else 0.
double elapsed_seconds(Engine& engine, std::string_view key);

}  // namespace stored

// An elapsed time as the game counts it: negative, not finite or longer than
// any game counts as 0.
double counted_seconds(double seconds);

// a + b within the int32 range.
std::int32_t saturating_add(std::int32_t a, std::int64_t b);

// A double cut to a whole number (fractions dropped) within the int32 range;
// 0 when it is not a number.
std::int32_t clamp_to_int32(double v);

}  // namespace tallowby
