// Undo: each press takes back the newest draw or move, newest first, at
// points::kUndoStep a step.

#include <memory>

#include "base/pref_keys.h"
#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"
#include "table/points.h"

namespace tallowby {

void GameManager::undo() { start_sequence(undo_routine(), "undo"); }

Sequence GameManager::undo_routine() {
    // One step at a time: a press made while a card is still flying (an
    // earlier step's or the player's own move) waits until it has landed, so
    // quick presses take back the newest records first, each from a table at
    // rest. The flights share one placeholder and the waste's bookkeeping: a
    // second step started under a flight would measure its place with the
    // first one's placeholder and lay the fan under a card still in the air.
    while (isLocked) co_await next_frame();
    if (undoProporties.empty() || isFinished) co_return;

    // 1. The step costs 2 points and counts; the newest record comes off.
    stored::add_to_count(engine(), keys::undo_number, 1);
    update_score(points::kUndoStep);
    std::shared_ptr<UndoProporties> record(std::move(undoProporties.back()));
    undoProporties.pop_back();
    if (undoProporties.empty() && undo_button) undo_button->set_interactable(false);

    // 2. A draw goes back into the stock at once.
    if (record->isDraw) {
        redoSteps.push_back({});
        show_redo();
        update_move();
        undo_draw_cards();
        save_game();
        co_return;
    }

    // 3. The card gets back the face it had; the zone it lies in is noted.
    Card& card = *record->card;
    Draggable& drag = *card.node().get_component<Draggable>();
    if (record->isEnabled)
        card.enable_card(true);
    else
        card.disable_card(true);
    card.isOnTable = record->isOnTable;
    DropZone* noted = zone_of(card.node().parent());
    if (noted) {
        redoSteps.push_back({&card, &noted->node()});
        show_redo();
    } else {
        forget_redo();
    }

    // The step holds the table while its card flies, and saves only when it
    // has landed: meanwhile the store keeps the table from before the step,
    // score included, so a snapshot never holds the lower score with the card
    // still in its old place.
    TableHold hold = isLocked.take();
    bool arrived = false;

    // 4. A play from the waste flies back onto the top of the waste.
    if (!zone_of(record->belong)) {
        co_await drag.fly_to_point(three_positions.at(static_cast<std::size_t>(temp_index))->world_position(), 0.1,
                                   arrived);
        if (!arrived) co_return;  // the card went with its scene
        card.node().set_parent(*CardCreator::instance->parent_of_cards);
        if (noted) noted->set_frontest_values();
        temp_stack.push_back(&card);
        move_back();
        update_move();
        hold.release();
        save_game();
        co_return;
    }

    // 5. Back to a zone, with the cards the move carried. Those still lie
    //    right above it (every later record is undone); a card that magic
    //    laid on top since stays on the column.
    if (Node* pile = card.node().parent(); pile && zone_of(pile)) {
        drag.parentToReturnTo = pile;
        for (Card* c : record->carried)
            if (c->node().parent() == pile && c->node().sibling_index() > card.node().sibling_index())
                c->node().set_parent(card.node());
    }
    co_await drag.fly_to_pile(*record->belong, 0.1, arrived);
    if (!arrived) co_return;

    // 6. The landing: the run back in its pile, the uncovered card's face and
    //    the zones' fronts restored, then the save.
    Node& belong = *record->belong;
    DropZone* home = zone_of(&belong);
    card.node().set_parent(belong);
    drag.redo_all_sub_childs_parent();
    if (noted) noted->set_frontest_values();
    if (home && !home->isCollector) card.node().set_preferred_height(prefHeight);
    if (const UndoProporties* inner = record->undo.get()) {
        Card& uncovered = *inner->card;
        if (inner->isEnabled)
            uncovered.enable_card(true);
        else
            uncovered.disable_card(true);
        if (DropZone* z = zone_of(inner->belong)) {
            if (!z->isCollector) uncovered.node().set_preferred_height(prefHeight);
            z->set_frontest_values();
        }
    } else if (home) {
        home->set_frontest_values();
    }
    hold.release();
    save_game();
}

}  // namespace tallowby
