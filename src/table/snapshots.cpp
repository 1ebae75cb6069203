// The two snapshots of the table in the preference store: the game in
// progress (after every move) and the table as dealt.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "base/pref_keys.h"
#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"
#include "table/undo_text.h"

namespace tallowby {

namespace {

constexpr std::int32_t kMissing = std::numeric_limits<std::int32_t>::min();

enum Group { collector_group = 0, play_group = 1, stock_group = 2, waste_group = 3 };

struct Family {
    std::string_view place, height;
};
constexpr Family kGroupKeys[4] = {{keys::fam_collector, keys::fam_collector_index},
                                  {keys::fam_not_collector, keys::fam_not_collector_index},
                                  {keys::fam_stack, keys::fam_stack_index},
                                  {keys::fam_stack, keys::fam_temp_stack_index}};

// The codes of the deck owner's slots, as "saved_cards" holds them.
std::string slot_codes_text(const CardCreator& deck) {
    std::string text;
    text.reserve(deck.cards.size() * 4);
    for (const Card* c : deck.cards) {
        if (!text.empty()) text.push_back(' ');
        text.append(std::to_string(c->code()));
    }
    return text;
}

}  // namespace

void GameManager::write_snapshot(const std::string& p) {
    auto& prefs = engine().prefs();
    // One key buffer for the whole snapshot: a save writes a few hundred keys.
    std::string key;
    key.reserve(64);
    const auto put = [&](std::string_view family, const Card& c, std::int32_t v) {
        key.assign(p).append(family).append(c.node().name());
        prefs.set_int(key, v);
    };
    for (std::size_t i = 0; i < collector_zone.size(); ++i) {
        const auto pile = pile_cards(collector_zone[i]->node());
        for (std::size_t k = 0; k < pile.size(); ++k) {
            put(keys::fam_not_collector, *pile[k], -1);
            put(keys::fam_collector, *pile[k], static_cast<std::int32_t>(i));
            put(keys::fam_collector_index, *pile[k], static_cast<std::int32_t>(k + 1));
            put(keys::fam_enable, *pile[k], 0);
        }
    }
    for (std::size_t j = 0; j < play_zone.size(); ++j) {
        const auto pile = pile_cards(play_zone[j]->node());
        for (std::size_t k = 0; k < pile.size(); ++k) {
            put(keys::fam_collector, *pile[k], -1);
            put(keys::fam_not_collector, *pile[k], static_cast<std::int32_t>(j));
            put(keys::fam_not_collector_index, *pile[k], static_cast<std::int32_t>(k + 1));
            put(keys::fam_enable, *pile[k], pile[k]->isEnable ? 1 : 0);
        }
    }
    for (std::size_t a = 0; a < stack.size(); ++a) {
        put(keys::fam_not_collector, *stack[a], -1);
        put(keys::fam_collector, *stack[a], -1);
        put(keys::fam_stack, *stack[a], 1);
        put(keys::fam_stack_index, *stack[a], static_cast<std::int32_t>(a));
        put(keys::fam_enable, *stack[a], 0);
    }
    for (std::size_t a = 0; a < temp_stack.size(); ++a) {
        put(keys::fam_not_collector, *temp_stack[a], -1);
        put(keys::fam_collector, *temp_stack[a], -1);
        put(keys::fam_stack, *temp_stack[a], -1);
        put(keys::fam_temp_stack_index, *temp_stack[a], static_cast<std::int32_t>(a));
        put(keys::fam_enable, *temp_stack[a], 0);
    }
}

void GameManager::save_game() {
    if (isFinished) return;
    set_dropZones();
    write_snapshot("");
    auto& prefs = engine().prefs();
    // All of a frame's writes reach the disk in one transaction, so this
    // snapshot is stored whole or not at all.
    prefs.set_int(keys::saved_move, move_number);
    prefs.set_int(keys::saved_score, score);
    prefs.set_float(keys::time_hour, static_cast<float>(total_hour));
    prefs.set_float(keys::time_min, static_cast<float>(total_min));
    prefs.set_float(keys::time_sec, static_cast<float>(total_sec));
    // What the per-card keys cannot say: the game's own draw count, its
    // turn-overs, where the waste fan ends and the undo history.
    prefs.set_int(keys::saved_draw_count, draw_count);
    prefs.set_int(keys::saved_turn_overs, deck_restart_counter);
    prefs.set_int(keys::saved_temp_index, temp_index);
    if (const CardCreator* deck = CardCreator::instance) {
        prefs.set_text(keys::saved_cards, slot_codes_text(*deck));
        prefs.set_text(keys::saved_undo, undo_text::write(undoProporties, *this, *deck));
    }
    prefs.set_int(keys::isSaved, 1);
}

void GameManager::save_try_game() {
    write_snapshot(std::string(keys::deal_snapshot_prefix));
    engine().prefs().set_int(keys::try_again, 1);
}

bool GameManager::classify(const std::string& p, std::vector<Card*> (&groups)[4]) {
    const CardCreator* deck = CardCreator::instance;
    if (!deck) return false;
    auto& prefs = engine().prefs();
    for (Card* card : deck->cards) {
        const std::string& n = card->node().name();
        if (prefs.get_int(keys::card_key(p, keys::fam_collector, n), 0) != -1)
            groups[collector_group].push_back(card);
        else if (prefs.get_int(keys::card_key(p, keys::fam_not_collector, n), 0) != -1)
            groups[play_group].push_back(card);
        else if (prefs.get_int(keys::card_key(p, keys::fam_stack, n), 0) != -1)
            groups[stock_group].push_back(card);
        else
            groups[waste_group].push_back(card);
    }
    for (int g = 0; g < 4; ++g) {
        // Each card's height read once, not at every comparison of the sort.
        std::vector<std::pair<std::int32_t, Card*>> keyed;
        keyed.reserve(groups[g].size());
        for (Card* c : groups[g])
            keyed.emplace_back(prefs.get_int(keys::card_key(p, kGroupKeys[g].height, c->node().name()), 0), c);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) groups[g][i] = keyed[i].second;
    }
    return true;
}

