// The player's further choices (easy deals only, four-colour suits, the
// animation speed) and the reset of the statistics behind a confirmation.

#include "screens/choices_panel.h"
#include "scene/keyboard.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

// Several tests here read the dump or a preference right after a press, with no settle between, so
// a choice must be stored by the press itself and not when the panel closes.
class ChoicesTest : public ScreensTest {
protected:
    // Goes through the settings panel, which stays open underneath: a test that wants the table
    // back has to press close_more and then close_settings. The ASSERT only leaves this helper,
    // not the calling test, which runs on after a failure.
    void open_choices() {
        run("press settings");
        run("settle");
        run("press more");
        run("settle");
        ASSERT_TRUE(shown("choices_panel"));
    }
    // The option its highlight stands on, within one row of the panel.
    std::string marked(const std::string& row) {
        // The highlight is a sibling of the option buttons, so its parent's children are the row
        // to search. The chosen option is known only by position: the highlight has to sit exactly
        // where that button sits.
        const Node& light = scene_node("choices_panel/sheet/" + row + "/highlight");
        const Node& parent = *light.parent();
        for (std::size_t i = 0; i < parent.child_count(); ++i) {
            const Node& option = *parent.child(i);
            if (&option != &light && option.get_component<Button>() &&
                same_point(option.local_position(), light.local_position()))
                return option.name();
        }
        // With no button under the highlight the name is empty, which matches no expected option
        // and so fails the caller's comparison.
        return "";
    }
    // New games with the tick fixed, so the random choice of difficulty comes
    // out hard; the difficulty of the deal each one got.
    std::vector<std::string> new_game_difficulties(int games) {
        std::vector<std::string> out;
        for (int i = 0; i < games; ++i) {
            run("press pause");
            run("settle");
            // Set again before each new game, since time moves on while the panels settle.
            run("tick 1000");
            run("press new_game");
            run("settle");
            // The fallback "?" keeps a deal that stored no difficulty apart from both EASY and
            // HARD.
            out.push_back(prefs().get_text("try_again_diff", "?"));
        }
        return out;
    }
};

TEST_F(ChoicesTest, EasyDealsOnlyShowsTheSolvableGamesFlagAndTurnsItOff) {
    launch_on_deal(3);
    open_choices();
    EXPECT_EQ(marked("easy"), "off");
    run("press close_more");
    run("press close_settings");
    run("settle");
    // A solvable game sets the flag; the setting shows it.
    run("press pause");
    run("settle");
    run("press new_solvable_game");
    run("settle");
    ASSERT_EQ(pref_int("isSolvable"), 1);
    // Two games and not one: the flag has to outlast the first new game instead of being used up
    // by it.
    EXPECT_EQ(new_game_difficulties(2), (std::vector<std::string>{"EASY", "EASY"}));
    open_choices();
    EXPECT_EQ(marked("easy"), "on");
    EXPECT_EQ(session_.dump()["choices"]["easy_only"], true);
    run("press easy_off");
    EXPECT_EQ(pref_int("isSolvable"), 0);
    EXPECT_EQ(marked("easy"), "off");
    run("press close_more");
    run("press close_settings");
    run("settle");
    // The counterpart of the EASY pair above. The same ticks now give HARD, so it was the flag
    // that made those deals easy, not the random choice.
    EXPECT_EQ(new_game_difficulties(2), (std::vector<std::string>{"HARD", "HARD"}));
    open_choices();
    run("press easy_on");
    EXPECT_EQ(pref_int("isSolvable"), 1);
}

