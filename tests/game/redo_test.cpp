// Redo: after an undo it makes the undone steps again, newest undo first, as
// the player had made them (the same zone, points, count, record and save);
// a new move forgets what is left to redo; the control beside undo is shown
// exactly while there is something to redo.

#include "scene/keyboard.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

class RedoTest : public TableTest {
protected:
    bool redo_shown() { return gm().redo_button && gm().redo_button->node().shown(); }
    std::size_t redo_depth() { return GameManager::redoSteps.size(); }
    // What a player sees and what the store keeps: the piles with their
    // faces, the counters and the snapshot.
    static nlohmann::json table_of(nlohmann::json d) {
        nlohmann::json prefs = d["prefs"];
        prefs.erase("undo_number");
        return {{"stock", d["stock"]}, {"waste", d["waste"]},   {"collectors", d["collectors"]},
                {"plays", d["plays"]}, {"score", d["score"]},   {"moves", d["moves"]},
                {"fronts", d["fronts"]}, {"undo", d["undo"]["depth"]}, {"prefs", prefs}};
    }
};

// Five moves that build on each other: two aces up, a king into the emptied
// column (turning a card up), a draw and a play from it.
constexpr const char* kFiveMoves[] = {"tap 101", "tap 201", "tap 213", "tap stock", "tap 305"};

TEST_F(RedoTest, RedoingEveryUndoneMoveGivesTheTableOfThePlayersOwnRepeat) {
    // One game makes the five moves, takes them back and makes them again by
    // hand; then this game redoes them. (One game runs at a time: the
    // components are the program's shared instances.)
    const auto five_moves_undone = [](TableDriver& t) {
        t.launch_on_deal(3);
        for (const char* line : kFiveMoves) {
            t.run(line);
            t.run("settle");
        }
        for (int i = 0; i < 5; ++i) t.run("press undo");
        t.run("settle");
    };
    nlohmann::json by_hand;
    {
        TableDriver t;
        five_moves_undone(t);
        for (const char* line : kFiveMoves) {
            t.run(line);
            t.run("settle");
        }
        by_hand = table_of(t.session_.dump());
    }
    five_moves_undone(*this);
    EXPECT_EQ(redo_depth(), 5u);
    EXPECT_TRUE(redo_shown());
    for (int i = 0; i < 5; ++i) run("press redo");  // quick presses, one step each in turn
    run("settle");
    EXPECT_EQ(table_of(session_.dump()), by_hand);
    ASSERT_EQ(pile(play(0)), std::vector<int>{213});
    EXPECT_EQ(pile(play(3)).back(), 305);
    EXPECT_EQ(redo_depth(), 0u);
    EXPECT_FALSE(redo_shown());
    EXPECT_TRUE(moving().empty());
    EXPECT_FALSE(gm().isLocked);
}

TEST_F(RedoTest, ACardGoesBackToTheZoneItWasDraggedToNotTheFirstThatTakesIt) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{113}, 0};
    a.plays[1] = {{110, 109}, 1};
    arrange(a);  // play zones 2 to 6 are empty
    run("drag 113 p5");
    run("settle");
    ASSERT_EQ(pile(play(5)), std::vector<int>{113});
    run("drag 109 c2");  // collectors take an ace only: refused, nothing to record
    run("settle");
    run("press undo");
    run("settle");
    ASSERT_EQ(pile(play(0)), std::vector<int>{113});
    const int score = gm().score;
    const int moves = GameManager::move_number;
    run("press redo");
    run("settle");
    EXPECT_EQ(pile(play(5)), std::vector<int>{113});
    EXPECT_TRUE(pile(play(0)).empty());
    EXPECT_EQ(play(5).front_value_number, 13);
    EXPECT_EQ(play(0).front_value_number, -1);
    EXPECT_EQ(gm().score, score);  // the king had its column points already
    EXPECT_EQ(GameManager::move_number, moves + 1);
    EXPECT_EQ(undo_depth(), 1u);
    EXPECT_TRUE(undo_usable());
    // The landing saved the card where it went.
    EXPECT_EQ(card_pref("!collector:", 113), 5);
    EXPECT_EQ(pref_int("saved_move"), moves + 1);
}

TEST_F(RedoTest, ARunComesBackWithItsCardsAndTurnsItsCardUpAgain) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{110, 209, 108}, 1};
    a.plays[1] = {{310}, 0};
    arrange(a);
    run("drag 209 p1");
    run("settle");
    run("press undo");
    run("settle");
    ASSERT_FALSE(card(110).isEnable);
    run("press redo");
    run("settle");
    EXPECT_EQ(pile(play(1)), (std::vector<int>{310, 209, 108}));
    EXPECT_EQ(pile(play(0)), std::vector<int>{110});
    EXPECT_TRUE(card(110).isEnable);
    EXPECT_EQ(play(0).front_value_number, 10);
    EXPECT_EQ(play(1).front_value_number, 8);
    // Undo it again: the redone move carries its own record.
    run("press undo");
    run("settle");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{110, 209, 108}));
    EXPECT_FALSE(card(110).isEnable);
}

class RedoForgetTest : public RedoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RedoForgetTest, ANewMoveForgetsWhatWasLeftToRedo) {
    launch_on_deal(3);
    run("tap 101");
    run("settle");
    run("press undo");
    run("settle");
    ASSERT_EQ(redo_depth(), 1u);
    ASSERT_TRUE(redo_shown());
    run(GetParam());
    run("settle");
    EXPECT_EQ(redo_depth(), 0u);
    EXPECT_FALSE(redo_shown());
    // The control is hidden, so a press reaches nothing.
    const auto before = session_.dump();
    run("press redo");
    run("settle");
    const auto after = session_.dump();
    EXPECT_EQ(after["plays"], before["plays"]);
    EXPECT_EQ(after["collectors"], before["collectors"]);
    EXPECT_EQ(after["moves"], before["moves"]);
}

INSTANTIATE_TEST_SUITE_P(NewMoves, RedoForgetTest, ::testing::Values("tap stock", "tap 201", "drag 101 c3"));

TEST_F(RedoTest, UndoneDrawIsDrawnAgainAsAPressOfTheStock) {
    launch_on_deal(3);
    run("tap stock");
    run("settle");
    const auto waste_then = waste();
    run("press undo");
    run("settle");
    ASSERT_TRUE(waste().empty());
    const int moves = GameManager::move_number;
    take_sounds();
    run("press redo");
    run("settle");
    EXPECT_EQ(waste(), waste_then);
    EXPECT_EQ(GameManager::move_number, moves + 1);
    EXPECT_EQ(undo_depth(), 1u);
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"draw"});
}

TEST_F(RedoTest, ItsKeysPressTheControlOnlyWhileItIsShown) {
    launch_on_deal(3);
    EXPECT_FALSE(press_key(engine(), Key::redo));
    run("tap 101");
    run("settle");
    run("press undo");
    run("settle");
    EXPECT_TRUE(press_key(engine(), Key::redo));
    run("settle");
    EXPECT_EQ(pile(collector(0)), std::vector<int>{101});
    EXPECT_FALSE(press_key(engine(), Key::redo));
}

TEST_F(RedoTest, NothingIsKeptToRedoAcrossANewScene) {
    launch_on_deal(3);
    run("tap 101");
    run("settle");
    run("press undo");
    run("settle");
    ASSERT_EQ(redo_depth(), 1u);
    run("press pause");
    run("settle");
    run("press try_again");
    run("settle");
    EXPECT_EQ(redo_depth(), 0u);
    EXPECT_FALSE(redo_shown());
}

}  // namespace
}  // namespace tallowby::test
