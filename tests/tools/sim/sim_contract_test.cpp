// The driver's contract: the grammar's words and line numbers, how a run
// ends on a bad or impossible line, and what the built binary's dump holds,
// with the store kept in a file across launches and runs.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "platform/store_lock.h"
#include "support/temp_dir.h"

// POSIX leaves it to the program to declare this variable. The kill test passes it to posix_spawn,
// so the driver it starts gets this process's environment.
extern char** environ;

namespace tallowby::sim {
namespace {

using nlohmann::json;

using test::TempDir;

// What one process run left behind: each line of standard output parsed as its own JSON document,
// and standard error as plain text. The -1 stands for an end that was not a normal exit, so it
// matches none of the codes the tests expect.
struct BinaryRun {
    int exit_code = -1;
    std::vector<json> dumps;
    std::string err;
};

// Binary mode keeps each byte, so two reads can be compared to show that a file was not written. A
// file that cannot be opened reads as an empty string, not as an error.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built tallowby-sim on `script`, with `options` before --script.
BinaryRun run_binary(const TempDir& dir, const std::string& script, const std::string& options = "") {
    // The three names are the same for every call, so a later run in the same folder overwrites
    // them. Runs may follow one another in one TempDir but must not overlap.
    const auto script_file = dir.path() / "script.txt";
    const auto out_file = dir.path() / "out.txt";
    const auto err_file = dir.path() / "err.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the driver is started on it.
    std::ofstream(script_file, std::ios::binary) << script;
    // Paths are put in single quotes so that a space does not split them. The options go in
    // unquoted because they may be several words, so a caller quotes any path inside them itself,
    // as the store tests do.
    const std::string command = std::string("'") + TALLOWBY_SIM_BIN + "' " + options + " --script '" +
                                script_file.string() + "' >'" + out_file.string() + "' 2>'" + err_file.string() + "'";
    const int status = std::system(command.c_str());
    BinaryRun r;
    // The exit status has a meaning only after a normal exit, hence the check before it is read.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(slurp(out_file));
    // Standard output must hold nothing but dumps, one to a line: any other text makes the parse
    // throw, which fails the calling test. A run that prints nothing gives an empty list.
    for (std::string line; std::getline(lines, line);) r.dumps.push_back(json::parse(line));
    r.err = slurp(err_file);
    return r;
}

TEST(SimBinary, DemoDumpShowsAFreshDeal) {
    TempDir dir;
    const BinaryRun r = run_binary(dir, "launch\nsettle\ndump\n");
    // These two checks are ASSERTs because the code below indexes the first dump. The driver's own
    // error text is attached, since the exit code alone says little.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    const json& d = r.dumps[0];
    ASSERT_EQ(d["cards"].size(), 52u);
    std::set<std::string> names;
    // The set drops repeats, so 52 entries from 52 cards means that no two cards share a name.
    for (const json& c : d["cards"]) names.insert(c["name"].get<std::string>());
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(d["score"], 0);
    EXPECT_EQ(d["moves"], 0);
    EXPECT_EQ(d["labels"]["score"], "0");
    EXPECT_EQ(d["labels"]["moves"], "0");
    EXPECT_EQ(d["draw_count"], 3);
    EXPECT_EQ(d["prefs"]["number_of_play"], 1);
    // The seven columns checked below hold 1 + 2 + ... + 7 = 28 cards, which with these 24 makes
    // the full 52.
    EXPECT_EQ(d["stock"].size(), 24u);
    for (std::size_t c = 0; c < 7; ++c) EXPECT_EQ(d["plays"][c].size(), c + 1) << "column " << c;
    EXPECT_FALSE(d["locked"].get<bool>());
}

TEST(SimBinary, StoreFileKeepsCountingPlaysAcrossLaunchesAndRuns) {
    TempDir dir;
    const std::string store = "--store '" + (dir.path() / "prefs.db").string() + "'";
    // Two launches in one process, with a quit between them, must count 1 and then 2. The next run
    // is a new process on the same file and must go on to 3, which it can know only from the file.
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
        // The test process plays the first copy by holding the lock itself. The inner block sets
        // how long: the lock goes with the object at its end, and the run after it must then
        // succeed on the same store.
        const StoreLock other = StoreLock::take(store_file);
        ASSERT_EQ(other.state(), StoreLock::State::held);
        const BinaryRun refused = run_binary(dir, "launch\nsettle\ndump\n", store);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_TRUE(refused.dumps.empty());
        // The whole of standard error is compared, so a second line or an extra word fails as well
        // as a wrong message.
        EXPECT_EQ(refused.err, "error: " + StoreLock::in_use_message(store_file) + "\n");
        EXPECT_FALSE(std::filesystem::exists(store_file)) << "the refused copy opened the store";
    }
    const BinaryRun after = run_binary(dir, "launch\nsettle\ndump\n", store);
    EXPECT_EQ(after.exit_code, 0) << after.err;
    EXPECT_EQ(after.dumps.size(), 1u);
}

// Another name of the same store file is the same store: a second copy
// reaching it through a symbolic link, a hard link, or after the lock file
// beside it was deleted is refused as the first was.
TEST(SimBinary, EveryNameOfAHeldStoreIsRefused) {
    TempDir dir;
    const auto store_file = dir.path() / "prefs.db";
    // This run creates the store and ends, letting go of its lock before the test takes it. The
    // file has to exist by then, because a hard link can only be made to an existing file.
    ASSERT_EQ(run_binary(dir, "launch\nsettle\nquit\n", "--store '" + store_file.string() + "'").exit_code, 0);
    const StoreLock first = StoreLock::take(store_file);
    ASSERT_EQ(first.state(), StoreLock::State::held);
    std::filesystem::create_directory(dir.path() / "elsewhere");
    std::filesystem::create_symlink(store_file, dir.path() / "elsewhere" / "link.db");
    std::filesystem::create_hard_link(store_file, dir.path() / "elsewhere" / "hard.db");
    const auto before = slurp(store_file);
    for (const char* name : {"elsewhere/link.db", "elsewhere/hard.db", "prefs.db"}) {
        SCOPED_TRACE(name);
        // The plain name comes last in the list, so both links are tried while the lock file is
        // still there. With it deleted, the last refusal cannot depend on finding that file beside
        // the store.
        if (std::string(name) == "prefs.db") std::filesystem::remove(StoreLock::lock_file(store_file));
        const auto path = dir.path() / name;
        const BinaryRun refused = run_binary(dir, "launch\nsettle\ndump\n", "--store '" + path.string() + "'");
        EXPECT_EQ(refused.exit_code, 2);
        // The message must name the store by the path this copy was given, not by the path the
        // first copy used.
        EXPECT_EQ(refused.err, "error: " + StoreLock::in_use_message(path) + "\n");
        EXPECT_TRUE(refused.dumps.empty());
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files, as EXPECT_EQ
    // would.
    EXPECT_TRUE(slurp(store_file) == before) << "a refused copy wrote to the store";
}

// A store in a folder the game may read but not write (here: run as an
// account other than the folder's owner) is the player's store, shown as it
// is, and left as it was.
TEST(SimBinary, AStoreThatCanBeReadButNotWrittenIsShownAsItIs) {
    // Root is needed to switch to another account. The shell is asked for setpriv only when the
    // first test passes.
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs root and setpriv to run the driver as another account";
    TempDir dir;
    // mkdtemp makes the folder with mode 0700, which would stop the other account from reaching
    // anything inside it, the script included.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const auto folder = dir.path() / "ro";
    std::filesystem::create_directory(folder);
    const auto store_file = folder / "prefs.db";
    // A win count of 41 cannot be mistaken for a new player's. This run also counts one play,
    // which the check on number_of_play relies on.
    const BinaryRun made = run_binary(dir, "pref int win_number 41\nlaunch\nsettle\nquit\n",
                                      "--store '" + store_file.string() + "'");
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // The steps from here go in this order for a reason: the store is written first, then its lock
    // file is removed, and then the folder is closed to writing. The driver therefore finds no
    // lock file and, under its other account, cannot create one.
    std::filesystem::remove(StoreLock::lock_file(store_file));
    std::filesystem::permissions(store_file, std::filesystem::perms(0644));
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    const auto before = slurp(store_file);

    const auto script_file = dir.path() / "ro-script.txt";
    std::ofstream(script_file) << "launch\nsettle\ndump\n";
    const auto out_file = dir.path() / "ro-out.txt";
    // The shell opens the output file while still root, before setpriv changes the account, so the
    // driver needs no right to write there. Clearing the supplementary groups keeps root's groups
    // from granting access. Standard error joins the same file, so a failed run shows its message,
    // while on success any stray error text would make the JSON parse throw.
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" + std::string(TALLOWBY_SIM_BIN) +
                                "' --store '" + store_file.string() + "' --script '" + script_file.string() + "' >'" +
                                out_file.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = slurp(out_file);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const json d = json::parse(out);
    EXPECT_EQ(d["prefs"]["win_number"], 41) << "the player's store read as a new player's";
    // The making run stored 1 and this start adds 1, giving 2 in the dump, although the file
    // itself must still hold the old bytes.
    EXPECT_EQ(d["prefs"]["number_of_play"], 2) << "the stored count, and this start";
    bool said = false;
    for (const auto& line : d["log"]) said = said || line.get<std::string>().find("can be read but not written") != std::string::npos;
    EXPECT_TRUE(said) << d["log"].dump();
    EXPECT_TRUE(slurp(store_file) == before) << "a read-only store was written";
}

// The lock lives as long as the process that holds it, however that ends.
TEST(SimBinary, AKilledCopyLeavesNoLockBehind) {
    TempDir dir;
    const auto store_file = dir.path() / "prefs.db";
    const auto script = dir.path() / "long.txt";
    // A day is the longest wait the grammar accepts (86400.5 is refused further down), which gives
    // the test time to kill the driver in the middle of its run.
    std::ofstream(script) << "launch\nwait 86400\n";
    // argv needs writable characters that stay alive through the spawn, so each argument has its
    // own string rather than being a literal.
    std::string program = TALLOWBY_SIM_BIN, store_arg = "--store", store_path = store_file.string(),
                script_arg = "--script", script_path = script.string();
    char* argv[] = {program.data(), store_arg.data(), store_path.data(), script_arg.data(), script_path.data(),
                    nullptr};
    pid_t pid = 0;
    // The driver is started without a shell, so pid is the driver's own and the SIGKILL hits the
    // process that holds the lock.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // Wait until the driver holds the store (it reads its script first).
    bool held_by_child = false;
    // Up to 1000 tries with 10 ms between them allow at least ten seconds for the driver to start,
    // and the loop ends as soon as the lock is seen in use.
    for (int i = 0; i < 1000 && !held_by_child; ++i) {
        // The probe takes the lock itself when it is free. Its temporary object ends with this
        // statement, so the lock is not kept through the sleep.
        held_by_child = StoreLock::take(store_file).state() == StoreLock::State::in_use;
        if (!held_by_child) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    // Waiting reaps the child and makes sure it has ended before the lock is tried again.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // This check stands after the kill and the wait because a failed ASSERT leaves the test at
    // once, and would otherwise leave the driver running.
    ASSERT_TRUE(held_by_child) << "the driver never took the store's lock";
    // A driver that had finished by itself would have given up its lock in the ordinary way, and
    // the test would prove nothing about a killed one.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended before it was killed";
    EXPECT_EQ(StoreLock::take(store_file).state(), StoreLock::State::held);
}

// --- in process -----------------------------------------------------------------------

struct ScriptRun {
    int exit_code;
    std::string out, err;
};

// Runs a script in a session of its own, without a process. The parse result goes to run_script
// even when it carries an error, so a malformed script is reported through the same exit code and
// error text as one that fails while running.
ScriptRun run_in_process(const std::string& script) {
    SimSession session(SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    std::ostringstream out, err;
    const int code = session.run_script(parse_script(script), out, err);
    return {code, out.str(), err.str()};
}

// Counts newline characters, so a last line without one is not counted. A result of 1 for an error
// text therefore also means that its line was ended.
std::size_t line_count(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(SimScript, LinesAreNumberedFromOneCountingCommentsAndBlanks) {
    // The six lines are a comment, launch, an empty line, a line of spaces, frames and tap, so the
    // commands sit on 2, 5 and 6. The first two end in a carriage return, which must not stay in
    // the verb, and the spaces around tap and its argument must go too.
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
    // A code is suit times 100 plus rank, with suits 1 to 4 and ranks 1 to 13. The refused words
    // sit just outside those ranges, or have a sign, a wrong length or a letter among the digits.
    for (const char* w : {"101", "113", "201", "313", "413"}) EXPECT_TRUE(is_card_code(w)) << w;
    for (const char* w : {"100", "114", "001", "501", "0101", "-101", "10", "1o1", ""})
        EXPECT_FALSE(is_card_code(w)) << w;
    for (const char* w : {"c0", "c3", "p0", "p6"}) EXPECT_TRUE(is_zone_name(w)) << w;
    for (const char* w : {"c4", "p7", "c", "p00", "x1", "C0", ""}) EXPECT_FALSE(is_zone_name(w)) << w;
}

// The name becomes the end of the test's name, so it must be unique in the list and made of
// letters and digits. The line is where the error must be reported, counted from one.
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
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // wording after the line number is left free.
    EXPECT_EQ(r.err.rfind("error: line " + std::to_string(GetParam().line) + ": ", 0), 0u) << r.err;
    EXPECT_EQ(line_count(r.err), 1u);
}

// Many rows sit just past a bound. A day of 86400 seconds at 60 frames each is 5184000 frames, so
// 5184001 is refused. The tick bound is 2^53 = 9007199254740992, the end of the range where a
// double holds every whole number, so one more is refused. A float preference of 1e-50 would
// become zero and is refused, while 1e-40 is accepted below. The drag to 3e38 fits a float and is
// still refused, so points have a tighter bound than float preferences.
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
                      BadScript{"PressDrawTwo", "press draw 2\n", 1}),
    [](const ::testing::TestParamInfo<BadScript>& p) { return std::string(p.param.name); });

// The bounds themselves are numbers the script may use, and each reaches the
// game as written.
TEST(SimScript, NumbersAtTheirBoundsAreCarriedOut) {
    // Each number here must be accepted: both ends of int32, a float near the largest, one below
    // the smallest normal float, the two non-finite kinds, the last allowed tick and a count of
    // zero frames. A non-finite value is fine for a preference, though wait and drag refuse it.
    const ScriptRun r = run_in_process(
        "pref int lowest -2147483648\npref int highest 2147483647\npref float largest 3.4e38\n"
        "pref float denormal 1e-40\npref float minus_inf -inf\npref float nan nan\n"
        "tick 9007199254740992\nlaunch\nwait 0.05\nframes 0\nsettle\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const json d = json::parse(r.out);
    EXPECT_EQ(d["prefs"]["lowest"], std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(d["prefs"]["highest"], std::numeric_limits<std::int32_t>::max());
    EXPECT_FLOAT_EQ(d["prefs"]["largest"].get<float>(), 3.4e38f);
    // 1e-40 is under the smallest normal float, about 1.2e-38, so it would read as 0 here if such
    // values were flushed to zero on the way.
    EXPECT_GT(d["prefs"]["denormal"].get<double>(), 0.0);
    EXPECT_EQ(d["prefs"]["minus_inf"], nullptr) << "JSON has no infinity; the value is written as null";
}

// Numbers as small as a double can hold (or smaller) go through the one
// reader the checks use: each is carried out as read or refused as a
// malformed line, never an abort. A wait shorter than a frame runs none.
struct TinyNumber {
    const char* name;
    const char* script;
    int exit_code;
};

class TinyNumberTest : public ::testing::TestWithParam<TinyNumber> {};

TEST_P(TinyNumberTest, IsCarriedOutOrRefusedByTheSameReading) {
    const TinyNumber& c = GetParam();
    // The exit code has no value until the run returns. If the run throws, ASSERT_NO_THROW leaves
    // the test before anything reads it.
    ScriptRun r;
    // On a known deal, dealt: 213 is the front card of the third column.
    const std::string dealt = "pref int try_again 1\npref text try_again_draw_count 3\npref text try_again_diff EASY\n"
                              "pref text try_again_random_deck 0\nsettle\n";
    ASSERT_NO_THROW(r = run_in_process(dealt + c.script));
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.exit_code == 0) {
        EXPECT_TRUE(r.err.empty()) << r.err;
    } else {
        EXPECT_EQ(r.err.rfind("error: line 6: ", 0), 0u) << r.err;
    }
}

// 1e-320 and 4.9e-324 are subnormal but still above zero as doubles, so they are carried out, and
// so is -0. 1e-400 and 1e-999 are too small for any double and are refused. For the drags, 1e-40
// is an ordinary double that turns subnormal as a float, and -1e-310 is subnormal already as a
// double.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TinyNumberTest,
    ::testing::Values(TinyNumber{"WaitSubnormal", "wait 1e-320\nwait 4.9e-324\nwait -0\ndump\n", 0},
                      TinyNumber{"WaitBelowTheSmallestDouble", "wait 1e-400\n", 2},
                      TinyNumber{"DragToASubnormalPoint", "drag 213 1e-40 5\ndump\n", 0},
                      TinyNumber{"DragToADoubleSubnormalPoint", "drag 213 5 -1e-310\ndump\n", 0},
                      TinyNumber{"DragBelowTheSmallestDouble", "drag 213 1e-999 5\n", 2}),
    [](const ::testing::TestParamInfo<TinyNumber>& p) { return std::string(p.param.name); });

TEST(SimBinary, TinyNumbersDoNotEndTheRun) {
    TempDir dir;
    // In a process of its own, an abort ends only the driver and shows up as a wrong exit code
    // instead of taking the test program down.
    const BinaryRun r = run_binary(dir,
                                   "pref int try_again 1\npref text try_again_draw_count 3\npref text try_again_diff EASY\n"
                                   "pref text try_again_random_deck 0\nwait 1e-320\nsettle\ndrag 213 1e-40 5\nsettle\ndump\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    // Let go far from any pile, the card went back where it was.
    EXPECT_EQ(r.dumps[0]["plays"][2].back()["code"], 213);
}

// A card command as the first line launches the app and runs the scene's
// first frame, as `launch` and `frames 1` before it do: the cards have their
// codes, so a card is found (here still on its way in the deal, which holds
// the table) rather than missing.
TEST(SimScript, AnImplicitLaunchRunsTheScenesFirstFrame) {
    const std::string deal = "pref int try_again 1\npref text try_again_draw_count 3\npref text try_again_diff EASY\n"
                             "pref text try_again_random_deck 0\n";
    // The three forms are a drag to a pile, a tap and a drag to a point. Whether the command
    // succeeds during the deal is not fixed here: both ways of launching must simply end alike.
    for (const char* command : {"drag 101 c0", "tap 101", "drag 101 600 600"}) {
        SCOPED_TRACE(command);
        const ScriptRun implicit = run_in_process(deal + command + "\n");
        const ScriptRun explicit_launch = run_in_process(deal + "launch\nframes 1\n" + command + "\n");
        EXPECT_EQ(implicit.err.find("no card"), std::string::npos) << implicit.err;
        EXPECT_EQ(implicit.exit_code, explicit_launch.exit_code);
        // The same words, two lines further down.
        const auto words = [](const std::string& err) { return err.substr(std::min(err.size(), err.find(':', 6))); };
        EXPECT_EQ(words(implicit.err), words(explicit_launch.err));
    }
    const ScriptRun implicit = run_in_process(deal + "dump\n");
    const ScriptRun explicit_launch = run_in_process(deal + "launch\nframes 1\ndump\n");
    ASSERT_EQ(implicit.exit_code, 0) << implicit.err;
    ASSERT_EQ(explicit_launch.exit_code, 0) << explicit_launch.err;
    const json d = json::parse(implicit.out);
    EXPECT_EQ(d["frame"], 2);
    // The set drops repeats, so 52 entries mean that every card has its own code.
    std::set<int> codes;
    for (const auto& c : d["cards"]) codes.insert(c["code"].get<int>());
    EXPECT_EQ(codes.size(), 52u);
    EXPECT_EQ(codes.count(-1), 0u) << "a card without its identity";
    // The whole card arrays are compared, so whatever the dump records of a card must agree, not
    // just its code.
    EXPECT_EQ(d["cards"], json::parse(explicit_launch.out)["cards"]);
}

// A text that is not UTF-8, as a key or a value: the dump says which bytes
// were there instead of aborting the run.
TEST(SimScript, DumpWritesInvalidUtf8Escaped) {
    // The first value has a byte that is never valid, a lead byte followed by a plain parenthesis,
    // and a sequence cut short. The last has an overlong form and a surrogate. The literal in the
    // third line is split because the "e" after \xf5 is a hex digit and would be read as part of
    // the escape.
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
    // The checks sit inside the loop, so with no output none of them would run. This count makes
    // sure that both dumps were seen.
    EXPECT_EQ(dumps, 2);
}

TEST(SimScript, ImpossibleCommandStopsTheRunThere) {
    const ScriptRun r = run_in_process("launch\nsettle\ndump\ntap 413\ndump\n");
    EXPECT_EQ(r.exit_code, 2);
    // The dump above the failing command has already been printed and stays, while the one below
    // it never runs. A line that cannot be parsed differs: it stops the script before any output.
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
