#pragma once
// A headless game on the small test deal sets, with the store in memory.
// Tests drive it the way a player's fingers would (the driver's commands:
// tap, drag, press, moves) and read the table back from the components.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/sim_session.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::test {

// A pile of an arranged table, bottom first; the lowest `face_down` cards
// lie face down.
struct Pile {
    std::vector<int> cards;
    int face_down = 0;
};

// A table laid out by hand. Every card not named goes to the end of the
// stock, in code order.
struct Arrangement {
    std::array<std::vector<int>, 4> collectors;
    std::array<Pile, 7> plays;
    std::vector<int> stock;  // drawn first first
};

// The codes of one suit from rank `from` to rank `to`, ascending.
inline std::vector<int> suit_run(int suit, int from, int to) {
    std::vector<int> out;
    for (int r = from; r <= to; ++r) out.push_back(suit * 100 + r);
    return out;
}

// Every card not in `stock_cards` parked out of the way: each collector
// holds its suit up to the lowest stock card of that suit, the rest lie face
// up in the play zones, one suit per zone. For tests that tap nothing but
// the stock.
inline Arrangement with_stock(const std::vector<int>& stock_cards) {
    Arrangement a;
    a.stock = stock_cards;
    for (int suit = 1; suit <= 4; ++suit) {
        int lowest = 14;
        for (int code : stock_cards)
            if (code / 100 == suit) lowest = std::min(lowest, code % 100);
        a.collectors[static_cast<std::size_t>(suit - 1)] = suit_run(suit, 1, lowest - 1);
        for (int r = lowest + 1; r <= 13; ++r)
            if (std::find(stock_cards.begin(), stock_cards.end(), suit * 100 + r) == stock_cards.end())
                a.plays[static_cast<std::size_t>(suit - 1)].cards.push_back(suit * 100 + r);
    }
    return a;
}

// One card from the win: every card collected but the king of `suit`, which
// lies alone in play zone 0.
inline Arrangement one_king_from_win(int suit) {
    Arrangement a;
    for (int s = 1; s <= 4; ++s) a.collectors[static_cast<std::size_t>(s - 1)] = suit_run(s, 1, s == suit ? 12 : 13);
    a.plays[0].cards = {suit * 100 + 13};
    return a;
}

