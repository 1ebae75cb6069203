#pragma once
// The daily challenges the player has won, by date, and the daily streaks:
// the days in a row, each with its challenge won, up to today (or
// yesterday, while today's is still to play), and the longest such run.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace tallowby {

class PreferenceStore;

namespace daily {

// Days since 1970-01-01 of a "YYYY-MM-DD" date; nullopt for anything else.
std::optional<std::int64_t> day_number(const std::string& date);
// The "YYYY-MM-DD" of a day number.
std::string date_of(std::int64_t day);
// Days in a month (1-12) of a year.
int days_in_month(int year, int month);

// The won dates ("daily_wins"), each once; words that are no date are skipped.
std::set<std::int64_t> won_days(const PreferenceStore& prefs);

struct Streaks {
    std::int32_t current = 0;
    std::int32_t best = 0;
};
Streaks streaks(const std::set<std::int64_t>& won, std::int64_t today);

}  // namespace daily
}  // namespace tallowby
