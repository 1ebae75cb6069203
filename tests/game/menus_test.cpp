// The menu controller: the settings and pause panels and the darkening panel
// behind them, the highlights of the settings, the ways a game ends (the
// new-game kinds and try again), the sound and reminder switches and the
// power-up buttons.

#include "screens/pop_ups.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

// The open_ helpers return void because a gtest ASSERT_ needs that. A failed one leaves only the
// helper, so the calling test runs on with the failure recorded.
class MenuTest : public ScreensTest {
protected:
    void open_settings() {
        run("press settings");
        run("settle");
        ASSERT_TRUE(shown("settings_panel"));
    }
    void open_pause() {
        run("press pause");
        run("settle");
        ASSERT_TRUE(shown("pause_panel"));
    }
    // A node of the current scene that the next scene does not have.
    void mark_scene() { engine().scene_root()->add_child("old_scene_marker"); }
    // The marker hangs under the scene root, so it is found until a reload puts a new root in
    // place. Call mark_scene() before the press that should reload, or this is false from the
    // start.
    bool old_scene() { return engine().scene_root()->find("old_scene_marker") != nullptr; }
    // Both conditions count: a panel that is still visible but has stopped taking hits no longer
    // blocks the table, and gives false here.
    bool panel_catches_hits() {
        const Node& panel = scene_node("panel");
        return panel.shown() && panel.takes_hits();
    }
    std::vector<AnalyticsEvent> progressions(const std::string& status) {
        std::vector<AnalyticsEvent> out;
        for (const auto& e : analytics_events())
            if (e.kind == AnalyticsEvent::Kind::progression && e.status == status) out.push_back(e);
        return out;
    }
    // Positions are relative to the parent node, so two of them compare directly only between
    // siblings, as a highlight and the options of its own group are.
    Vec3 local(const std::string& path) { return scene_node(path).local_position(); }
    static bool same(Vec3 a, Vec3 b) { return same_point(a, b); }
};

// --- the panels --------------------------------------------------------------------------

TEST_F(MenuTest, SettingsOpenOnceOnTwoQuickPresses) {
    launch_on_deal(3);
    run("press settings");
    // These 5 frames and the 7 below make 12, which is 0.2 s at 60 frames a second. The second
    // press therefore falls in the middle of the opening.
    run("frames 5");
    // The darkening panel already covers the button; the controller ignores
    // a second opening of its own accord too.
    run("press settings");
    PopUps::instance->open_settings();
    // 0.2 s after the first press the one opening is over, at full size; an
    // opening restarted by the second press would still be overshooting.
    run("frames 7");
    EXPECT_FLOAT_EQ(scene_node("settings_panel").scale().x, 1.0f);
    // Looked at again after everything has come to rest, since a second opening or a closing that
    // started late would not show at frame 12.
    run("settle");
    EXPECT_TRUE(shown("settings_panel"));
    EXPECT_FLOAT_EQ(scene_node("settings_panel").scale().x, 1.0f);
}

TEST_F(MenuTest, CloseDuringTheOpeningDoesNothingAndAfterItCloses) {
    launch_on_deal(3);
    run("press settings");
    // 3 frames are 0.05 s, well inside the 0.2 s the opening takes.
    run("frames 3");
    run("press close_settings");
    run("settle");
    EXPECT_TRUE(shown("settings_panel"));
    EXPECT_FLOAT_EQ(scene_node("settings_panel").scale().x, 1.0f);
    // The ignored press must leave the darkening panel alone too. Otherwise the settings would
    // stay up with the table playable behind them.
    EXPECT_TRUE(panel_catches_hits());

    // The same press on the open panel closes it.
    run("press close_settings");
    run("settle");
    EXPECT_FALSE(shown("settings_panel"));
    EXPECT_FALSE(shown("panel"));
}

TEST_F(MenuTest, TheDarkeningPanelCatchesHitsWhileAPanelOpensAndStopsTheMomentItCloses) {
    launch_on_deal(3);
    run("press pause");
    // Checked before any further frames are run: the panel has to take hits at once, not when its
    // fade-in is over.
    EXPECT_TRUE(panel_catches_hits()) << "from the press on";
    run("settle");
    EXPECT_TRUE(refused("tap stock")) << "the stock is covered";
    run("press hint");
    run("settle");
    EXPECT_FLOAT_EQ(card(101).node().rotation().z, 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pile(collector(i)).empty());

    // No settle comes between this press and the tap on the stock. It would let the slide finish,
    // and the checks would no longer show that the table is freed while the panel is still on
    // screen.
    run("press close_pause");
    EXPECT_TRUE(shown("pause_panel")) << "still sliding away";
    run("tap stock");
    EXPECT_EQ(waste().size(), 3u) << "the table takes taps as soon as the panel closes";
    run("settle");
    EXPECT_FALSE(shown("pause_panel"));
    EXPECT_FALSE(shown("panel"));
}

