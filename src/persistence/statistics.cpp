/*
 * Keeps the player's results in the preference store and reads them back as overall figures plus
 * one set each for draw one and draw three. The record functions update the per-draw figures, the
 * streaks and the play time as games end, while the overall numbers of games won and lost come
 * from counters that are only read here. A reset therefore does not clear those two counters: it
 * notes their values as marks, which read() subtracts from then on.
 */
#include "persistence/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/pref_keys.h"
#include "persistence/stored_values.h"
#include "platform/clock.h"
#include "platform/prefs.h"

namespace tallowby::stats {

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Brings a 64-bit result back into 32 bits by stopping at the limits instead of wrapping.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), kMax));
}

void add(PreferenceStore& prefs, std::string_view key, std::int64_t amount) {
    prefs.set_int(key, saturating_add(stored::count(prefs, key), amount));
}

// One more win in a row, and the best run raised to it.
void extend_streak(PreferenceStore& prefs, std::string_view streak_key, std::string_view best_key) {
    const std::int32_t streak = saturating_add(stored::count(prefs, streak_key), 1);
    prefs.set_int(streak_key, streak);
    if (streak > stored::count(prefs, best_key)) prefs.set_int(best_key, streak);
}

// Whole percent, rounded down: 2 won of 3 gives 66. The product is taken in 64 bits because won *
// 100 can exceed 32 bits. With no games played the rate is 0.
std::int32_t win_rate(std::int32_t won, std::int32_t played) {
    if (played <= 0) return 0;
    return clamp32(static_cast<std::int64_t>(std::max(won, 0)) * 100 / played);
}

// kMax stands for no win recorded yet, so it is turned into an empty figure and not shown as a
// number of moves.
std::optional<std::int32_t> fewest(std::int32_t stored) {
    if (stored == kMax || stored < 0) return std::nullopt;
    return stored;
}

Figures one_draw(const PreferenceStore& prefs, std::int32_t draw) {
    Figures f;
    f.won = stored::count(prefs, keys::per_draw(keys::stats_won, draw));
    f.lost = stored::count(prefs, keys::per_draw(keys::stats_lost, draw));
    // Worked out from the two counts and not stored, so it cannot disagree with them.
    f.played = saturating_add(f.won, f.lost);
    f.win_rate = win_rate(f.won, f.played);
    f.best_score = stored::count(prefs, keys::per_draw(keys::stats_best_score, draw));
    f.fewest_moves = fewest(prefs.get_int(keys::per_draw(keys::stats_fewest_moves, draw), kMax));
    f.play_seconds = stored::count(prefs, keys::per_draw(keys::stats_play_seconds, draw));
    f.streak = stored::count(prefs, keys::per_draw(keys::stats_streak, draw));
    f.best_streak = stored::count(prefs, keys::per_draw(keys::stats_best_streak, draw));
    return f;
}

// The total play time before the first game that kept it in seconds: the
// old counter of whole minutes.
std::int32_t play_seconds_before_statistics(const PreferenceStore& prefs) {
    // Multiplied in 64 bits and then clamped, since a large count of minutes would overflow 32
    // bits as seconds.
    return clamp32(static_cast<std::int64_t>(stored::count(prefs, keys::played_sec)) * 60);
}

}  // namespace

// Changes nothing in the store. The per-draw sets are read first because, after a reset, the
// overall best score and fewest moves are derived from them.
Statistics read(const PreferenceStore& prefs) {
    Statistics s;
    Figures& all = s.all;
    s.draw1 = one_draw(prefs, 1);
    s.draw3 = one_draw(prefs, 3);
    const bool since_reset = prefs.get_int(keys::stats_reset, 0) == 1;
    // Since a reset, the totals count from what they held then (a total
    // below its mark, from a store edited by hand, counts from 0).
    const auto since = [&](std::string_view total, std::string_view mark) {
        const std::int32_t t = stored::count(prefs, total);
        if (!since_reset) return t;
        // A total of 50 with a mark of 42 counts as 8 since the reset.
        return std::max(0, clamp32(static_cast<std::int64_t>(t) - stored::count(prefs, mark)));
    };
    all.won = since(keys::win_number, keys::stats_reset_won);
    all.lost = since(keys::lost_number, keys::stats_reset_lost);
    all.played = saturating_add(all.won, all.lost);
    all.win_rate = win_rate(all.won, all.played);
    if (since_reset) {
        // reset() leaves the overall best_score and best_move entries alone, so they may still
        // hold records from before it. The per-draw figures were cleared and hold only what came
        // after.
        all.best_score = std::max(s.draw1.best_score, s.draw3.best_score);
        all.fewest_moves = s.draw1.fewest_moves;
        // An empty figure must not take part in the comparison: none and 95 give 95, 120 and 95
        // give 95, and two empty ones stay empty.
        if (s.draw3.fewest_moves && (!all.fewest_moves || *s.draw3.fewest_moves < *all.fewest_moves))
            all.fewest_moves = s.draw3.fewest_moves;
    } else {
        all.best_score = stored::count(prefs, keys::best_score);
        all.fewest_moves = fewest(prefs.get_int(keys::best_move, keys::best_move_default));
    }
    // The default of -1 tells a total that was not stored yet from a stored 0. After a reset the 0
    // stands, and the old minutes do not come back.
    all.play_seconds = prefs.get_int(keys::stats_play_seconds, -1);
    if (all.play_seconds < 0) all.play_seconds = play_seconds_before_statistics(prefs);
    all.streak = stored::count(prefs, keys::stats_streak);
    all.best_streak = stored::count(prefs, keys::stats_best_streak);
    all.finished_by_game = stored::count(prefs, keys::stats_finished_by_game);
    return s;
}

