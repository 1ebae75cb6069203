// The table's part of the driver's dump: piles, counters, labels, panels and
// the stored preferences, as JSON.

#include "driver/table_dump.h"

#include "driver/dump_panels.h"
#include "moves/winning_hint.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/prefs.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::driver {

namespace {

using nlohmann::json;

// The label is null when the card has no number text or that text is disabled, so a reader can
// tell it from a label that is enabled but blank. A card without an image reports an empty sprite.
json card_json(const Card& c) {
    json label = nullptr;
    if (c.card_number && c.card_number->enabled()) label = c.card_number->text();
    return {{"code", c.code()},
            {"name", c.node().name()},
            {"enable", c.isEnable},
            {"on_table", c.isOnTable},
            {"sprite", c.image ? c.image->sprite() : ""},
            {"label", label}};
}

// Keeps the order of the vector, so an index in the dump is an index in the pile. Starting from
// json::array() makes an empty pile come out as [] and not null.
json cards_json(const std::vector<Card*>& cards) {
    json out = json::array();
    for (const Card* c : cards) out.push_back(card_json(*c));
    return out;
}

// One triple per zone, told apart by position alone: colour, sign, number. Changing the order here
// changes the meaning for every reader of the dump.
json fronts(const std::vector<DropZone*>& zones) {
    json out = json::array();
    for (const DropZone* z : zones) out.push_back({z->front_value_color, z->front_value_sign, z->front_value_number});
    return out;
}

// False also when there is no root or nothing lies at the path, so a panel absent from the scene
// reads the same as a hidden one. The const_cast is there to call find; the node is only asked for
// its state.
bool shown(const Node* root, const char* path) {
    const Node* n = root ? const_cast<Node*>(root)->find(path) : nullptr;
    return n && n->shown();
}

}  // namespace

void dump_table(const Engine* engine, const PreferenceStore* store, nlohmann::json& d) {
    // Without an engine the static instances are not consulted at all, and every block below that
    // needs them is skipped.
    const GameManager* gm = engine ? GameManager::instance : nullptr;
    const CardCreator* deck = engine ? CardCreator::instance : nullptr;
    if (gm) {
        d["score"] = gm->score;
        d["moves"] = GameManager::move_number;
        d["draw_count"] = gm->draw_count;
        d["temp_index"] = gm->temp_index;
        d["deck_restart_counter"] = gm->deck_restart_counter;
        d["labels"] = {{"score", gm->score_text ? gm->score_text->text() : ""},
                       {"moves", gm->move_text ? gm->move_text->text() : ""},
                       {"time", gm->time_text ? gm->time_text->text() : ""}};
        d["locked"] = static_cast<bool>(gm->isLocked);
        d["finished"] = gm->isFinished;
        d["started"] = gm->isStart;
        d["loaded"] = gm->isLoaded;
        d["stock"] = cards_json(gm->stack);
        d["waste"] = cards_json(gm->temp_stack);
        // Stock and waste come from the manager's own lists, while these piles, like the moving
        // cards, are collected by pile_cards from the nodes that hold them.
        json collectors = json::array(), plays = json::array();
        for (const DropZone* z : gm->collector_zone) collectors.push_back(cards_json(pile_cards(z->node())));
        for (const DropZone* z : gm->play_zone) plays.push_back(cards_json(pile_cards(z->node())));
        d["collectors"] = collectors;
        d["plays"] = plays;
        d["moving"] = cards_json(pile_cards(*gm->temp_parent));
        d["fronts"] = {{"collectors", fronts(gm->collector_zone)}, {"plays", fronts(gm->play_zone)}};
        d["undo"] = {{"depth", GameManager::undoProporties.size()},
                     {"interactable", gm->undo_button && gm->undo_button->interactable()}};
        // The whole key is missing when no hint object exists. The words are null while their node
        // is hidden, even if the text component still holds a sentence.
        if (const WinningHint* h = WinningHint::instance) {
            json words = nullptr;
            if (h->words && h->words->node().shown()) words = h->words->text();
            d["hint"] = {{"answer", hint_kind_name(h->last.kind)},
                         {"card", h->last.card},
                         {"zone", h->last.zone},
                         {"undo", h->last.undo_steps},
                         {"words", words}};
        }
        d["redo"] = {{"depth", GameManager::redoSteps.size()},
                     {"shown", gm->redo_button && gm->redo_button->node().shown()}};
        d["stock_picture"] = gm->draw_button ? gm->draw_button->sprite() : "";
        const Node* root = engine->scene_root();
        d["shown"] = {{"auto_complete", gm->auto_complete && gm->auto_complete->shown()},
                      {"fireworks", gm->fireworks && gm->fireworks->shown()},
                      {"panel", shown(root, "panel")},
                      {"settings_panel", shown(root, "settings_panel")},
                      {"pause_panel", shown(root, "pause_panel")},
                      {"rate_panel", shown(root, "rate_panel")}};
        add_panels(d, engine->scene_root());
        if (store) {
            // Read once, so that year, month and day come from the same instant even when midnight
            // passes during the dump.
            const DateTime now = engine->clock().now();
            d["calendar"] = calendar_json(*store, now.year(), now.month(), now.day(), engine->scene_root());
        }
    }
    if (deck) d["cards"] = cards_json(deck->cards);

    // Begins as an object, so an empty or missing store still gives {} here. The visit assigns
    // each value as the type it is stored in, so numbers are not turned into text.
    json prefs = json::object();
    if (store)
        for (const auto& [key, value] : store->all())
            std::visit([&, k = key](const auto& v) { prefs[k] = v; }, value);
    d["prefs"] = prefs;
    // These two need only the store, so they are written even when there is no engine.
    if (store) d["stats"] = statistics_json(*store);
    if (store) d["choices"] = choices_json(*store);

}

}  // namespace tallowby::driver
