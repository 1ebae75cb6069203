// The game clock: started by the first action, ticking once a second until
// the win; play time goes to the lifetime counters, and a win earns a bonus
// that falls with the time taken.

#include <cmath>

#include "base/pref_keys.h"
#include "persistence/statistics.h"
#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/game_manager.h"
#include "table/time_bonus.h"

namespace tallowby {

void GameManager::save_date() {
    if (isStart) return;
    if (undo_button) undo_button->set_interactable(true);
    isStart = true;
    if (!isLoaded) start_date = engine().clock().now();
    start_sequence(timer(), "timer", Runs::endlessly);
}

Sequence GameManager::timer() {
    while (!isFinished) {
        finish_date = engine().clock().now();
        // A clock set back (or far forward) since the start shows no time
        // rather than a count running backwards.
        const TimeSpan span{counted_seconds((finish_date - start_date).total_seconds())};
        total_hour = span.total_hours();
        total_min = span.total_minutes();
        total_sec = span.total_seconds();
        if (time_text) time_text->set_text(span.format_hms());
        co_await wait_seconds(1);
    }
}

void GameManager::play_time_to_counters(TimeSpan span) {
    const auto add = [&](std::string_view key, double amount) {
        stored::add_to_count(engine(), key, clamp_to_int32(amount));
    };
    span = TimeSpan{counted_seconds(span.total_seconds())};
    add(keys::played_hour, span.total_hours());
    add(keys::played_min, span.total_minutes() / 60);
    add(keys::played_sec, span.total_seconds() / 60);
}

void GameManager::set_time_values() {
    // A game left before its first action never started its clock.
    if (!isStart) return;
    finish_date = engine().clock().now();
    const TimeSpan span{counted_seconds((finish_date - start_date).total_seconds())};
    // The statistics booked a won game's time at the win; the old counters
    // take it again here, as they always have.
    if (!isFinished) stats::record_play_time(engine().prefs(), draw_count, span);
    play_time_to_counters(span);
}

void GameManager::calculate_total() {
    finish_date = engine().clock().now();
    const TimeSpan span{counted_seconds((finish_date - start_date).total_seconds())};
    if (isStart) stats::record_play_time(engine().prefs(), draw_count, span);
    play_time_to_counters(span);
    if (const std::int32_t bonus = time_bonus(span); bonus > 0) update_score(bonus);
}

}  // namespace tallowby
