/*
 * Shows the stored statistics as a table of text labels, one row per figure and one column per
 * group of games. Opening reads the store again through refresh(), which turns each figure into
 * text with figure_text(); a confirmed reset clears the store and takes the same path. Whether the
 * panel takes hits tells open from closing.
 */
#include "screens/statistics_panel.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens/confirm_panel.h"
#include "screens/figure_text.h"

namespace tallowby {

namespace {
constexpr float kBackdropOpacity = 0.85f;
}  // namespace

const char* StatisticsPanel::row_name(int row) {
    // The order must match the Row enum, since the row number is the index: 3 is win_rate here and
    // WIN RATE in the titles. A row outside 0 to 8 gives an empty text.
    static const char* kNames[kRows] = {"played",       "won",          "lost",   "win_rate",   "best_score",
                                        "fewest_moves", "play_seconds", "streak", "best_streak"};
    return row >= 0 && row < kRows ? kNames[row] : "";
}

const char* StatisticsPanel::row_title(int row) {
    static const char* kTitles[kRows] = {"GAMES PLAYED", "GAMES WON", "GAMES LOST",     "WIN RATE",   "BEST SCORE",
                                         "FEWEST MOVES", "PLAY TIME", "CURRENT STREAK", "BEST STREAK"};
    return row >= 0 && row < kRows ? kTitles[row] : "";
}

std::string StatisticsPanel::figure_text(const stats::Figures& f, int row) {
    switch (row) {
        case played: return std::to_string(f.played);
        case won: return std::to_string(f.won);
        case lost: return std::to_string(f.lost);
        // With no games played there is no rate to show, so a dash stands in; a rate of 50 reads
        // "50 %".
        case win_rate: return f.played > 0 ? std::to_string(f.win_rate) + " %" : "-";
        // A best score means something only once a game has been won.
        case best_score: return f.won > 0 ? std::to_string(f.best_score) : "-";
        case fewest_moves: return count_text(f.fewest_moves);
        case play_seconds: return duration_text(f.play_seconds);
        case streak: return std::to_string(f.streak);
        case best_streak: return std::to_string(f.best_streak);
        default: return "";
    }
}

void StatisticsPanel::awake() {
    if (!register_instance(*this)) {
        remove();
        return;
    }
}

void StatisticsPanel::refresh() {
    const stats::Statistics s = stats::read(engine().prefs());
    // The order of the columns in each row of labels: all games, draw one, draw three.
    const stats::Figures* columns[3] = {&s.all, &s.draw1, &s.draw3};
    // Runs over the rows the scene supplies, not kRows: missing rows or labels are skipped, and a
    // row past the last figure gets an empty text.
    for (std::size_t row = 0; row < values.size(); ++row)
        for (std::size_t c = 0; c < 3; ++c)
            if (TextLabel* label = values[row][c]) label->set_text(figure_text(*columns[c], static_cast<int>(row)));
}

void StatisticsPanel::reset_stats() {
    if (!is_open() || !ConfirmPanel::instance) return;
    ConfirmPanel::instance->ask("RESET ALL STATISTICS?", [this] {
        stats::reset(engine().prefs());
        // The labels hold text written earlier, so they are filled again to show the cleared
        // figures.
        refresh();
    });
}

bool StatisticsPanel::is_open() const { return panel && panel->shown_self() && panel->takes_hits(); }

void StatisticsPanel::open_stats() {
    // A sheet still shrinking will hide the panel when it ends, so opening has to wait for that.
    if (tweener.is_playing() || !panel || is_open()) return;
    refresh();
    panel->set_shown(true);
    panel->set_takes_hits(true);
    if (backdrop) backdrop->fade_to(kBackdropOpacity, 0.2f);
    if (sheet) tweener = engine().tweens().scale_uniform(*sheet, 1, 0.2).set_ease(Ease::out_back);
}

void StatisticsPanel::close_stats() {
    if (tweener.is_playing() || !is_open()) return;
    // The menus under it take touches again at once, as the darkening panel does.
    panel->set_takes_hits(false);
    if (backdrop) backdrop->fade_to(0, 0.2f);
    if (!sheet) {
        panel->set_shown(false);
        return;
    }
    tweener = engine().tweens().scale_uniform(*sheet, 0, 0.2).set_ease(Ease::in_back);
    tweener.on_complete([this] { panel->set_shown(false); });
}

}  // namespace tallowby
