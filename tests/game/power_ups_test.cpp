// The two power-ups a rewarded advert grants: magic (a hidden card of the
// play zones turned up and put on top of its column) and shuffle (the waste
// drawn back into the stock, then the stock reordered). The adverts are the
// scripted SDK's, in manual mode, so the reward arrives when the test says.

#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class PowerUpTest : public ScreensTest {
protected:
    // Holds a drag of `code` (pressed and moved past the drag threshold, not
    // released), as a finger resting on the table does.
    void hold_drag(int code) {
        held_at_ = card(code).node().world_position().xy();
        engine().queue_pointer_down(7, held_at_);
        run("frames 1");
        for (int i = 0; i < 4; ++i) {
            held_at_ = held_at_ + Vec2{0, 12};
            engine().queue_pointer_move(7, held_at_);
            run("frames 1");
        }
        ASSERT_TRUE(gm().isLocked) << "the drag should hold the table";
    }
    void release_drag() {
        engine().queue_pointer_up(7, held_at_);
        run("frames 1");
    }
    Vec2 held_at_{};
};

// --- magic -----------------------------------------------------------------------------

// Column 0, bottom to top: A and B face down, then a face-up 9 and 8.
constexpr int kA = 101, kB = 102, kNine = 209, kEight = 308;

Arrangement two_hidden_under_a_run() {
    Arrangement a;
    a.plays[0] = Pile{{kA, kB, kNine, kEight}, 2};
    return a;
}

TEST_F(PowerUpTest, MagicWaitsThenFliesTheHiddenCardAloneOntoItsColumn) {
    launch_with_manual_ads();
    arrange(two_hidden_under_a_run());
    // The candidates are A and B, in deck order; this seed makes the
    // program's generator pick the first.
    engine().random().set_seed(seed_drawing(0, 2));
    take_sounds();

    earn("magic");
    run("wait 0.25");
    EXPECT_FALSE(card(kA).isEnable) << "magic waits 0.3 s after the reward";
    EXPECT_EQ(pile(play(0)), (std::vector<int>{kA, kB, kNine, kEight}));

    int frames_to_pick = 0;
    while (!card(kA).isEnable && frames_to_pick < 10) {
        run("frames 1");
        ++frames_to_pick;
    }
    ASSERT_TRUE(card(kA).isEnable);

    // From the pick until it lands the card hangs alone under the moving
    // node; the cards above it stay in the column.
    float lowest_y = card(kA).node().world_position().y;
    int flight_frames = 0;
    while (card(kA).node().parent() != &play(0).node() && flight_frames < 60) {
        EXPECT_EQ(moving(), std::vector<int>{kA}) << "frame " << flight_frames;
        EXPECT_EQ(pile(play(0)), (std::vector<int>{kB, kNine, kEight})) << "frame " << flight_frames;
        lowest_y = std::max(lowest_y, card(kA).node().world_position().y);
        run("frames 1");
        ++flight_frames;
    }
    // Two frames of placeholder layout, then 0.2 s of flight.
    EXPECT_GE(flight_frames, 2 + 12);
    EXPECT_LE(flight_frames, 2 + 13);
    run("settle");

    EXPECT_EQ(pile(play(0)), (std::vector<int>{kB, kNine, kEight, kA}));
    EXPECT_TRUE(moving().empty());
    EXPECT_TRUE(card(kA).isEnable);
    EXPECT_FALSE(card(kB).isEnable);
    // The flight ends where the card comes to rest: it never goes past its
    // place on top of the column (y grows downwards).
    EXPECT_LE(lowest_y, card(kA).node().world_position().y + 0.5f);
    EXPECT_EQ(play(0).front_value_sign, 1);
    EXPECT_EQ(play(0).front_value_number, 1);
    EXPECT_EQ(play(0).front_value_color, suit_colour(1));
    EXPECT_EQ(GameManager::move_number, 1);
    EXPECT_EQ(undo_depth(), 0u);
    EXPECT_EQ(gm().score, 0);
    EXPECT_TRUE(gm().isStart) << "magic as the first action starts the clock";
    EXPECT_EQ(pref_int("isSaved"), 1);
}

