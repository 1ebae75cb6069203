#include "screens/daily_date_label.h"

#include <cstdio>

#include "base/pref_keys.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card_creator.h"

namespace tallowby {

std::string DailyDateLabel::text_for(const std::string& stored) {
    static const char* kMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    int year = 0, month = 0, day = 0;
    char rest = 0;
    if (stored.size() != 10 || std::sscanf(stored.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
        return "";
    if (month < 1 || month > 12 || day < 1 || day > 31) return "";
    return "DAILY CHALLENGE  " + std::to_string(day) + " " + kMonths[month - 1] + " " + std::to_string(year);
}

void DailyDateLabel::update(float) {
    // Once, on the first frame: by then the deck owner's scene start has
    // chosen the deal, and with it the date (or none).
    if (placed_ || !label) return;
    placed_ = true;
    // A stored game that could not be dealt again says so here instead.
    const CardCreator* deck = CardCreator::instance;
    const std::string text = deck && !deck->lost_deal_note.empty()
                                 ? deck->lost_deal_note
                                 : text_for(engine().prefs().get_text(keys::daily_date, ""));
    label->set_text(text);
    label->node().set_shown(!text.empty());
}

}  // namespace tallowby