// One run of the game and the helpers that drive and read it. A test that
// needs several separate runs (a crash at every frame of a move) makes one
// of these per run; other tests use it through TableTest.
//
// With TALLOWBY_TEST_SURFACE=WxH in the environment the table is laid out
// for a surface of that many pixels (the whole suite runs again so, in
// landscape); otherwise it is the starting portrait canvas.
class TableDriver {
public:
    explicit TableDriver(bool memory_store = true)
        : session_(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, memory_store}) {
        use_test_surface();
    }
    explicit TableDriver(sim::SessionOptions options) : session_(std::move(options)) { use_test_surface(); }

    void use_test_surface() {
        const char* given = std::getenv("TALLOWBY_TEST_SURFACE");
        int w = 0, h = 0;
        if (given && std::sscanf(given, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) session_.set_surface({w, h, 1});
    }

    // Runs one line of the driver's grammar and fails the test on an error.
    void run(const std::string& line) {
        const auto failure = session_.run_line(line);
        ASSERT_FALSE(failure) << line << ": " << failure->message;
    }
    void launch_and_settle() {
        run("launch");
        run("settle");
    }
    // Launches on deal `index` of a test set through the replay source, as a
    // replay of that deal; deal 0 of every test set is the ordered deck.
    void launch_on_deal(int draw_count, const std::string& diff = "EASY", int index = 0) {
        run("pref int draw_count " + std::to_string(draw_count));
        run("pref text try_again_draw_count " + std::to_string(draw_count));
        run("pref text try_again_diff " + diff);
        run("pref text try_again_random_deck " + std::to_string(index));
        run("pref text try_again_deal_set 2");
        run("pref int try_again 1");
        launch_and_settle();
    }

    PreferenceStore& prefs() { return session_.store(); }
    Engine& engine() { return *session_.engine(); }
    GameManager& gm() { return *GameManager::instance; }
    CardCreator& deck() { return *CardCreator::instance; }
    DropZone& collector(int i) { return *gm().collector_zone.at(static_cast<std::size_t>(i)); }
    DropZone& play(int j) { return *gm().play_zone.at(static_cast<std::size_t>(j)); }
    Card& card(int code) {
        if (!CardCreator::instance) throw std::logic_error("no table: the game is not running");
        for (Card* c : deck().cards)
            if (c->code() == code) return *c;
        throw std::runtime_error("no card " + std::to_string(code));
    }
    std::vector<int> codes(const std::vector<Card*>& cards) {
        std::vector<int> out;
        for (const Card* c : cards) out.push_back(c->code());
        return out;
    }
    std::vector<int> pile(DropZone& z) { return codes(pile_cards(z.node())); }
    std::vector<int> stock() { return codes(gm().stack); }
    std::vector<int> waste() { return codes(gm().temp_stack); }
    std::string stock_picture() { return gm().draw_button->sprite(); }
    std::string time_label() { return gm().time_text->text(); }
    bool undo_usable() { return gm().undo_button->interactable(); }
    std::size_t undo_depth() { return GameManager::undoProporties.size(); }
    Vec3 slot(int i) { return gm().three_positions.at(static_cast<std::size_t>(i))->world_position(); }
    static bool same_point(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; }
    // The clips played since the last call; the recorded list is emptied.
    std::vector<std::string> take_sounds() {
        std::vector<std::string> out;
        for (const auto& shot : session_.audio().take()) out.push_back(shot.clip);
        return out;
    }
    // The cards hanging under the moving-cards node (in flight or lifted).
    std::vector<int> moving() { return codes(pile_cards(*gm().temp_parent)); }
    int pref_int(const std::string& key, int fallback = -999) { return prefs().get_int(key, fallback); }
    int card_pref(const std::string& family, int code, int fallback = -999) {
        return prefs().get_int(family + card(code).node().name(), fallback);
    }

    // Lays the table out as `a` says, on a launched game at rest: the zones,
    // the stock (face down), an empty waste and an empty undo history. Cards
    // in zones count as dealt (table points), collector cards as collected.
    void arrange(const Arrangement& a) {
        std::set<int> named;
        const auto name = [&](int code) {
            if (!named.insert(code).second) throw std::invalid_argument("card " + std::to_string(code) + " twice");
        };
        for (const auto& c : a.collectors)
            for (int code : c) name(code);
        for (const auto& p : a.plays)
            for (int code : p.cards) name(code);
        for (int code : a.stock) name(code);
        std::vector<int> stock_codes = a.stock;
        for (const Card* c : deck().cards)
            if (!named.count(c->code())) stock_codes.push_back(c->code());

        for (std::size_t i = 0; i < 4; ++i)
            for (int code : a.collectors[i]) {
                Card& c = card(code);
                c.node().set_parent(collector(static_cast<int>(i)).node());
                c.isOnTable = true;
                c.isTablePoint = c.isFoundationPoint = true;
                c.enable_card(false);
            }
        for (std::size_t j = 0; j < 7; ++j) {
            const Pile& p = a.plays[j];
            for (std::size_t k = 0; k < p.cards.size(); ++k) {
                Card& c = card(p.cards[k]);
                c.node().set_parent(play(static_cast<int>(j)).node());
                c.node().set_preferred_height(gm().prefHeight);
                c.isOnTable = true;
                c.isTablePoint = true;
                if (static_cast<int>(k) < p.face_down)
                    c.disable_card(false);
                else
                    c.enable_card(false);
            }
        }
        gm().stack.clear();
        gm().temp_stack.clear();
        const Vec3 stock_at = gm().draw_button->node().world_position();
        for (int code : stock_codes) {
            Card& c = card(code);
            c.node().set_parent(*deck().parent_of_cards);
            c.node().set_scale({1, 1, 1});
            c.node().set_size(deck().deck_card_size);
            c.node().set_world_position(stock_at);
            c.isOnTable = false;
            c.disable_card(false);
            gm().stack.push_back(&c);
        }
        GameManager::undoProporties.clear();
        gm().set_dropZones();
        run("frames 1");
    }

    // --- hand-held gestures: a finger that stays down between steps ----------
    // A point where `target` (or, with `whole_subtree`, one of its
    // descendants) is the topmost hit, sampled as the driver samples.
    std::optional<Vec2> topmost_point(const Node& target, bool whole_subtree = true) {
        const Vec2 size = target.size();
        for (float y = -size.y / 2 + 5; y < size.y / 2; y += 10)
            for (float x = -size.x / 2 + 5; x < size.x / 2; x += 10) {
                const Vec2 p = target.to_world({x, y});
                const Node* hit = engine().events().hit(p);
                if (hit && (hit == &target || (whole_subtree && hit->is_descendant_of(target)))) return p;
            }
        return std::nullopt;
    }
    Node& zone_node(const std::string& z) {
        return z[0] == 'c' ? collector(z[1] - '0').node() : play(z[1] - '0').node();
    }
    // Presses on the card and moves past the drag threshold, one frame a step.
    void hold(int code) {
        const auto p = topmost_point(card(code).node(), false);
        ASSERT_TRUE(p) << "card " << code << " cannot be touched";
        finger_ = *p;
        engine().queue_pointer_down(1, finger_);
        run("frames 1");
        for (int i = 0; i < 3; ++i) {
            finger_ = finger_ + Vec2{0, 6};
            engine().queue_pointer_move(1, finger_);
            run("frames 1");
        }
    }
    // Moves the held finger straight onto the zone in one step.
    void hover(const std::string& z) {
        const auto p = topmost_point(zone_node(z));
        ASSERT_TRUE(p) << "zone " << z << " cannot be reached";
        finger_ = *p;
        engine().queue_pointer_move(1, finger_);
        run("frames 1");
    }
    void lift_finger() {
        engine().queue_pointer_up(1, finger_);
        run("frames 1");
    }
    std::vector<float> light_levels() {
        std::vector<float> out;
        for (const Picture* l : gm().dropzone_lights) out.push_back(l->opacity());
        return out;
    }
    // Progression events since the last call, as (status, name).
    std::vector<std::pair<std::string, std::string>> progression_events() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : session_.analytics().take())
            if (e.kind == AnalyticsEvent::Kind::progression) out.emplace_back(e.status, e.name);
        return out;
    }
    // The codes of the 52 card slots, in slot order.
    std::vector<int> slot_codes() { return codes(deck().cards); }

    sim::SimSession session_;
    Vec2 finger_{};
};

class TableTest : public ::testing::Test, public TableDriver {
protected:
    explicit TableTest(bool memory_store = true) : TableDriver(memory_store) {}
    explicit TableTest(sim::SessionOptions options) : TableDriver(std::move(options)) {}
};

}  // namespace tallowby::test