TEST_F(MenuTest, BothPanelsCanBeOpenAndClosingOneFreesTheTable) {
    launch_on_deal(3);
    open_settings();
    // The pause button lies under the darkening panel now; the controller
    // itself still opens the second panel.
    PopUps::instance->open_pause();
    run("settle");
    EXPECT_TRUE(shown("settings_panel"));
    EXPECT_TRUE(shown("pause_panel"));

    run("press close_settings");
    run("settle");
    EXPECT_FALSE(shown("settings_panel"));
    EXPECT_TRUE(shown("pause_panel"));
    // The two panels share one darkening panel, and the first close releases it even though the
    // pause panel is still up.
    EXPECT_FALSE(panel_catches_hits());
    run("tap stock");
    run("settle");
    EXPECT_EQ(waste().size(), 3u);
}

TEST_F(MenuTest, OpeningAPanelWhileTheDarkeningFadesOutKeepsItCatchingHits) {
    launch_on_deal(3);
    open_settings();
    run("press close_settings");
    // 2 frames are about 0.03 s, so most of the 0.2 s fade is still to come when the pause panel
    // opens.
    run("frames 2");
    // The darkening panel is fading out (0.2 s); the pause button is free.
    run("press pause");
    run("settle");
    EXPECT_TRUE(shown("pause_panel"));
    // After the settle the old fade-out has had time to end. Had it not given way to the new
    // opening, it would have hidden the panel or left its opacity below the 0.7 of an open one.
    EXPECT_TRUE(panel_catches_hits());
    EXPECT_FLOAT_EQ(scene_node("panel").get_component<Picture>()->opacity(), 0.7f);
    EXPECT_TRUE(refused("tap stock"));
    EXPECT_TRUE(waste().empty());
}

// --- the settings' highlights -----------------------------------------------------------

struct Highlights {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* what;
    std::vector<std::string> prefs;  // lines run before the launch
    // The number at the end of the expected option's node name, the same as the stored back_theme:
    // 5 stands for back_5. With nothing stored it is 0.
    int back;
    const char* face;  // the option node the face highlight sits on
    const char* draw;
};

class SettingsHighlightTest : public MenuTest, public ::testing::WithParamInterface<Highlights> {};

TEST_P(SettingsHighlightTest, StoredSettingsPlaceTheHighlights) {
    const Highlights& c = GetParam();
    // The preferences have to be in the store before the launch, because the scene start already
    // places the highlights from them.
    for (const auto& line : c.prefs) run(line);
    launch_and_settle();
    // Placed at the scene start, and again as the panel opens.
    for (bool opened : {false, true}) {
        // The first pass reads the positions while the panel is still closed, so it sees what the
        // scene start did. The second sees what opening the panel did.
        if (opened) open_settings();
        SCOPED_TRACE(opened ? "opened" : "at the start");
        EXPECT_TRUE(same(local("settings_panel/backs/highlight"),
                         local("settings_panel/backs/back_" + std::to_string(c.back))));
        EXPECT_TRUE(same(local("settings_panel/faces/highlight"), local(std::string("settings_panel/faces/") + c.face)));
        EXPECT_TRUE(same(local("settings_panel/draws/highlight"), local(std::string("settings_panel/draws/") + c.draw)));
    }
}

// The cases cover the defaults (mini, draw three, back 0), both values of isMini, and a draw count
// that matches neither option: 7 puts the highlight on draw_3.
INSTANTIATE_TEST_SUITE_P(
    Stored, SettingsHighlightTest,
    ::testing::Values(Highlights{"nothing_stored", {}, 0, "mini", "draw_3"},
                      Highlights{"mini_one", {"pref int isMini 1", "pref int back_theme 5", "pref int draw_count 1"}, 5, "mini", "draw_1"},
                      Highlights{"mini_zero", {"pref int isMini 0", "pref int back_theme 2", "pref int draw_count 3"}, 2, "full", "draw_3"},
                      Highlights{"odd_draw_count", {"pref int isMini 0", "pref int draw_count 7"}, 0, "full", "draw_3"}),
    [](const ::testing::TestParamInfo<Highlights>& c) { return std::string(c.param.what); });