TEST_F(ChoicesTest, FourColourSuitsChangeTheFacesAtOnceInBothStyles) {
    launch_on_deal(3);
    run("pref int isMini 0");
    // The preference was written directly, not through the panel, so the deck is told to redraw;
    // the test then starts from full faces.
    deck().set_theme();
    open_choices();
    EXPECT_EQ(marked("colours"), "off");
    run("press four_colour_on");
    EXPECT_EQ(marked("colours"), "on");
    EXPECT_EQ(pref_int("four_colour_suits"), 1);
    // 101 (the ace of hearts) lies face up in play zone 0 of the ordered deal.
    EXPECT_EQ(card(101).image->sprite(), "card/face4/1/1");
    run("press close_more");
    run("settle");
    // The mini button is on the settings panel, so only the choices panel was closed. The
    // four-colour choice has to carry over to the other style: face4/1/1 names suit and rank,
    // mini4/1 the suit alone.
    run("press mini");
    EXPECT_EQ(card(101).image->sprite(), "card/mini4/1");
    run("press more");
    run("settle");
    run("press four_colour_off");
    EXPECT_EQ(card(101).image->sprite(), "card/mini/1");
    EXPECT_EQ(session_.dump()["choices"]["four_colour"], false);
}

TEST_F(ChoicesTest, TheSettingHoldsForTheNextGame) {
    run("pref int four_colour_suits 1");
    launch_on_deal(3);
    // rfind with position 0 can match only at the very start, so this is a prefix test; a mismatch
    // gives npos, and the message then shows the real sprite.
    EXPECT_EQ(card(101).image->sprite().rfind("card/mini4/", 0), 0u) << card(101).image->sprite();
}

// With the animations off the flights and the deal take no time: the same
// steps in the same order, each a frame apart.
TEST_F(ChoicesTest, AnimationsOffDealAndFlyInFramesNotSeconds) {
    struct Run {
        int deal_frames = 0;
        int flight_frames = 0;
        std::vector<int> collector;
    };
    // Each speed plays in its own driver, gone before the next begins. The try_again keys pin one
    // deal, so the three frame counts are about the same cards.
    const auto one_run = [](const char* speed) {
        Run r;
        TableDriver t;
        t.run(std::string("pref int animation_speed ") + speed);
        t.run("pref int draw_count 3");
        t.run("pref text try_again_draw_count 3");
        t.run("pref text try_again_diff EASY");
        t.run("pref text try_again_random_deck 0");
        t.run("pref text try_again_deal_set 2");
        t.run("pref int try_again 1");
        t.run("launch");
        // The controller does not exist until the launch has run a frame, so the instance is
        // tested before gm() is used. The deal is over when 52 - 28 = 24 cards are left in the
        // stack. The cap of 600 turns a hang into a failed count.
        while (r.deal_frames < 600 && (!GameManager::instance || t.gm().stack.size() != 24)) {
            t.run("frames 1");
            ++r.deal_frames;
        }
        t.run("settle");
        t.run("tap 101");
        while (r.flight_frames < 600 && t.gm().isLocked) {
            t.run("frames 1");
            ++r.flight_frames;
        }
        r.collector = t.pile(t.collector(0));
        return r;
    };
    const Run normal = one_run("0"), fast = one_run("1"), off = one_run("2");
    EXPECT_EQ(normal.collector, std::vector<int>{101});
    EXPECT_EQ(off.collector, std::vector<int>{101});
    EXPECT_EQ(fast.collector, std::vector<int>{101});
    // 28 cards at one a frame at least; the placeholder's two frames and the
    // landing one frame after.
    EXPECT_LE(off.deal_frames, 30);
    EXPECT_LE(off.flight_frames, 4);
    EXPECT_LT(fast.flight_frames, normal.flight_frames);
    // At sixty frames a second 13 frames is just over 0.2 s, so the normal flight takes visible
    // time, against at most 4 frames with the animations off.
    EXPECT_GE(normal.flight_frames, 13);
}

TEST_F(ChoicesTest, TheSpeedIsChosenOnThePanelAndAnUnknownValueIsNormal) {
    launch_on_deal(3);
    open_choices();
    EXPECT_EQ(marked("speed"), "normal");
    run("press speed_off");
    EXPECT_EQ(pref_int("animation_speed"), 2);
    EXPECT_EQ(marked("speed"), "off");
    run("press speed_fast");
    EXPECT_EQ(session_.dump()["choices"]["animation_speed"], "fast");
    // Written past the panel, which is then closed and opened again so that it has to place its
    // highlight from the stored 7.
    run("pref int animation_speed 7");
    run("press close_more");
    run("settle");
    run("press more");
    run("settle");
    EXPECT_EQ(marked("speed"), "normal");
}

