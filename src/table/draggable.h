#pragma once
// A card's drag and tap behaviour, and the lift, flight, landing and put-back
// that every card move of the table shares.

#include <vector>

#include "platform/events.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/sequence.h"
#include "platform/tween.h"
#include "table/table_hold.h"

namespace tallowby {

class Card;

class Draggable : public Component,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler,
                  public PointerClickHandler {
public:
    Node* oldParent = nullptr;  // nothing reads it; kept as part of the component's state
    Node* parentToReturnTo = nullptr;
    Card* card = nullptr;  // scene data
    Vec3 temp_vector{};
    Node* rt = nullptr;  // nothing reads it; kept as part of the component's state
    Node* myCanvas = nullptr;
    Vec3 new_position{};
    bool holded = false;
    Tween tween;
    std::vector<Card*> temp_card_list;
    Tween hint_tween;
    // Taken at begin-drag, released at end-drag.
    TableHold drag_hold;

    void awake() override;
    void start() override;

    // dragging
    void on_begin_drag(PointerEvent& ev) override;
    void on_drag(PointerEvent& ev) override;
    void on_end_drag(PointerEvent& ev) override;
    void OnEnableHelper();
    // The end of every card move: with `isDifferent`, the flight to the
    // accepted place (parentToReturnTo) and the landing; without, the
    // put-back at once. Its first step (the zone lights fading, the flight's
    // placeholder placed) runs inside the call; the caller awaits the rest.
    Sequence EndDragHelp(bool isDifferent);
    void set_all_sub_childs_parent();
    void redo_all_sub_childs_parent();
    bool isProper_Dragging() const;
    void temp_disable();
    void temp_enable();

    // tapping
    void on_pointer_click(PointerEvent& ev) override;
    void OnPointerClick_non_event();
    void OnPointerClick_non_event_no_shake();
    // A player's tap made now: the tap a held table kept for later.
    void kept_tap_made();
    // The tap move, holding the table with `hold` until the card has landed
    // or been put back.
    Sequence add_card(TableHold hold);
    Sequence add_card_no_shake(TableHold hold);
    bool isProper() const;
    void shake();

    // The flight shared by every move that animates a card into a pile: the
    // placeholder finds the card's place in `pile` (two frames), then the card
    // flies there under temp_parent over `seconds`. The sequence ends in the
    // completion step of the frame the card arrives in, where the caller lands
    // it; `arrived` is false if the card went with its scene on the way.
    Sequence fly_to_pile(Node& pile, double seconds, bool& arrived);
    // The same towards a fixed table point (the waste slots).
    Sequence fly_to_point(Vec3 world_target, double seconds, bool& arrived);

private:
    Sequence flight(Node* pile, Vec3 world_target, double seconds, bool& arrived);
    Sequence tap_move(TableHold hold, bool shake_on_refusal);
    // Puts the card into parentToReturnTo with its carried cards; a waste card
    // a zone took leaves the waste. True for a waste card back in the
    // stock-and-waste area, which the caller places.
    bool into_destination();
    // What ends every move of a card: win check, card sound, save.
    void after_move();
    void tap(bool test_finished, bool shake_on_refusal);
    Vec3 pointer_on_table(const PointerEvent& ev) const;
};

}  // namespace tallowby
