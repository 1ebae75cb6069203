// The statistics: what a won and a left game add, split by draw count, the
// streaks, the play time in seconds, counters that hold at the largest int,
// and the statistics panel that shows them over the settings or the pause
// panel.

#include <limits>

#include "persistence/statistics.h"
#include "persistence/stored_values.h"
#include "platform/clock.h"
#include "screens/statistics_panel.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

// Checks the bookkeeping of won, lost and timed games at three levels: the adding function alone,
// the store functions on a bare PreferenceStore, and a launched game with its statistics panel.
// The store tests write through record_win, record_loss and record_play_time, or set keys by hand
// to start from a chosen state, and compare what stats::read returns. The fixture tests seed
// preferences, play by text commands and run "settle" before they look, so that the table is at
// rest. Overall figures and those of each draw count lie under separate keys, so many tests check
// that one moves while the other stays.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// --- the store ------------------------------------------------------------------------------

TEST(SaturatingAdd, HoldsAtTheEndsOfTheRangeInsteadOfWrapping) {
    // The second operand is 64 bits wide, so a step that does not fit an int32, such as 2^40,
    // reaches the function whole and is held there, not cut down on the way in.
    struct Case {
        std::int32_t a;
        std::int64_t b;
        std::int32_t sum;
    };
    // Both limits are tried from just inside, from the limit itself and with a huge step. The last
    // case shows that a held value is not stuck: kMax plus -1 gives kMax - 1.
    for (const Case& c : {Case{2, 3, 5}, Case{kMax - 1, 1, kMax}, Case{kMax, 1, kMax}, Case{kMax, 0, kMax},
                          Case{5, std::int64_t{1} << 40, kMax}, Case{kMax, kMax, kMax}, Case{kMin, -1, kMin},
                          Case{-5, -(std::int64_t{1} << 40), kMin}, Case{kMax, -1, kMax - 1}})
        EXPECT_EQ(saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

// Current and best streaks: total, draw one, draw three.
struct Streaks {
    // The expected rows of the streak test fill these by position, so their order is part of that
    // table: current before best, in total, then draw one, then draw three.
    std::int32_t all, all_best, one, one_best, three, three_best;
    bool operator==(const Streaks&) const = default;
};

// GoogleTest prints a failed comparison through this operator, for example {3/3, 2/2, 1/1};
// without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& o, const Streaks& s) {
    return o << "{" << s.all << "/" << s.all_best << ", " << s.one << "/" << s.one_best << ", " << s.three << "/"
             << s.three_best << "}";
}

// Plays one sequence on a single store and compares all six streak figures after every step, so a
// step that touches a streak it should leave alone fails at once, with its event named.
TEST(StatisticsStore, StreaksCountWinsInARowInTotalAndForEachDrawCount) {
    PreferenceStore prefs;
    struct Step {
        const char* event;  // W won, L lost; then the draw count
        Streaks after;
    };
    // Each row builds on the one before. After "L3" the total run is 0 while draw one still stands
    // at 2, so the next "W1" gives a total of 1 but a draw-one run of 3, which also lifts that
    // best from 2 to 3.
    const Step steps[] = {
        {"W1", {1, 1, 1, 1, 0, 0}},
        {"W1", {2, 2, 2, 2, 0, 0}},
        {"W3", {3, 3, 2, 2, 1, 1}},
        // A draw-three loss ends the total run and the draw-three one only.
        {"L3", {0, 3, 2, 2, 0, 1}},
        {"W1", {1, 3, 3, 3, 0, 1}},
        {"L1", {0, 3, 0, 3, 0, 1}},
        {"W3", {1, 3, 0, 3, 1, 1}},
    };
    for (const Step& s : steps) {
        // The second character is the draw count: '1' gives 1 and any other character gives 3.
        const std::int32_t draws = s.event[1] == '1' ? 1 : 3;
        if (s.event[0] == 'W')
            stats::record_win(prefs, draws, 100, 50);
        else
            stats::record_loss(prefs, draws);
        const stats::Statistics st = stats::read(prefs);
        const Streaks got{st.all.streak,  st.all.best_streak,  st.draw1.streak,
                          st.draw1.best_streak, st.draw3.streak, st.draw3.best_streak};
        EXPECT_EQ(got, s.after) << "after " << s.event;
    }
    const stats::Statistics st = stats::read(prefs);
    // The sequence holds three W1, one L1, two W3 and one L3.
    EXPECT_EQ(st.draw1.won, 3);
    EXPECT_EQ(st.draw1.lost, 1);
    EXPECT_EQ(st.draw3.won, 2);
    EXPECT_EQ(st.draw3.lost, 1);
    // The totals of games are the long-standing counters, which the win check
    // and the menus write; this file leaves them alone.
    EXPECT_EQ(st.all.won, 0);
    EXPECT_EQ(st.all.lost, 0);
}

// The last two arguments of record_win are score and moves. Score betters upwards and moves
// downwards, and each draw count keeps its own pair: the draw-one win with 300 points in 200 moves
// leaves the draw-three record of 900 and 120 as it was.
TEST(StatisticsStore, BestScoreAndFewestMovesPerDrawCountAreWrittenOnlyWhenBettered) {
    PreferenceStore prefs;
    stats::record_win(prefs, 3, 900, 120);
    stats::record_win(prefs, 3, 700, 140);  // neither better
    stats::record_win(prefs, 3, 900, 120);  // equal
    stats::record_win(prefs, 1, 300, 200);
    const stats::Statistics st = stats::read(prefs);
    EXPECT_EQ(st.draw3.best_score, 900);
    EXPECT_EQ(st.draw3.fewest_moves, 120);
    EXPECT_EQ(st.draw1.best_score, 300);
    EXPECT_EQ(st.draw1.fewest_moves, 200);
    // Betters both records in one win: 1000 is above 900 and 90 is below 120.
    stats::record_win(prefs, 3, 1000, 90);
    EXPECT_EQ(stats::read(prefs).draw3.best_score, 1000);
    EXPECT_EQ(stats::read(prefs).draw3.fewest_moves, 90);
}

// Starts the counters at or near the largest int32, then records one more of everything. A plain
// addition would overflow, which is undefined for signed integers and tends to show up as a
// negative figure.
TEST(StatisticsStore, CountersHoldAtTheLargestIntInsteadOfTurningNegative) {
    PreferenceStore prefs;
    for (const char* key : {"stats_won_draw3", "stats_lost_draw1", "stats_streak", "stats_best_streak",
                            "stats_streak_draw3", "stats_best_streak_draw3", "stats_play_seconds_draw3"})
        prefs.set_int(key, kMax);
    // Ten below the limit, so the 100 seconds added later must cross it and be cut to kMax, not
    // merely fail to move.
    prefs.set_int("stats_play_seconds", kMax - 10);
    stats::record_win(prefs, 3, 10, 10);
    // A draw-one loss also ends the total run, yet the best total streak must still read kMax
    // afterwards.
    stats::record_loss(prefs, 1);
    stats::record_play_time(prefs, 3, TimeSpan{100});
    // The span has to be limited before it becomes an integer, because converting a double that
    // does not fit the target type is undefined.
    stats::record_play_time(prefs, 3, TimeSpan{1e12});  // longer than an int32 of seconds
    const stats::Statistics st = stats::read(prefs);
    EXPECT_EQ(st.draw3.won, kMax);
    EXPECT_EQ(st.draw1.lost, kMax);
    EXPECT_EQ(st.draw3.best_streak, kMax);
    EXPECT_EQ(st.all.best_streak, kMax);
    EXPECT_EQ(st.all.play_seconds, kMax);
    EXPECT_EQ(st.draw3.play_seconds, kMax);
    // Played is won + lost, held too.
    prefs.set_int("stats_lost_draw3", 5);
    // The sum is formed at reading from the two stored counters, so kMax wins plus 5 losses must
    // be held there as well; no record call is involved.
    EXPECT_EQ(stats::read(prefs).draw3.played, kMax);
}

// A figure no game can reach (an outside edit, a damaged store) reads as
// its default, as every counter's checked read does; a win or a loss then
// counts on from there.
TEST(StatisticsStore, NegativeStoredFiguresReadAsTheirDefaults) {
    PreferenceStore prefs;
    // Spoils the total and the draw-three keys. "stats_play_seconds" is left unwritten on purpose
    // of the last check: the total time then has to start from the negative "played_sec".
    for (const char* key : {"win_number", "lost_number", "score", "move", "played_sec", "stats_streak",
                            "stats_best_streak", "stats_won_draw3", "stats_lost_draw3", "stats_best_score_draw3",
                            "stats_fewest_moves_draw3", "stats_play_seconds_draw3", "stats_streak_draw3",
                            "stats_best_streak_draw3"})
        prefs.set_int(key, -5);
    // The lowest int32 has no positive counterpart, so a reader that merely flipped the sign would
    // fail here.
    prefs.set_int("stats_lost_draw1", kMin);
    const stats::Statistics st = stats::read(prefs);
    // A default-made Figures stands for "nothing recorded", and comparing whole objects covers the
    // derived figures, such as played and win rate, along with the stored ones.
    EXPECT_EQ(st.all, stats::Figures{});
    EXPECT_EQ(st.draw3, stats::Figures{});
    EXPECT_EQ(st.draw1, stats::Figures{});

    stats::record_win(prefs, 3, 120, 90);
    stats::record_loss(prefs, 1);
    stats::record_play_time(prefs, 3, TimeSpan{30});
    const stats::Statistics after = stats::read(prefs);
    EXPECT_EQ(after.draw3.won, 1);
    EXPECT_EQ(after.draw3.best_score, 120);
    // A raw comparison would keep -5 as the fewest moves, since 90 is not below it. Because the
    // stored value reads as absent, the first win sets the record.
    EXPECT_EQ(after.draw3.fewest_moves, 90);
    EXPECT_EQ(after.draw3.best_streak, 1);
    EXPECT_EQ(after.all.best_streak, 1);
    EXPECT_EQ(after.draw1.lost, 1);
    EXPECT_EQ(after.draw3.play_seconds, 30);
    // Taken as it stands, the old counter would put -5 * 60 = -300 seconds before the new 30.
    EXPECT_EQ(after.all.play_seconds, 30) << "the old minutes counter was negative: nothing before";
}

// The rate is won * 100 / (won + lost) in whole numbers: 2 of 3 is 66.67 and gives 66, 199 of 200
// is 99.5 and gives 99. With no games played it is 0, so the division must be skipped.
TEST(StatisticsStore, WinRateIsTheWholePercentRoundedDown) {
    struct Case {
        std::int32_t won, lost, rate;
    };
    // In the last case the sum of games still fits an int32, but a hundred times the wins does
    // not, so the product needs a wider type.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 4, 0}, Case{1, 0, 100}, Case{2, 1, 66}, Case{1, 2, 33},
                          Case{199, 1, 99}, Case{12, 9, 57}, Case{kMax / 2, kMax / 2, 50}}) {
        PreferenceStore prefs;
        // The same counts go under the total keys and the draw-one keys, so both paths through the
        // reader must round alike.
        prefs.set_int("win_number", c.won);
        prefs.set_int("lost_number", c.lost);
        prefs.set_int("stats_won_draw1", c.won);
        prefs.set_int("stats_lost_draw1", c.lost);
        const stats::Statistics st = stats::read(prefs);
        EXPECT_EQ(st.all.win_rate, c.rate) << c.won << " of " << c.won + c.lost;
        EXPECT_EQ(st.draw1.win_rate, c.rate) << c.won << " of " << c.won + c.lost;
    }
}