TEST_F(PowerUpTest, MagicShakesTheCardItTurnsUp) {
    launch_with_manual_ads();
    arrange(two_hidden_under_a_run());
    engine().random().set_seed(seed_drawing(1, 2));
    earn("magic");
    run("wait 0.3");
    bool turned = false;
    for (int f = 0; f < 30; ++f) {
        run("frames 1");
        turned = turned || std::abs(card(kB).node().rotation().z) > 0.5f;
    }
    run("settle");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{kA, kNine, kEight, kB}));
    EXPECT_TRUE(turned) << "the turned-up card shakes";
    EXPECT_FLOAT_EQ(card(kB).node().rotation().z, 0.0f);
}

TEST_F(PowerUpTest, MagicPicksEveryHiddenPlayCardAndNothingElse) {
    launch_with_manual_ads();
    // Three hidden play cards in three zones; the stock is face down and
    // the draw-three fan below holds covered cards, none of them a candidate.
    Arrangement a;
    a.plays[0] = Pile{{105, 213}, 1};
    a.plays[2] = Pile{{106, 212}, 1};
    a.plays[5] = Pile{{107, 211}, 1};
    a.stock = {301, 302, 303, 304, 305, 306};
    const std::set<int> hidden = {105, 106, 107};
    std::map<int, int> picks;
    for (std::int64_t seed = 0; seed < 60; ++seed) {
        arrange(a);
        run("tap stock");
        run("tap stock");
        run("settle");
        ASSERT_EQ(waste().size(), 6u);
        engine().random().set_seed(seed);
        deck().do_magic();
        run("settle");
        const auto up = face_up_play_cards();
        std::vector<int> turned;
        for (int code : up)
            if (hidden.count(code)) turned.push_back(code);
        ASSERT_EQ(turned.size(), 1u) << "seed " << seed;
        ++picks[turned.front()];
        EXPECT_EQ(waste().size(), 6u);
        EXPECT_EQ(stock().size(), 40u);
    }
    // Uniform over three: each is picked about 20 times in 60.
    for (int code : hidden) EXPECT_GE(picks[code], 10) << code;
}

TEST_F(PowerUpTest, MagicWithNoHiddenPlayCardDoesNothingAtAll) {
    launch_with_manual_ads();
    Arrangement a;
    a.plays[0] = Pile{{209, 308}};
    a.plays[3] = Pile{{113}};
    arrange(a);
    take_sounds();
    const auto store_before = store_contents();
    earn("magic");
    run("wait 1");
    run("settle");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{209, 308}));
    EXPECT_EQ(pile(play(3)), std::vector<int>{113});
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_FALSE(gm().isStart);
    EXPECT_TRUE(take_sounds().empty());
    // Nothing saved: only the reward's own request flags changed.
    auto before = store_before, after = store_contents();
    for (auto* m : {&before, &after}) {
        m->erase("magic_video");
        m->erase("shuffle_video");
    }
    EXPECT_EQ(after, before);
}

// --- shuffle -------------------------------------------------------------------------

// 16 stock cards; everything below them is collected, so 110 (the sixth
// drawn) can be played from the waste onto collector 0.
const std::vector<int> kSixteen = {210, 310, 410, 211, 311, 110, 111, 112, 113, 212, 213, 312, 313, 411, 412, 413};

struct ShuffleCase {
    const char* what;
    int draw;
    std::vector<int> stock_cards;
    int taps;
    int play_from_waste;  // 0: none
    std::size_t waste_before;
    std::size_t draw_records;
};

class ShufflePowerUpTest : public PowerUpTest, public ::testing::WithParamInterface<ShuffleCase> {};

