// The daily challenge's date on the table: shown for the daily deal, kept
// through a replay and a resume of it, gone with the next ordinary game.

#include "screens/daily_date_label.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class DailyDateTest : public ScreensTest {
protected:
    // A hidden label reads as an empty string whatever text it still holds, so an empty result
    // alone does not tell hidden from blank.
    std::string date_shown() {
        const Node& n = scene_node("daily_date");
        return n.shown() ? n.get_component<TextLabel>()->text() : "";
    }
    // The control is pressed from the pause menu, so the pause has to settle first.
    void end_with(const std::string& control) {
        run("press pause");
        run("settle");
        run("press " + control);
        run("settle");
    }
};

TEST_F(DailyDateTest, TheDailyGameShowsItsDayThroughReplayAndResumeUntilAnOrdinaryGame) {
    run("clock 2026-03-15T09:00:00");
    run("pref int daily_challenge 1");
    launch_and_settle();
    EXPECT_EQ(date_shown(), "DAILY CHALLENGE  15 MARCH 2026");
    EXPECT_EQ(prefs().get_text("daily_date", ""), "2026-03-15");

    // A card lifted and put back: the game is saved.
    run("drag " + std::to_string(pile(play(0)).back()) + " 60 2300");
    run("settle");
    run("quit");
    // The clock passes midnight between the runs: a label built from today's date would read 16
    // March after the resume.
    run("clock 2026-03-16T08:00:00");
    run("launch");
    run("settle");
    // Guards the next check: without a saved game, the launch would not test a resume.
    ASSERT_EQ(pref_int("isSaved"), 1);
    EXPECT_EQ(date_shown(), "DAILY CHALLENGE  15 MARCH 2026") << "the resumed game is the day's deal";

    end_with("try_again");
    EXPECT_EQ(date_shown(), "DAILY CHALLENGE  15 MARCH 2026") << "a replay of it too";

    end_with("new_game");
    EXPECT_EQ(date_shown(), "");
    // The "?" default tells a key stored empty from one that is absent.
    EXPECT_EQ(prefs().get_text("daily_date", "?"), "");

    // The clock still stands at 16 March, so a new daily deal must replace the 15th.
    end_with("new_daily_game");
    EXPECT_EQ(date_shown(), "DAILY CHALLENGE  16 MARCH 2026");
}

TEST_F(DailyDateTest, AnOrdinaryGameShowsNoDate) {
    launch_and_settle();
    EXPECT_EQ(date_shown(), "");
    EXPECT_FALSE(shown("daily_date"));
}

TEST(DailyDateText, OnlyAStoredDateGivesAText) {
    EXPECT_EQ(DailyDateLabel::text_for("2026-12-24"), "DAILY CHALLENGE  24 DECEMBER 2026");
    EXPECT_EQ(DailyDateLabel::text_for("2027-01-01"), "DAILY CHALLENGE  1 JANUARY 2027");
    // Covers empty text, a one-digit month, months 13 and 0, day 0, a trailing character, another
    // field order and letters.
    for (const char* bad : {"", "2026-3-15", "2026-13-01", "2026-00-10", "2026-03-00", "2026-03-15x", "15.03.2026",
                            "yyyy-mm-dd"})
        EXPECT_EQ(DailyDateLabel::text_for(bad), "") << bad;
}

}  // namespace
}  // namespace tallowby::test