TEST(StatisticsStore, TotalsReadTheLongStandingKeys) {
    PreferenceStore prefs;
    EXPECT_EQ(stats::read(prefs).all, stats::Figures{}) << "a fresh install";
    // Fewest moves has an empty state of its own: a stored 0 would otherwise look like an
    // unbeatable record.
    EXPECT_FALSE(stats::read(prefs).all.fewest_moves);
    prefs.set_int("win_number", 7);
    prefs.set_int("lost_number", 3);
    prefs.set_int("score", 4100);
    prefs.set_int("move", 88);
    prefs.set_int("played_sec", 90);  // whole minutes, as the old counter keeps them
    const stats::Figures all = stats::read(prefs).all;
    EXPECT_EQ(all.played, 10);
    EXPECT_EQ(all.won, 7);
    EXPECT_EQ(all.lost, 3);
    EXPECT_EQ(all.win_rate, 70);
    EXPECT_EQ(all.best_score, 4100);
    EXPECT_EQ(all.fewest_moves, 88);
    // With no "stats_play_seconds" in the store the reader falls back to the old minutes: 90 * 60
    // = 5400.
    EXPECT_EQ(all.play_seconds, 5400);
}

// The first booking carries the old minutes over into the new total; later bookings add to that
// total. The figure of a draw count has no older counter and starts from 0.
TEST(StatisticsStore, PlayTimeInSecondsStartsFromTheOldMinutesCounterOnce) {
    PreferenceStore prefs;
    prefs.set_int("played_sec", 10);
    stats::record_play_time(prefs, 1, TimeSpan{75.9});
    // 10 * 60 = 600 old seconds plus 75.9 cut to 75 gives 675. The default of -1 tells a key that
    // was never written from one that holds 0.
    EXPECT_EQ(prefs.get_int("stats_play_seconds", -1), 675);
    EXPECT_EQ(prefs.get_int("stats_play_seconds_draw1", -1), 75);
    // From then on the old counter no longer matters.
    prefs.set_int("played_sec", 500);
    stats::record_play_time(prefs, 3, TimeSpan{30});
    stats::record_play_time(prefs, 3, TimeSpan{-40});  // a clock set back adds nothing
    const stats::Statistics st = stats::read(prefs);
    // 675 + 30 = 705. Had the old counter been read again, its 500 minutes would have brought in
    // 30000 seconds.
    EXPECT_EQ(st.all.play_seconds, 705);
    EXPECT_EQ(st.draw1.play_seconds, 75);
    EXPECT_EQ(st.draw3.play_seconds, 30);
}

