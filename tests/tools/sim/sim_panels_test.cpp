// The driver and the win and statistics panels: `press stats`,
// `close_stats` and `win_new_game`, the panels under `shown`, the figures
// under `stats` and the daily challenge's date under `labels`.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/script.h"
#include "driver/sim_session.h"

namespace tallowby::sim {
namespace {

using nlohmann::json;

// Outcome of one script run. exit_code stays at -1 until run_script sets it, and dumps holds the
// parsed output lines in script order, so dumps[0] comes from the first `dump`.
struct DriverRun {
    int exit_code = -1;
    std::vector<json> dumps;
    std::string err;
};

// Parses the script, plays it in a session built for this call alone, and turns each printed line
// into a JSON value. The error text is kept so that a failed exit code can be reported with the
// driver's own message.
DriverRun run_script_text(const std::string& script) {
    SimSession session(SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    std::ostringstream out, err;
    DriverRun r;
    r.exit_code = session.run_script(parse_script(script), out, err);
    std::istringstream lines(out.str());
    // json::parse throws on a line that is not one whole JSON value, which fails the test there.
    for (std::string line; std::getline(lines, line);) r.dumps.push_back(json::parse(line));
    r.err = err.str();
    return r;
}

std::string file_text(const char* path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const kFigures[] = {"played",       "won",          "lost",   "win_rate",   "best_score",
                                "fewest_moves", "play_seconds", "streak", "best_streak"};

TEST(SimPanels, AFreshDumpHasEveryFigureInTotalAndPerDrawAndNoPanel) {
    const DriverRun r = run_script_text("launch\nsettle\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    const json& d = r.dumps[0];
    EXPECT_EQ(d["shown"]["win_panel"], false);
    EXPECT_EQ(d["shown"]["stats_panel"], false);
    EXPECT_TRUE(d["labels"]["daily"].is_null());
    // draw1 and draw3 are nested inside stats and repeat the same nine names, so one loop makes
    // all 27 checks.
    for (const json* figures : {&d["stats"], &d["stats"]["draw1"], &d["stats"]["draw3"]})
        for (const char* f : kFigures) {
            // Comes first because indexing a const json object with an absent key is undefined;
            // the ASSERT leaves the test before that can happen.
            ASSERT_TRUE(figures->contains(f)) << f;
            // Zero would read as a game won in no moves, so this figure is null while the others
            // start at 0.
            if (std::string(f) == "fewest_moves")
                EXPECT_TRUE((*figures)[f].is_null()) << "no game won yet";
            else
                EXPECT_EQ((*figures)[f], 0) << f;
        }
}

TEST(SimPanels, StatisticsOpenFromEitherMenuAndShowTheStoredFigures) {
    const DriverRun r = run_script_text(
        "pref int win_number 3\npref int lost_number 1\npref int move 2147483647\npref int score 900\n"
        "pref int stats_won_draw3 3\npref int stats_lost_draw3 1\npref int stats_fewest_moves_draw3 150\n"
        "pref int stats_play_seconds 4000\npref int stats_streak 2\npref int stats_best_streak 3\n"
        "launch\nsettle\n"
        "press settings\nsettle\npress stats\nsettle\ndump\npress close_stats\nsettle\ndump\n"
        "press close_settings\nsettle\npress pause\nsettle\npress stats\nsettle\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["shown"]["stats_panel"], true);
    EXPECT_EQ(r.dumps[0]["shown"]["settings_panel"], true);
    // Closing the statistics leaves the menu they were opened from on screen.
    EXPECT_EQ(r.dumps[1]["shown"]["stats_panel"], false);
    EXPECT_EQ(r.dumps[1]["shown"]["settings_panel"], true);
    EXPECT_EQ(r.dumps[2]["shown"]["stats_panel"], true);
    EXPECT_EQ(r.dumps[2]["shown"]["pause_panel"], true);
    const json& s = r.dumps[0]["stats"];
    // The script sets no count of games played, so it has to follow from the other two: 3 won + 1
    // lost = 4, and 3 of 4 is the rate of 75.
    EXPECT_EQ(s["played"], 4);
    EXPECT_EQ(s["won"], 3);
    EXPECT_EQ(s["lost"], 1);
    EXPECT_EQ(s["win_rate"], 75);
    EXPECT_EQ(s["best_score"], 900);
    EXPECT_TRUE(s["fewest_moves"].is_null()) << "the stored largest int means none";
    EXPECT_EQ(s["play_seconds"], 4000);
    EXPECT_EQ(s["streak"], 2);
    EXPECT_EQ(s["best_streak"], 3);
    EXPECT_EQ(s["draw3"]["played"], 4);
    // draw3 reports its own minimum of 150 while the total above is null, so the total is not
    // worked out from the per-draw figures.
    EXPECT_EQ(s["draw3"]["fewest_moves"], 150);
    EXPECT_EQ(s["draw1"]["played"], 0);
}

// The won table of the screenshots: every card home but the king of clubs.
TEST(SimPanels, AWinShowsTheWinPanelAndItsNewGameStartsTheNext) {
    // The won script has to end with a newline, or the first `dump` would join its last line, and
    // it must not dump by itself, since exactly two dumps are expected.
    const DriverRun r = run_script_text(file_text(TALLOWBY_WON_SCRIPT) + "dump\npress win_new_game\nsettle\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const json& won = r.dumps[0];
    EXPECT_EQ(won["finished"], true);
    EXPECT_EQ(won["shown"]["win_panel"], true);
    EXPECT_EQ(won["shown"]["fireworks"], true);
    EXPECT_EQ(won["shown"]["panel"], false);
    EXPECT_EQ(won["stats"]["won"], 1);
    EXPECT_EQ(won["stats"]["draw3"]["won"], 1);
    EXPECT_EQ(won["stats"]["streak"], 1);
    // Compared with the score and moves of the same dump, which works because this is the first
    // win on record.
    EXPECT_EQ(won["stats"]["best_score"], won["score"]);
    EXPECT_EQ(won["stats"]["fewest_moves"], won["moves"]);
    const json& next = r.dumps[1];
    EXPECT_EQ(next["finished"], false);
    EXPECT_EQ(next["shown"]["win_panel"], false);
    EXPECT_EQ(next["moves"], 0);
    // Leaving a won table must not count as a loss: played stays at 1, the win itself.
    EXPECT_EQ(next["stats"]["lost"], 0);
    EXPECT_EQ(next["stats"]["played"], 1);
}

TEST(SimPanels, TheDailyDateIsInTheLabels) {
    // The fixed clock keeps the label independent of the day the test runs; the day is expected
    // without a leading zero.
    const DriverRun r = run_script_text("clock 2026-07-04T10:00:00\npref int daily_challenge 1\nlaunch\nsettle\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["labels"]["daily"], "DAILY CHALLENGE  4 JULY 2026");
}

TEST(SimPanels, TheNewControlsAreWordsOfTheGrammarAndTakeNoArgument) {
    for (const char* control : {"stats", "close_stats", "win_new_game"}) {
        EXPECT_FALSE(parse_script(std::string("press ") + control + "\n").error) << control;
        EXPECT_TRUE(parse_script(std::string("press ") + control + " 1\n").error) << control;
    }
    // Hidden controls take nothing: the panels are closed on a fresh table.
    const DriverRun r = run_script_text("launch\nsettle\npress close_stats\npress win_new_game\npress stats\nsettle\ndump\n");
    // Pressing a hidden control is not a script failure, so the exit code is still 0.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["shown"]["stats_panel"], false);
    EXPECT_EQ(r.dumps.at(0)["moves"], 0);
}

}  // namespace
}  // namespace tallowby::sim