class ResetStatisticsTest : public ScreensTest {
protected:
    // Leaves the pause panel open under the statistics, so getting back to the table takes
    // close_stats and then close_pause.
    void open_stats() {
        run("press pause");
        run("settle");
        run("press stats");
        run("settle");
    }
};

TEST_F(ResetStatisticsTest, AsksFirstThenCountsFromNothingAndKeepsTheLifetimeKeys) {
    run("pref int win_number 7");
    run("pref int lost_number 3");
    run("pref int score 5000");
    run("pref int move 90");
    run("pref int stats_won_draw3 7");
    run("pref int stats_best_score_draw3 5000");
    run("pref int stats_streak 2");
    run("pref int stats_play_seconds 4000");
    launch_on_deal(3);
    open_stats();
    run("press reset_stats");
    run("settle");
    ASSERT_TRUE(shown("confirm_panel"));
    // No: nothing changes.
    run("press confirm_no");
    run("settle");
    EXPECT_FALSE(shown("confirm_panel"));
    EXPECT_EQ(session_.dump()["stats"]["won"], 7);
    // Yes: every figure starts again.
    run("press reset_stats");
    run("settle");
    run("press confirm_yes");
    run("settle");
    const auto stats = session_.dump()["stats"];
    for (const char* figure : {"played", "won", "lost", "best_score", "play_seconds", "streak", "best_streak"})
        EXPECT_EQ(stats[figure], 0) << figure;
    // Null means that no win has been counted yet; a zero would look like a record no later win
    // could beat.
    EXPECT_TRUE(stats["fewest_moves"].is_null());
    EXPECT_EQ(stats["draw3"]["won"], 0);
    EXPECT_TRUE(stats["draw3"]["fewest_moves"].is_null());
    EXPECT_EQ(scene_node("stats_panel/sheet/won/all").get_component<TextLabel>()->text(), "0");
    // The lifetime keys keep their meaning (the rate prompt reads them).
    EXPECT_EQ(pref_int("win_number"), 7);
    EXPECT_EQ(pref_int("score"), 5000);
    EXPECT_EQ(pref_int("move"), 90);

    // The next win counts from there.
    run("press close_stats");
    run("press close_pause");
    run("settle");
    // Card 113 is the king of suit 1, the one card still missing, so a single tap ends the game.
    arrange(one_king_from_win(1));
    run("tap 113");
    run("settle");
    ASSERT_TRUE(gm().isFinished);
    const auto after = session_.dump()["stats"];
    EXPECT_EQ(after["won"], 1);
    EXPECT_EQ(after["played"], 1);
    EXPECT_EQ(after["best_score"], gm().score);
    EXPECT_EQ(after["fewest_moves"], GameManager::move_number);
    // The same win takes the lifetime count from 7 to 8 while the panel's count goes from 0 to 1.
    EXPECT_EQ(pref_int("win_number"), 8);
}

TEST_F(ResetStatisticsTest, EscapeAnswersNo) {
    run("pref int win_number 2");
    launch_on_deal(3);
    open_stats();
    run("press reset_stats");
    run("settle");
    ASSERT_TRUE(shown("confirm_panel"));
    // The key has to be reported as handled, and it may close only the topmost panel: the
    // statistics stay open beneath.
    ASSERT_TRUE(press_key(engine(), Key::back));
    run("settle");
    EXPECT_FALSE(shown("confirm_panel"));
    EXPECT_TRUE(shown("stats_panel"));
    EXPECT_EQ(session_.dump()["stats"]["won"], 2);
}

}  // namespace
}  // namespace tallowby::test
