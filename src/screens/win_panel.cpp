/*
 * Shows the results of a won game once no interstitial stands in the way. after_interstitial()
 * either opens the panel at once or starts a wait, which update() ends when the ad manager's count
 * of closes has changed. open() takes the game's figures from the game manager and the records
 * from the stored statistics, fills the labels, and then shows the panel and starts its animation.
 */
#include "screens/win_panel.h"

#include <cmath>
#include <string>

#include "ads/ad_mob_manager.h"
#include "base/pref_keys.h"
#include "persistence/stored_values.h"
#include "persistence/statistics.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens/figure_text.h"
#include "table/game_manager.h"
#include "table/time_bonus.h"

namespace tallowby {

namespace {
constexpr float kBackdropOpacity = 0.45f;
constexpr float kDimmedControl = 0.35f;
}  // namespace

void WinPanel::awake() {
    if (!register_instance(*this)) {
        remove();
        return;
    }
}

void WinPanel::after_interstitial(bool showing, std::int32_t closes_before) {
    if (!showing || !AdMobManager::instance) {
        open();
        return;
    }
    waiting_ = true;
    // The count from before the ad, so a close that comes before the next update still counts:
    // with 3 here, a count of 4 opens the panel.
    closes_before_ = closes_before;
}

void WinPanel::update(float) {
    if (!waiting_) return;
    // The manager lives for the whole run; if it is gone nothing will close.
    if (AdMobManager::instance && AdMobManager::instance->interstitial_closes == closes_before_) return;
    waiting_ = false;
    open();
}

bool WinPanel::is_open() const { return panel && panel->shown_self(); }

void WinPanel::open() {
    // Cleared before the checks below, so a direct call also ends a wait and update() does not
    // open the panel a second time.
    waiting_ = false;
    const GameManager* gm = GameManager::instance;
    if (!panel || !gm || is_open()) return;
    // A game whose clock never started has no dates to subtract and counts as zero time.
    const TimeSpan span = gm->isStart ? gm->finish_date - gm->start_date : TimeSpan{};
    const std::int32_t bonus = time_bonus(span);
    // Labels the scene leaves unset are skipped.
    const auto set = [](TextLabel* label, std::string text) {
        if (label) label->set_text(std::move(text));
    };
    // The time the win counted, which the table's clock shows too (the
    // clock's label drops whole days; the panel does not).
    set(time_value, duration_text(static_cast<std::int64_t>(std::floor(counted_seconds(span.total_seconds())))));
    set(moves_value, std::to_string(GameManager::move_number));
    set(score_value, std::to_string(gm->score - bonus));
    set(bonus_value, "+" + std::to_string(bonus));
    set(total_value, std::to_string(gm->score));
    const stats::Statistics figures = stats::read(engine().prefs());
    // Any draw count other than 1 uses the draw three figures.
    const stats::Figures& own = gm->draw_count == 1 ? figures.draw1 : figures.draw3;
    set(best_score_value, std::to_string(own.best_score));
    set(fewest_moves_value, count_text(own.fewest_moves));
    set(best_note, gm->new_best_score && gm->new_fewest_moves ? "NEW BEST SCORE AND FEWEST MOVES"
                   : gm->new_best_score                       ? "NEW BEST SCORE"
                   : gm->new_fewest_moves                     ? "NEW BEST: FEWEST MOVES"
                                                              : "");
    const std::string daily = engine().prefs().get_text(keys::daily_date, "");
    set(daily_note, daily.empty() ? "" : "DAILY CHALLENGE " + daily + " WON");
    // The bar under the panel: only the menus still do something.
    for (Picture* control : dimmed_controls) control->set_opacity(kDimmedControl);

    panel->set_shown(true);
    if (backdrop) {
        // Set to the starting value first, so the fade runs from clear whatever the scene holds;
        // the sheet's scale is set to 0 for the same reason.
        backdrop->set_opacity(0);
        backdrop->fade_to(kBackdropOpacity, 0.3f);
    }
    if (sheet) {
        sheet->set_scale({0, 0, 0});
        engine().tweens().scale_uniform(*sheet, 1, 0.3).set_ease(Ease::out_back);
    }
}

}  // namespace tallowby
