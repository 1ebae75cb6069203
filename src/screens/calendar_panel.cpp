/*
 * Fills the month grid from the stored wins and starts the daily game of a pressed cell. refresh()
 * reads the clock, turns the first of the month into a day number and works out from it which cell
 * holds which day. It leaves that mapping in day_of_cell_, which play_cell() reads, so a press
 * before the first refresh finds only zeros and does nothing. The chosen day is handed on as text
 * in the prefs, and PopUps then starts the new game.
 */
#include "screens/calendar_panel.h"

#include <cstdio>

#include "base/pref_keys.h"
#include "persistence/daily_calendar.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens/pop_ups.h"

namespace tallowby {

namespace {

constexpr const char* kMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr Color kWon{1.0f, 0.83f, 0.35f, 1};
constexpr Color kOpen{1, 1, 1, 1};
constexpr Color kToCome{1, 1, 1, 0.3f};

std::string date_text(int y, int m, int d) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

}  // namespace

void CalendarPanel::awake() {
    if (!register_instance(*this)) remove();
}

void CalendarPanel::refresh() {
    const DateTime now = engine().clock().now();
    const int year = now.year(), month = now.month(), today = now.day();
    const auto first = daily::day_number(date_text(year, month, 1));
    const auto today_number = daily::day_number(date_text(year, month, today));
    if (!first || !today_number) return;
    // 1970-01-01 was a Thursday: Monday is 0.
    const int lead = static_cast<int>(((*first + 3) % 7 + 7) % 7);
    const int days = daily::days_in_month(year, month);
    const auto won = daily::won_days(engine().prefs());
    for (int c = 0; c < kCells; ++c) {
        const int d = c - lead + 1;
        day_of_cell_[static_cast<std::size_t>(c)] = d >= 1 && d <= days ? d : 0;
        const bool real = d >= 1 && d <= days;
        // The set is keyed by day number, not by day of the month, so d counts on from the first:
        // day 1 is *first itself.
        const bool is_won = real && won.count(*first + d - 1) > 0;
        const bool playable = real && d <= today;
        if (TextLabel* n = numbers[static_cast<std::size_t>(c)]) {
            n->set_text(real ? std::to_string(d) : "");
            n->set_color(is_won ? kWon : playable ? kOpen : kToCome);
        }
        if (Node* mark = won_marks[static_cast<std::size_t>(c)]) mark->set_shown(is_won);
        if (Button* b = cells[static_cast<std::size_t>(c)]) {
            b->node().set_shown(real);
            b->set_interactable(playable);
        }
    }
    if (month_label) month_label->set_text(std::string(kMonths[month - 1]) + " " + std::to_string(year));
    const daily::Streaks s = daily::streaks(won, *today_number);
    if (streak_label)
        streak_label->set_text("DAILY STREAK " + std::to_string(s.current) + "   BEST " + std::to_string(s.best));
}

void CalendarPanel::play_cell(int cell) {
    if (cell < 0 || cell >= kCells || !is_open()) return;
    const int d = day_of_cell_[static_cast<std::size_t>(cell)];
    // The clock is read again, as midnight may have passed since refresh().
    const DateTime now = engine().clock().now();
    if (d < 1 || d > now.day() || !PopUps::instance) return;
    engine().prefs().set_text(keys::daily_pick_date, date_text(now.year(), now.month(), d));
    PopUps::instance->new_daily_game();
}

}  // namespace tallowby
