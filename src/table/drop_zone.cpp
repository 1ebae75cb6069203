/*
 * Decides whether a pile takes a moving card and books the move: points, undo record, the card
 * uncovered in the old pile, and the new destination. A drop enters through on_drop, which hands
 * over to OnDropHelp; what accepts lets through ends in set_new_values. Booking runs ahead of the
 * landing: the card's node is not reparented here, only parentToReturnTo changes. The rule reads
 * the booked front values rather than the pile's children, so the two must be kept in step.
 */
#include "table/drop_zone.h"

#include "table/card.h"
#include "table/draggable.h"
#include "table/game_manager.h"
#include "table/points.h"

namespace tallowby {

std::vector<Card*> pile_cards(const Node& pile) {
    std::vector<Card*> out;
    for (std::size_t i = 0; i < pile.child_count(); ++i)
        if (Card* c = pile.child(i)->get_component<Card>()) out.push_back(c);
    return out;
}

Card* front_card(const Node& pile) {
    // The test comes before the decrement, so an empty pile ends the loop at 0 and the unsigned
    // index never wraps.
    for (std::size_t i = pile.child_count(); i-- > 0;)
        if (Card* c = pile.child(i)->get_component<Card>()) return c;
    return nullptr;
}

namespace {

// The cards a moving card takes along: its card children while it is lifted,
// or, for a card still lying in its pile (a hint), the cards above it.
bool carries_cards(const Card& card) {
    const Node& n = card.node();
    if (front_card(n)) return true;
    const Node* pile = n.parent();
    // A waste card hangs under no zone, so its neighbours in the waste are not counted as carried.
    if (!pile || !GameManager::zone_of(pile)) return false;
    for (std::size_t i = n.sibling_index() + 1; i < pile->child_count(); ++i)
        if (pile->child(i)->get_component<Card>()) return true;
    return false;
}

}  // namespace

// The sibling index later picks the light in dropzone_lights, so the zones' order under their
// parent has to match that list.
void DropZone::awake() { which_dropzone = static_cast<std::int32_t>(node().sibling_index()); }

bool DropZone::accepts(const Draggable& d) const {
    const Card* card = d.card;
    if (!card) return false;
    if (isCollector) return klondike::onto_collector(card->face(), front(), carries_cards(*card));
    // On a front of colour 1, rank 8, a card of colour 0, rank 7 is taken; an empty column takes
    // rank 13.
    return klondike::onto_column(card->face(), front());
}

void DropZone::on_drop(PointerEvent& ev) {
    Draggable* d = ev.dragged ? ev.dragged->get_component<Draggable>() : nullptr;
    // A gesture whose lift was refused still reports its drop; the card has
    // not left its pile, so there is nothing to book.
    if (!d || !d->holded) return;
    OnDropHelp(d);
}

// A refusal leaves parentToReturnTo as it was, so the card's destination is still the pile it came
// from.
void DropZone::OnDropHelp(Draggable* d) {
    if (!d || !d->card || !accepts(*d)) return;
    set_new_values(*d, d->card->front_value_color, d->card->front_value_number, d->card->front_value_sign);
}

// The old pile is read through parentToReturnTo, so the undo record and the uncovering must be
// done before that pointer is turned to this zone.
void DropZone::set_new_values(Draggable& d, std::int32_t color, std::int32_t number, std::int32_t sign) {
    GameManager& gm = *GameManager::instance;
    Card& card = *d.card;

    if (isCollector) {
        // The flag lets a card earn these points once; while it stays set, coming back to a
        // collector adds nothing.
        if (!card.isFoundationPoint) {
            card.isFoundationPoint = true;
            gm.update_score(points::kOntoCollector);
        }
    } else {
        card.node().set_preferred_height(gm.prefHeight);
        if (!card.isTablePoint) {
            card.isTablePoint = true;
            gm.update_score(points::kOntoColumn);
        }
    }

    if (Node* source = d.parentToReturnTo) {
        if (GameManager::zone_of(source)) {
            // The card below is recorded before enable_disabled_card turns it up, so undo gets its
            // earlier isEnable. The lifted card no longer hangs in the source, which makes the
            // front card found there the uncovered one.
            std::unique_ptr<UndoProporties> inner;
            if (Card* uncovered = front_card(*source))
                inner = std::make_unique<UndoProporties>(uncovered, false, uncovered->isEnable, uncovered->isOnTable,
                                                         uncovered->node().parent(), nullptr);
            auto record = std::make_unique<UndoProporties>(&card, false, card.isEnable, card.isOnTable, source,
                                                           std::move(inner));
            // The lifted card carries its run as its children.
            record->carried = pile_cards(card.node());
            gm.push_undo(std::move(record));
            enable_disabled_card(*source);
        } else {
            gm.push_undo(
                std::make_unique<UndoProporties>(&card, false, card.isEnable, card.isOnTable, source, nullptr));
        }
    }

    // With a run, the zone's front becomes the run's last card: rank 9 carrying 8 and 7 books the
    // 7, and the next card must be a 6.
    if (Card* top = front_card(card.node())) {
        set_front_values(top->front_value_color, top->front_value_number, top->front_value_sign);
    } else {
        set_front_values(color, number, sign);
    }
    d.parentToReturnTo = &node();
    gm.update_move();
}

void DropZone::enable_disabled_card(Node& vert_trans) {
    DropZone* zone = GameManager::zone_of(&vert_trans);
    if (!zone) return;
    if (Card* front = front_card(vert_trans)) {
        if (!front->isTurnedPoint) {
            front->isTurnedPoint = true;
            GameManager::instance->update_score(points::kCardTurnedUp);
        }
        front->enable_card(true);
        zone->set_front_values(front->front_value_color, front->front_value_number, front->front_value_sign);
    } else {
        // All -1 marks the pile as empty, which makes the rules ask for a king or an ace.
        zone->set_front_values(-1, -1, -1);
    }
}

void DropZone::set_frontest_values() {
    if (Card* front = front_card(node()))
        set_front_values(front->front_value_color, front->front_value_number, front->front_value_sign);
    else
        set_front_values(-1, -1, -1);
}

void DropZone::set_front_values(std::int32_t color, std::int32_t number, std::int32_t sign) {
    front_value_color = color;
    front_value_number = number;
    front_value_sign = sign;
}

void DropZone::on_pointer_enter(PointerEvent& ev) {
    // Only a card that actually lifted is being dragged: a gesture whose lift
    // was refused (a face-down card, a locked table) must not invite a drop.
    const Draggable* d = ev.dragged ? ev.dragged->get_component<Draggable>() : nullptr;
    if (!d || !d->holded || isCollector) return;
    GameManager::instance->set_dropzone_light(which_dropzone);
}

void DropZone::on_pointer_exit(PointerEvent& ev) {
    if (!ev.dragged) return;
    GameManager::instance->remove_dropzone_light(which_dropzone);
}

}  // namespace tallowby
