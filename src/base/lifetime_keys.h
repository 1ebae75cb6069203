#pragma once
// The keys worth carrying over from a damaged store into a new one: the
// player's settings and lifetime figures. Not the saved game, its steering
// flags or the replay source: part of a snapshot read back from a damaged
// file can describe a table that never existed, and the game falls back to
// a new deal without them.

#include <string>
#include <vector>

#include "base/pref_keys.h"

namespace tallowby::keys {

inline std::vector<std::string> lifetime_keys() {
    const std::string_view list[] = {
        // settings
        draw_count, isMini, back_theme, sound, notif,
        // statistics
        number_of_play, win_number, lost_number, undo_number, played_hour, played_min, played_sec, best_score,
        best_move,
        // the rate prompt's answer and the coins
        rate, coins,
        // the statistics' own totals
        stats_play_seconds, stats_streak, stats_best_streak,
    };
    std::vector<std::string> keys(std::begin(list), std::end(list));
    // and their figures by draw count
    for (const std::string_view k : {stats_won, stats_lost, stats_best_score, stats_fewest_moves, stats_play_seconds,
                                     stats_streak, stats_best_streak})
        for (const std::int32_t draws : {1, 3}) keys.push_back(per_draw(k, draws));
    return keys;
}

}  // namespace tallowby::keys
