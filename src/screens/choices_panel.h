#pragma once
// The player's own choices beside the settings panel, on a panel of their
// own opened from it: easy deals only (the flag a solvable game sets, shown
// and undone here), four-colour suits, the animation speed, safe cards home
// and the left-handed table. Each choice
// is written the moment it is made, and its highlight moves onto it.

#include <cstdint>
#include <vector>

#include "platform/shared_instance.h"
#include "screens/sheet_panel.h"

namespace tallowby {

class ChoicesPanel : public SheetPanel, public SharedInstance<ChoicesPanel> {
public:
    Node* easy_light = nullptr;              // scene data
    Node* colours_light = nullptr;           // scene data
    Node* speed_light = nullptr;             // scene data
    std::vector<Node*> easy_positions;       // scene data: on, off
    std::vector<Node*> colours_positions;    // scene data: on, off
    std::vector<Node*> speed_positions;      // scene data: normal, fast, off
    Node* safe_home_light = nullptr;         // scene data
    std::vector<Node*> safe_home_positions;  // scene data: on, off
    Node* left_handed_light = nullptr;       // scene data
    std::vector<Node*> left_handed_positions;  // scene data: on, off

    void awake() override;

    // "isSolvable" 1 or 0: every new deal from the easy sets, or easy or hard
    // at random again.
    void set_easy_only(bool on);
    // "four_colour_suits"; the cards change at once.
    void set_four_colour(bool on);
    // "animation_speed": keys::animation_speed_normal, _fast or _off.
    void set_animation_speed(std::int32_t speed);
    // "safe_cards_home": from the next move on.
    void set_safe_home(bool on);
    // "left_handed": the table is laid out again, mirrored or not, at the
    // next frame (scene/table_arranger).
    void set_left_handed(bool on);

    void refresh() override;
};

}  // namespace tallowby
