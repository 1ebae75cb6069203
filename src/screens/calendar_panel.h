#pragma once
// The daily challenge as a calendar, opened from the pause panel: this
// month's days with the won ones marked, the current and the best daily
// streak, and any day of the month up to today to play.

#include <array>
#include <string>

#include "platform/shared_instance.h"
#include "screens/sheet_panel.h"

namespace tallowby {

class CalendarPanel : public SheetPanel, public SharedInstance<CalendarPanel> {
public:
    static constexpr int kCells = 42;  // six weeks of seven days, Monday first

    TextLabel* month_label = nullptr;   // scene data
    TextLabel* streak_label = nullptr;  // scene data
    // scene data: each cell's button, its number and its won mark
    std::array<Button*, kCells> cells{};
    std::array<TextLabel*, kCells> numbers{};
    std::array<Node*, kCells> won_marks{};

    void awake() override;
    void refresh() override;
    // Plays the daily challenge of `cell`'s day, when it is a day of this
    // month up to today.
    void play_cell(int cell);

private:
    std::array<int, kCells> day_of_cell_{};  // 0: no day of the month
};

}  // namespace tallowby
