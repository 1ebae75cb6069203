// The daily challenge as a calendar: the month's days, the won ones marked,
// the daily streaks, and a past day of the month played from it.

#include "persistence/daily_calendar.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

TEST(DailyStreaks, CountTheDaysInARowUpToTodayOrYesterday) {
    const auto day = [](const char* date) { return *daily::day_number(date); };
    struct Case {
        std::vector<const char*> won;
        const char* today;
        int current, best;
    };
    // A current streak may end today or yesterday: wins on 8 and 9 March count 2 on the 10th,
    // while 7 and 8 March count 0. In the fifth case 27 February, 28 February and 1 March make a
    // best of 3, as 2026 has no leap day, and the missed 2 March leaves 3 March alone with a
    // current streak of 1.
    const Case cases[] = {
        {{}, "2026-03-10", 0, 0},
        {{"2026-03-10"}, "2026-03-10", 1, 1},
        {{"2026-03-08", "2026-03-09"}, "2026-03-10", 2, 2},  // today still open
        {{"2026-03-07", "2026-03-08"}, "2026-03-10", 0, 2},  // a day missed
        {{"2026-02-27", "2026-02-28", "2026-03-01", "2026-03-03"}, "2026-03-03", 1, 3},
        {{"2024-02-28", "2024-02-29", "2024-03-01"}, "2024-03-01", 3, 3},  // a leap day between
        {{"2025-12-31", "2026-01-01"}, "2026-01-01", 2, 2},
    };
    for (const Case& c : cases) {
        // As day numbers, neighbouring dates differ by one even across a month or year end, and
        // the set removes repeated dates.
        std::set<std::int64_t> won;
        for (const char* d : c.won) won.insert(day(d));
        const daily::Streaks s = daily::streaks(won, day(c.today));
        EXPECT_EQ(s.current, c.current) << c.today << " after " << c.won.size();
        EXPECT_EQ(s.best, c.best) << c.today << " after " << c.won.size();
    }
    // A date that does not exist or lacks a four-digit year gives an empty result, not a nearby
    // day.
    EXPECT_FALSE(daily::day_number("2026-02-29"));
    EXPECT_FALSE(daily::day_number("2026-13-01"));
    EXPECT_FALSE(daily::day_number("26-01-01"));
    EXPECT_EQ(daily::date_of(day("2024-02-29")), "2024-02-29");
    EXPECT_EQ(daily::date_of(0), "1970-01-01");
}

class CalendarTest : public ScreensTest {
protected:
    // The calendar is reached through the pause panel, so a game must be launched first.
    void open_calendar() {
        run("press pause");
        run("settle");
        run("press calendar");
        run("settle");
        ASSERT_TRUE(shown("calendar_panel"));
    }
};

TEST_F(CalendarTest, ShowsTheMonthWithItsWonDaysAndStreaks) {
    run("clock 2026-03-10T09:00:00");
    // The stored text is a list of dates separated by spaces. The unreadable word is skipped and
    // the repeated 9 March counts once, so the 8th and 9th make a streak of 2 with the 10th still
    // open.
    prefs().set_text("daily_wins", "2026-02-28 2026-03-08 2026-03-09 nonsense 2026-03-09");
    launch_on_deal(3);
    open_calendar();
    const auto cal = session_.dump()["calendar"];
    EXPECT_EQ(cal["month"], "2026-03");
    ASSERT_EQ(cal["days"].size(), 31u);
    for (const auto& d : cal["days"]) {
        const int day = d["day"];
        EXPECT_EQ(d["won"], day == 8 || day == 9) << day;
        EXPECT_EQ(d["playable"], day <= 10) << day;
    }
    EXPECT_EQ(cal["streak"], 2);
    EXPECT_EQ(cal["best_streak"], 2);
    EXPECT_TRUE(cal["shown"]);
    // 2026-03-01 is a Sunday: the seventh cell of the first week.
    EXPECT_EQ(scene_node("calendar_panel/sheet/days/day_6/number").get_component<TextLabel>()->text(), "1");
    // Cells count from 0 and weeks start on Monday, so day n of this month is cell n + 5: the 8th
    // is day_13.
    EXPECT_TRUE(scene_node("calendar_panel/sheet/days/day_13/won").shown_self());  // the 8th
    EXPECT_EQ(scene_node("calendar_panel/sheet/month").get_component<TextLabel>()->text(), "MARCH 2026");
    EXPECT_EQ(scene_node("calendar_panel/sheet/streak").get_component<TextLabel>()->text(),
              "DAILY STREAK 2   BEST 2");
}

TEST_F(CalendarTest, APastDayIsPlayedAsThatDaysChallengeAndADayToComeIsNot) {
    // The daily challenge of 2026-03-04 played on the day. (One game runs at
    // a time: the components are the program's shared instances.)
    std::string on_the_day;
    {
        TableDriver t;
        t.run("clock 2026-03-04T20:00:00");
        t.run("pref int daily_challenge 1");
        t.launch_and_settle();
        on_the_day = t.prefs().get_text("try_again_random_deck", "");
        EXPECT_EQ(t.prefs().get_text("daily_date", ""), "2026-03-04");
    }
    run("clock 2026-03-10T09:00:00");
    launch_on_deal(3);
    open_calendar();
    run("press day 12");  // still to come: nothing happens
    run("settle");
    EXPECT_TRUE(shown("calendar_panel"));
    run("press day 4");
    run("settle");
    EXPECT_EQ(prefs().get_text("daily_date", ""), "2026-03-04");
    // The "?" default tells a missing entry from an empty one: the picked date must be stored as
    // empty once used.
    EXPECT_EQ(prefs().get_text("daily_pick_date", "?"), "");
    EXPECT_EQ(prefs().get_text("try_again_diff", ""), "HARD");
    // The clock says 10 March, yet the deal equals the one of 4 March: it follows the picked date.
    EXPECT_EQ(prefs().get_text("try_again_random_deck", ""), on_the_day);
    EXPECT_FALSE(shown("calendar_panel")) << "a new scene";
}

TEST_F(CalendarTest, AWinOfAPickedDayMarksThatDay) {
    run("clock 2026-03-10T09:00:00");
    launch_on_deal(3);
    open_calendar();
    run("press day 2");
    run("settle");
    arrange(one_king_from_win(1));
    run("tap 113");
    run("settle");
    ASSERT_TRUE(gm().isFinished);
    EXPECT_EQ(prefs().get_text("daily_wins", ""), "2026-03-02");
    const auto cal = session_.dump()["calendar"];
    EXPECT_EQ(cal["days"][1]["won"], true);
    // On the 10th a lone win on the 2nd is neither today's nor yesterday's, so the current streak
    // is 0 while the best is 1.
    EXPECT_EQ(cal["streak"], 0);
    EXPECT_EQ(cal["best_streak"], 1);
}

}  // namespace
}  // namespace tallowby::test
