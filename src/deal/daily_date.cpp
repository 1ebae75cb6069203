// The date of the daily challenge in progress, kept beside the replay source
// so that a replay or a resume of the daily deal still shows its day.

#include <cstdio>

#include "base/pref_keys.h"
#include "persistence/daily_calendar.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card_creator.h"

namespace tallowby {

CardCreator::DailyDay CardCreator::daily_deal_day() {
    auto& prefs = engine().prefs();
    const DateTime today = engine().clock().now();
    daily_day_ = {today.year(), today.month(), today.day()};
    const std::string picked = prefs.get_text(keys::daily_pick_date, "");
    if (picked.empty()) return daily_day_;
    prefs.set_text(keys::daily_pick_date, "");
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", today.year(), today.month(), today.day());
    // Only a real day up to today: a day to come has no challenge yet.
    const auto day = daily::day_number(picked), now = daily::day_number(text);
    if (day && now && *day <= *now)
        daily_day_ = {std::stoi(picked.substr(0, 4)), std::stoi(picked.substr(5, 2)), std::stoi(picked.substr(8, 2))};
    return daily_day_;
}

void CardCreator::remember_daily_date(bool isDaily) {
    auto& prefs = engine().prefs();
    if (!isDaily) {
        if (!prefs.get_text(keys::daily_date, "").empty()) prefs.set_text(keys::daily_date, "");
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", daily_day_.year, daily_day_.month, daily_day_.day);
    prefs.set_text(keys::daily_date, text);
}

}  // namespace tallowby
