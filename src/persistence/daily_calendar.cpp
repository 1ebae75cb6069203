/*
 * Turns dates into day numbers and back, so that neighbouring days differ by one even across the
 * end of a month or year, and counts runs of won days with them. The wins are stored as one text
 * of dates with spaces between; won_days() reads it into an ordered set, which streaks() walks
 * from the oldest day on. record_daily_win() adds the stored daily date to that text.
 */
#include "persistence/daily_calendar.h"

#include <cstdio>
#include <sstream>

#include "base/pref_keys.h"
#include "persistence/statistics.h"
#include "platform/prefs.h"

namespace tallowby {

namespace daily {

namespace {

// Days from 1970-01-01 to a civil date, and back (the proleptic Gregorian
// calendar, after H. Hinnant's well-known algorithms).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // the shifted year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The 399 makes the division round down for negative
    // years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // For 1970-01-01 the shifted year is 1969: era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 is 0.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

// A month outside 1 to 12 has 0 days. February has 29 days in 2000 but 28 in 1900.
int days_in_month(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<std::int64_t> day_number(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9') return std::nullopt;
    // All eight places are known to be digits by now, so stoi cannot throw.
    const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2)), d = std::stoi(date.substr(8, 2));
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return std::nullopt;
    return days_from_civil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::string date_of(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February; the next line gives
    // those two their calendar year back.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return buf;
}

std::set<std::int64_t> won_days(const PreferenceStore& prefs) {
    std::set<std::int64_t> out;
    std::istringstream in(prefs.get_text(keys::daily_wins, ""));
    for (std::string word; in >> word;)
        if (const auto day = day_number(word)) out.insert(*day);
    return out;
}

Streaks streaks(const std::set<std::int64_t>& won, std::int64_t today) {
    Streaks s;
    std::int32_t run = 0;
    std::int64_t previous = 0;
    for (const std::int64_t day : won) {
        // Won days 10, 11, 12 and 14 give runs of 1, 2, 3 and 1, so best is 3. With today at 15
        // the current streak is 1, with today at 16 it is 0.
        run = run > 0 && day == previous + 1 ? run + 1 : 1;
        previous = day;
        if (run > s.best) s.best = run;
    }
    // The run that ends today, or yesterday while today is still open.
    if (!won.empty() && (previous == today || previous == today - 1)) s.current = run;
    return s;
}

}  // namespace daily

void stats::record_daily_win(PreferenceStore& prefs) {
    const std::string date = prefs.get_text(keys::daily_date, "");
    const auto day = daily::day_number(date);
    // A date that cannot be read, or one already in the list, leaves the stored text unchanged.
    if (!day || daily::won_days(prefs).count(*day)) return;
    std::string list = prefs.get_text(keys::daily_wins, "");
    if (!list.empty()) list += ' ';
    prefs.set_text(keys::daily_wins, list + date);
}

}  // namespace tallowby