// A snapshot describes a table when every card has its place keys, every
// zone index is in range and the heights of each pile are 1..n (zones) or
// 0..n-1 (stock, waste) with none claimed twice.
bool GameManager::snapshot_is_sound(const std::string& p, const std::vector<Card*> (&groups)[4]) {
    auto& prefs = engine().prefs();
    const auto read = [&](std::string_view family, const Card* c) {
        return prefs.get_int(keys::card_key(p, family, c->node().name()), kMissing);
    };
    std::size_t placed = 0;
    for (int g = 0; g < 4; ++g) {
        placed += groups[g].size();
        std::map<std::int32_t, std::set<std::int32_t>> heights;  // pile -> heights
        for (const Card* c : groups[g]) {
            std::int32_t pile = 0;
            if (g == collector_group) {
                pile = read(keys::fam_collector, c);
                if (pile < 0 || pile >= static_cast<std::int32_t>(collector_zone.size())) return false;
            } else if (g == play_group) {
                pile = read(keys::fam_not_collector, c);
                if (pile < 0 || pile >= static_cast<std::int32_t>(play_zone.size())) return false;
                const auto enable = read(keys::fam_enable, c);
                if (enable != 0 && enable != 1) return false;
            } else {
                if (read(keys::fam_collector, c) != -1 || read(keys::fam_not_collector, c) != -1) return false;
                if (read(keys::fam_stack, c) != (g == stock_group ? 1 : -1)) return false;
            }
            const auto h = read(kGroupKeys[g].height, c);
            if (h == kMissing || !heights[pile].insert(h).second) return false;
        }
        const std::int32_t first = g <= play_group ? 1 : 0;
        for (const auto& [pile, hs] : heights)
            if (*hs.begin() != first || *hs.rbegin() != first + static_cast<std::int32_t>(hs.size()) - 1)
                return false;
    }
    return placed == CardCreator::instance->cards.size();
}

