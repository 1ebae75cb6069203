// The driver's dump: the state of the table as one JSON object.

#include "ads/ad_mob_manager.h"
#include "deal/card_creator.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "sim/sim_session.h"
#include "sim/utf8_escape.h"
#include "table/card.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::sim {

namespace {

using nlohmann::json;

// label is null when the card has no number text or it is disabled, which keeps a hidden label
// apart from one that shows an empty string.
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

// Keeps the order of the pile. Starting from json::array() makes an empty pile come out as []
// rather than null.
json cards_json(const std::vector<Card*>& cards) {
    json out = json::array();
    for (const Card* c : cards) out.push_back(card_json(*c));
    return out;
}

// Each zone becomes an array of three values, in the order color, sign, number, and sits at the
// same index as its pile in the dump.
json fronts(const std::vector<DropZone*>& zones) {
    json out = json::array();
    for (const DropZone* z : zones) out.push_back({z->front_value_color, z->front_value_sign, z->front_value_number});
    return out;
}

// False when there is no root or nothing at the path, so a missing panel reads the same as a
// hidden one. The const_cast is there to call find through a const pointer.
bool shown(const Node* root, const char* path) {
    const Node* n = root ? const_cast<Node*>(root)->find(path) : nullptr;
    return n && n->shown();
}

}  // namespace

// Builds the object section by section. The table, card and ad manager parts appear only when
// their instance exists, so a reader must expect those keys to be absent; the clock, prefs,
// sounds, log, analytics, notifications and ad counts are written in any case.
nlohmann::json SimSession::dump() {
    json d;
    d["frame"] = engine_ ? engine_->frame() : 0;
    d["clock"] = clock_.now().iso();
    // The static instance pointers are consulted only while engine_ is set; the code below relies
    // on this when it uses engine_ after testing gm alone.
    const GameManager* gm = engine_ ? GameManager::instance : nullptr;
    const CardCreator* deck = engine_ ? CardCreator::instance : nullptr;
    if (gm) {
        d["score"] = gm->score;
        d["moves"] = GameManager::move_number;
        d["draw_count"] = gm->draw_count;
        d["temp_index"] = gm->temp_index;
        d["deck_restart_counter"] = gm->deck_restart_counter;
        // The texts on screen, beside the raw values above, so a label that lags behind its
        // counter can be seen. A missing label gives an empty string.
        d["labels"] = {{"score", gm->score_text ? gm->score_text->text() : ""},
                       {"moves", gm->move_text ? gm->move_text->text() : ""},
                       {"time", gm->time_text ? gm->time_text->text() : ""}};
        d["locked"] = gm->isLocked;
        d["finished"] = gm->isFinished;
        d["started"] = gm->isStart;
        d["loaded"] = gm->isLoaded;
        d["stock"] = cards_json(gm->stack);
        d["waste"] = cards_json(gm->temp_stack);
        // Collector and play piles are read from the cards under each zone's node, while stock and
        // waste come from the manager's own lists.
        json collectors = json::array(), plays = json::array();
        for (const DropZone* z : gm->collector_zone) collectors.push_back(cards_json(pile_cards(z->node())));
        for (const DropZone* z : gm->play_zone) plays.push_back(cards_json(pile_cards(z->node())));
        d["collectors"] = collectors;
        d["plays"] = plays;
        d["moving"] = cards_json(pile_cards(*gm->temp_parent));
        // The zones' stored front values, kept apart from the cards so the two can be compared.
        d["fronts"] = {{"collectors", fronts(gm->collector_zone)}, {"plays", fronts(gm->play_zone)}};
        d["undo"] = {{"depth", GameManager::undoProporties.size()},
                     {"interactable", gm->undo_button && gm->undo_button->interactable()}};
        d["stock_picture"] = gm->draw_button ? gm->draw_button->sprite() : "";
        const Node* root = engine_->scene_root();
        d["shown"] = {{"auto_complete", gm->auto_complete && gm->auto_complete->shown()},
                      {"fireworks", gm->fireworks && gm->fireworks->shown()},
                      {"panel", shown(root, "panel")},
                      {"settings_panel", shown(root, "settings_panel")},
                      {"pause_panel", shown(root, "pause_panel")},
                      {"rate_panel", shown(root, "rate_panel")}};
    }
    if (deck) d["cards"] = cards_json(deck->cards);

    // An explicit object, so no store or no entries gives {} rather than null. Values keep their
    // stored type, because visit passes each one on as it is; key is copied into k since a
    // structured binding cannot be captured directly before C++20.
    json prefs = json::object();
    if (store_)
        for (const auto& [key, value] : store_->all())
            std::visit([&, k = key](const auto& v) { prefs[k] = v; }, value);
    d["prefs"] = prefs;

    json sounds = json::array();
    for (const auto& s : audio_.take()) sounds.push_back({{"clip", s.clip}, {"muted", s.muted}});
    d["sounds"] = sounds;
    d["log"] = log_.take_lines();
    // Entries come in two shapes told apart by "kind": progression events carry status and name,
    // and any other kind is written as an ad event with its four fields.
    json events = json::array();
    for (const auto& e : analytics_.take()) {
        if (e.kind == AnalyticsEvent::Kind::progression)
            events.push_back({{"kind", "progression"}, {"status", e.status}, {"name", e.name}});
        else
            events.push_back({{"kind", "ad"}, {"action", e.action}, {"ad_type", e.ad_type}, {"sdk", e.sdk},
                              {"placement", e.placement}});
    }
    d["analytics"] = events;
    json schedule = json::array();
    for (const auto& n : notifications_.scheduled)
        schedule.push_back({{"id", n.id}, {"delay_s", n.delay_s}, {"title", n.title}, {"message", n.message},
                            {"ticker", n.ticker}, {"sound", n.sound}, {"vibration", n.vibration}, {"light", n.light}});
    d["notifications"] = schedule;
    using Kind = ScriptedAdSdk::Kind;
    // Calls count once for each ad kind, so requests, pending and shown share the same three keys
    // and a new kind needs adding only here.
    const auto by_kind = [&](auto count) {
        return json{{"banner", count(Kind::banner)}, {"interstitial", count(Kind::interstitial)},
                    {"rewarded", count(Kind::rewarded)}};
    };
    // These numbers come from ads_ itself and are there without an engine; the manager's view of
    // what is loaded follows below.
    json ads = {{"initialised", ads_.initialised()},
                {"requests", by_kind([&](Kind k) { return ads_.requests(k); })},
                {"pending", by_kind([&](Kind k) { return ads_.pending(k); })},
                {"shown", by_kind([&](Kind k) { return ads_.shown(k); })}};
    if (const AdMobManager* m = engine_ ? AdMobManager::instance : nullptr) {
        // An ad object that does not exist counts as not loaded. The two rewarded ads are listed
        // apart because each has its own object.
        ads["loaded"] = {{"interstitial", m->interstitial && m->interstitial->is_loaded()},
                         {"rewarded1", m->rewardedAd && m->rewardedAd->is_loaded()},
                         {"rewarded2", m->rewardedAd_2 && m->rewardedAd_2->is_loaded()}};
        ads["inter_try_count"] = m->inter_try_count;
        ads["rewarded_try_count"] = m->rewarded_try_count;
    }
    d["ads"] = ads;
    // Must stay last, after all strings are in place: nlohmann::json throws when it serialises a
    // string that is not valid UTF-8, and text added after this call would miss the escaping.
    escape_invalid_utf8(d);
    return d;
}

}  // namespace tallowby::sim
