// The date of the daily challenge in progress, kept beside the replay source
// so that a replay or a resume of the daily deal still shows its day.

#include <cstdio>

#include "base/pref_keys.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card_creator.h"

namespace tallowby {

void CardCreator::remember_daily_date(bool isDaily) {
    auto& prefs = engine().prefs();
    if (!isDaily) {
        if (!prefs.get_text(keys::daily_date, "").empty()) prefs.set_text(keys::daily_date, "");
        return;
    }
    const DateTime today = engine().clock().now();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", today.year(), today.month(), today.day());
    prefs.set_text(keys::daily_date, text);
}

}  // namespace tallowby
