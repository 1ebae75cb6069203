// The win check, the automatic finish and the interstitial after a win.

#include "ads/ad_mob_manager.h"
#include "base/pref_keys.h"
#include "persistence/statistics.h"
#include "persistence/stored_values.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens/win_panel.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

bool GameManager::winlost_check() {
    if (isFinished) return true;
    if (check_for_auto_collect() && auto_complete) auto_complete->set_shown(true);
    int full = 0;
    for (DropZone* z : collector_zone)
        if (pile_cards(z->node()).size() == 13) ++full;
    isFinished = full == 4;
    auto& prefs = engine().prefs();
    const std::int32_t best_score = stored::count(engine(), keys::best_score);
    const std::int32_t best_move = stored::count(engine(), keys::best_move, keys::best_move_default);
    if (!isFinished) return false;

    if (auto* analytics = engine().services().analytics) analytics->progression("complete", "1");
    start_sequence(show_inter(), "show_inter");
    if (fireworks) fireworks->set_shown(true);
    if (auto_complete) auto_complete->set_shown(false);
    calculate_total();
    // The table's clock shows the time the win counted, as the win panel does.
    if (time_text && isStart)
        time_text->set_text(TimeSpan{counted_seconds((finish_date - start_date).total_seconds())}.format_hms());
    prefs.set_int(keys::isSaved, 0);
    prefs.set_int(keys::try_again, 0);
    // A game "Show me" played out is not the player's win: it has its own
    // count, and neither the wins nor the records take it.
    if (played_by_game) {
        stored::add_to_count(engine(), keys::stats_finished_by_game, 1);
        return true;
    }
    if (best_score < score) prefs.set_int(keys::best_score, score);
    if (move_number < best_move) prefs.set_int(keys::best_move, move_number);
    stored::add_to_count(engine(), keys::win_number, 1);
    const stats::Bettered bettered = stats::record_win(prefs, draw_count, score, move_number);
    new_best_score = bettered.best_score;
    new_fewest_moves = bettered.fewest_moves;
    stats::record_daily_win(prefs);
    return true;
}

void GameManager::withdraw_auto_complete() {
    if (auto_complete && auto_complete->shown_self() && !check_for_auto_collect()) auto_complete->set_shown(false);
}

bool GameManager::check_for_auto_collect() {
    if (!stack.empty() || !temp_stack.empty()) return false;
    const CardCreator* deck = CardCreator::instance;
    if (!deck) return false;
    for (const Card* c : deck->cards)
        if (!c->isEnable) return false;
    return true;
}

// Marked as running endlessly for the driver's settle, which comes to rest
// between the finish's cards rather than waiting for the whole finish.
void GameManager::start_auto_complete() {
    // Only on offer: with a card in the stock or the waste, or one face
    // down, the passes would look for it for ever.
    if (!check_for_auto_collect()) {
        withdraw_auto_complete();
        return;
    }
    start_sequence(auto_complete_routine(), "auto_complete", Runs::endlessly);
}

Sequence GameManager::auto_complete_routine() {
    // 1. Until a win check finds the game won, while the finish is on offer
    //    (an undo can take it away, putting a card back on the waste):
    while (!winlost_check() && check_for_auto_collect()) {
        // 2. one pass over the play zones, at most one card from each.
        for (DropZone* zone : play_zone) {
            // 2.1-2.2 Wait for the table to come to rest, then a moment more.
            while (isLocked || engine().tweens().playing() > 0) co_await next_frame();
            co_await wait_seconds(0.001);
            // 2.3 An empty zone is passed over.
            Card* front = front_card(zone->node());
            if (!front) continue;
            // 2.4 A front card a collector takes goes there with a quiet tap
            //     move, which holds the table until it lands (and checks for
            //     the win there).
            Draggable* d = front->node().get_component<Draggable>();
            if (check_collector_hint(d, true)) d->OnPointerClick_non_event_no_shake();
            // 2.5
            co_await wait_seconds(0.001);
        }
    }
    // 3. Won: a last moment, and the finish ends.
    co_await wait_seconds(0.001);
}

Sequence GameManager::show_inter() {
    co_await wait_seconds(0.4);
    AdMobManager* ads = AdMobManager::instance;
    const std::shared_ptr<InterstitialAd> advert = ads ? ads->interstitial : nullptr;
    const bool was_loaded = advert && advert->is_loaded();
    const std::int32_t closes = ads ? ads->interstitial_closes : 0;
    if (ads) ads->ShowInterstitial();
    // An advert stops counting as loaded as it goes on screen; one still
    // loaded was not shown (another advert was open), so nothing will close.
    const bool showing = was_loaded && !advert->is_loaded();
    if (WinPanel::instance) WinPanel::instance->after_interstitial(showing, closes);
}

}  // namespace tallowby
