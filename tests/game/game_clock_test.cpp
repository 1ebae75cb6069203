// The game clock: started by the first action, ticking once a second,
// resumed from a snapshot, the time bonus of a win and the lifetime play-time
// counters.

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
