// The search for the zone that takes a tapped card: collector zones first,
// then play zones, each in list order.

#include "table/card.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

DropZone* GameManager::first_zone_taking(const Draggable& d) const {
    if (!d.card) return nullptr;
    for (DropZone* z : collector_zone)
        if (z->accepts(d)) return z;
    for (DropZone* z : play_zone)
        if (z->accepts(d)) return z;
    return nullptr;
}

bool GameManager::check_available_place(Draggable* d, bool isHint) {
    DropZone* target = d ? first_zone_taking(*d) : nullptr;
    if (!target) return false;
    if (isHint)
        d->shake();
    else
        target->OnDropHelp(d);
    return true;
}

bool GameManager::check_collector_hint(Draggable* d, bool isHint) {
    if (!d || !d->card) return false;
    for (DropZone* z : collector_zone)
        if (z->accepts(*d)) {
            if (!isHint) z->OnDropHelp(d);
            return true;
        }
    return false;
}

}  // namespace tallowby