// --- through the game ---------------------------------------------------------------------

class StatisticsTest : public ScreensTest {
protected:
    stats::Statistics figures() { return stats::read(prefs()); }
    // Starts the clock with a drag dropped nowhere, then lands the last king
    // `seconds` later.
    void win_after(double seconds) {
        arrange(one_king_from_win(4));
        run("drag 413 60 2300");
        run("settle");
        // The time is set relative to the recorded start, so the game lasts exactly `seconds`
        // however long the drag and its settling took. It must come after the first drag, which
        // sets start_date, and before the winning one.
        session_.clock().set_now(gm().start_date + TimeSpan{seconds});
        run("drag 413 c3");
        run("settle");
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's own
        // checks still run.
        ASSERT_TRUE(gm().isFinished);
    }
    // Takes the button's name. Any name but "settings" is checked against the pause panel.
    void open(const std::string& menu) {
        run("press " + menu);
        run("settle");
        ASSERT_TRUE(shown(menu == "settings" ? "settings_panel" : "pause_panel"));
    }
    // Row and column are node names under the sheet, so the text read is the one on the screen,
    // not the stored number.
    std::string figure(const std::string& row, const std::string& column) {
        return scene_node("stats_panel/sheet/" + row + "/" + column).get_component<TextLabel>()->text();
    }
};

