#pragma once
// Every key the game keeps in the preference store, by its literal name.
//
// A few keys are read with a default that differs between readers; where a
// reader must use a particular default, it is given here beside the key and
// readers use it from here, so no reader can pick another by accident.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tallowby::keys {

// --- settings -------------------------------------------------------------------
inline constexpr std::string_view draw_count = "draw_count";
// Every reader plays and deals draw three until the player picks a mode.
inline constexpr std::int32_t draw_count_default = 3;
inline constexpr std::string_view isMini = "isMini";
// Every reader, the settings panel included, shows the mini face until the
// player picks a style, so the highlight marks the style the cards show.
inline constexpr std::int32_t isMini_default = 1;
inline constexpr std::string_view back_theme = "back_theme";
inline constexpr std::int32_t back_theme_default = 0;
inline constexpr std::string_view sound = "sound";
inline constexpr std::int32_t sound_default = 1;
inline constexpr std::string_view notif = "notif";
inline constexpr std::int32_t notif_default = 1;

// --- the player's own choices beside the settings above --------------------------
// 1: clubs green and diamonds blue on every face style; 0 (default): two colours.
inline constexpr std::string_view four_colour_suits = "four_colour_suits";
// How long the flights, the stock's cards and the deal take: 0 (default)
// normal, 1 fast (half the time), 2 off (no time; the same steps in order).
inline constexpr std::string_view animation_speed = "animation_speed";
inline constexpr std::int32_t animation_speed_normal = 0;
inline constexpr std::int32_t animation_speed_fast = 1;
inline constexpr std::int32_t animation_speed_off = 2;
// 1: after each move the cards no other card can still need go to the
// collectors by themselves; 0 (default): only as the player sends them.
inline constexpr std::string_view safe_cards_home = "safe_cards_home";
// 1: the table mirrored for the left hand (the stock and the waste on the
// left, the collectors on the right when upright); 0 (default): as designed.
inline constexpr std::string_view left_handed = "left_handed";

// --- what the next scene start does -------------------------------------------
inline constexpr std::string_view isSaved = "isSaved";
inline constexpr std::string_view try_again = "try_again";
inline constexpr std::string_view daily_challenge = "daily_challenge";
inline constexpr std::string_view isSolvable = "isSolvable";

// --- the replay source: the deal of the game in progress, as texts -------------
inline constexpr std::string_view try_again_draw_count = "try_again_draw_count";
inline constexpr std::string_view try_again_draw_count_default = "1";
inline constexpr std::string_view try_again_diff = "try_again_diff";
inline constexpr std::string_view try_again_diff_default = "EASY";
inline constexpr std::string_view try_again_random_deck = "try_again_random_deck";
inline constexpr std::string_view try_again_random_deck_default = "0";
// The version of the deal sets the three texts above name a deal of, in
// decimal. Replay sources written before versions were kept lack it and
// name a deal of the first version.
inline constexpr std::string_view try_again_deal_set = "try_again_deal_set";
inline constexpr std::string_view try_again_deal_set_default = "1";

// --- the game snapshot's whole-game keys -----------------------------------------
inline constexpr std::string_view saved_move = "saved_move";
inline constexpr std::string_view saved_score = "saved_score";
inline constexpr std::string_view time_hour = "time_hour";
inline constexpr std::string_view time_min = "time_min";
inline constexpr std::string_view time_sec = "time_sec";
// Text: the codes of the 52 card slots when the snapshot was taken, in slot
// order, separated by single spaces. The per-card keys name slots, not
// cards; this says which cards they were. Snapshots written before it
// existed lack it.
inline constexpr std::string_view saved_cards = "saved_cards";
// Int: the draw count the game in progress was dealt with (1 or 3). A game
// keeps it to the end; "draw_count" names the draw count of the next new
// deal. Snapshots written before it existed are played with "draw_count".
inline constexpr std::string_view saved_draw_count = "saved_draw_count";
// Int: the game's turn-overs of the stock so far (what the next turn-over
// costs depends on it); 0 when absent.
inline constexpr std::string_view saved_turn_overs = "saved_turn_overs";
// Int, 0 to 2: in draw three, the waste slot of the top waste card, so the
// resume lays the waste fan out as it lay (the fan is the newest cards up to
// that slot); 2 when absent, as at a game's start.
inline constexpr std::string_view saved_temp_index = "saved_temp_index";
// Text: the undo history of the game, oldest record first, and the table it
// leads to (table/undo_text.h gives the form). Absent in snapshots written
// before it: those resume with no history.
inline constexpr std::string_view saved_undo = "saved_undo";

