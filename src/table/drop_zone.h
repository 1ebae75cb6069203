#pragma once
// A pile that receives cards: a collector zone or a play zone.

#include <cstdint>
#include <vector>

#include "platform/events.h"
#include "platform/node.h"
#include "table/klondike_rules.h"

namespace tallowby {

class Card;
class Draggable;

// The cards of a pile node, bottom first: its children that are cards. The
// base element (child 0) and the flights' placeholder are not cards.
std::vector<Card*> pile_cards(const Node& pile);
// The front card of a pile, or null.
Card* front_card(const Node& pile);

class DropZone : public Component, public DropHandler, public PointerEnterHandler, public PointerExitHandler {
public:
    std::int32_t front_value_color = -1;
    std::int32_t front_value_sign = -1;
    std::int32_t front_value_number = -1;
    bool isCollector = false;  // scene data
    std::int32_t which_dropzone = 0;

    void awake() override;

    void on_drop(PointerEvent& ev) override;
    void on_pointer_enter(PointerEvent& ev) override;
    void on_pointer_exit(PointerEvent& ev) override;

    // Places the card here when the rule accepts it; otherwise does nothing.
    void OnDropHelp(Draggable* d);
    void set_frontest_values();
    void set_front_values(std::int32_t color, std::int32_t number, std::int32_t sign);

    // The placement rule, from the front values and the moving card alone.
    bool accepts(const Draggable& d) const;
    bool empty() const { return front_value_color == -1; }
    // The face of the front card as the zone has booked it.
    klondike::Face front() const { return {front_value_color, front_value_number, front_value_sign}; }

private:
    void set_new_values(Draggable& d, std::int32_t color, std::int32_t number, std::int32_t sign);
    void enable_disabled_card(Node& vert_trans);
};

}  // namespace tallowby
