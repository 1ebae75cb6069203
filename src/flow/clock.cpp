// The game clock: started by the first action, ticking once a second until
// the win, standing still while a panel or an advert covers the table; play
// time goes to the lifetime counters, and a win earns a bonus that falls
// with the time taken.

#include <cmath>

#include "ads/ad_mob_manager.h"
#include "base/pref_keys.h"
#include "persistence/statistics.h"
#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens/pop_ups.h"
#include "screens/rate.h"
#include "screens/statistics_panel.h"
#include "table/game_manager.h"
#include "table/time_bonus.h"

namespace tallowby {

namespace {

// The pause, settings and statistics panels, the rate prompt and the
// adverts lie over the table while they are open: no play is possible.
bool table_covered() {
    return (PopUps::instance && PopUps::instance->covers_table()) ||
           (StatisticsPanel::instance && StatisticsPanel::instance->is_open()) ||
           (Rate::instance && Rate::instance->is_open()) ||
           (AdMobManager::instance && AdMobManager::instance->advert_on_screen());
}

}  // namespace

void GameManager::save_date() {
    if (isStart) return;
    if (undo_button) undo_button->set_interactable(true);
    isStart = true;
    const DateTime now = engine().clock().now();
    if (!isLoaded) start_date = now;
    // Started under a cover (magic granted by an advert still on screen):
    // it counts from the moment the cover goes.
    if (clock_stopped_at) clock_stopped_at = now;
    start_sequence(timer(), "timer", Runs::endlessly);
}

void GameManager::follow_cover() {
    const bool covered = table_covered();
    if (covered == clock_stopped_at.has_value()) return;
    const DateTime now = engine().clock().now();
    if (covered) {
        clock_stopped_at = now;
        return;
    }
    // The start moves on by the time the cover lay there, so every reading
    // of the clock (its label, the saved time, the play time, the bonus)
    // leaves that time out.
    if (isStart) start_date = start_date + (now - *clock_stopped_at);
    clock_stopped_at.reset();
}

TimeSpan GameManager::played_until(DateTime now) const {
    // A clock set back (or far forward) since the start shows no time rather
    // than a count running backwards.
    return TimeSpan{counted_seconds((clock_stopped_at.value_or(now) - start_date).total_seconds())};
}

Sequence GameManager::timer() {
    while (!isFinished) {
        finish_date = engine().clock().now();
        const TimeSpan span = played_until(finish_date);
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
    const TimeSpan span = played_until(finish_date);
    // The statistics booked a won game's time at the win; the old counters
    // take it again here, as they always have.
    if (!isFinished) stats::record_play_time(engine().prefs(), draw_count, span);
    play_time_to_counters(span);
}

void GameManager::calculate_total() {
    finish_date = engine().clock().now();
    const TimeSpan span = played_until(finish_date);
    if (isStart) stats::record_play_time(engine().prefs(), draw_count, span);
    play_time_to_counters(span);
    if (const std::int32_t bonus = time_bonus(span); bonus > 0) update_score(bonus);
}

}  // namespace tallowby
