/*
 * Sends cards to the collectors by itself after a move, as long as the safety rule allows it.
 * update() watches the length of the undo history to notice a move, waits until nothing else is
 * using the table, and then starts send_home(), which searches again after each card it sends.
 */
#include "moves/safe_home.h"

#include <algorithm>

#include "base/pref_keys.h"
#include "moves/show_me.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace safe_home {

// home_rank is indexed by suit 1 to 4, with 0 for a suit that has no card home. The card must be
// next in its suit and at most two above the lower suit of the other colour. With those suits at 3
// and 4, a 5 may go (5 <= 3 + 2); at 2 and 4 it must stay.
bool is_safe(int code, const int (&home_rank)[5]) {
    if (!valid_card_code(code)) return false;
    const int suit = code_suit(code), rank = code_rank(code);
    if (home_rank[suit] != rank - 1) return false;
    int lowest_other = 13;
    for (int s = 1; s <= 4; ++s)
        if (suit_colour(s) != suit_colour(suit)) lowest_other = std::min(lowest_other, home_rank[s]);
    return rank <= lowest_other + 2;
}

// Tries the last card of temp_stack first, then the top of each play zone in list order; the first
// safe one wins.
std::optional<Move> next_safe(const GameManager& gm) {
    int home_rank[5] = {0, 0, 0, 0, 0};
    DropZone* home_of[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    DropZone* empty = nullptr;
    for (DropZone* z : gm.collector_zone) {
        const auto cards = pile_cards(z->node());
        if (cards.empty()) {
            if (!empty) empty = z;
            continue;
        }
        const int top = cards.back()->code();
        // A collector topped by an invalid code counts neither as empty nor as a suit's home.
        if (!valid_card_code(top)) continue;
        home_rank[code_suit(top)] = code_rank(top);
        home_of[code_suit(top)] = z;
    }
    const auto move_of = [&](Card* c) -> std::optional<Move> {
        if (!c || !c->isEnable || !is_safe(c->code(), home_rank)) return std::nullopt;
        // A card of rank 1 opens the first empty collector; higher ranks follow their suit.
        DropZone* to = code_rank(c->code()) == 1 ? empty : home_of[code_suit(c->code())];
        if (!to) return std::nullopt;
        return Move{c, to};
    };
    if (!gm.temp_stack.empty())
        if (auto m = move_of(gm.temp_stack.back())) return m;
    for (DropZone* z : gm.play_zone) {
        const auto cards = pile_cards(z->node());
        if (!cards.empty())
            if (auto m = move_of(cards.back())) return m;
    }
    return std::nullopt;
}

}  // namespace safe_home

void SafeHome::awake() {
    if (!register_instance(*this)) remove();
}

void SafeHome::update(float) {
    const std::size_t moves = GameManager::undoProporties.size();
    // A longer history is a move made; a shorter one an undo (or a new
    // table), after which nothing goes home until the next move.
    if (moves != seen_moves_) due_ = moves > seen_moves_;
    seen_moves_ = moves;
    const GameManager* gm = GameManager::instance;
    // due_ stays set on these returns, so the check is put off until the table is free, not lost.
    if (!due_ || sending_ || !gm || gm->isLocked || gm->kept_tap || gm->isFinished || gm->clock_stopped_at) return;
    // Redo makes the steps the player took back, those of this rule among them.
    if (!GameManager::redoSteps.empty()) return;
    if (ShowMe::instance && ShowMe::instance->playing()) return;
    if (engine().events().gesture_active()) return;
    // Cleared before the setting is read, so switching it on later acts only from the next move.
    due_ = false;
    if (engine().prefs().get_int(keys::safe_cards_home, 0) != 1) return;
    if (!safe_home::next_safe(*gm)) return;
    // Set before the start, because send_home() clears it when it ends.
    sending_ = true;
    start_sequence(send_home(), "safe_home");
}

Sequence SafeHome::send_home() {
    GameManager& gm = *GameManager::instance;
    while (!gm.isFinished) {
        // Searched afresh each round, since the card just sent changes the ranks home and may bare
        // another.
        const auto move = safe_home::next_safe(gm);
        if (!move) break;
        co_await gm.move_card_to(*move->card, *move->collector, false);
    }
    seen_moves_ = GameManager::undoProporties.size();
    sending_ = false;
}

}  // namespace tallowby