// The places of a snapshot must also make a table the game can reach: each
// collector zone one suit from the ace up, and in each column no face-down
// card above a face-up one, with a face-up card on top. (The groups come
// sorted by height, which snapshot_is_sound has found to be 1..n per pile.)
bool GameManager::snapshot_is_a_table(const std::string& p, const std::vector<Card*> (&groups)[4]) {
    auto& prefs = engine().prefs();
    const auto read = [&](std::string_view family, const Card* c) {
        return prefs.get_int(keys::card_key(p, family, c->node().name()), kMissing);
    };
    std::map<std::int32_t, std::vector<const Card*>> collectors, plays;
    for (const Card* c : groups[collector_group]) collectors[read(keys::fam_collector, c)].push_back(c);
    for (const Card* c : groups[play_group]) plays[read(keys::fam_not_collector, c)].push_back(c);
    for (const auto& [zone, pile] : collectors)
        for (std::size_t k = 0; k < pile.size(); ++k)
            if (pile[k]->front_value_number != static_cast<std::int32_t>(k) + 1 ||
                pile[k]->front_value_sign != pile.front()->front_value_sign)
                return false;
    for (const auto& [zone, pile] : plays) {
        bool face_up_below = false;
        for (const Card* c : pile) {
            const bool up = read(keys::fam_enable, c) == 1;
            if (face_up_below && !up) return false;
            face_up_below = face_up_below || up;
        }
        if (!pile.empty() && read(keys::fam_enable, pile.back()) != 1) return false;
    }
    return true;
}

// A snapshot taken with other cards in the slots (a deal set changed since,
// a replay source that names another deal) would lay out places of one deal
// with the cards of another.
bool GameManager::snapshot_holds_these_cards() {
    const CardCreator* deck = CardCreator::instance;
    if (!deck) return false;
    auto& prefs = engine().prefs();
    const std::string saved = prefs.get_text(keys::saved_cards, "");
    if (!saved.empty()) return saved == slot_codes_text(*deck);
    // Absent: a snapshot from before the key, taken as it is. A value of
    // another type under the key is damage, not age; a stored value reads
    // the same whatever default is asked, a missing one does not.
    const float as_float = prefs.get_float(keys::saved_cards, 0);
    const bool other_type = prefs.get_int(keys::saved_cards, 0) == prefs.get_int(keys::saved_cards, 1) ||
                            as_float == prefs.get_float(keys::saved_cards, 1) || std::isnan(as_float);
    return !other_type;
}

void GameManager::load_values(std::vector<Card*> temp_collector_card, std::vector<Card*> temp_notCollector_card,
                              std::vector<Card*> temp_stack_card, std::vector<Card*> temp_tempStack_card,
                              const std::string& isTry) {
    auto& prefs = engine().prefs();
    // The callers check every zone index first; a placing that meets one out
    // of range all the same stops there, as a failed placing does.
    const auto zone = [](const std::vector<DropZone*>& zones, std::int32_t i) -> DropZone* {
        return i >= 0 && static_cast<std::size_t>(i) < zones.size() ? zones[static_cast<std::size_t>(i)] : nullptr;
    };
    for (Card* c : temp_collector_card) {
        DropZone* z = zone(collector_zone, prefs.get_int(keys::card_key(isTry, keys::fam_collector, c->node().name()), 0));
        if (!z) return;
        c->node().set_parent(z->node());
        c->isOnTable = true;
        c->isTablePoint = true;
    }
    for (Card* c : temp_notCollector_card) {
        DropZone* z = zone(play_zone, prefs.get_int(keys::card_key(isTry, keys::fam_not_collector, c->node().name()), 0));
        if (!z) return;
        c->node().set_parent(z->node());
        c->isOnTable = true;
        c->isTablePoint = true;
        if (prefs.get_int(keys::card_key(isTry, keys::fam_enable, c->node().name()), 0) != 0)
            c->enable_card(false);
        else
            c->disable_card(false);
    }
    for (Card* c : temp_stack_card) put_in_stock(*c, false);
    // The waste comes back as the waste, every card face up and locked;
    // lay_out_resumed_waste shows the fan.
    const CardCreator& deck = *CardCreator::instance;
    for (Card* c : temp_tempStack_card) {
        c->node().set_parent(*deck.parent_of_cards);
        c->isOnTable = false;
        c->enable_card(false);
        c->isEnable = false;
        c->node().set_size(deck.deck_card_size);
        temp_stack.push_back(c);
    }
}

