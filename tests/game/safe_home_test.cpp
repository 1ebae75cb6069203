// Safe cards home: off by default; on, after each move every card no other
// card can still need goes to its collector by itself, one tap move each
// (flight, sound, count, undo step); an undo sends nothing back up.

#include "moves/safe_home.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

// Suits 1 and 3 are red, 2 and 4 black.
TEST(SafeHomeRule, ACardIsSafeWhenNoCardOfTheOtherColourCanStillNeedIt) {
    struct Case {
        const char* name;
        int code;
        int home_rank[5];  // by suit, index 1-4
        bool safe;
    };
    const Case cases[] = {
        {"an ace, nothing begun", 101, {0, 0, 0, 0, 0}, true},
        {"a two on its ace, the other colour not begun", 102, {0, 1, 0, 0, 0}, true},
        {"a three while a black ace is still out", 103, {0, 2, 1, 0, 0}, false},
        {"a three with both black aces home", 103, {0, 2, 1, 0, 1}, true},
        {"two above the lower black collector", 305, {0, 0, 3, 4, 4}, true},
        {"three above the lower black collector", 306, {0, 0, 3, 5, 4}, false},
        {"a black card over the red collectors", 404, {0, 2, 9, 3, 3}, true},
        {"not the next of its suit", 104, {0, 2, 5, 0, 5}, false},
        {"a card already home", 102, {0, 2, 5, 0, 5}, false},
        {"no card at all", 0, {0, 0, 0, 0, 0}, false},
        {"a rank past the king", 114, {0, 13, 13, 13, 13}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_home::is_safe(c.code, c.home_rank), c.safe) << c.name;
}

class SafeHomeTest : public TableTest {
protected:
    // Column 0 holds the red three, two and ace of suit 1 (ace on top),
    // column 1 a black ace under a black king; columns 3 to 6 are empty.
    // The stock starts with `first_drawn`.
    void lay_out(int first_drawn) {
        launch_on_deal(1);
        Arrangement a;
        a.plays[0].cards = {103, 102, 101};
        a.plays[1].cards = {201, 213};
        a.plays[2].cards = {312};
        a.stock = {first_drawn};
        arrange(a);
    }
    int undo_depth() { return static_cast<int>(GameManager::undoProporties.size()); }
};

TEST_F(SafeHomeTest, IsOffByDefault) {
    lay_out(402);
    EXPECT_EQ(session_.dump()["choices"]["safe_home"], false);
    run("tap stock");
    run("settle");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{103, 102, 101}));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pile(collector(i)).empty()) << i;
}

TEST_F(SafeHomeTest, AfterAMoveEachSafeCardGoesHomeAsATapMoveOfItsOwn) {
    lay_out(402);
    run("press settings");
    run("settle");
    run("press more");
    run("settle");
    run("press safe_home_on");
    run("press close_more");
    run("press close_settings");
    run("settle");
    EXPECT_EQ(session_.dump()["choices"]["safe_home"], true);
    // Setting it is no move: nothing has gone home yet.
    EXPECT_EQ(pile(play(0)), (std::vector<int>{103, 102, 101}));
    const int moves = GameManager::move_number;
    take_sounds();
    run("tap stock");
    run("settle");
    // The ace, then the two it uncovered; the three waits for a black ace;
    // the black two drawn is not the next of any collector.
    EXPECT_EQ(pile(collector(0)), (std::vector<int>{101, 102}));
    EXPECT_EQ(pile(play(0)), std::vector<int>{103});
    EXPECT_EQ(gm().temp_stack.size(), 1u);
    EXPECT_EQ(GameManager::move_number, moves + 3);
    EXPECT_EQ(undo_depth(), 3);
    const auto sounds = take_sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "playcard"), 2) << ::testing::PrintToString(sounds);
    EXPECT_FALSE(gm().isLocked);
    EXPECT_TRUE(moving().empty());
}

TEST_F(SafeHomeTest, AnUndoSendsNothingHomeAndTheNextMoveDoes) {
    lay_out(402);
    run("pref int safe_cards_home 1");
    run("tap stock");
    run("settle");
    run("press undo");
    run("settle");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{103, 102}));
    EXPECT_EQ(pile(collector(0)), std::vector<int>{101});
    // The king to an empty column frees the black ace: it goes home, and the
    // red two the undo took back goes again (the columns from the left).
    run("tap 213");
    run("settle");
    EXPECT_EQ(pile(play(3)), std::vector<int>{213});
    EXPECT_TRUE(pile(play(1)).empty());
    EXPECT_EQ(pile(collector(0)), (std::vector<int>{101, 102}));
    EXPECT_EQ(pile(collector(1)), std::vector<int>{201});
    // The red three waits for the other black suit's ace.
    EXPECT_EQ(pile(play(0)), std::vector<int>{103});
}

TEST_F(SafeHomeTest, TheWastesTopGoesFirst) {
    lay_out(401);
    run("pref int safe_cards_home 1");
    run("tap stock");
    run("settle");
    EXPECT_EQ(pile(collector(0)), std::vector<int>{401});
    EXPECT_EQ(pile(collector(1)), (std::vector<int>{101, 102}));
    EXPECT_TRUE(gm().temp_stack.empty());
    EXPECT_EQ(pile(play(0)), std::vector<int>{103});
}

}  // namespace
}  // namespace tallowby::test
