#pragma once
// A table as a resume would lay it out, and the rules every table the game
// can reach keeps. Used by the tests that kill or damage a saved game and
// look at what the next launch shows.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "deal/deal_sets.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::test {

// The piles, the counters, what the next press of the stock does and how
// deep the undo history is. Two tables with equal views resume to the same
// game.
struct TableView {
    std::array<std::vector<int>, 4> collectors;
    std::array<std::vector<std::pair<int, bool>>, 7> plays;  // code, face up; bottom first
    std::vector<int> stock;
    std::vector<int> waste;  // oldest first
    int score = 0;
    int moves = 0;
    int draw_count = 0;
    int turn_overs = 0;
    std::size_t undo_depth = 0;

    friend bool operator==(const TableView&, const TableView&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TableView& v) {
        for (std::size_t i = 0; i < 4; ++i) {
            os << "c" << i << ":";
            for (int c : v.collectors[i]) os << " " << c;
            os << "\n";
        }
        for (std::size_t j = 0; j < 7; ++j) {
            os << "p" << j << ":";
            for (const auto& [c, up] : v.plays[j]) os << " " << c << (up ? "+" : "-");
            os << "\n";
        }
        os << "stock:";
        for (int c : v.stock) os << " " << c;
        os << "\nwaste:";
        for (int c : v.waste) os << " " << c;
        return os << "\nscore " << v.score << ", moves " << v.moves << ", draw " << v.draw_count << ", turn-overs "
                  << v.turn_overs << ", undo depth " << v.undo_depth << "\n";
    }
};

inline TableView view_of(const GameManager& gm) {
    TableView v;
    for (std::size_t i = 0; i < 4 && i < gm.collector_zone.size(); ++i)
        for (const Card* c : pile_cards(gm.collector_zone[i]->node())) v.collectors[i].push_back(c->code());
    for (std::size_t j = 0; j < 7 && j < gm.play_zone.size(); ++j)
        for (const Card* c : pile_cards(gm.play_zone[j]->node())) v.plays[j].emplace_back(c->code(), c->isEnable);
    for (const Card* c : gm.temp_stack) v.waste.push_back(c->code());
    for (const Card* c : gm.stack) v.stock.push_back(c->code());
    v.score = gm.score;
    v.moves = GameManager::move_number;
    v.draw_count = gm.draw_count;
    v.turn_overs = gm.deck_restart_counter;
    v.undo_depth = GameManager::undoProporties.size();
    return v;
}

// The table a deal of these slot codes lays out, before any move.
inline TableView dealt_view(const std::vector<int>& slot_codes, int draw_count) {
    TableView v;
    v.draw_count = draw_count;
    std::size_t slot = 0;
    for (std::size_t pass = 0; pass < 7; ++pass)
        for (std::size_t column = pass; column < 7; ++column) v.plays[column].emplace_back(slot_codes.at(slot++), false);
    for (auto& column : v.plays) column.back().second = true;
    for (; slot < slot_codes.size(); ++slot) v.stock.push_back(slot_codes[slot]);
    return v;
}

// Why the table at rest breaks a rule that every reachable table keeps, or
// empty when it keeps them all: 52 distinct cards, each in exactly one pile;
// collector zones built up by suit from the ace; in a column no face-down
// card above a face-up one and a face-up card on top; stock and waste cards
// off the table; nothing left under the moving-cards node.
inline std::string table_fault(const GameManager& gm, const CardCreator& deck) {
    std::vector<int> codes;
    for (const Card* c : deck.cards) codes.push_back(c->code());
    if (!is_complete_deck(codes)) return "the slots do not hold a complete deck";
    std::set<const Card*> placed;
    const auto place = [&](const Card* c) { return placed.insert(c).second; };
    for (std::size_t i = 0; i < gm.collector_zone.size(); ++i) {
        const auto pile = pile_cards(gm.collector_zone[i]->node());
        for (std::size_t k = 0; k < pile.size(); ++k) {
            if (!place(pile[k])) return "a card lies in two places";
            if (pile[k]->front_value_number != static_cast<int>(k) + 1 ||
                pile[k]->front_value_sign != pile.front()->front_value_sign)
                return "collector zone " + std::to_string(i) + " is not one suit from the ace up";
            if (!pile[k]->isOnTable) return "a collector card is not on the table";
        }
    }
    for (std::size_t j = 0; j < gm.play_zone.size(); ++j) {
        const auto pile = pile_cards(gm.play_zone[j]->node());
        bool face_up_below = false;
        for (const Card* c : pile) {
            if (!place(c)) return "a card lies in two places";
            if (!c->isOnTable) return "a play-zone card is not on the table";
            if (!c->isEnable && face_up_below)
                return "play zone " + std::to_string(j) + " has a face-down card above a face-up one";
            face_up_below = face_up_below || c->isEnable;
        }
        if (!pile.empty() && !pile.back()->isEnable) return "play zone " + std::to_string(j) + " ends face down";
    }
    for (const auto* list : {&gm.stack, &gm.temp_stack})
        for (const Card* c : *list) {
            if (!place(c)) return "a card lies in two places";
            if (c->isOnTable) return "a stock or waste card is on the table";
        }
    for (const Card* c : gm.stack)
        if (c->isEnable) return "a stock card is face up";
    if (placed.size() != deck.cards.size()) return std::to_string(placed.size()) + " cards are in a pile, not 52";
    if (gm.temp_parent && !pile_cards(*gm.temp_parent).empty()) return "a card is still in the air";
    if (gm.score < 0 || GameManager::move_number < 0) return "a counter is negative";
    return {};
}

}  // namespace tallowby::test
