#pragma once
// The player's statistics: what a won or a left game adds to them, and the
// figures the statistics panel shows, in total and for each draw count.
//
// The totals of games won and lost, the best score and the fewest moves are
// the long-standing keys ("win_number", "lost_number", "score", "move"),
// written where they always were; this file writes only the keys that split
// them by draw count, the streaks and the play time in seconds.

#include <cstdint>
#include <optional>

namespace tallowby {

class PreferenceStore;
struct TimeSpan;

namespace stats {

struct Figures {
    std::int32_t played = 0;
    std::int32_t won = 0;
    std::int32_t lost = 0;
    std::int32_t win_rate = 0;  // whole percent of the played games that were won (rounded down); 0 with none
    std::int32_t best_score = 0;
    std::optional<std::int32_t> fewest_moves;  // none before the first win
    std::int32_t play_seconds = 0;
    std::int32_t streak = 0;       // wins in a row up to the last finished game
    std::int32_t best_streak = 0;
    std::int32_t finished_by_game = 0;  // all games only: played out by "Show me"

    friend bool operator==(const Figures&, const Figures&) = default;
};

struct Statistics {
    Figures all;
    Figures draw1;
    Figures draw3;
};

Statistics read(const PreferenceStore& prefs);

// Every figure the panel shows back to that of a new player. The
// long-standing keys ("win_number", "lost_number", "score", "move", the old
// play-time counters) keep their lifetime values: the panel counts from the
// totals they held at the reset, and takes the best score and fewest moves
// of all games from the per-draw records, which start afresh.
void reset(PreferenceStore& prefs);

// A game of `draw_count` won with its final score (the time bonus counted)
// and move count.
// What a win bettered among the records of its own draw count.
struct Bettered {
    bool best_score = false;
    bool fewest_moves = false;
};
Bettered record_win(PreferenceStore& prefs, std::int32_t draw_count, std::int32_t score, std::int32_t moves);
// A won daily challenge: its date ("daily_date") joins "daily_wins".
void record_daily_win(PreferenceStore& prefs);

// A game of `draw_count` left unfinished for a new game or a try again.
void record_loss(PreferenceStore& prefs, std::int32_t draw_count);
// The time a won or left game was played, in whole seconds. Call it before
// the old play-time counters take the same game: the first call starts the
// total from what they held (whole minutes), so earlier play is not lost.
void record_play_time(PreferenceStore& prefs, std::int32_t draw_count, TimeSpan span);

}  // namespace stats
}  // namespace tallowby
