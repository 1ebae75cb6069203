// Redo: each press makes the newest undone step again, as the player had
// made it: a press of the stock draws again, a card goes again to the zone
// it had been moved to, with the points, the count, the undo record and the
// save that the move itself makes. A new move forgets what is left to redo.

#include "platform/engine.h"
#include "table/card.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

void GameManager::redo() { start_sequence(redo_routine(), "redo"); }

void GameManager::forget_redo() {
    redoSteps.clear();
    show_redo();
}

void GameManager::show_redo() {
    if (!redo_button) return;
    const bool any = !redoSteps.empty() && !isFinished;
    redo_button->node().set_shown(any);
    redo_button->set_interactable(any);
}

Sequence GameManager::redo_routine() {
    // As undo: one step at a time, each from a table at rest.
    while (isLocked) co_await next_frame();
    if (redoSteps.empty() || isFinished) co_return;
    const RedoStep step = redoSteps.back();
    redoSteps.pop_back();
    show_redo();

    // The stock: the press again (it counts, sounds and records as a press).
    if (!step.card) {
        redoing_ = true;
        draw_card(false);
        redoing_ = false;
        co_return;
    }

    // Undo put the card back face up on its pile; anything else means the
    // table is not the one the step was taken back from.
    DropZone* target = zone_of(step.to);
    if (!target) {
        forget_redo();
        co_return;
    }
    co_await move_card_to(*step.card, *target, true);
    show_redo();  // a redone move can win the game
}

Sequence GameManager::move_card_to(Card& card, DropZone& target, bool as_redo) {
    Draggable* d = card.node().get_component<Draggable>();
    if (!d || !card.isEnable || isLocked) {
        if (as_redo) forget_redo();
        co_return;
    }
    const TableHold hold = isLocked.take();
    save_date();
    d->OnEnableHelper();
    d->temp_disable();
    if (!d->isProper() || !target.accepts(*d)) {
        if (as_redo) forget_redo();
        co_await d->EndDragHelp(false);
        d->temp_enable();
        co_return;
    }
    redoing_ = as_redo;
    target.OnDropHelp(d);
    redoing_ = false;
    Sequence finish = d->EndDragHelp(true);
    d->temp_enable();
    co_await std::move(finish);
}

}  // namespace tallowby
