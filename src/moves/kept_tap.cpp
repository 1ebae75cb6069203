// The tap a held table keeps: a player's tap on a card while another move
// holds the table (a card in flight, a refusal shake, an undo step, the
// deal) is not lost. The newest one is made as soon as the table is free, as
// if it had been made then.

#include <utility>

#include "table/draggable.h"
#include "table/game_manager.h"

namespace tallowby {

void GameManager::make_kept_tap() {
    if (!kept_tap || isLocked) return;
    std::exchange(kept_tap, nullptr)->kept_tap_made();
}

}  // namespace tallowby
