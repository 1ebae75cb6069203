/*
 * Maps the control names a script may use after `press` to the scene nodes that carry their
 * buttons. The table is fixed at compile time and find_control is the way into it: the script
 * reader calls it to judge a command's argument, and the session calls it again when the command
 * runs, to build the node path. A name is therefore accepted and carried out from one and the same
 * entry.
 */
#include "driver/controls.h"

#include <array>

namespace tallowby::sim {

namespace {

using Arg = Control::Argument;

// For `back` and `draw` the path is a prefix that the session completes, so `press draw 3` looks
// for settings_panel/draws/draw_3. For `day` the session does not append the argument but picks
// the cell by the number it shows. Names must stay unique, as the first match wins.
constexpr std::array kControls = {
    Control{"undo", "controls/undo"},
    Control{"redo", "redo"},
    Control{"hint", "controls/hint"},
    Control{"magic", "controls/magic"},
    Control{"shuffle", "controls/shuffle"},
    Control{"settings", "controls/settings"},
    Control{"pause", "controls/pause"},
    Control{"auto_complete", "auto_complete"},
    Control{"close_settings", "settings_panel/close"},
    Control{"close_pause", "pause_panel/resume"},
    Control{"new_game", "pause_panel/new_game"},
    Control{"new_solvable_game", "pause_panel/new_solvable_game"},
    Control{"new_daily_game", "pause_panel/new_daily_game"},
    Control{"try_again", "pause_panel/try_again"},
    Control{"mini", "settings_panel/faces/mini"},
    Control{"not_mini", "settings_panel/faces/full"},
    Control{"back", "settings_panel/backs/back_", Arg::back_index},
    Control{"draw", "settings_panel/draws/draw_", Arg::draw_count},
    Control{"sound", "settings_panel/sound"},
    Control{"notif", "settings_panel/notif"},
    Control{"rate_yes", "rate_panel/rate_yes"},
    Control{"rate_later", "rate_panel/rate_later"},
    Control{"rate_never", "rate_panel/rate_never"},
    Control{"stats", ""},
    Control{"close_stats", "stats_panel/sheet/close"},
    Control{"win_new_game", "win_panel/sheet/win_new_game"},
    Control{"more", "settings_panel/more"},
    Control{"close_more", "choices_panel/sheet/close"},
    Control{"easy_on", "choices_panel/sheet/easy/on"},
    Control{"easy_off", "choices_panel/sheet/easy/off"},
    Control{"four_colour_on", "choices_panel/sheet/colours/on"},
    Control{"four_colour_off", "choices_panel/sheet/colours/off"},
    Control{"speed_normal", "choices_panel/sheet/speed/normal"},
    Control{"speed_fast", "choices_panel/sheet/speed/fast"},
    Control{"speed_off", "choices_panel/sheet/speed/off"},
    Control{"safe_home_on", "choices_panel/sheet/safe_home/on"},
    Control{"safe_home_off", "choices_panel/sheet/safe_home/off"},
    Control{"left_handed_on", "choices_panel/sheet/left_handed/on"},
    Control{"left_handed_off", "choices_panel/sheet/left_handed/off"},
    Control{"calendar", "pause_panel/calendar"},
    Control{"close_calendar", "calendar_panel/sheet/close"},
    Control{"day", "calendar_panel/sheet/days/day_", Arg::day_of_month},
    Control{"show_me", "pause_panel/show_me"},
    Control{"stop_show_me", "show_me_catcher"},
    Control{"reset_stats", "stats_panel/sheet/reset"},
    Control{"confirm_yes", "confirm_panel/sheet/yes"},
    Control{"confirm_no", "confirm_panel/sheet/no"},
};

}  // namespace

const Control* find_control(std::string_view name) {
    // The scan returns the address of an entry in the static table, so the pointer stays good for
    // the whole run and the caller must not free it.
    for (const Control& c : kControls)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace tallowby::sim