// --- statistics ---------------------------------------------------------------------
inline constexpr std::string_view number_of_play = "number_of_play";
inline constexpr std::string_view win_number = "win_number";
inline constexpr std::string_view lost_number = "lost_number";
inline constexpr std::string_view undo_number = "undo_number";
inline constexpr std::string_view played_hour = "played_hour";
inline constexpr std::string_view played_min = "played_min";
inline constexpr std::string_view played_sec = "played_sec";
inline constexpr std::string_view best_score = "score";
inline constexpr std::string_view best_move = "move";
inline constexpr std::int32_t best_move_default = std::numeric_limits<std::int32_t>::max();

// --- statistics the panel shows beside the ones above -----------------------------
// Per-draw figures take the suffix of the game's draw count (`per_draw`);
// totals come from the keys above where those keep them.
inline constexpr std::string_view stats_won = "stats_won";
inline constexpr std::string_view stats_lost = "stats_lost";
inline constexpr std::string_view stats_best_score = "stats_best_score";
inline constexpr std::string_view stats_fewest_moves = "stats_fewest_moves";
inline constexpr std::string_view stats_play_seconds = "stats_play_seconds";
inline constexpr std::string_view stats_streak = "stats_streak";
inline constexpr std::string_view stats_best_streak = "stats_best_streak";
// The date ("YYYY-MM-DD") of the daily challenge being played; empty while
// the game in progress is not a daily one.
inline constexpr std::string_view daily_date = "daily_date";

// Text: the dates ("YYYY-MM-DD") of the daily challenges won, each once,
// separated by single spaces, oldest win first.
inline constexpr std::string_view daily_wins = "daily_wins";
// Text: a past day ("YYYY-MM-DD") the calendar asked to play; the next daily
// deal is that day's, and the deal spends it (writes "").
inline constexpr std::string_view daily_pick_date = "daily_pick_date";
// Games the game played out for the player ("Show me"): booked as neither
// won nor lost by the player.
inline constexpr std::string_view stats_finished_by_game = "stats_finished_by_game";
// "win_number" and "lost_number" as they stood when the player last reset
// the statistics: the panel counts the games since then. 1 under
// "stats_reset" once a reset was made: the best score and fewest moves of
// all games then come from the per-draw records, which the reset cleared.
inline constexpr std::string_view stats_reset = "stats_reset";
inline constexpr std::string_view stats_reset_won = "stats_reset_won";
inline constexpr std::string_view stats_reset_lost = "stats_reset_lost";

// `key` for games of one draw count: "_draw1" for draw one, "_draw3" for any other.
inline std::string per_draw(std::string_view key, std::int32_t draws) {
    std::string out(key);
    out.append(draws == 1 ? "_draw1" : "_draw3");
    return out;
}

// --- rate prompt --------------------------------------------------------------------
inline constexpr std::string_view rate = "rate";
inline constexpr std::string_view coins = "coins";
inline constexpr std::int32_t coins_default = 900;

// --- the pending rewarded-video request ---------------------------------------------
inline constexpr std::string_view magic_video = "magic_video";
inline constexpr std::string_view shuffle_video = "shuffle_video";

// --- per-card families: the prefix is followed by the card node's name ----------
inline constexpr std::string_view fam_collector = "collector:";
inline constexpr std::string_view fam_not_collector = "!collector:";
inline constexpr std::string_view fam_collector_index = "collector_index:";
inline constexpr std::string_view fam_not_collector_index = "!collector_index:";
inline constexpr std::string_view fam_stack = "stack:";
inline constexpr std::string_view fam_stack_index = "stack_index:";
inline constexpr std::string_view fam_temp_stack_index = "temp_stack_index:";
inline constexpr std::string_view fam_enable = "enable:";
// The deal snapshot puts this in front of every family prefix.
inline constexpr std::string_view deal_snapshot_prefix = "try_";

// snapshot prefix ("" or "try_") + family + card node name
inline std::string card_key(std::string_view snapshot, std::string_view family, std::string_view node_name) {
    std::string key;
    key.reserve(snapshot.size() + family.size() + node_name.size());
    key.append(snapshot).append(family).append(node_name);
    return key;
}

}  // namespace tallowby::keys
