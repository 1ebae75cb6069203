#include "table/draggable.h"

#include <algorithm>
#include <cassert>

#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "screens/sounds.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

void playcard_sound() {
    if (Sounds::instance) Sounds::instance->playcard_sound();
}

bool proper_run(const Card& base, const std::vector<Card*>& above) {
    std::vector<klondike::Face> faces;
    faces.reserve(above.size());
    for (const Card* c : above) faces.push_back(c->face());
    return klondike::proper_run(base.face(), faces);
}

}  // namespace

void Draggable::awake() {
    rt = &node();
    if (!card) card = node().get_component<Card>();
}

void Draggable::start() {
    if (CardCreator::instance) myCanvas = CardCreator::instance->myCanvas;
}

Vec3 Draggable::pointer_on_table(const PointerEvent& ev) const {
    // Pointer positions already arrive in table units on the table's plane.
    return {ev.position.x, ev.position.y, 0};
}

// --- run tests -----------------------------------------------------------------

bool Draggable::isProper_Dragging() const {
    const Node* pile = node().parent();
    if (!pile) return true;
    std::vector<Card*> above;
    for (std::size_t i = node().sibling_index() + 1; i < pile->child_count(); ++i)
        if (Card* c = pile->child(i)->get_component<Card>()) above.push_back(c);
    return proper_run(*card, above);
}

bool Draggable::isProper() const { return proper_run(*card, pile_cards(node())); }

// --- dragging --------------------------------------------------------------------

void Draggable::on_begin_drag(PointerEvent& ev) {
    GameManager& gm = *GameManager::instance;
    if (gm.isLocked || gm.isFinished) return;
    if (card->isOnTable && !isProper_Dragging()) return;
    if (!card->isEnable) return;
    playcard_sound();
    gm.save_date();
    parentToReturnTo = node().parent();
    if (card->isOnTable) set_all_sub_childs_parent();
    node().set_parent(*gm.temp_parent);
    temp_vector = pointer_on_table(ev) - node().world_position();
    node().set_takes_hits(false);
    drag_hold = gm.isLocked.take();
    holded = true;
}

void Draggable::on_drag(PointerEvent& ev) {
    if (!holded || !card->isEnable || GameManager::instance->isFinished) return;
    node().set_world_position(pointer_on_table(ev) - temp_vector);
}

void Draggable::on_end_drag(PointerEvent&) {
    GameManager& gm = *GameManager::instance;
    gm.remove_lights(0.3f);
    if (gm.isLocked && !holded) return;
    if (card->isEnable && holded) {
        if (into_destination()) {
            // A refused waste card goes back at once onto the slot it came from.
            const std::size_t slot = gm.draw_count == 3 ? static_cast<std::size_t>(gm.temp_index) : 0;
            node().set_world_position(gm.three_positions.at(slot)->world_position());
        }
        after_move();
        holded = false;
    }
    drag_hold.release();
}

void Draggable::OnEnableHelper() {
    if (!card->isEnable) return;
    parentToReturnTo = oldParent = node().parent();
    if (card->isOnTable) set_all_sub_childs_parent();
    node().set_parent(*GameManager::instance->temp_parent);
    node().set_takes_hits(false);
}

void Draggable::set_all_sub_childs_parent() {
    Node* pile = parentToReturnTo;
    // Only a card still lying in that pile has cards above it there.
    if (!pile || node().parent() != pile) return;
    const std::size_t k = node().sibling_index();
    while (pile->child(pile->child_count() - 1) != &node()) pile->child(k + 1)->set_parent(node());
}

void Draggable::redo_all_sub_childs_parent() {
    Node* parent = node().parent();
    if (!parent) return;
    while (node().child_count() >= 2) {
        Node* carried = nullptr;
        for (std::size_t i = 0; i < node().child_count(); ++i)
            if (node().child(i)->get_component<Card>()) {
                carried = node().child(i);
                break;
            }
        if (!carried) break;
        carried->set_parent(*parent);
    }
}

void Draggable::temp_disable() {
    temp_card_list.clear();
    if (!parentToReturnTo) return;
    for (Card* c : pile_cards(*parentToReturnTo))
        if (c->isEnable) temp_card_list.push_back(c);
}

void Draggable::temp_enable() {
    for (Card* c : temp_card_list) c->isEnable = true;
}

// --- the finishing sequence -----------------------------------------------------------

Sequence Draggable::EndDragHelp(bool isDifferent) {
    GameManager& gm = *GameManager::instance;
    // Its caller's move (a tap move, magic) holds the table until the card
    // has landed or been put back.
    assert(gm.isLocked);
    gm.remove_lights(0.3f);
    if (!card->isEnable) co_return;
    if (isDifferent) {
        bool arrived = false;
        co_await fly_to_pile(*parentToReturnTo, 0.2, arrived);
        if (!arrived) co_return;  // the card went with its scene
    }
    // The landing, or the put-back after a refused tap at once (a waste card
    // then stays where it is on screen, on its slot).
    into_destination();
    after_move();
}

bool Draggable::into_destination() {
    GameManager& gm = *GameManager::instance;
    node().set_parent(*parentToReturnTo);
    node().set_takes_hits(true);
    if (card->isOnTable) {
        redo_all_sub_childs_parent();
        return false;
    }
    if (!GameManager::zone_of(parentToReturnTo)) return true;
    std::erase(gm.temp_stack, card);
    gm.move_forward();
    card->isOnTable = true;
    return false;
}

