// Re-applying the face style and the back theme to the whole table.

#include <algorithm>

#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "table/card_creator.h"
#include "table/game_manager.h"

namespace tallowby {

void CardCreator::set_theme() {
    GameManager& gm = *GameManager::instance;
    four_colour = stored::four_colour_suits(engine());
    for (std::size_t n = 0; n < cards.size(); ++n) {
        engine().log().line(std::to_string(n));
        Card& card = *cards[n];
        card.isMini = stored::mini_faces(engine());
        const bool in_waste = std::find(gm.temp_stack.begin(), gm.temp_stack.end(), &card) != gm.temp_stack.end();
        card.set_images();
        // Covered waste cards are locked but show their faces; only cards
        // outside the waste with the flag clear lie face down.
        if (!card.isEnable && !in_waste) card.disable_card(true);
    }
    if (gm.draw_button && !back_sprite.empty())
        gm.draw_button->set_sprite(back_sprite[stored::back_theme(engine(), back_sprite.size())]);
}

}  // namespace tallowby
