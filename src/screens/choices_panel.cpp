/*
 * Writes each of the player's choices to the prefs and then calls refresh(), which places the
 * highlights from what is stored, not from the argument just passed in. A choice changed elsewhere
 * therefore shows too, once refresh() runs again.
 */
#include "screens/choices_panel.h"

#include "base/pref_keys.h"
#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card_creator.h"

namespace tallowby {

namespace {
void place_on(Node* highlight, const std::vector<Node*>& options, std::size_t i) {
    // A highlight stays where it is when the scene gives too few positions for the index.
    if (highlight && i < options.size()) highlight->set_local_position(options[i]->local_position());
}
}  // namespace

void ChoicesPanel::awake() {
    if (!register_instance(*this)) remove();
}

void ChoicesPanel::refresh() {
    auto& prefs = engine().prefs();
    // The deal source tests the flag for 1; so does this highlight.
    place_on(easy_light, easy_positions, prefs.get_int(keys::isSolvable, 0) == 1 ? 0 : 1);
    place_on(colours_light, colours_positions, stored::four_colour_suits(engine()) ? 0 : 1);
    const double scale = stored::animation_scale(engine());
    // Scale 1 is normal, at position 0; another scale above zero, such as 0.5, is fast, at 1; zero
    // or less is off, at 2.
    place_on(speed_light, speed_positions, scale == 1 ? 0 : scale > 0 ? 1 : 2);
    place_on(safe_home_light, safe_home_positions, prefs.get_int(keys::safe_cards_home, 0) == 1 ? 0 : 1);
    place_on(left_handed_light, left_handed_positions, stored::left_handed(engine()) ? 0 : 1);
}

void ChoicesPanel::set_easy_only(bool on) {
    engine().prefs().set_int(keys::isSolvable, on ? 1 : 0);
    refresh();
}

void ChoicesPanel::set_four_colour(bool on) {
    engine().prefs().set_int(keys::four_colour_suits, on ? 1 : 0);
    if (CardCreator::instance) CardCreator::instance->set_theme();
    refresh();
}

void ChoicesPanel::set_safe_home(bool on) {
    engine().prefs().set_int(keys::safe_cards_home, on ? 1 : 0);
    refresh();
}

void ChoicesPanel::set_left_handed(bool on) {
    engine().prefs().set_int(keys::left_handed, on ? 1 : 0);
    refresh();
}

void ChoicesPanel::set_animation_speed(std::int32_t speed) {
    // Values outside this range are dropped before anything is stored. The test relies on normal
    // being the lowest key and off the highest.
    if (speed < keys::animation_speed_normal || speed > keys::animation_speed_off) return;
    engine().prefs().set_int(keys::animation_speed, speed);
    refresh();
}

}  // namespace tallowby
