// The stock and the waste fan: draws, turn-overs, and keeping the fan right
// after a play from it or the undo of one.

#include <algorithm>

#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "screens/sounds.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/game_manager.h"
#include "table/points.h"

namespace tallowby {

namespace {
Vec3 world_of(const Node* n) { return n->world_position(); }
}  // namespace

// A fan card onto its waste slot. Only the top of the fan can be played: the
// covered cards show their faces but stay locked, whatever turned them up.
void GameManager::lay_on_slot(Card& card, std::size_t slot, bool top) {
    card.isEnable = top;
    if (draw_count == 3) temp_index = static_cast<std::int32_t>(slot);
    move_card_world(card, world_of(three_positions.at(slot)));
}

void GameManager::draw_card(bool isShuffle) {
    // A stock tap while a card is on its way (a move or an undo step holds the
    // table) would deal the fan from under the card about to land on it.
    if (!isShuffle && isLocked) return;
    if (!isShuffle) {
        save_date();
        update_move();
        if (Sounds::instance) Sounds::instance->draw_sound();
    }
    push_undo(std::make_unique<UndoProporties>(nullptr, true, false, false, nullptr, nullptr));

    if (stack.size() <= static_cast<std::size_t>(draw_count)) show_stock_empty();

    if (!stack.empty()) {
        for (Card* c : temp_stack) {
            c->node().set_sibling_index(0);
            scale_card(*c, 0);
        }
        const std::size_t n = std::min(stack.size(), static_cast<std::size_t>(draw_count));
        for (std::size_t i = 0; i < n; ++i) {
            Card* c = stack.front();
            c->node().set_sibling_index(i + temp_stack.size());
            c->enable_card(true);
            if (i == n - 1) c->node().set_as_last_sibling();
            lay_on_slot(*c, i, i == n - 1);
            temp_stack.push_back(c);
            stack.erase(stack.begin());
        }
    } else {
        // The stock is empty: turn the waste over, in waste order.
        const Vec3 stock_position = world_of(&draw_button->node());
        for (Card* c : temp_stack) {
            scale_card(*c, 1);
            move_card_world(*c, stock_position);
        }
        stack = temp_stack;
        temp_stack.clear();
        show_stock_back();
        if (!isShuffle) {
            ++deck_restart_counter;
            if (const std::int32_t cost = points::turn_over(draw_count, deck_restart_counter); cost != 0)
                update_score(cost);
        }
        if (stack.empty() && temp_stack.empty()) show_stock_empty();
    }
    // The press is kept at once: nothing flies, so the lists already are the
    // table at rest. A shuffle saves once, after its reordering.
    if (!isShuffle) save_game();
}

void GameManager::move_forward() {
    if (temp_stack.empty()) return;
    const auto dc = static_cast<std::size_t>(draw_count);
    if (temp_stack.size() < dc) {
        // The short waste is laid on slots 0.. again, the top card last and
        // playable: when the card just played had been drawn alone, the cards
        // under it were still shrunk away where no tap could reach them.
        for (std::size_t k = 0; k < temp_stack.size(); ++k) {
            Card* c = temp_stack[k];
            c->node().set_as_last_sibling();
            scale_card(*c, 1);
            lay_on_slot(*c, k, k + 1 == temp_stack.size());
        }
        return;
    }
    for (std::size_t i = 0; i < dc; ++i) {
        Card* top = temp_stack.back();
        stack.insert(stack.begin(), top);
        scale_card(*top, 1);
        temp_stack.pop_back();
    }
    for (std::size_t i = 0; i < dc; ++i) {
        Card* c = stack.front();
        c->node().set_sibling_index(i + 3);
        c->enable_card(true);
        lay_on_slot(*c, i, i == dc - 1);
        temp_stack.push_back(c);
        stack.erase(stack.begin());
    }
}

void GameManager::move_back() {
    if (temp_stack.empty()) return;
    const auto dc = static_cast<std::size_t>(draw_count);
    if (temp_stack.size() < dc) {
        if (temp_stack.size() == 2) temp_stack[0]->isEnable = false;
        // A short fan always starts at slot 0; counting up from the old index
        // would start it at slot 1 when the waste had been played empty.
        if (draw_count == 3) temp_index = static_cast<std::int32_t>(temp_stack.size()) - 1;
        Card* top = temp_stack.back();
        move_card_world(*top, world_of(three_positions.at(static_cast<std::size_t>(temp_index))));
        top->isEnable = true;
        return;
    }
    for (Card* c : temp_stack) {
        c->node().set_sibling_index(0);
        scale_card(*c, 0);
        c->disable_card(false);
    }
    const CardCreator* deck = CardCreator::instance;
    for (std::size_t k = 0; k < dc; ++k) {
        Card* c = temp_stack[temp_stack.size() - dc + k];
        c->node().set_sibling_index(k);
        scale_card(*c, 1);
        c->enable_card(false);
        if (deck) engine().tweens().size(c->node(), deck->deck_card_size, speed * stored::animation_scale(engine()));
        lay_on_slot(*c, k, k == dc - 1);
    }
}

void GameManager::undo_draw_cards() {
    const bool was_draw = !temp_stack.empty();
    if (was_draw) {
        show_stock_back();
    } else {
        for (Card* c : stack) scale_card(*c, 0);
        temp_stack = stack;
        stack.clear();
        show_stock_empty();
    }
    const std::size_t s = temp_stack.size();
    for (Card* c : temp_stack) {
        scale_card(*c, 0);
        c->disable_card(false);
    }
    if (was_draw) {
        const Vec3 stock_position = world_of(&draw_button->node());
        const std::size_t r = std::min(s, static_cast<std::size_t>(draw_count));
        for (std::size_t i = 0; i < r; ++i) {
            Card* top = temp_stack.back();
            stack.insert(stack.begin(), top);
            scale_card(*top, 1);
            move_card_world(*top, stock_position);
            temp_stack.pop_back();
        }
    }
    const std::size_t m = std::min(temp_stack.size(), static_cast<std::size_t>(draw_count));
    for (std::size_t k = 0; k < m; ++k) {
        Card* c = temp_stack[temp_stack.size() - m + k];
        c->node().set_sibling_index(k);
        scale_card(*c, 1);
        c->enable_card(false);
        lay_on_slot(*c, k, k == m - 1);
    }
    if (!stack.empty()) show_stock_back();
}

}  // namespace tallowby