// The waste fan of a resumed game as it lay: the newest cards on the slots up
// to `top_slot` in draw three (the newest card alone in draw one), the top
// one playable, the older ones shrunk away under them.
void GameManager::lay_out_resumed_waste(std::int32_t top_slot) {
    const std::size_t fan = draw_count == 3 ? static_cast<std::size_t>(top_slot) + 1 : 1;
    const std::size_t shown = std::min(temp_stack.size(), fan);
    const std::size_t first = temp_stack.size() - shown;
    if (draw_count == 3) temp_index = shown > 0 ? static_cast<std::int32_t>(shown) - 1 : top_slot;
    for (std::size_t k = 0; k < temp_stack.size(); ++k) {
        Node& n = temp_stack[k]->node();
        const std::size_t slot = k < first ? 0 : k - first;
        n.set_world_position(three_positions.at(slot)->world_position());
        if (k < first) {
            n.set_sibling_index(0);
            n.set_scale({0, 0, 0});
        } else {
            n.set_as_last_sibling();
            n.set_scale({1, 1, 1});
        }
    }
    if (!temp_stack.empty()) temp_stack.back()->isEnable = true;
    if (stack.empty())
        show_stock_empty();
    else
        show_stock_back();
}

bool GameManager::load_game() {
    std::vector<Card*> groups[4];
    if (!snapshot_holds_these_cards() || !classify("", groups) || !snapshot_is_sound("", groups) ||
        !snapshot_is_a_table("", groups))
        return false;
    // The game goes on with the draw count it was dealt with.
    if (const std::int32_t dealt = stored::int_in(engine(), keys::saved_draw_count, draw_count, 1, 3);
        dealt == 1 || dealt == 3)
        draw_count = dealt;
    load_values(groups[collector_group], groups[play_group], groups[stock_group], groups[waste_group], "");
    lay_out_resumed_waste(stored::int_in(engine(), keys::saved_temp_index, 2, 0, 2));
    deck_restart_counter = stored::count(engine(), keys::saved_turn_overs);

    total_sec = stored::elapsed_seconds(engine(), keys::time_sec);
    const DateTime now = engine().clock().now();
    start_date = now - TimeSpan{total_sec};
    finish_date = now;
    if (time_text) time_text->set_text((finish_date - start_date).format_hms());
    isLoaded = true;

    move_number = stored::count(engine(), keys::saved_move) - 1;
    update_move();
    score = stored::count(engine(), keys::saved_score);
    update_score(0);

    for (DropZone* z : play_zone) z->set_frontest_values();
    for (DropZone* z : collector_zone) z->set_frontest_values();

    // The history comes back only onto the table it was saved with.
    const std::string history = engine().prefs().get_text(keys::saved_undo, "");
    if (auto restored = undo_text::read(history, *this, *CardCreator::instance)) {
        undoProporties = std::move(*restored);
    } else if (!history.empty()) {
        engine().log().line("stored \"saved_undo\" is not the history of the saved table; the game goes on without it");
    }
    return true;
}

bool GameManager::try_load_game() {
    const std::string p(keys::deal_snapshot_prefix);
    std::vector<Card*> groups[4];
    if (!classify(p, groups) || !snapshot_is_sound(p, groups) || !snapshot_is_a_table(p, groups)) return false;
    load_values(groups[collector_group], groups[play_group], groups[stock_group], groups[waste_group], p);
    lay_out_resumed_waste(2);
    for (DropZone* z : play_zone) z->set_frontest_values();
    for (DropZone* z : collector_zone) z->set_frontest_values();
    return true;
}

}  // namespace tallowby