void reset(PreferenceStore& prefs) {
    prefs.set_int(keys::stats_reset, 1);
    // The counter itself keeps its value; only the mark moves up to it, so the difference starts
    // again from 0.
    prefs.set_int(keys::stats_reset_won, prefs.get_int(keys::win_number, 0));
    prefs.set_int(keys::stats_reset_lost, prefs.get_int(keys::lost_number, 0));
    for (const std::int32_t draw : {1, 3}) {
        for (std::string_view key : {keys::stats_won, keys::stats_lost, keys::stats_best_score,
                                     keys::stats_play_seconds, keys::stats_streak, keys::stats_best_streak})
            prefs.set_int(keys::per_draw(key, draw), 0);
        // Not 0 like the others: no win could have fewer moves than 0, while any count below kMax
        // becomes the new record.
        prefs.set_int(keys::per_draw(keys::stats_fewest_moves, draw), kMax);
    }
    // The play time has to be written as 0 and not left out, or read() would fall back on the old
    // counter of minutes.
    for (std::string_view key : {keys::stats_play_seconds, keys::stats_streak, keys::stats_best_streak,
                                 keys::stats_finished_by_game})
        prefs.set_int(key, 0);
}

// Returns which of the two records for this draw count were beaten. Equalling the best score or
// the fewest moves does not count as beating it.
Bettered record_win(PreferenceStore& prefs, std::int32_t draw_count, std::int32_t score, std::int32_t moves) {
    Bettered bettered;
    add(prefs, keys::per_draw(keys::stats_won, draw_count), 1);
    const std::string best = keys::per_draw(keys::stats_best_score, draw_count);
    if (score > stored::count(prefs, best)) {
        prefs.set_int(best, score);
        bettered.best_score = true;
    }
    const std::string least = keys::per_draw(keys::stats_fewest_moves, draw_count);
    if (moves < stored::count(prefs, least, kMax)) {
        prefs.set_int(least, moves);
        bettered.fewest_moves = true;
    }
    // The overall streak and the one for this draw count run side by side: a win at draw one
    // followed by a win at draw three makes the overall streak 2 and each of the others 1.
    extend_streak(prefs, keys::stats_streak, keys::stats_best_streak);
    extend_streak(prefs, keys::per_draw(keys::stats_streak, draw_count),
                  keys::per_draw(keys::stats_best_streak, draw_count));
    return bettered;
}

// Ends the overall streak and the one for this draw count. The streak of the other draw count goes
// on, and the best streaks stay as they are.
void record_loss(PreferenceStore& prefs, std::int32_t draw_count) {
    add(prefs, keys::per_draw(keys::stats_lost, draw_count), 1);
    prefs.set_int(keys::stats_streak, 0);
    prefs.set_int(keys::per_draw(keys::stats_streak, draw_count), 0);
}

void record_play_time(PreferenceStore& prefs, std::int32_t draw_count, TimeSpan span) {
    // A clock set back during the game gives a negative span: it adds nothing.
    const double whole = std::floor(std::max(span.total_seconds(), 0.0));
    // Limited while still a double, because converting a value the integer type cannot hold is
    // undefined. A span of 12.9 s counts as 12.
    const auto seconds = static_cast<std::int64_t>(std::min(whole, static_cast<double>(kMax)));
    std::int32_t total = prefs.get_int(keys::stats_play_seconds, -1);
    // The first time recorded in seconds carries the old minutes over: 10 minutes and a game of 90
    // s make 690. The per-draw time has no such older total to start from.
    if (total < 0) total = play_seconds_before_statistics(prefs);
    prefs.set_int(keys::stats_play_seconds, saturating_add(total, seconds));
    add(prefs, keys::per_draw(keys::stats_play_seconds, draw_count), seconds);
}

}  // namespace tallowby::stats
