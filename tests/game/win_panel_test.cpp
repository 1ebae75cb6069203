// The win panel: when it comes (after the win's interstitial has closed, or
// as soon as the win finds none to show), what it says, what it covers and
// what it leaves free, and its new game.

#include "ads/ad_mob_manager.h"
#include "platform/draw_list.h"
#include "scene/table_arranger.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class WinPanelTest : public ScreensTest {
protected:
    // Lands the last king `seconds` after the clock started, then runs
    // frames until the table counts the win.
    void win_after(double seconds) {
        arrange(one_king_from_win(4));
        run("drag 413 60 2300");  // dropped where nothing lies: starts the clock
        run("settle");
        session_.clock().set_now(gm().start_date + TimeSpan{seconds});
        run("tap 413");
        for (int i = 0; i < 120 && !gm().isFinished; ++i) run("frames 1");
        ASSERT_TRUE(gm().isFinished);
    }
    bool panel_shown() { return shown("win_panel"); }
    std::string value(const std::string& row) {
        return scene_node("win_panel/sheet/" + row + "/value").get_component<TextLabel>()->text();
    }
    // Manual adverts, initialised, with an interstitial loaded or not.
    void launch_with_interstitial(bool loaded) {
        run("ad mode manual");
        launch_on_deal(3);
        run("ad init");
        if (loaded) run("ad load interstitial ok");
    }
};

TEST_F(WinPanelTest, ComesFourTenthsOfASecondAfterTheWinWhenNoInterstitialIsLoaded) {
    launch_with_interstitial(false);
    win_after(200);
    EXPECT_FALSE(panel_shown());
    run("wait 0.35");
    EXPECT_FALSE(panel_shown());
    run("wait 0.1");
    EXPECT_TRUE(panel_shown());
    EXPECT_EQ(ads().shown(AdKind::interstitial), 0);
    EXPECT_TRUE(gm().fireworks->shown()) << "the fireworks go on behind it";
}

TEST_F(WinPanelTest, WaitsWhileTheInterstitialIsOnScreenAndComesWhenItCloses) {
    launch_with_interstitial(true);
    win_after(200);
    run("wait 0.5");
    ASSERT_EQ(ads().shown(AdKind::interstitial), 1);
    EXPECT_FALSE(panel_shown());
    run("wait 30");
    EXPECT_FALSE(panel_shown()) << "the advert is still open";
    run("ad interstitial closed");
    EXPECT_TRUE(panel_shown());
}

TEST_F(WinPanelTest, AnInterstitialClosingBeforeTheWinDoesNotBringThePanelEarly) {
    launch_with_interstitial(true);
    // An interstitial shown and closed during the game, then a new one loaded.
    AdMobManager::instance->ShowInterstitial();
    run("ad interstitial closed");
    run("ad load interstitial ok");
    win_after(200);
    run("wait 0.5");
    ASSERT_EQ(ads().shown(AdKind::interstitial), 2);
    EXPECT_FALSE(panel_shown());
    run("ad interstitial closed");
    EXPECT_TRUE(panel_shown());
}

TEST_F(WinPanelTest, ShowsTheTimeTheMovesAndTheScoreWithItsTimeBonusApart) {
    launch_on_deal(3);
    prefs().set_int("score", 5000);
    prefs().set_int("move", 40);
    // The records of the game's own draw count; draw one's are not shown.
    prefs().set_int("stats_best_score_draw3", 4000);
    prefs().set_int("stats_fewest_moves_draw3", 40);
    prefs().set_int("stats_best_score_draw1", 9000);
    prefs().set_int("stats_fewest_moves_draw1", 30);
    gm().update_score(40);
    // 600 s: a bonus of 1166; the last card home earns 10.
    win_after(600);
    run("settle");
    ASSERT_TRUE(panel_shown());
    EXPECT_EQ(value("time"), "00:10:00");
    EXPECT_EQ(value("moves"), "1");
    EXPECT_EQ(value("score"), "50");
    EXPECT_EQ(value("bonus"), "+1166");
    EXPECT_EQ(value("total"), "1216");
    EXPECT_EQ(value("total"), std::to_string(gm().score));
    // The draw-three records as they stand after this game: the older best
    // score held, the fewest moves bettered.
    EXPECT_EQ(value("best_score"), "4000");
    EXPECT_EQ(value("fewest_moves"), "1");
    EXPECT_EQ(session_.dump()["labels"]["win_best_note"], "NEW BEST: FEWEST MOVES");
    EXPECT_EQ(session_.dump()["labels"]["win_daily_note"], "");
}

TEST_F(WinPanelTest, AFirstWinIsItsOwnRecordAndALongGameShowsAllItsHours) {
    launch_on_deal(3);
    win_after(25 * 3600 + 61);
    run("settle");
    EXPECT_EQ(value("time"), "25:01:01") << "the table's clock drops whole days; the panel does not";
    EXPECT_EQ(value("bonus"), "+7");
    EXPECT_EQ(value("best_score"), value("total"));
    EXPECT_EQ(value("fewest_moves"), "1");
}

