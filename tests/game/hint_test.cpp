// The hint: which card it shakes (walking the deck list, which on the
// ordered deal is code order), how it shakes, and that it changes nothing
// else on the table.

#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class HintTest : public ScreensTest {
protected:
    // The cards that turn on their own centre over the next `seconds`.
    std::set<int> shaken_during(double seconds) {
        std::set<int> out;
        const int frames = static_cast<int>(std::ceil(seconds * 60));
        for (int f = 0; f < frames; ++f) {
            run("frames 1");
            for (const Card* c : deck().cards)
                if (std::abs(c->node().rotation().z) > 0.5f) out.insert(c->code());
        }
        return out;
    }
    std::set<int> hint() {
        run("press hint");
        return shaken_during(0.3);
    }
};

struct HintCase {
    const char* what;
    Arrangement table;
    std::set<int> shaken;
};

class HintChoiceTest : public HintTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintChoiceTest, ShakesTheFirstListedPlayCardThatAZoneTakes) {
    launch_on_deal(3);
    arrange(GetParam().table);
    EXPECT_EQ(hint(), GetParam().shaken);
}

Arrangement table(std::array<std::vector<int>, 4> collectors, std::array<Pile, 7> plays) {
    Arrangement a;
    a.collectors = std::move(collectors);
    a.plays = std::move(plays);
    return a;
}

// Suits 1 and 3 are red, 2 and 4 black. Every card not named lies face down
// in the stock.
INSTANTIATE_TEST_SUITE_P(
    Tables, HintChoiceTest,
    ::testing::Values(
        // 105 goes onto 206 and 309 onto 410; 105 comes first in the list
        // although its zone comes last.
        HintCase{"list_order_not_zone_order", table({}, {Pile{{309}}, Pile{{410}}, {}, {}, {}, Pile{{206}}, Pile{{105}}}),
                 {105}},
        // A lone ace on a face-down card goes to an empty collector.
        HintCase{"collectors_are_searched", table({}, {Pile{{209, 101}, 1}}), {101}},
        // 105 in a collector would fit on 206, but collector cards are
        // never proposed.
        HintCase{"collector_card_never", table({suit_run(1, 1, 5)}, {Pile{{206}}}), {}},
        // A face-down 105 under a proper run is not proposed although 206
        // would take it with the run.
        HintCase{"face_down_never", table({}, {Pile{{105, 204}, 1}, Pile{{206}}}), {}},
        // 105 under a red 4 has no proper run above it: skipped, and the
        // walk goes on to 309.
        HintCase{"improper_run_skipped",
                 table({}, {Pile{{105, 104}}, Pile{{206}}, Pile{{309}}, Pile{{410}}}), {309}},
        // 105 with 204 above it would go to collector 0 alone; with cards
        // above only the play zones are tried, and none takes it.
        HintCase{"run_skips_collectors", table({suit_run(1, 1, 4)}, {Pile{{105, 204}}}), {}},
        // The same run is proposed once a play zone takes it.
        HintCase{"run_to_a_play_zone", table({suit_run(1, 1, 4)}, {Pile{{105, 204}}, Pile{{206}}}), {105}}),
    [](const ::testing::TestParamInfo<HintCase>& c) { return std::string(c.param.what); });

TEST_F(HintTest, NeverProposesTheWasteTop) {
    launch_on_deal(1);
    // The ace on the waste would go to a collector; nothing on the table moves.
    Arrangement a;
    a.plays[0].cards = {312};
    a.stock = {101};
    arrange(a);
    run("tap stock");
    run("settle");
    ASSERT_EQ(waste(), std::vector<int>{101});
    const auto stock_before = stock();
    EXPECT_EQ(hint(), std::set<int>{});
    EXPECT_EQ(waste(), std::vector<int>{101});
    EXPECT_EQ(stock(), stock_before);
}

TEST_F(HintTest, MovesCountsRecordsAndPlaysNothing) {
    launch_on_deal(3);
    take_sounds();
    std::vector<std::vector<int>> piles;
    for (int j = 0; j < 7; ++j) piles.push_back(pile(play(j)));
    const auto store_before = store_contents();
    const auto stock_before = stock();

    EXPECT_EQ(hint(), std::set<int>{101});
    run("settle");
    for (int j = 0; j < 7; ++j) EXPECT_EQ(pile(play(j)), piles[static_cast<std::size_t>(j)]) << "play zone " << j;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pile(collector(i)).empty());
    EXPECT_EQ(stock(), stock_before);
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_EQ(gm().score, 0);
    EXPECT_EQ(undo_depth(), 0u);
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_FALSE(gm().isStart) << "a hint is not an action that starts the clock";
    EXPECT_EQ(store_contents(), store_before);
    // The shake ends exactly where it began.
    EXPECT_FLOAT_EQ(card(101).node().rotation().z, 0.0f);
}

TEST_F(HintTest, ASecondPressDoesNotRestartARunningShake) {
    launch_on_deal(3);
    run("press hint");
    run("frames 5");
    const float mid_shake = card(101).node().rotation().z;
    ASSERT_GT(std::abs(mid_shake), 0.5f) << "the card should be turned in the middle of its shake";
    run("press hint");
    // 0.2 s after the first press (12 frames, one of them the press itself)
    // the one shake is over; a restarted one would still run and would
    // settle on the turned angle it started from.
    run("frames 8");
    EXPECT_EQ(engine().tweens().playing(), 0u);
    EXPECT_FLOAT_EQ(card(101).node().rotation().z, 0.0f);
}

}  // namespace
}  // namespace tallowby::test