TEST_F(StatisticsTest, AWonGameCountsForItsDrawCountAndTheTotals) {
    launch_on_deal(1);
    // Only the total run is given a start, which separates the two counts: the win makes the total
    // 3 and draw one 1.
    prefs().set_int("stats_streak", 2);
    win_after(600);
    const stats::Statistics st = figures();
    EXPECT_EQ(st.all.won, 1);
    EXPECT_EQ(st.all.played, 1);
    EXPECT_EQ(st.all.streak, 3);
    EXPECT_EQ(st.all.best_streak, 3);
    EXPECT_EQ(st.all.play_seconds, 600);
    EXPECT_EQ(st.draw1.won, 1);
    EXPECT_EQ(st.draw1.best_score, gm().score);
    EXPECT_EQ(st.draw1.fewest_moves, GameManager::move_number);
    EXPECT_EQ(st.draw1.streak, 1);
    EXPECT_EQ(st.draw1.play_seconds, 600);
    EXPECT_EQ(st.draw3, stats::Figures{});
    // The old counters go on as before: whole hours, hours, minutes.
    EXPECT_EQ(pref_int("played_sec"), 10);
    EXPECT_EQ(pref_int("win_number"), 1);
}

class LeavingTest : public StatisticsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingTest, LeavingAGameCountsALossForItsDrawCountAndEndsItsStreaks) {
    launch_on_deal(3);
    // The three runs differ, so a mix-up of keys would show, and the best of 6 lies above the
    // current 4, so it must survive the loss unchanged.
    prefs().set_int("stats_streak", 4);
    prefs().set_int("stats_streak_draw3", 3);
    prefs().set_int("stats_streak_draw1", 2);
    prefs().set_int("stats_best_streak", 6);
    run("tap stock");  // starts the clock
    run("settle");
    run("wait 75");
    open("pause");
    run(std::string("press ") + GetParam());
    run("settle");
    const stats::Statistics st = figures();
    EXPECT_EQ(st.all.lost, 1);
    EXPECT_EQ(st.draw3.lost, 1);
    EXPECT_EQ(st.draw1.lost, 0);
    EXPECT_EQ(st.all.streak, 0);
    EXPECT_EQ(st.draw3.streak, 0);
    EXPECT_EQ(st.draw1.streak, 2) << "a draw-three game does not end the draw-one run";
    EXPECT_EQ(st.all.best_streak, 6);
    // The wait and the pause panel's rise (wall-clock time, frame by frame).
    EXPECT_GE(st.all.play_seconds, 75);
    EXPECT_LE(st.all.play_seconds, 77);
    // One span is booked to both figures, so they must agree to the second even though its exact
    // length varies a little.
    EXPECT_EQ(st.draw3.play_seconds, st.all.play_seconds);
}