TEST_P(ShufflePowerUpTest, DrawsTheWasteBackWithoutCostThenReordersTheStock) {
    const ShuffleCase& c = GetParam();
    launch_with_manual_ads(c.draw);
    arrange(with_stock(c.stock_cards));
    for (int t = 0; t < c.taps; ++t) {
        run("tap stock");
        run("settle");
    }
    if (c.play_from_waste) {
        run("tap " + std::to_string(c.play_from_waste));
        run("settle");
    }
    ASSERT_EQ(waste().size(), c.waste_before);
    const std::vector<int> stock_before = stock(), waste_before = waste();
    std::vector<int> all = stock_before;
    all.insert(all.end(), waste_before.begin(), waste_before.end());
    // What a plain run of draws and a turn-over would leave in the stock.
    std::vector<int> turned_over = waste_before;
    turned_over.insert(turned_over.end(), stock_before.begin(), stock_before.end());
    const int moves = GameManager::move_number;
    const int score = gm().score;
    const bool started = gm().isStart;
    const std::size_t depth = undo_depth();
    take_sounds();

    earn("shuffle");
    run("wait 0.25");
    EXPECT_EQ(waste().size(), c.waste_before) << "shuffle waits 0.3 s after the reward";
    run("settle");

    EXPECT_TRUE(waste().empty());
    std::vector<int> now = stock();
    EXPECT_EQ(std::multiset<int>(now.begin(), now.end()), std::multiset<int>(all.begin(), all.end()));
    if (all.size() > 4) {
        EXPECT_NE(now, turned_over) << "the stock gets a new order";
    }
    ASSERT_EQ(undo_depth(), depth + c.draw_records);
    for (std::size_t k = depth; k < undo_depth(); ++k) EXPECT_TRUE(GameManager::undoProporties[k]->isDraw);
    EXPECT_EQ(GameManager::move_number, moves + 1);
    EXPECT_EQ(gm().score, score);
    EXPECT_EQ(gm().deck_restart_counter, 0);
    EXPECT_EQ(gm().isStart, started) << "the shuffle's draws do not start the clock";
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_EQ(stock_picture(), now.empty() ? "card/empty" : "card/back/0");
    // Saved in its new order.
    EXPECT_EQ(pref_int("saved_move"), moves + 1);
    for (std::size_t k = 0; k < now.size(); ++k) EXPECT_EQ(card_pref("stack_index:", now[k]), static_cast<int>(k));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ShufflePowerUpTest,
    ::testing::Values(
        // 10 in the stock and 5 in the waste: draws of 3, 3, 3, 1 and a turn-over.
        ShuffleCase{"draw_three_10_and_5", 3, kSixteen, 2, 110, 5, 5},
        // 11 and 5: eleven draws of one and a turn-over.
        ShuffleCase{"draw_one_11_and_5", 1, kSixteen, 5, 0, 5, 12},
        // Everything already in the waste: the turn-over alone.
        ShuffleCase{"all_in_the_waste", 3, {210, 310, 410}, 1, 0, 3, 1},
        // An empty waste: the stock is only reordered.
        ShuffleCase{"empty_waste", 3, kSixteen, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ShuffleCase>& c) { return std::string(c.param.what); });

TEST_F(PowerUpTest, OneUndoAfterAShuffleMovesTheWholeStockIntoTheWaste) {
    launch_with_manual_ads(3);
    arrange(with_stock(kSixteen));
    run("tap stock");
    run("tap stock");
    run("settle");
    run("tap 110");
    run("settle");
    gm().update_score(100);
    earn("shuffle");
    run("settle");
    const std::vector<int> shuffled = stock();
    ASSERT_EQ(shuffled.size(), 15u);
    const int moves = GameManager::move_number;
    const int score = gm().score;

    run("press undo");
    run("settle");
    EXPECT_TRUE(stock().empty());
    EXPECT_EQ(waste(), shuffled);
    EXPECT_EQ(GameManager::move_number, moves + 1);
    EXPECT_EQ(gm().score, score - 2);
    EXPECT_EQ(stock_picture(), "card/empty");
}

// --- both: a reward while the player's move holds the table --------------------------

class PowerUpDuringMoveTest : public PowerUpTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PowerUpDuringMoveTest, APowerUpRewardedDuringAHeldMoveWaitsForItToLand) {
    const std::string power = GetParam();
    launch_with_manual_ads(3);
    Arrangement a;
    a.plays[0] = Pile{{105, 209}, 1};
    a.plays[1] = Pile{{113}};
    a.stock = {301, 302, 303, 304};
    arrange(a);
    run("tap stock");
    run("settle");
    const auto waste_before = waste();

    hold_drag(113);
    earn(power);
    run("wait 1");
    EXPECT_FALSE(card(105).isEnable);
    EXPECT_EQ(waste(), waste_before);
    EXPECT_EQ(moving(), std::vector<int>{113}) << "the player still holds the king";

    release_drag();
    run("settle");
    if (power == "magic") {
        EXPECT_EQ(pile(play(0)), (std::vector<int>{209, 105}));
        EXPECT_TRUE(card(105).isEnable);
    } else {
        EXPECT_TRUE(waste().empty());
        EXPECT_FALSE(card(105).isEnable);
    }
    EXPECT_FALSE(gm().isLocked);
}

INSTANTIATE_TEST_SUITE_P(Powers, PowerUpDuringMoveTest, ::testing::Values("magic", "shuffle"));

}  // namespace
}  // namespace tallowby::test
