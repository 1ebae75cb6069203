/*
 * Builds the parts of the dump that describe the panels, the statistics, the player's choices and
 * the daily calendar. What is on screen is read from the scene by node path, while figures,
 * choices and won days are worked out from the preference store, so those are reported whether or
 * not their panel is open. A missing scene or node gives false or null instead of an error.
 */
#include "driver/dump_panels.h"

#include <cstdio>

#include "base/pref_keys.h"
#include "persistence/daily_calendar.h"
#include "persistence/statistics.h"
#include "platform/prefs.h"
#include "platform/graphic.h"
#include "platform/node.h"

namespace tallowby::driver {

namespace {

using nlohmann::json;

json figures_json(const stats::Figures& f) {
    // Starts as null and is replaced only when a value is held, so a record not yet set can be
    // told from a number of moves.
    json fewest = nullptr;
    if (f.fewest_moves) fewest = *f.fewest_moves;
    return {{"played", f.played},         {"won", f.won},       {"lost", f.lost},
            {"win_rate", f.win_rate},     {"best_score", f.best_score},
            {"fewest_moves", fewest},     {"play_seconds", f.play_seconds},
            {"streak", f.streak},         {"best_streak", f.best_streak}};
}

}  // namespace

void add_panels(json& dump, Node* scene_root) {
    // A missing node counts as not shown, so a dump works without a scene.
    const auto shown = [&](const char* path) {
        const Node* n = scene_root ? scene_root->find(path) : nullptr;
        return n && n->shown();
    };
    dump["shown"]["win_panel"] = shown("win_panel");
    dump["shown"]["stats_panel"] = shown("stats_panel");
    dump["shown"]["choices_panel"] = shown("choices_panel");
    dump["shown"]["confirm_panel"] = shown("confirm_panel");
    const auto text_of = [&](const char* path) -> json {
        const Node* n = scene_root ? scene_root->find(path) : nullptr;
        const auto* t = n ? n->get_component<TextLabel>() : nullptr;
        return t ? json(t->text()) : json(nullptr);
    };
    dump["labels"]["win_time"] = text_of("win_panel/sheet/time/value");
    dump["labels"]["win_best_score"] = text_of("win_panel/sheet/best_score/value");
    dump["labels"]["win_fewest_moves"] = text_of("win_panel/sheet/fewest_moves/value");
    dump["labels"]["win_best_note"] = text_of("win_panel/sheet/best_note");
    dump["labels"]["win_daily_note"] = text_of("win_panel/sheet/daily_note");
    // Unlike the labels above, the date is reported only while its node is shown; text left in a
    // hidden label gives null.
    json daily = nullptr;
    if (Node* n = scene_root ? scene_root->find("daily_date") : nullptr; n && n->shown())
        if (const auto* t = n->get_component<TextLabel>()) daily = t->text();
    dump["labels"]["daily"] = daily;
}

json choices_json(const PreferenceStore& prefs) {
    // The setting is an integer, and a stored value that is neither fast nor off is reported as
    // normal.
    const std::int32_t speed = prefs.get_int(keys::animation_speed, keys::animation_speed_normal);
    const char* speed_name = speed == keys::animation_speed_fast ? "fast"
                             : speed == keys::animation_speed_off ? "off"
                                                                  : "normal";
    return {{"easy_only", prefs.get_int(keys::isSolvable, 0) == 1},
            {"four_colour", prefs.get_int(keys::four_colour_suits, 0) == 1},
            {"safe_home", prefs.get_int(keys::safe_cards_home, 0) == 1},
            {"left_handed", prefs.get_int(keys::left_handed, 0) == 1},
            {"animation_speed", speed_name}};
}

json calendar_json(const PreferenceStore& prefs, int year, int month, int today, Node* scene_root) {
    char first[48];
    std::snprintf(first, sizeof first, "%04d-%02d-01", year, month);
    // The day number is optional. When the date does not parse, `days` stays empty and both
    // streaks come from a default Streaks.
    const auto first_day = daily::day_number(first);
    json days = json::array();
    const auto won = daily::won_days(prefs);
    // Day d is the first day's number plus d - 1, so day 1 is the first itself. Days after `today`
    // are listed but not playable.
    for (int d = 1; first_day && d <= daily::days_in_month(year, month); ++d)
        days.push_back({{"day", d}, {"won", won.count(*first_day + d - 1) > 0}, {"playable", d <= today}});
    const daily::Streaks s = first_day ? daily::streaks(won, *first_day + today - 1) : daily::Streaks{};
    const Node* panel = scene_root ? scene_root->find("calendar_panel") : nullptr;
    // The first seven characters of the date are the month: "2024-03-01" gives "2024-03".
    return {{"month", std::string(first).substr(0, 7)},
            {"days", days},
            {"streak", s.current},
            {"best_streak", s.best},
            {"shown", panel && panel->shown()}};
}

json statistics_json(const PreferenceStore& prefs) {
    const stats::Statistics s = stats::read(prefs);
    // The totals sit at the top level of the object, so only they carry `finished_by_game`; the
    // two draw modes are nested beside them.
    json out = figures_json(s.all);
    out["finished_by_game"] = s.all.finished_by_game;
    out["draw1"] = figures_json(s.draw1);
    out["draw3"] = figures_json(s.draw3);
    return out;
}

}  // namespace tallowby::driver