TEST_F(MenuTest, HighlightsFollowTheChoices) {
    launch_on_deal(3);
    open_settings();
    // No settle follows these presses: each highlight has to sit on its new option, and the draw
    // count has to be stored, as soon as the press is done.
    run("press back 3");
    run("press not_mini");
    run("press draw 1");
    EXPECT_TRUE(same(local("settings_panel/backs/highlight"), local("settings_panel/backs/back_3")));
    EXPECT_TRUE(same(local("settings_panel/faces/highlight"), local("settings_panel/faces/full")));
    EXPECT_TRUE(same(local("settings_panel/draws/highlight"), local("settings_panel/draws/draw_1")));
    EXPECT_EQ(pref_int("draw_count"), 1);
    // Going back to the first choices shows that the highlights move in both directions. Draw
    // three was also the launch setting, so only the way back proves that pressing it works.
    run("press mini");
    run("press draw 3");
    EXPECT_TRUE(same(local("settings_panel/faces/highlight"), local("settings_panel/faces/mini")));
    EXPECT_TRUE(same(local("settings_panel/draws/highlight"), local("settings_panel/draws/draw_3")));
    EXPECT_EQ(pref_int("draw_count"), 3);
}

// The draw count belongs to the deal: a game goes on with the count it was
// dealt with, and a choice made during it applies from the next game, as
// the panel says beside the choice.
TEST_F(MenuTest, ADrawCountChosenDuringAGameWaitsForTheNextGame) {
    launch_on_deal(3);
    run("tap stock");
    run("settle");
    open_settings();
    run("press draw 1");
    const Node& note = scene_node("settings_panel/draws/next_game");
    EXPECT_EQ(note.get_component<TextLabel>()->text(), "from the next game");
    EXPECT_TRUE(note.shown());
    run("press close_settings");
    run("settle");

    run("quit");
    launch_and_settle();
    ASSERT_TRUE(gm().isLoaded);
    // The stored choice is already 1 here. The resumed game takes its count from its own save.
    EXPECT_EQ(gm().draw_count, 3);
    run("tap stock");
    run("settle");
    // 3 cards drawn before the quit and 3 after it. A resumed game that used the new choice would
    // show 3 + 1 = 4.
    EXPECT_EQ(waste().size(), 6u);
    // Left unfinished, it counts as a draw-three game.
    open_pause();
    run("press new_game");
    run("settle");
    // The loss is booked under the count the game was dealt with, although the preference has said
    // 1 since the press in the settings.
    EXPECT_EQ(pref_int("stats_lost_draw3", 0), 1);
    EXPECT_EQ(pref_int("stats_lost_draw1", 0), 0);
    EXPECT_EQ(gm().draw_count, 1) << "the next game plays the new choice";
}

// --- ending a game ---------------------------------------------------------------------------

struct Ending {
    const char* control;
    // Whether the game is won before the control is pressed. A won game adds no loss when it is
    // left.
    bool won;
    int try_again;  // the flag the press leaves for the next scene
    int losses;     // added to "lost_number"
};

class GameEndingTest : public MenuTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(GameEndingTest, BooksTheGameAsksForAnAdvertAndReloadsAfterATenthOfASecond) {
    const Ending& c = GetParam();
    launch_on_deal(3);
    if (c.won) {
        win();
    } else {
        // The play clock starts with the first action, so without this tap the unfinished game
        // would have no time to book.
        run("tap stock");
    }
    // 125 s is not a whole number of minutes, so played_sec still grows if full minutes are
    // carried over to played_min.
    run("wait 125");
    run("settle");
    open_pause();
    // Read and dropped, so that the fail counted below can only come from the press.
    analytics_events();
    // The baselines are taken after the win, if there was one. What the win itself added is then
    // not mistaken for the work of the press.
    const int shown_before = ads().shown(AdKind::interstitial);
    const int played_before = pref_int("played_sec", 0);
    const int wins = pref_int("win_number", 0);
    mark_scene();

