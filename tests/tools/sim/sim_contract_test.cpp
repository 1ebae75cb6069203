// The driver's contract: the grammar's words and line numbers, how a run
// ends on a bad or impossible line, and what the built binary's dump holds,
// with the store kept in a file across launches and runs.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/script.h"
#include "driver/sim_session.h"
#include "platform/engine.h"
#include "platform/store_lock.h"
#include "scene/table_arranger.h"
#include "scene/table_layout.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tallowby::sim {
namespace {

using nlohmann::json;

using test::TempDir;

struct BinaryRun {
    int exit_code = -1;
    std::vector<json> dumps;
    std::string err;
};

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built tallowby-sim on `script`, with `options` before --script.
BinaryRun run_binary(const TempDir& dir, const std::string& script, const std::string& options = "") {
    const auto script_file = dir.path() / "script.txt";
    const auto out_file = dir.path() / "out.txt";
    const auto err_file = dir.path() / "err.txt";
    std::ofstream(script_file, std::ios::binary) << script;
    const std::string command = std::string("'") + TALLOWBY_SIM_BIN + "' " + options + " --script '" +
                                script_file.string() + "' >'" + out_file.string() + "' 2>'" + err_file.string() + "'";
    const int status = std::system(command.c_str());
    BinaryRun r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(slurp(out_file));
    for (std::string line; std::getline(lines, line);) r.dumps.push_back(json::parse(line));
    r.err = slurp(err_file);
    return r;
}

TEST(SimBinary, DemoDumpShowsAFreshDeal) {
    TempDir dir;
    const BinaryRun r = run_binary(dir, "launch\nsettle\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    const json& d = r.dumps[0];
    ASSERT_EQ(d["cards"].size(), 52u);
    std::set<std::string> names;
    for (const json& c : d["cards"]) names.insert(c["name"].get<std::string>());
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(d["score"], 0);
    EXPECT_EQ(d["moves"], 0);
    EXPECT_EQ(d["labels"]["score"], "0");
    EXPECT_EQ(d["labels"]["moves"], "0");
    EXPECT_EQ(d["draw_count"], 3);
    EXPECT_EQ(d["prefs"]["number_of_play"], 1);
    EXPECT_EQ(d["stock"].size(), 24u);
    for (std::size_t c = 0; c < 7; ++c) EXPECT_EQ(d["plays"][c].size(), c + 1) << "column " << c;
    EXPECT_FALSE(d["locked"].get<bool>());
}

TEST(SimBinary, StoreFileKeepsCountingPlaysAcrossLaunchesAndRuns) {
    TempDir dir;
    const std::string store = "--store '" + (dir.path() / "prefs.db").string() + "'";
    const BinaryRun first = run_binary(dir, "launch\nsettle\ndump\nquit\nlaunch\nsettle\ndump\n", store);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 2u);
    EXPECT_EQ(first.dumps[0]["prefs"]["number_of_play"], 1);
    EXPECT_EQ(first.dumps[1]["prefs"]["number_of_play"], 2);

    const BinaryRun second = run_binary(dir, "launch\nsettle\ndump\n", store);
    ASSERT_EQ(second.exit_code, 0) << second.err;
    ASSERT_EQ(second.dumps.size(), 1u);
    EXPECT_EQ(second.dumps[0]["prefs"]["number_of_play"], 3);

    // Without a store file every run starts afresh.
    const BinaryRun fresh = run_binary(dir, "launch\nsettle\ndump\n");
    ASSERT_EQ(fresh.dumps.size(), 1u);
    EXPECT_EQ(fresh.dumps[0]["prefs"]["number_of_play"], 1);
}

// One copy of the game per store: a second driver on a store that another
// holds says so in one line and exits 2 without touching the store.
TEST(SimBinary, ASecondCopyOnOneStoreIsRefused) {
    TempDir dir;
    const auto store_file = dir.path() / "prefs.db";
    const std::string store = "--store '" + store_file.string() + "'";
    {
        const StoreLock other = StoreLock::take(store_file);
        ASSERT_EQ(other.state(), StoreLock::State::held);
        const BinaryRun refused = run_binary(dir, "launch\nsettle\ndump\n", store);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_TRUE(refused.dumps.empty());
        EXPECT_EQ(refused.err, "error: " + StoreLock::in_use_message(store_file) + "\n");
        EXPECT_FALSE(std::filesystem::exists(store_file)) << "the refused copy opened the store";
    }
    const BinaryRun after = run_binary(dir, "launch\nsettle\ndump\n", store);
    EXPECT_EQ(after.exit_code, 0) << after.err;
    EXPECT_EQ(after.dumps.size(), 1u);
}

// The lock lives as long as the process that holds it, however that ends.
TEST(SimBinary, AKilledCopyLeavesNoLockBehind) {
    TempDir dir;
    const auto store_file = dir.path() / "prefs.db";
    const auto script = dir.path() / "long.txt";
    std::ofstream(script) << "launch\nwait 86400\n";
    std::string program = TALLOWBY_SIM_BIN, store_arg = "--store", store_path = store_file.string(),
                script_arg = "--script", script_path = script.string();
    char* argv[] = {program.data(), store_arg.data(), store_path.data(), script_arg.data(), script_path.data(),
                    nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // Wait until the driver holds the store (it reads its script first).
    bool held_by_child = false;
    for (int i = 0; i < 1000 && !held_by_child; ++i) {
        held_by_child = StoreLock::take(store_file).state() == StoreLock::State::in_use;
        if (!held_by_child) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(held_by_child) << "the driver never took the store's lock";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended before it was killed";
    EXPECT_EQ(StoreLock::take(store_file).state(), StoreLock::State::held);
}

// --- in process -----------------------------------------------------------------------

struct ScriptRun {
    int exit_code;
    std::string out, err;
};

ScriptRun run_in_process(const std::string& script) {
    SimSession session(SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    std::ostringstream out, err;
    const int code = session.run_script(parse_script(script), out, err);
    return {code, out.str(), err.str()};
}

std::size_t line_count(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(SimScript, LinesAreNumberedFromOneCountingCommentsAndBlanks) {
    const Script s = parse_script("# the deal\r\nlaunch\r\n\n   \nframes 2\n  tap   101  \n");
    ASSERT_FALSE(s.error);
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[0].verb, "launch");
    EXPECT_EQ(s.commands[1].line, 5);
    EXPECT_EQ(s.commands[1].args, std::vector<std::string>{"2"});
    EXPECT_EQ(s.commands[2].line, 6);
    EXPECT_EQ(s.commands[2].args, std::vector<std::string>{"101"});
}

TEST(SimScript, CardCodesAndZoneNames) {
    for (const char* w : {"101", "113", "201", "313", "413"}) EXPECT_TRUE(is_card_code(w)) << w;
    for (const char* w : {"100", "114", "001", "501", "0101", "-101", "10", "1o1", ""})
        EXPECT_FALSE(is_card_code(w)) << w;
    for (const char* w : {"c0", "c3", "p0", "p6"}) EXPECT_TRUE(is_zone_name(w)) << w;
    for (const char* w : {"c4", "p7", "c", "p00", "x1", "C0", ""}) EXPECT_FALSE(is_zone_name(w)) << w;
}

struct BadScript {
    const char* name;
    const char* script;
    int line;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

// Nothing runs, not even the lines above the bad one.
TEST_P(BadScriptTest, StopsBeforeAnythingRunsWithExitTwo) {
    const ScriptRun r = run_in_process(GetParam().script);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
    EXPECT_EQ(r.err.rfind("error: line " + std::to_string(GetParam().line) + ": ", 0), 0u) << r.err;
    EXPECT_EQ(line_count(r.err), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScriptTest,
    ::testing::Values(BadScript{"UnknownVerb", "launch\ndump\njump 3\n", 3},
                      BadScript{"TooManyArguments", "launch settle\n", 1},
                      BadScript{"FramesNotANumber", "launch\nframes many\n", 2},
                      BadScript{"WaitNegative", "wait -1\n", 1},
                      BadScript{"ClockNotADate", "clock 2026-13-45\n", 1},
                      BadScript{"PrefIntNotWhole", "pref int draw_count 1.5\n", 1},
                      BadScript{"PrefUnknownType", "pref bool sound 1\n", 1},
                      BadScript{"PressIndexMissing", "press back\n", 1},
                      BadScript{"BadMoveToken", "launch\nmoves 101>c0 101c1\n", 2},
                      BadScript{"TapBadCode", "tap 999\n", 1},
                      // Numbers out of their range are refused as the script is read.
                      BadScript{"WaitNan", "launch\nwait nan\n", 2},
                      BadScript{"WaitInfinite", "wait inf\n", 1},
                      BadScript{"WaitHuge", "wait 1e300\n", 1},
                      BadScript{"WaitPastADay", "wait 86400.5\n", 1},
                      BadScript{"FramesPastInt32", "launch\nframes 2147483648\n", 2},
                      BadScript{"FramesPastInt64", "frames 99999999999999999999\n", 1},
                      BadScript{"FramesPastADay", "frames 5184001\n", 1},
                      BadScript{"TickNearInt64Limit", "tick 9223372036854775807\nframes 1\n", 1},
                      BadScript{"TickPastItsBound", "tick 9007199254740993\n", 1},
                      BadScript{"TickNegative", "tick -1\n", 1},
                      BadScript{"PrefIntPastInt32", "pref int number_of_play 2147483648\n", 1},
                      BadScript{"PrefIntBelowInt32", "pref int number_of_play -2147483649\n", 1},
                      BadScript{"PrefFloatOverflows", "pref float time_sec 1e300\n", 1},
                      BadScript{"PrefFloatUnderflows", "pref float time_sec 1e-50\n", 1},
                      BadScript{"PrefFloatNotANumber", "pref float time_sec 1,5\n", 1},
                      BadScript{"DragHugeX", "launch\ndrag 101 1e300 0\n", 2},
                      BadScript{"DragFarY", "drag 101 0 3e38\n", 1},
                      BadScript{"DragNanY", "drag 101 0 nan\n", 1},
                      BadScript{"PressBackPastTheLast", "press back 6\n", 1},
                      BadScript{"PressBackHuge", "press back 99999999999999999999\n", 1},
                      BadScript{"PressDrawTwo", "press draw 2\n", 1},
                      BadScript{"SizeDensityZero", "size 390 844 0\n", 1},
                      BadScript{"SizeDensityPastEight", "launch\nsize 390 844 8.5\n", 2},
                      BadScript{"SizeDensityNan", "size 390 844 nan\n", 1},
                      BadScript{"SizeDensityNotANumber", "size 390 844 3x\n", 1},
                      BadScript{"SizeFourNumbers", "size 390 844 3 1\n", 1}),
    [](const ::testing::TestParamInfo<BadScript>& p) { return std::string(p.param.name); });

// The bounds themselves are numbers the script may use, and each reaches the
// game as written.
TEST(SimScript, NumbersAtTheirBoundsAreCarriedOut) {
    const ScriptRun r = run_in_process(
        "pref int lowest -2147483648\npref int highest 2147483647\npref float largest 3.4e38\n"
        "pref float denormal 1e-40\npref float minus_inf -inf\npref float nan nan\n"
        "tick 9007199254740992\nlaunch\nwait 0.05\nframes 0\nsettle\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const json d = json::parse(r.out);
    EXPECT_EQ(d["prefs"]["lowest"], std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(d["prefs"]["highest"], std::numeric_limits<std::int32_t>::max());
    EXPECT_FLOAT_EQ(d["prefs"]["largest"].get<float>(), 3.4e38f);
    EXPECT_GT(d["prefs"]["denormal"].get<double>(), 0.0);
    EXPECT_EQ(d["prefs"]["minus_inf"], nullptr) << "JSON has no infinity; the value is written as null";
}

// `size W H D` lays the table out for a surface of D pixels per CSS pixel
// (a phone's), before a launch or during a game; without D, one.
TEST(SimScript, SizeTakesAnOptionalDensity) {
    struct Case {
        const char* script;
        Surface surface;
        layout::Arrangement arrangement;
    };
    const Case cases[] = {
        {"size 1170 2532 3\nlaunch\nsettle\ntap stock\nsettle\ndump\n", {1170, 2532, 3}, layout::Arrangement::portrait},
        {"launch\nsettle\nsize 2532 1170 2.625\ntap stock\nsettle\ndump\n", {2532, 1170, 2.625f},
         layout::Arrangement::landscape},
        {"size 1170 2532\nlaunch\nsettle\ntap stock\nsettle\ndump\n", {1170, 2532, 1}, layout::Arrangement::portrait},
        {"size 1 1 8\nlaunch\nsettle\ntap stock\nsettle\ndump\n", {1, 1, 8}, layout::Arrangement::portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SimSession session(SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
        std::ostringstream out, err;
        ASSERT_EQ(session.run_script(parse_script(c.script), out, err), 0) << err.str();
        ASSERT_NE(session.engine(), nullptr);
        EXPECT_EQ(session.engine()->surface(), c.surface);
        const layout::TableLayout& L = TableArranger::of(*session.engine()->scene_root())->current();
        EXPECT_EQ(L.surface, c.surface);
        EXPECT_EQ(L.arrangement, c.arrangement);
        // The touch target is 44 CSS pixels at that density.
        EXPECT_NEAR(L.touch * L.scale / c.surface.pixels_per_css, layout::touch_css, 0.01f);
        // The stock was found and tapped on the table as laid out.
        EXPECT_FALSE(json::parse(out.str())["waste"].empty());
    }
}

// A text that is not UTF-8, as a key or a value: the dump says which bytes
// were there instead of aborting the run.
TEST(SimScript, DumpWritesInvalidUtf8Escaped) {
    const ScriptRun r = run_in_process(
        "pref text name A\xff\xc3\x28\xe2\x82\n"
        "pref text good \xc3\xa9t\xc3\xa9\n"
        "pref int k\xf5" "ey 1\n"
        "pref text overlong \xc0\xaf\xed\xa0\x80\n"
        "dump\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::istringstream lines(r.out);
    int dumps = 0;
    for (std::string line; std::getline(lines, line); ++dumps) {
        const json d = json::parse(line);
        EXPECT_EQ(d["prefs"]["name"], "A\\xff\\xc3(\\xe2\\x82");
        EXPECT_EQ(d["prefs"]["good"], "\xc3\xa9t\xc3\xa9") << "valid UTF-8 stays as it is";
        EXPECT_EQ(d["prefs"]["k\\xf5ey"], 1);
        EXPECT_EQ(d["prefs"]["overlong"], "\\xc0\\xaf\\xed\\xa0\\x80");
    }
    EXPECT_EQ(dumps, 2);
}

TEST(SimScript, ImpossibleCommandStopsTheRunThere) {
    const ScriptRun r = run_in_process("launch\nsettle\ndump\ntap 413\ndump\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(line_count(r.out), 1u);
    EXPECT_EQ(r.err.rfind("error: line 4: ", 0), 0u) << r.err;
}

TEST(SimScript, MoveThatDoesNotLandEndsWithExitThree) {
    const ScriptRun r = run_in_process(
        "pref int try_again 1\npref text try_again_draw_count 3\npref text try_again_diff EASY\n"
        "pref text try_again_random_deck 0\npref text try_again_deal_set 2\nlaunch\nsettle\nmoves 101>c0 108>c0\ndump\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err.rfind("error: line 8: move 108>c0", 0), 0u) << r.err;
}

}  // namespace
}  // namespace tallowby::sim
