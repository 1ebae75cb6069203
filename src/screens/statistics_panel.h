#pragma once
// The statistics panel, opened from the settings or the pause panel: games
// played, won and lost, the win rate, the best score, the fewest moves, the
// play time and the winning streaks, in total and for each draw count. It
// lies over every menu, on a backdrop of its own.

#include <array>
#include <string>
#include <vector>

#include "persistence/statistics.h"
#include "platform/graphic.h"
#include "platform/node.h"
#include "platform/shared_instance.h"
#include "platform/tween.h"

namespace tallowby {

class StatisticsPanel : public Component, public SharedInstance<StatisticsPanel> {
public:
    // The rows, top to bottom; their names are the driver's names of the figures.
    enum Row { played, won, lost, win_rate, best_score, fewest_moves, play_seconds, streak, best_streak };
    static constexpr int kRows = 9;
    static const char* row_name(int row);   // "played", "won", ...
    static const char* row_title(int row);  // "GAMES PLAYED", ...
    // The text of one figure as the panel writes it.
    static std::string figure_text(const stats::Figures& f, int row);

    Node* panel = nullptr;        // scene data: hidden while closed
    Picture* backdrop = nullptr;  // scene data: covers everything under the panel
    Node* sheet = nullptr;        // scene data
    // scene data: per row, the figures for all games, draw one and draw three
    std::vector<std::array<TextLabel*, 3>> values;
    Tween tweener;

    void awake() override;

    // Both are ignored while the panel opens or closes, and when it already
    // is where they would take it.
    void open_stats();
    void close_stats();
    // Shown and not closing.
    bool is_open() const;
    // Writes the stored figures into the labels.
    void refresh();
    // Asks first, then sets every figure back to a new player's.
    void reset_stats();
};

}  // namespace tallowby
