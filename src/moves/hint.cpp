// The hint: shakes the first card of the deck list, lying in a play zone with
// a proper run above it, that some zone would take, and lights that zone with
// its drop light while the card shakes.

#include "platform/engine.h"
#include "platform/graphic.h"
#include "table/card_creator.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

// How long the zone stays lit: the shake's 0.2 s and a little more, so the
// eye finds it; then it fades out as a drop light does.
constexpr double kHintLightHold = 0.5;
constexpr float kHintLightFade = 0.3f;
constexpr float kLightLevel = 0.5f;  // the drop lights' level while a card hovers

// Holds the light up, then fades it unless a newer hint has taken it over
// or a drag has taken the lights meanwhile (its begin-drag fades them all).
Sequence hold_hint_light(Picture* light, const std::int32_t* latest_turn, std::int32_t turn) {
    co_await wait_seconds(kHintLightHold);
    const GameManager* gm = GameManager::instance;
    if (*latest_turn != turn || (gm && gm->isLocked)) co_return;
    light->fade_to(0, kHintLightFade);
}

}  // namespace

void CardCreator::hint() {
    GameManager& gm = *GameManager::instance;
    hint_proposed = false;
    for (Card* card : cards) {
        if (!card->isEnable) continue;
        const DropZone* zone = GameManager::zone_of(card->node().parent());
        if (!zone || zone->isCollector) continue;
        Draggable* d = card->node().get_component<Draggable>();
        if (!d || !d->isProper_Dragging()) continue;
        const DropZone* target = gm.first_zone_taking(*d);
        if (!gm.check_available_place(d, true)) continue;
        // Lit at once rather than faded in, so no light animation runs
        // alongside the shake.
        const auto i = target ? static_cast<std::size_t>(target->which_dropzone) : gm.dropzone_lights.size();
        if (i < gm.dropzone_lights.size()) {
            Picture* light = gm.dropzone_lights[i];
            engine().tweens().kill_picture(*light);  // a fade still under way would dim it again
            light->set_opacity(kLightLevel);
            const std::int32_t turn = ++hint_light_turn;
            start_sequence(hold_hint_light(light, &hint_light_turn, turn), "hint_light");
        }
        hint_proposed = true;
        return;
    }
}

}  // namespace tallowby