    run(std::string("press ") + c.control);
    // These checks run before the reload, so they see what the press itself stored and not what
    // the next scene made of it.
    EXPECT_EQ(pref_int("isSaved"), 0);
    EXPECT_EQ(pref_int("try_again"), c.try_again);
    EXPECT_EQ(pref_int("lost_number", 0), c.losses);
    EXPECT_EQ(pref_int("win_number", 0), wins);
    EXPECT_GT(pref_int("played_sec", 0), played_before) << "the play time goes to the counters";
    const auto fails = progressions("fail");
    ASSERT_EQ(fails.size(), 1u) << "a fail is reported even after a win";
    EXPECT_EQ(fails[0].name, "1");
    EXPECT_EQ(ads().shown(AdKind::interstitial), shown_before + 1) << "the loaded interstitial shows";

    // The two waits bracket the delay of 0.1 s: at 0.05 s the old scene must still stand, at 0.15
    // s it must be gone.
    run("wait 0.05");
    EXPECT_TRUE(old_scene());
    run("wait 0.1");
    EXPECT_FALSE(old_scene());
    run("settle");
    // move_number is a static member and outlives the scene, so the new game has to set it back to
    // 0 itself.
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_FALSE(gm().isFinished);
}

INSTANTIATE_TEST_SUITE_P(Endings, GameEndingTest,
                         ::testing::Values(Ending{"new_game", false, 0, 1}, Ending{"new_game", true, 0, 0},
                                           Ending{"try_again", false, 1, 1}, Ending{"try_again", true, 1, 0}),
                         [](const ::testing::TestParamInfo<Ending>& c) {
                             // Each control occurs twice in the cases, so the suffix is needed to
                             // keep the test names unique.
                             return std::string(c.param.control) + (c.param.won ? "_after_a_win" : "_unfinished");
                         });

TEST_F(MenuTest, AGameLeftBeforeItsFirstActionBooksNoPlayTime) {
    launch_on_deal(3);
    run("wait 90");
    open_pause();
    run("press new_game");
    run("settle");
    EXPECT_EQ(pref_int("played_hour", 0), 0);
    EXPECT_EQ(pref_int("played_min", 0), 0);
    EXPECT_EQ(pref_int("played_sec", 0), 0);
    // The game still counts as lost, though no move was made: only the 90 s of waiting are left
    // out of the counters.
    EXPECT_EQ(pref_int("lost_number"), 1);
}

TEST_F(MenuTest, WithoutALoadedInterstitialEndingAGameRequestsOne) {
    run("ad mode manual");
    launch_on_deal(3);
    run("ad init");
    // Counted after the initialisation, so that any requests it makes are not taken for the one
    // the press has to make.
    const int requests = ads().requests(AdKind::interstitial);
    open_pause();
    run("press new_game");
    EXPECT_EQ(ads().requests(AdKind::interstitial), requests + 1);
    EXPECT_EQ(ads().shown(AdKind::interstitial), 0);
}

// The ordered deal, as the columns' face-up cards and the stock.
struct Dealt {
    // One list for each column with its face-down cards included: after a full deal the seven hold
    // 1 + 2 + ... + 7 = 28 cards.
    std::vector<std::vector<int>> plays;
    std::vector<int> stock;
    bool operator==(const Dealt&) const = default;
};

class NewDealTest : public MenuTest {
protected:
    Dealt dealt() {
        Dealt d;
        for (int j = 0; j < 7; ++j) d.plays.push_back(pile(play(j)));
        d.stock = stock();
        return d;
    }
    // Also usable while the deal is still running, when it lies between 0 and 28.
    int dealt_count() {
        int n = 0;
        for (int j = 0; j < 7; ++j) n += static_cast<int>(pile(play(j)).size());
        return n;
    }
    // Presses an ending control from the pause panel with the tick fixed, so
    // the ordinary deal it leads to is known.
    void end_with(const std::string& control, long tick = 1000) {
        // Opening the panel comes first and the tick is set right before the press. The closing
        // settle carries the test through the reload and the whole deal, so the new table can be
        // read on return.
        open_pause();
        run("tick " + std::to_string(tick));
        run("press " + control);
        run("settle");
    }
    // The stored difficulty and deck, which together identify the deal, as "difficulty/deck". A
    // value that was never stored shows up as "?".
    std::string deal_name() {
        return prefs().get_text("try_again_diff", "?") + "/" + prefs().get_text("try_again_random_deck", "?");
    }
};

