#include "table/draggable.h"

#include <algorithm>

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

// A proper run: each card differs in colour from the one below it and is one
// rank lower.
bool proper_run(const Card& base, const std::vector<Card*>& above) {
    const Card* below = &base;
    for (const Card* c : above) {
        if (c->front_value_color == below->front_value_color || c->front_value_number != below->front_value_number - 1)
            return false;
        below = c;
    }
    return true;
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
    gm.isLocked = true;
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
    gm.isLocked = false;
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

void Draggable::EndDragHelp(bool isDifferent) {
    GameManager& gm = *GameManager::instance;
    gm.remove_lights(0.3f);
    if (!card->isEnable) return;
    if (isDifferent) {
        fly_to_pile(*parentToReturnTo, 0.2, {}, [this] { land_after_flight(); });
        return;
    }
    // The put-back after a refused tap, at once; a waste card stays where
    // it is on screen, on its slot.
    into_destination();
    gm.isLocked = false;
    after_move();
}

void Draggable::land_after_flight() {
    into_destination();
    after_move();
    GameManager::instance->isLocked = false;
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

void Draggable::fly_to_pile(Node& pile, double seconds, std::function<void()> started,
                            std::function<void()> landed) {
    start_sequence(flight(&pile, {}, seconds, std::move(started), std::move(landed)), "flight");
}

void Draggable::fly_to_point(Vec3 world_target, double seconds, std::function<void()> started,
                             std::function<void()> landed) {
    start_sequence(flight(nullptr, world_target, seconds, std::move(started), std::move(landed)), "flight");
}

Sequence Draggable::flight(Node* pile, Vec3 world_target, double seconds, std::function<void()> started,
                           std::function<void()> landed) {
    GameManager& gm = *GameManager::instance;
    Node& placeholder = *gm.temp_position_card;
    Node& temp_parent = *gm.temp_parent;

    // 1. The placeholder takes the card's place in the pile's layout.
    placeholder.set_shown(true);
    placeholder.set_parent(pile ? *pile : *CardCreator::instance->parent_of_cards);
    co_await next_frame();
    // 2. It keeps that place on screen while it hangs under temp_parent.
    placeholder.set_parent(temp_parent);
    co_await next_frame();
    // 3. The card flies there.
    placeholder.set_shown(false);
    node().set_parent(temp_parent);
    Tween move;
    if (pile) {
        new_position = placeholder.local_position();
        move = engine().tweens().move_local(node(), new_position, seconds);
    } else {
        new_position = world_target;
        move = engine().tweens().move_world(node(), new_position, seconds);
    }
    move.on_complete(std::move(landed));
    if (started) started();
}

// --- tapping ---------------------------------------------------------------------------------

void Draggable::on_pointer_click(PointerEvent&) { tap(true, true); }
void Draggable::OnPointerClick_non_event() { tap(false, true); }
void Draggable::OnPointerClick_non_event_no_shake() { tap(false, false); }

// No save here: the card is lifted now and the zone has already booked the
// move (score, count, the uncovered card turned up), so a snapshot taken now
// would hold half of the move. The landing or the put-back saves the table
// whole, and until then the store keeps the table as it was before the tap.
void Draggable::tap(bool test_finished, bool shake_on_refusal) {
    GameManager& gm = *GameManager::instance;
    if (gm.isLocked || holded || (test_finished && gm.isFinished)) return;
    gm.isLocked = true;
    if (!card->isEnable) {
        gm.isLocked = false;
        return;
    }
    if (shake_on_refusal)
        add_card();
    else
        add_card_no_shake();
}

void Draggable::add_card() {
    GameManager& gm = *GameManager::instance;
    gm.save_date();
    OnEnableHelper();
    temp_disable();
    if (isProper() && gm.check_available_place(this, false)) {
        EndDragHelp(true);
        temp_enable();
        return;
    }
    if (Sounds::instance) Sounds::instance->error_sound();
    auto& tweens = engine().tweens();
    tweens.shake_position(node(), 0.1, {-20, 0, 0}, 10, 5, true);
    tween = tweens.shake_position(node(), 0.1, {20, 0, 0}, 10, 5, true).set_delay(0.1).on_complete([this] {
        EndDragHelp(false);
        temp_enable();
        GameManager::instance->isLocked = false;
    });
}

void Draggable::add_card_no_shake() {
    GameManager& gm = *GameManager::instance;
    gm.save_date();
    OnEnableHelper();
    temp_disable();
    if (isProper() && gm.check_available_place(this, false)) {
        EndDragHelp(true);
        temp_enable();
    }
}

void Draggable::shake() {
    if (hint_tween.is_playing()) return;
    hint_tween = engine().tweens().shake_rotation(node(), 0.2, {0, 0, 70}, 10, 20, true);
}

}  // namespace tallowby
