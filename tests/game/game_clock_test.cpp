// The game clock: started by the first action, ticking once a second,
// resumed from a snapshot, the time bonus of a win and the lifetime play-time
// counters.

#include <functional>

#include "screens/rate.h"
#include "screens/statistics_panel.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

class GameClockTest : public TableTest {
protected:
    void set_clock_after_start(double seconds) { session_.clock().set_now(gm().start_date + TimeSpan{seconds}); }
};

class FirstActionTest : public GameClockTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstActionTest, StartsTheClockAndTheUndoControl) {
    launch_on_deal(3);
    run("wait 5");
    EXPECT_FALSE(gm().isStart);
    EXPECT_EQ(time_label(), "00:00:00");
    EXPECT_FALSE(undo_usable());

    // The action takes a frame (a tap) or ten (a drag) from its start.
    run(GetParam());
    EXPECT_TRUE(gm().isStart);
    EXPECT_EQ(time_label(), "00:00:00");
    EXPECT_TRUE(undo_usable());
    // The count runs from the action, not from the launch.
    run("wait 2.5");
    EXPECT_EQ(time_label(), "00:00:02");
    run("wait 1");
    EXPECT_EQ(time_label(), "00:00:03");
    run("wait 60");
    EXPECT_EQ(time_label(), "00:01:03");
}

INSTANTIATE_TEST_SUITE_P(Actions, FirstActionTest,
                         ::testing::Values("tap stock",      // a draw
                                           "tap 101",        // a tap move
                                           "tap 108",        // a refused tap
                                           "drag 201 c0",    // a drag move
                                           "drag 206 60 2300"));  // a drag dropped where nothing lies

TEST_F(GameClockTest, ResumeShowsTheSavedTimeAtOnceAndCountsOn) {
    launch_on_deal(3);
    run("tap 101");
    run("settle");
    run("quit");
    run("pref float time_sec 312");
    run("launch");
    run("frames 1");  // the scene's start
    EXPECT_EQ(time_label(), "00:05:12");
    EXPECT_TRUE(gm().isStart);
    run("wait 2.5");
    EXPECT_EQ(time_label(), "00:05:14");
}

struct Bonus {
    double seconds;
    int bonus;
};

class TimeBonusTest : public GameClockTest, public ::testing::WithParamInterface<Bonus> {};

TEST_P(TimeBonusTest, WinEarnsSevenHundredThousandOverTheWholeSeconds) {
    launch_on_deal(3);
    arrange(one_king_from_win(4));
    gm().update_score(300);
    run("drag 413 60 2300");  // dropped where nothing lies: starts the clock
    run("settle");
    ASSERT_TRUE(gm().isStart);
    // The landing comes a fraction of a second after the drag starts.
    set_clock_after_start(GetParam().seconds);
    run("drag 413 c3");
    run("settle");
    ASSERT_TRUE(gm().isFinished);
    EXPECT_EQ(gm().score, 300 + 10 + GetParam().bonus);
}

INSTANTIATE_TEST_SUITE_P(Times, TimeBonusTest,
                         ::testing::Values(Bonus{150, 4666}, Bonus{600, 1166}, Bonus{3600, 194}));

// What lies over the table for a while: how it opens and how it closes.
struct Cover {
    const char* name;
    std::function<void(TableDriver&)> open, close;
    friend void PrintTo(const Cover& c, std::ostream* os) { *os << c.name; }
};

std::function<void(TableDriver&)> lines(std::vector<std::string> ls) {
    return [ls](TableDriver& d) {
        for (const auto& l : ls) d.run(l);
    };
}

const Cover kCovers[] = {
    {"PausePanel", lines({"press pause"}), lines({"press close_pause"})},
    {"SettingsPanel", lines({"press settings"}), lines({"press close_settings"})},
    {"StatisticsPanel", [](TableDriver&) { StatisticsPanel::instance->open_stats(); }, lines({"press close_stats"})},
    {"RatePrompt", [](TableDriver&) { Rate::instance->open_rate(); }, lines({"press rate_later"})},
    // A rewarded advert watched to its end without a reward.
    {"RewardedAdvert", lines({"press shuffle"}), lines({"ad rewarded closed"})},
};

class CoveredClockTest : public GameClockTest, public ::testing::WithParamInterface<Cover> {
protected:
    void launch_with_manual_ads() {
        run("ad mode manual");
        launch_on_deal(3);
        run("ad init");
        run("ad load rewarded ok");
    }
};

TEST_P(CoveredClockTest, TheClockStandsStillUnderItAndGoesOnWhenItCloses) {
    launch_with_manual_ads();
    run("tap 101");
    run("wait 63.25");
    ASSERT_EQ(time_label(), "00:01:03");
    GetParam().open(*this);
    run("wait 5.5");
    EXPECT_EQ(time_label(), "00:01:03");
    GetParam().close(*this);
    run("wait 2.5");
    EXPECT_EQ(time_label(), "00:01:05");
    // The saved time is the clock's too.
    run("tap 201");
    run("settle");
    EXPECT_NEAR(prefs().get_float("time_sec", -1), 66.0f, 1.0f);
}

TEST_P(CoveredClockTest, TheWinsTimeBonusLeavesTheCoveredTimeOut) {
    launch_with_manual_ads();
    arrange(one_king_from_win(4));
    run("drag 413 60 2300");  // dropped where nothing lies: starts the clock
    run("settle");
    const DateTime started = gm().start_date;
    GetParam().open(*this);
    run("settle");
    session_.clock().set_now(started + TimeSpan{1000});  // a long while under the cover
    GetParam().close(*this);
    run("settle");
    // 150 s of play in all: under a second before the cover, the rest after it.
    session_.clock().set_now(started + TimeSpan{1000 + 150});
    const int score = gm().score;
    run("drag 413 c3");
    run("settle");
    ASSERT_TRUE(gm().isFinished);
    EXPECT_EQ(gm().score, score + 10 + 4666);
}

INSTANTIATE_TEST_SUITE_P(Covers, CoveredClockTest, ::testing::ValuesIn(kCovers),
                         [](const ::testing::TestParamInfo<Cover>& p) { return std::string(p.param.name); });

TEST_F(GameClockTest, LeavingAddsThePlayTimeToTheLifetimeCounters) {
    launch_on_deal(3);
    prefs().set_int("played_hour", 2);
    prefs().set_int("played_min", 3);
    prefs().set_int("played_sec", 4);
    run("tap 101");
    run("settle");
    set_clock_after_start(90 * 60);
    gm().set_time_values();
    EXPECT_EQ(pref_int("played_hour"), 3);
    EXPECT_EQ(pref_int("played_min"), 4);
    EXPECT_EQ(pref_int("played_sec"), 94);
}

TEST_F(GameClockTest, LeavingBeforeAnyActionAddsNothing) {
    launch_on_deal(3);
    prefs().set_int("played_hour", 2);
    run("wait 10");
    session_.clock().set_now(session_.clock().now() + TimeSpan{2 * 3600});
    gm().set_time_values();
    EXPECT_EQ(pref_int("played_hour"), 2);
    EXPECT_EQ(pref_int("played_min", 0), 0);
    EXPECT_EQ(pref_int("played_sec", 0), 0);
}

}  // namespace
}  // namespace tallowby::test