TEST_F(NewDealTest, NewGameDealsANewGame) {
    launch_on_deal(3);
    const Dealt ordered = dealt();
    run("tap stock");
    end_with("new_game");
    // The fixed tick makes the new deal the same in every run, so this cannot fail by a chance
    // repetition.
    EXPECT_NE(dealt(), ordered);
    EXPECT_EQ(stock().size(), 24u);
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(dealt_count(), 28);
}

TEST_F(NewDealTest, TryAgainDealsTheSameGameAgainWithTheDealAnimation) {
    launch_on_deal(3, "EASY", 2);
    const Dealt first = dealt();
    // Two draws change both stock and waste, so the comparison at the end holds only if the deal
    // is really laid out anew.
    run("tap stock");
    run("settle");
    run("tap stock");
    run("settle");
    open_pause();
    mark_scene();
    run("press try_again");
    while (old_scene()) run("frames 1");
    // Counted from the first frame of the new scene. A settle here would finish the deal and hide
    // the animation.
    run("frames 3");
    EXPECT_GT(dealt_count(), 0);
    EXPECT_LT(dealt_count(), 28) << "the cards are dealt one by one";
    run("settle");
    EXPECT_EQ(dealt(), first);
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(GameManager::move_number, 0);
}

struct Kind {
    const char* first;       // the first ending control
    const char* later_diff;  // the difficulty of the two new games after it
};

class SolvableDealTest : public NewDealTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(SolvableDealTest, ASolvableGameMakesEveryLaterNewGameEasy) {
    launch_on_deal(3);
    end_with(GetParam().first);
    // Only the solvable kind sets the flag. It has to last through both later new games, which are
    // checked for their difficulty below.
    EXPECT_EQ(pref_int("isSolvable", 0), std::string(GetParam().first) == "new_solvable_game" ? 1 : 0);
    // With this tick the ordinary choice of difficulty comes out hard for
    // the next two games.
    end_with("new_game");
    EXPECT_EQ(prefs().get_text("try_again_diff", "?"), GetParam().later_diff);
    end_with("new_game");
    EXPECT_EQ(prefs().get_text("try_again_diff", "?"), GetParam().later_diff);
}

// The tick is the same in both cases, so the flag alone makes the difference: HARD without it,
// EASY with it.
INSTANTIATE_TEST_SUITE_P(Kinds, SolvableDealTest,
                         ::testing::Values(Kind{"new_game", "HARD"}, Kind{"new_solvable_game", "EASY"}),
                         [](const ::testing::TestParamInfo<Kind>& c) { return std::string(c.param.first); });

TEST_F(NewDealTest, TheDailyGameIsTheDaysDealAndOnlyTheNextGameIsDaily) {
    launch_on_deal(3);
    end_with("new_game", 1000);
    const std::string ordinary = deal_name();

    end_with("new_daily_game", 1000);
    const std::string daily = deal_name();
    // The request for a daily game is used up by the deal it leads to, which is why the next new
    // game is ordinary again.
    EXPECT_EQ(pref_int("daily_challenge"), 0);
    EXPECT_EQ(prefs().get_text("try_again_diff", "?"), "HARD");
    EXPECT_NE(daily, ordinary);

    end_with("new_game", 1000);
    // Only the part from the slash on is compared, that is the deck. The difficulty may differ
    // between the two games.
    EXPECT_EQ(deal_name().substr(deal_name().find('/')), ordinary.substr(ordinary.find('/')))
        << "the game after the daily one is an ordinary deal again";

    // The day's deal does not depend on the moment it is asked for.
    end_with("new_daily_game", 987654);
    EXPECT_EQ(deal_name(), daily);
}

// --- the switches --------------------------------------------------------------------------

TEST_F(MenuTest, TheSoundSwitchMutesOnlyTheTableEffects) {
    launch_on_deal(3);
    open_settings();
    run("press sound");
    EXPECT_EQ(pref_int("sound"), 0);
    EXPECT_EQ(sprite_of("settings_panel/sound"), "ui/sound_off");
    run("press close_settings");
    run("settle");
    // Empties the record of sounds, so that the single shot expected below is the tap's own.
    one_shots();
    run("tap stock");
    auto shots = one_shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "draw");
    // A muted effect is still played and recorded; the switch changes only its muted flag.
    EXPECT_TRUE(shots[0].muted);

    win();
    bool fireworks = false;
    for (const auto& s : one_shots())
        if (s.output == "fireworks") {
            fireworks = true;
            EXPECT_FALSE(s.muted) << s.clip;
        }
    // Without this check the loop would also pass if the win had set off no fireworks at all.
    EXPECT_TRUE(fireworks);

    open_settings();
    run("press sound");
    EXPECT_EQ(pref_int("sound"), 1);
    EXPECT_EQ(sprite_of("settings_panel/sound"), "ui/sound_on");
}

