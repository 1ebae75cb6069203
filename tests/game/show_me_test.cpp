// "Show me": the solver plays the game out, a move every 0.4 s with the
// game's flights; a tap stops it; the game it finishes is booked as finished
// by the game, not won by the player.

#include "moves/show_me.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class ShowMeTest : public ScreensTest {
protected:
    void press_show_me() {
        run("press pause");
        run("settle");
        run("press show_me");
    }
    int cards_home() {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += static_cast<int>(pile(collector(i)).size());
        return n;
    }
};

TEST_F(ShowMeTest, PlaysTheGameOutAndBooksItAsFinishedByTheGame) {
    launch_on_deal(3);
    const int won_before = pref_int("win_number", 0);
    press_show_me();
    run("wait 0.5");
    EXPECT_FALSE(shown("pause_panel"));
    for (int s = 0; s < 600 && !gm().isFinished; ++s) run("wait 1");
    ASSERT_TRUE(gm().isFinished);
    EXPECT_EQ(cards_home(), 52);
    EXPECT_EQ(pref_int("win_number", 0), won_before);
    EXPECT_EQ(pref_int("stats_finished_by_game", 0), 1);
    EXPECT_EQ(session_.dump()["stats"]["finished_by_game"], 1);
    EXPECT_EQ(session_.dump()["stats"]["won"], won_before);
    EXPECT_FALSE(ShowMe::instance->playing());
    EXPECT_FALSE(shown("show_me_catcher"));
}

TEST_F(ShowMeTest, MakesAMoveEveryFourTenthsOfASecondAndATapStopsIt) {
    launch_on_deal(3);
    press_show_me();
    run("wait 0.3");
    EXPECT_EQ(GameManager::move_number, 0);
    run("wait 0.2");  // the first move has started
    ASSERT_EQ(GameManager::move_number, 1);
    run("wait 1.6");  // four more, 0.4 s apart
    const int moves = GameManager::move_number;
    EXPECT_EQ(moves, 5);
    run("press stop_show_me");
    run("wait 3");
    EXPECT_LE(GameManager::move_number, moves + 1) << "a move in the air lands; no other starts";
    EXPECT_FALSE(ShowMe::instance->playing());
    // The player plays on; a win now is still not the player's own.
    EXPECT_TRUE(gm().played_by_game);
}

}  // namespace
}  // namespace tallowby::test
