// The window and its store: one copy of the game per store, and a store that
// another program holds when the game starts.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"
#include "platform/store_lock.h"
#include "process.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using namespace testkit;

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tallowby-window-store-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = dir / "prefs.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string asan_options() {
        const char* given = std::getenv("ASAN_OPTIONS");
        return std::string("ASAN_OPTIONS=") + (given ? given : "") + (given && *given ? ":" : "") + "detect_leaks=0";
    }
    // No display at all: a copy that got past the store's lock would fail
    // with "cannot open a window" instead.
    std::vector<std::string> no_display() const {
        return {"DISPLAY=:4095", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11", asan_options()};
    }
    Exit run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& log) {
        const Exit e = wait_for(spawn(argv, env, log.string()), 30);
        EXPECT_FALSE(e.timed_out);
        return e;
    }

    fs::path dir, store;
};

TEST_F(WindowStoreTest, ASecondCopyOnOneStoreSaysSoAndFailsBeforeTouchingIt) {
    const StoreLock first = StoreLock::take(store);
    ASSERT_EQ(first.state(), StoreLock::State::held);
    const std::string expected = "tallowby: " + StoreLock::in_use_message(store) + "\n";

    const fs::path window_log = dir / "window.log";
    const Exit window = run_to_end({TALLOWBY_BINARY, "--store", store.string()}, no_display(), window_log);
    EXPECT_EQ(window.code, 1);
    EXPECT_EQ(read_file(window_log), expected);

    // The screenshot mode runs the driver's session, which takes the same lock.
    const fs::path shot_log = dir / "shot.log";
    const Exit shot = run_to_end({TALLOWBY_BINARY, "--screenshot", (dir / "shot.png").string(), "--script",
                                  TALLOWBY_ORDERED_SCRIPT, "--data", TALLOWBY_TEST_DATA, "--store", store.string()},
                                 {asan_options()}, shot_log);
    EXPECT_EQ(shot.code, 2);
    EXPECT_EQ(read_file(shot_log), "error: " + StoreLock::in_use_message(store) + "\n");
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    EXPECT_FALSE(fs::exists(store)) << "a refused copy opened the store";
}

// The lock goes with the process that holds it, a killed one included.
TEST_F(WindowStoreTest, AKilledWindowLeavesNoLockBehind) {
    ASSERT_TRUE(on_path("Xvfb")) << "Xvfb is missing: bash scripts/setup.sh installs it";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "the virtual display did not start";
    const fs::path game_log = dir / "game.log";
    const pid_t game = spawn({TALLOWBY_BINARY, "--store", store.string(), "--data", TALLOWBY_TEST_DATA, "--window",
                              "270x480"},
                             {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy", asan_options()},
                             game_log.string());
    bool held_by_game = false;
    for (int i = 0; i < 2000 && !held_by_game; ++i) {
        held_by_game = StoreLock::take(store).state() == StoreLock::State::in_use;
        if (!held_by_game) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const fs::path second_log = dir / "second.log";
    const Exit second = run_to_end({TALLOWBY_BINARY, "--store", store.string()}, no_display(), second_log);
    kill(game, SIGKILL);
    const Exit killed = wait_for(game, 10);
    ASSERT_TRUE(held_by_game) << read_file(game_log);
    EXPECT_EQ(killed.signal, SIGKILL) << "the window ended before it was killed\n" << read_file(game_log);
    EXPECT_EQ(second.code, 1) << read_file(second_log);
    EXPECT_NE(read_file(second_log).find("already running"), std::string::npos) << read_file(second_log);
    EXPECT_EQ(StoreLock::take(store).state(), StoreLock::State::held);
}

// Another program holds the store when the window starts: the window plays
// in memory, says so once, and leaves the file as it was even after the
// other program lets go.
TEST_F(WindowStoreTest, AStoreHeldByAnotherProgramAtStartIsLeftAsItWas) {
    ASSERT_TRUE(on_path("Xvfb")) << "Xvfb is missing: bash scripts/setup.sh installs it";
    Log log;
    {
        PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
        prefs.set_int("win_number", 7);
        prefs.set_int("number_of_play", 3);
        prefs.close();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);

    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "the virtual display did not start";
    const fs::path game_log = dir / "game.log";
    const pid_t game = spawn({TALLOWBY_BINARY, "--store", store.string(), "--data", TALLOWBY_TEST_DATA, "--window",
                              "270x480", "--quit-after", "60"},
                             {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy", asan_options()},
                             game_log.string());
    // The window's log: its standard error, and the log file beside the
    // store where the window keeps one.
    const auto window_log = [&] { return read_file(game_log) + read_file(dir / "tallowby.log"); };
    // Let go once the window has given up waiting for the file.
    bool gave_up = false;
    for (int i = 0; i < 1500 && !gave_up; ++i) {
        gave_up = window_log().find("held by another program") != std::string::npos;
        if (!gave_up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const Exit e = wait_for(game, 60);
    if (e.timed_out) stop(game);
    const std::string text = window_log();
    ASSERT_TRUE(gave_up) << text;
    EXPECT_EQ(e.code, 0) << text;

    // Once when it gives up, once at the close for what the run could not keep.
    std::size_t mentions = 0;
    for (std::size_t at = text.find("prefs: "); at != std::string::npos; at = text.find("prefs: ", at + 1)) ++mentions;
    EXPECT_EQ(mentions, 2u) << text;
    EXPECT_NE(text.find("changes that could not be saved"), std::string::npos) << text;
    PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
    EXPECT_EQ(prefs.get_int("win_number", -1), 7);
    EXPECT_EQ(prefs.get_int("number_of_play", -1), 3) << "the run's own count was written over the player's";
    EXPECT_EQ(prefs.get_int("isSaved", -1), -1);
    prefs.close();
    EXPECT_TRUE(log.take_lines().empty());
}

}  // namespace
}  // namespace tallowby