INSTANTIATE_TEST_SUITE_P(Endings, LeavingTest, ::testing::Values("new_game", "try_again"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST_F(StatisticsTest, ANewGameAfterAWinIsNoLossAndKeepsTheStreak) {
    launch_on_deal(3);
    win_after(100);
    // This second passes after the win and must stay out of the play time, which is still 100 at
    // the end.
    run("wait 1");
    run("press win_new_game");
    run("settle");
    ASSERT_FALSE(gm().isFinished);
    const stats::Statistics st = figures();
    EXPECT_EQ(st.all.lost, 0);
    EXPECT_EQ(st.draw3.lost, 0);
    EXPECT_EQ(st.all.streak, 1);
    EXPECT_EQ(st.draw3.streak, 1);
    EXPECT_EQ(st.all.play_seconds, 100) << "the won game's time is booked once";
}

// --- the panel --------------------------------------------------------------------------------

class PanelFromMenuTest : public StatisticsTest, public ::testing::WithParamInterface<const char*> {};

// Runs once from each menu, because the panel has to lie above whichever one is open and give
// control back to that same one.
TEST_P(PanelFromMenuTest, OpensOverTheMenuAndClosesBackToIt) {
    launch_on_deal(3);
    const std::string menu = GetParam();
    const std::string menu_panel = menu == "settings" ? "settings_panel" : "pause_panel";
    open(menu);
    run("press stats");
    run("settle");
    ASSERT_TRUE(shown("stats_panel"));
    // Later siblings are drawn over earlier ones, so the panel needs a higher index than both the
    // menu and the shared darkening.
    EXPECT_GT(scene_node("stats_panel").sibling_index(), scene_node(menu_panel).sibling_index());
    EXPECT_GT(scene_node("stats_panel").sibling_index(), scene_node("panel").sibling_index());
    // The menu's controls lie under its backdrop: a tap on one reaches the backdrop.
    const int sound = pref_int("sound", 1);
    // Each menu gets a control whose effect would be seen: the sound switch would change its
    // preference, and a new game would add a loss.
    run(menu == "settings" ? "press sound" : "press new_game");
    run("settle");
    EXPECT_EQ(pref_int("sound", 1), sound);
    EXPECT_TRUE(shown("stats_panel"));
    EXPECT_EQ(pref_int("lost_number", 0), 0) << "no game was ended under the panel";

    run("press close_stats");
    run("settle");
    EXPECT_FALSE(shown("stats_panel"));
    EXPECT_TRUE(shown(menu_panel));
    // The menu's darkening is the menu's: still on and catching touches.
    EXPECT_TRUE(shown("panel"));
    EXPECT_TRUE(refused("tap stock"));
}

INSTANTIATE_TEST_SUITE_P(Menus, PanelFromMenuTest, ::testing::Values("settings", "pause"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST_F(StatisticsTest, ThePanelShowsTheStoredFiguresAsTheyAreAtEachOpening) {
    // No draw-one key is written, so that column shows what the panel does without games: zeros
    // for counters, a dash for rate, best score and fewest moves.
    for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
             {"win_number", 12}, {"lost_number", 9}, {"score", 4120}, {"move", 96}, {"stats_play_seconds", 23710},
             {"stats_streak", 3}, {"stats_best_streak", 5}, {"stats_won_draw3", 8}, {"stats_lost_draw3", 8},
             {"stats_best_score_draw3", 3315}, {"stats_fewest_moves_draw3", 131}, {"stats_play_seconds_draw3", 90061}})
        run("pref int " + key + " " + std::to_string(value));
    launch_on_deal(3);
    open("settings");
    run("press stats");
    run("settle");
    struct Shown {
        const char* row;
        const char* all;
        const char* draw1;
        const char* draw3;
    };
    // Played is summed from the stored counts, 12 + 9 = 21, and the rate is 1200 / 21 = 57 rounded
    // down. 23710 seconds are 6 h 35 min 10 s; 90061 are 25 h 1 min 1 s. The draw-three streaks
    // show 0 beside eight wins because they come from their own keys.
    for (const Shown& s : {Shown{"played", "21", "0", "16"}, Shown{"won", "12", "0", "8"}, Shown{"lost", "9", "0", "8"},
                           Shown{"win_rate", "57 %", "-", "50 %"}, Shown{"best_score", "4120", "-", "3315"},
                           Shown{"fewest_moves", "96", "-", "131"},
                           // Hours go past a day.
                           Shown{"play_seconds", "06:35:10", "00:00:00", "25:01:01"},
                           Shown{"streak", "3", "0", "0"}, Shown{"best_streak", "5", "0", "0"}}) {
        EXPECT_EQ(figure(s.row, "all"), s.all) << s.row;
        EXPECT_EQ(figure(s.row, "draw1"), s.draw1) << s.row;
        EXPECT_EQ(figure(s.row, "draw3"), s.draw3) << s.row;
    }
    run("press close_stats");
    run("settle");
    // Changes the store while the panel is closed. The next opening must fill the labels again: 13
    // won and 13 + 9 = 22 played.
    run("pref int win_number 13");
    run("press stats");
    run("settle");
    EXPECT_EQ(figure("won", "all"), "13");
    EXPECT_EQ(figure("played", "all"), "22");
}

TEST_F(StatisticsTest, OpeningTwiceQuicklyOpensOnceAndClosingDuringTheOpeningIsIgnored) {
    launch_on_deal(3);
    open("settings");
    run("press stats");
    // Three frames leave the opening under way, so the direct call to close_stats arrives in the
    // middle of it.
    run("frames 3");
    StatisticsPanel::instance->close_stats();
    run("settle");
    EXPECT_TRUE(shown("stats_panel"));
    // Full scale shows that the opening ran to its end and was not left half grown by the ignored
    // close.
    EXPECT_FLOAT_EQ(scene_node("stats_panel/sheet").scale().x, 1.0f);
    // Opening a panel that is already open must add nothing: the single press that follows has to
    // close it.
    StatisticsPanel::instance->open_stats();
    run("press close_stats");
    run("settle");
    EXPECT_FALSE(shown("stats_panel"));
}

}  // namespace
}  // namespace tallowby::test