TEST_F(WinPanelTest, BringsItsOwnBackdropOverTheTableAndLeavesTheControlBarFree) {
    launch_on_deal(3);
    win_after(200);
    run("settle");
    ASSERT_TRUE(panel_shown());
    EXPECT_FALSE(shown("panel")) << "the menus' darkening panel stays out of it";
    const Node& panel = scene_node("win_panel");
    // Over a foundation and over the empty columns: the backdrop takes the touch.
    const layout::TableLayout& table = TableArranger::of(*engine().scene_root())->current();
    for (Vec2 p : {table.collectors[0], table.play_box(3).centre, Vec2{60, 100}}) {
        const Node* hit = engine().events().hit(p);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->is_descendant_of(panel)) << p.x << "," << p.y << " reaches " << hit->name();
    }
    // The control bar does not: the menus can still be opened.
    run("press pause");
    run("settle");
    EXPECT_TRUE(shown("pause_panel"));
    EXPECT_TRUE(panel_shown());

    // Drawn over the fireworks, under the menus that open over it.
    const DrawList list = build_draw_list(engine());
    const auto index_of = [&](DrawItem::Kind kind, const std::string& name) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].kind == kind && list[i].name == name) return static_cast<long>(i);
        return -1L;
    };
    const long fireworks = index_of(DrawItem::Kind::effect, "fireworks");
    const long title = index_of(DrawItem::Kind::text, "YOU WON!");
    const long paused = index_of(DrawItem::Kind::text, "PAUSED");
    ASSERT_GE(fireworks, 0);
    EXPECT_GT(title, fireworks);
    EXPECT_GT(paused, title);
}

TEST_F(WinPanelTest, ItsNewGameDealsANewGameAndCountsNoLoss) {
    launch_on_deal(3);
    win_after(200);
    run("settle");
    ASSERT_TRUE(panel_shown());
    run("press win_new_game");
    run("settle");
    EXPECT_FALSE(gm().isFinished);
    EXPECT_FALSE(panel_shown());
    EXPECT_EQ(pref_int("lost_number", 0), 0);
    EXPECT_EQ(pref_int("win_number"), 1);
    EXPECT_EQ(pref_int("isSaved"), 0);
    EXPECT_EQ(stock().size(), 24u) << "a new deal";
}

// The panel's time is the time the win counted, and the table's clock shows
// the same from the win on, also when the win comes between two of the
// clock's ticks.
TEST_F(WinPanelTest, ItsTimeIsTheTimeTheTablesClockShows) {
    launch_on_deal(3);
    win_after(259.6);
    EXPECT_EQ(time_label(), "00:04:19");
    run("settle");
    ASSERT_TRUE(panel_shown());
    EXPECT_EQ(value("time"), "00:04:19");
    run("wait 3");
    EXPECT_EQ(time_label(), "00:04:19") << "the clock stopped at the win";
}

// The records shown are those of the game's own draw count, with a note
// when the game set one.
TEST_F(WinPanelTest, ShowsTheRecordsOfItsOwnDrawCountAndSaysWhenItSetOne) {
    launch_on_deal(1);
    prefs().set_int("stats_best_score_draw3", 90000);
    prefs().set_int("stats_fewest_moves_draw3", 155);
    prefs().set_int("stats_best_score_draw1", 100);
    prefs().set_int("stats_fewest_moves_draw1", 1);
    win_after(600);
    run("settle");
    ASSERT_TRUE(panel_shown());
    EXPECT_EQ(value("best_score"), std::to_string(gm().score));
    EXPECT_EQ(value("fewest_moves"), "1");
    const auto labels = session_.dump()["labels"];
    EXPECT_EQ(labels["win_best_note"], "NEW BEST SCORE");
    EXPECT_EQ(labels["win_daily_note"], "");
}

TEST_F(WinPanelTest, AWonDailyChallengeSaysSoAndIsBookedByItsDate) {
    launch_on_deal(3);
    prefs().set_text("daily_date", "2026-01-01");
    win_after(200);
    run("settle");
    ASSERT_TRUE(panel_shown());
    EXPECT_EQ(session_.dump()["labels"]["win_daily_note"], "DAILY CHALLENGE 2026-01-01 WON");
    EXPECT_EQ(prefs().get_text("daily_wins", ""), "2026-01-01");
}

// The controls that do nothing after a win are dimmed under the panel; the
// menus keep their look and their use.
TEST_F(WinPanelTest, DimsTheControlsThatDoNothingAfterTheWin) {
    launch_on_deal(3);
    const auto opacity = [&](const char* path) { return scene_node(path).get_component<Picture>()->opacity(); };
    win_after(200);
    EXPECT_FLOAT_EQ(opacity("controls/hint"), 1.0f);
    run("settle");
    ASSERT_TRUE(panel_shown());
    for (const char* dimmed : {"controls/hint", "controls/magic", "controls/shuffle", "controls/undo"})
        EXPECT_LT(opacity(dimmed), 0.5f) << dimmed;
    for (const char* kept : {"controls/settings", "controls/pause"}) EXPECT_FLOAT_EQ(opacity(kept), 1.0f) << kept;
    run("press pause");
    run("settle");
    EXPECT_TRUE(shown("pause_panel"));
}

}  // namespace
}  // namespace tallowby::test