void Draggable::after_move() {
    GameManager& gm = *GameManager::instance;
    gm.winlost_check();
    playcard_sound();
    gm.save_game();
}

Sequence Draggable::fly_to_pile(Node& pile, double seconds, bool& arrived) {
    return flight(&pile, {}, seconds, arrived);
}

Sequence Draggable::fly_to_point(Vec3 world_target, double seconds, bool& arrived) {
    return flight(nullptr, world_target, seconds, arrived);
}

Sequence Draggable::flight(Node* pile, Vec3 world_target, double seconds, bool& arrived) {
    GameManager& gm = *GameManager::instance;
    Node& placeholder = *gm.temp_position_card;
    Node& temp_parent = *gm.temp_parent;
    arrived = false;
    // A card in the air belongs to a move that holds the table: nothing else
    // may start a flight (they share the placeholder) or book the piles.
    assert(gm.isLocked);

    // 1. The placeholder takes the card's place in the pile's layout.
    placeholder.set_shown(true);
    placeholder.set_parent(pile ? *pile : *CardCreator::instance->parent_of_cards);
    co_await next_frame();
    // 2. It keeps that place on screen while it hangs under temp_parent.
    placeholder.set_parent(temp_parent);
    co_await next_frame();
    // 3. The card flies there; the caller lands it in the completion step of
    //    the frame the animation ends in. The player's animation speed
    //    shortens the flight (to nothing when off: it lands a frame later).
    seconds *= stored::animation_scale(engine());
    placeholder.set_shown(false);
    node().set_parent(temp_parent);
    if (pile) {
        new_position = placeholder.local_position();
        arrived = co_await engine().tweens().move_local(node(), new_position, seconds);
    } else {
        new_position = world_target;
        arrived = co_await engine().tweens().move_world(node(), new_position, seconds);
    }
}

// --- tapping ---------------------------------------------------------------------------------

void Draggable::on_pointer_click(PointerEvent&) {
    // A quick tap that comes while another move holds the table is kept,
    // the newest only, and made once the table is let go. The deal is no
    // move: a tap during it is refused.
    GameManager& gm = *GameManager::instance;
    const bool dealing = CardCreator::instance && CardCreator::instance->dealing;
    if (gm.isLocked && !holded && !gm.isFinished && !dealing) {
        gm.kept_tap = this;
        return;
    }
    tap(true, true);
}

void Draggable::kept_tap_made() { tap(true, true); }
void Draggable::OnPointerClick_non_event() { tap(false, true); }
void Draggable::OnPointerClick_non_event_no_shake() { tap(false, false); }

void Draggable::tap(bool test_finished, bool shake_on_refusal) {
    GameManager& gm = *GameManager::instance;
    if (gm.isLocked || holded || (test_finished && gm.isFinished)) return;
    // Face-down cards, stock cards and covered waste cards take no move.
    if (!card->isEnable) return;
    TableHold hold = gm.isLocked.take();
    start_sequence(shake_on_refusal ? add_card(std::move(hold)) : add_card_no_shake(std::move(hold)), "tap");
}

Sequence Draggable::add_card(TableHold hold) { return tap_move(std::move(hold), true); }
Sequence Draggable::add_card_no_shake(TableHold hold) { return tap_move(std::move(hold), false); }

// No save at the tap: the card is lifted now and the zone has already booked
// the move (score, count, the uncovered card turned up), so a snapshot taken
// now would hold half of the move. The landing or the put-back saves the
// table whole, and until then the store keeps the table as it was before the
// tap. The hold keeps every other move off the table until then.
Sequence Draggable::tap_move(TableHold hold, bool shake_on_refusal) {
    // The table stays held for the length of the move, and is let go when the
    // move ends or dies with its scene. (A parameter would live until the
    // finished sequence's frame is freed, which can be much later.)
    const TableHold move_hold = std::move(hold);
    assert(move_hold.held());
    GameManager& gm = *GameManager::instance;
    // 1. The first action of a game starts its clock.
    gm.save_date();
    // 2. Lift the card with the cards above it.
    OnEnableHelper();
    // 3. Note the face-up cards left in the source pile.
    temp_disable();
    // 4. The search books the move in the first zone that takes the card; the
    //    card flies there and lands.
    if (isProper() && gm.check_available_place(this, false)) {
        Sequence finish = EndDragHelp(true);
        temp_enable();
        co_await std::move(finish);
        co_return;
    }
    // 5. Refused: the error sound, two sideways shakes, then the put-back.
    //    The automatic finish taps only cards a collector takes, so its
    //    quiet tap never gets here; were it to, the card goes back quietly.
    assert(shake_on_refusal);
    if (shake_on_refusal) {
        if (Sounds::instance) Sounds::instance->error_sound();
        auto& tweens = engine().tweens();
        tweens.shake_position(node(), 0.1, {-20, 0, 0}, 10, 5, true);
        tween = tweens.shake_position(node(), 0.1, {20, 0, 0}, 10, 5, true).set_delay(0.1);
        if (!co_await tween) co_return;  // the card went with its scene
    }
    co_await EndDragHelp(false);
    temp_enable();
}

void Draggable::shake() {
    if (hint_tween.is_playing()) return;
    hint_tween = engine().tweens().shake_rotation(node(), 0.2, {0, 0, 70}, 10, 20, true);
}

}  // namespace tallowby
