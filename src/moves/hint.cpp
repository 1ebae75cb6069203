// The hint: shakes the first card of the deck list, lying in a play zone with
// a proper run above it, that some zone would take.

#include "deal/card_creator.h"
#include "moves/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

void CardCreator::hint() {
    GameManager& gm = *GameManager::instance;
    for (Card* card : cards) {
        if (!card->isEnable) continue;
        const DropZone* zone = GameManager::zone_of(card->node().parent());
        if (!zone || zone->isCollector) continue;
        Draggable* d = card->node().get_component<Draggable>();
        if (!d || !d->isProper_Dragging()) continue;
        if (gm.check_available_place(d, true)) return;
    }
}

}  // namespace tallowby
