// The two power-ups a rewarded video grants: magic turns up a random hidden
// card of the play zones and puts it on top of its column; shuffle puts the
// stock in a new random order.

#include <algorithm>

#include "platform/engine.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

void CardCreator::do_magic() { start_sequence(do_magic_helper(), "magic"); }

Sequence CardCreator::do_magic_helper() {
    co_await wait_seconds(0.3);
    // A reward can arrive while the player's own move holds the table; the
    // power-up then waits for that move to land.
    while (GameManager::instance->isLocked) co_await next_frame();
    GameManager& gm = *GameManager::instance;
    std::vector<Card*> candidates;
    for (Card* c : cards) {
        const DropZone* z = GameManager::zone_of(c->node().parent());
        if (!c->isEnable && z && !z->isCollector) candidates.push_back(c);
    }
    if (candidates.empty()) co_return;
    const auto pick = engine().random().range(0, static_cast<std::int32_t>(candidates.size()));
    Card& card = *candidates[static_cast<std::size_t>(pick)];
    Draggable& d = *card.node().get_component<Draggable>();
    card.enable_card(true);
    // Off the table for a moment, so the lift takes this card alone and
    // leaves the cards above it in the column.
    card.isOnTable = false;
    gm.forget_redo();  // a new move: what was undone before it cannot be made again
    gm.save_date();
    d.OnEnableHelper();
    // The card waits for its flight under the moving node: were it back in
    // its column, the placeholder would take the place above it and the
    // flight would end one step past the top. The flight holds the table
    // like a tap move does, until the card has landed.
    TableHold hold = gm.isLocked.take();
    Sequence flight = d.EndDragHelp(true);
    d.shake();
    card.node().set_preferred_height(gm.prefHeight);
    card.isOnTable = true;
    gm.update_move();
    // The column's front is this card from now on, while it flies too.
    GameManager::zone_of(d.parentToReturnTo)
        ->set_front_values(card.front_value_color, card.front_value_number, card.front_value_sign);
    co_await std::move(flight);
}

void GameManager::shuffle_cards() { start_sequence(shuffle_cards_helper(), "shuffle"); }

Sequence GameManager::shuffle_cards_helper() {
    co_await wait_seconds(0.3);
    while (isLocked) co_await next_frame();
    while (!temp_stack.empty()) draw_card(true);
    struct Keyed {
        std::uint64_t hi, lo;
        Card* card;
    };
    std::vector<Keyed> keyed;
    for (Card* c : stack) keyed.push_back({engine().id_source().next_u64(), engine().id_source().next_u64(), c});
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; });
    for (std::size_t i = 0; i < keyed.size(); ++i) stack[i] = keyed[i].card;
    update_move();
    save_game();
}

}  // namespace tallowby