TEST_F(MenuTest, TheSoundSwitchSurvivesAReload) {
    launch_on_deal(3);
    open_settings();
    run("press sound");
    run("press close_settings");
    run("settle");
    open_pause();
    one_shots();
    run("press new_game");
    run("settle");
    EXPECT_EQ(sprite_of("settings_panel/sound"), "ui/sound_off");
    // The shuffle is left out altogether when the scene starts muted, unlike the draw below, which
    // is played with its muted flag set.
    for (const auto& s : one_shots()) EXPECT_NE(s.clip, "shuffle") << "a muted start plays no shuffle";
    run("tap stock");
    const auto shots = one_shots();
    ASSERT_FALSE(shots.empty());
    for (const auto& s : shots) EXPECT_TRUE(s.muted) << s.clip;
}

TEST_F(MenuTest, TheReminderSwitchChangesTheIconNowAndTheRemindersAtTheNextStart) {
    launch_on_deal(3);
    // A reference, not a copy: the sizes checked below are read from the live schedule after each
    // reload.
    auto& schedule = session_.notifications().scheduled;
    ASSERT_EQ(schedule.size(), 2u);
    open_settings();
    run("press notif");
    EXPECT_EQ(pref_int("notif"), 0);
    EXPECT_EQ(sprite_of("settings_panel/notif"), "ui/notif_off");
    // The press stores the choice and swaps the icon. The schedule follows only when the next
    // scene starts, in both directions: 2 stay 2 here, and later none stay none until the reload.
    EXPECT_EQ(schedule.size(), 2u);

    run("press close_settings");
    run("settle");
    open_pause();
    run("press new_game");
    run("settle");
    EXPECT_TRUE(schedule.empty());
    EXPECT_EQ(sprite_of("settings_panel/notif"), "ui/notif_off");

    open_settings();
    run("press notif");
    EXPECT_EQ(pref_int("notif"), 1);
    EXPECT_EQ(sprite_of("settings_panel/notif"), "ui/notif_on");
    EXPECT_TRUE(schedule.empty());
    run("press close_settings");
    run("settle");
    open_pause();
    run("press new_game");
    run("settle");
    EXPECT_EQ(schedule.size(), 2u);
}

// --- the power-up buttons ---------------------------------------------------------------------

TEST_F(MenuTest, PowerUpButtonsWithNoLoadedAdvertShowNothingAndRequestBothSlots) {
    run("ad mode manual");
    launch_on_deal(3);
    run("ad init");
    // Drops what the start has logged, so that the lines compared below come from the presses
    // alone.
    log_lines();
    const int requests = ads().requests(AdKind::rewarded);

    run("press magic");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"wtf"});
    EXPECT_EQ(pref_int("magic_video"), 1);
    EXPECT_EQ(pref_int("shuffle_video"), 0);
    // Either button requests an advert for both slots, so each press adds 2.
    EXPECT_EQ(ads().requests(AdKind::rewarded), requests + 2);
    run("press magic");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"wtf"}) << "every press logs";
    EXPECT_EQ(ads().requests(AdKind::rewarded), requests + 4);

    run("press shuffle");
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(pref_int("shuffle_video"), 1);
    // The two request flags exclude each other: a press sets its own and clears the other, so a
    // reward can grant only the power-up asked for last.
    EXPECT_EQ(pref_int("magic_video"), 0);
    EXPECT_EQ(ads().requests(AdKind::rewarded), requests + 6);
    // Three presses made 6 requests, 2 for each. Only the last pair is still waiting; the 4 before
    // it were replaced.
    EXPECT_EQ(ads().pending(AdKind::rewarded), 2) << "the replaced requests are let go";
    EXPECT_EQ(ads().shown(AdKind::rewarded), 0);
    run("wait 1");
    EXPECT_EQ(pref_int("shuffle_video"), 1) << "the request stays until a reward";
}

}  // namespace
}  // namespace tallowby::test
