#pragma once
// The table's controls as the script names them for `press`: the one list
// the script's check and the session's press both read.

#include <string_view>

namespace tallowby::sim {

struct Control {
    // What the control takes after its name in a script.
    // day_of_month: the calendar's cell that shows that day.
    enum class Argument { none, back_index, draw_count, day_of_month };

    std::string_view name;
    // The node path of its button; `back` and `draw` append their argument.
    // Empty for `stats`: both menus carry one, the session picks the open one.
    std::string_view node;
    Argument argument = Argument::none;
};

// The control of that name, or null.
const Control* find_control(std::string_view name);

}  // namespace tallowby::sim
