/*
 * Runs the table controller's start-up, counters, zone lights and undo booking, and gives the
 * stock and waste code its shared card steps. awake claims the shared instance and resets the
 * state of the game, start prepares the display, and update then does the per-frame checks. The
 * move count and the undo and redo histories are static, so they outlive a controller and have to
 * be cleared for the next one.
 */
#include "table/game_manager.h"

#include <algorithm>

#include "base/pref_keys.h"
#include "persistence/stored_values.h"
#include "platform/analytics.h"
#include "platform/app_services.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"

namespace tallowby {

std::int32_t GameManager::move_number = 0;
UndoStack GameManager::undoProporties;
RedoSteps GameManager::redoSteps;

GameManager::~GameManager() {
    // reported_values dies with this object, so the pointer to it is withdrawn. A controller that
    // is not the shared instance must leave the pointer alone.
    if (instance == this) stored::report_once_in(nullptr);
}

void GameManager::awake() {
    if (auto* analytics = engine().services().analytics) analytics->initialize();
    // A refused duplicate returns before the clearing below; otherwise it would wipe the static
    // histories of the running game.
    if (!register_instance(*this)) {
        remove();
        return;
    }
    stored::report_once_in(&reported_values);
    draw_count = stored::draw_count(engine());
    temp_index = 2;
    move_number = 0;
    stack.clear();
    temp_stack.clear();
    undoProporties.clear();
    redoSteps.clear();
}

void GameManager::start() {
    stored::add_to_count(engine(), keys::number_of_play, 1);
    show_stock_back();
    if (auto* app = engine().services().app) app->set_target_frame_rate(60);
    remove_lights(0);
}

void GameManager::update(float) {
    follow_cover();
    withdraw_auto_complete();
    make_kept_tap();
}

void GameManager::show_stock_back() {
    if (!draw_button || !CardCreator::instance) return;
    const auto& backs = CardCreator::instance->back_sprite;
    // The theme number is used as an index, so an empty list has to stop here.
    if (backs.empty()) return;
    draw_button->set_sprite(backs[stored::back_theme(engine(), backs.size())]);
}

void GameManager::show_stock_empty() {
    if (draw_button && CardCreator::instance) draw_button->set_sprite(CardCreator::instance->empty_sprite);
}

void GameManager::update_score(std::int32_t add_score) {
    // A score of 5 with -20 added becomes 0, not -15. Adding 0 just refreshes the label, as
    // load_game does.
    score = std::max(0, saturating_add(score, add_score));
    if (score_text) score_text->set_text(std::to_string(score));
}

void GameManager::update_move() {
    move_number = saturating_add(move_number, 1);
    if (move_text) move_text->set_text(std::to_string(move_number));
}

void GameManager::remove_lights(float timer_limit) {
    for (Picture* light : dropzone_lights) light->fade_to(0, timer_limit);
}

void GameManager::set_dropzone_light(std::int32_t i) {
    // The chosen light gets both fades, so its fade to 0.5 has to be asked for last.
    remove_lights(0.3f);
    dropzone_lights.at(static_cast<std::size_t>(i))->fade_to(0.5f, 0.3f);
}

void GameManager::remove_dropzone_light(std::int32_t i) {
    remove_lights(0.3f);
    dropzone_lights.at(static_cast<std::size_t>(i))->fade_to(0, 0.3f);
}

// Recomputes the fronts from the cards hanging in the zones now, so a card still in flight under
// temp_parent is not counted.
void GameManager::set_dropZones() {
    for (DropZone* z : collector_zone) z->set_frontest_values();
    for (DropZone* z : play_zone) z->set_frontest_values();
}

void GameManager::initialize_zones() { set_dropZones(); }

void GameManager::push_undo(std::unique_ptr<UndoProporties> record) {
    undoProporties.push_back(std::move(record));
    // A new move makes the undone steps obsolete; a redo booking its own move keeps the rest of
    // them.
    if (!redoing_) forget_redo();
    if (undo_button && isStart) undo_button->set_interactable(true);
}

DropZone* GameManager::zone_of(const Node* pile) { return pile ? pile->get_component<DropZone>() : nullptr; }

// The result is the zone's place in the list, 2 for the third one, or -1 for a zone that is not a
// collector.
std::int32_t GameManager::collector_index(const DropZone* z) const {
    const auto it = std::find(collector_zone.begin(), collector_zone.end(), z);
    return it == collector_zone.end() ? -1 : static_cast<std::int32_t>(it - collector_zone.begin());
}

std::int32_t GameManager::play_index(const DropZone* z) const {
    const auto it = std::find(play_zone.begin(), play_zone.end(), z);
    return it == play_zone.end() ? -1 : static_cast<std::int32_t>(it - play_zone.begin());
}

// The card is not taken out of temp_stack here, so a caller bringing it from the waste must do
// that. Appended last, it is drawn after the cards already in the stock.
void GameManager::put_in_stock(Card& card, bool flip) {
    const CardCreator& deck = *CardCreator::instance;
    card.node().set_parent(*deck.parent_of_cards);
    card.isOnTable = false;
    card.disable_card(flip);
    card.node().set_size(deck.deck_card_size);
    card.node().set_world_position(draw_button->node().world_position());
    stack.push_back(&card);
}

// The stock's and the waste's cards move at the player's animation speed.
void GameManager::scale_card(Card& card, float to) {
    // With speed at 0.2 and an animation scale of 0.5, the duration is 0.1.
    engine().tweens().scale(card.node(), {to, to, to}, speed * stored::animation_scale(engine()));
}

void GameManager::move_card_world(Card& card, Vec3 to) {
    engine().tweens().move_world(card.node(), to, speed * stored::animation_scale(engine()));
}

}  // namespace tallowby
