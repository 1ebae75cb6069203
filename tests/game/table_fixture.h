#pragma once
// A headless game on the small test deal sets, with the store in memory.
// Tests drive it the way a player's fingers would (the driver's commands:
// tap, drag, press, moves) and read the table back from the components.

#include <gtest/gtest.h>

#include <string>

#include "deal/card_creator.h"
#include "moves/draggable.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "sim/sim_session.h"
#include "table/card.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::test {

class TableTest : public ::testing::Test {
protected:
    explicit TableTest(bool memory_store = true)
        : session_(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, memory_store}) {}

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

    sim::SimSession session_;
};

}  // namespace tallowby::test
