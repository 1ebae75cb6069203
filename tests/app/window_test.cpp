// The real window on a virtual display, driven by real mouse clicks and
// drags through xdotool: draw from the stock, move the ace of hearts onto a
// foundation, close the window as a user would, then read what the game
// stored in its SQLite file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"
#include "process.h"
#include "scene/table_layout.h"
#include "x_close.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using namespace testkit;

constexpr int kWindowW = 540, kWindowH = 960;

// The table as the window lays it out (no high-density scaling on the
// virtual display): it fills the window, so a canvas point is its units
// times the scale.
layout::TableLayout table(int w = kWindowW, int h = kWindowH) { return layout::lay_out({w, h, 1}); }
std::pair<int, int> window_pixel(Vec2 p, int w = kWindowW, int h = kWindowH) {
    const float scale = table(w, h).scale;
    return {static_cast<int>(std::lround(p.x * scale)), static_cast<int>(std::lround(p.y * scale))};
}
// The first column's top card and the first foundation.
Vec2 first_column_card(int w = kWindowW, int h = kWindowH) {
    const auto L = table(w, h);
    return {L.column_x[0], L.column_top + layout::card_h / 2};
}
Vec2 first_foundation(int w = kWindowW, int h = kWindowH) { return table(w, h).collectors[0]; }

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            ASSERT_TRUE(on_path(tool)) << tool << " is missing: bash scripts/setup.sh installs it";
        dir = fs::temp_directory_path() / ("tallowby-window-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = dir / "prefs.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The replay of deal 0 of the test sets: the ordered deck, draw three.
    void write_ordered_deck_prefs() {
        PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
        prefs.set_int("try_again", 1);
        prefs.set_text("try_again_draw_count", "3");
        prefs.set_text("try_again_diff", "EASY");
        prefs.set_text("try_again_random_deck", "0");
        prefs.set_text("try_again_deal_set", "2");
        prefs.close();
    }

    // Under the sanitizers the window still stops at any memory error, but
    // its leak check is off: SDL unloads the X11 helper libraries it opened
    // before the check runs, and what they keep for a connection then shows
    // as leaks of an unknown module that no suppression can name. Our own
    // code's leaks are checked in-process and in the screenshot runs.
    std::vector<std::string> env(const std::string& display) const {
        return {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", window_asan_options()};
    }
    static std::string window_asan_options() {
        const char* given = std::getenv("ASAN_OPTIONS");
        return std::string("ASAN_OPTIONS=") + (given ? given : "") + (given && *given ? ":" : "") + "detect_leaks=0";
    }

    void xdo(const std::string& display, std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        Exit e;
        run_output(args, {"DISPLAY=" + display}, 20, &e);
        ASSERT_FALSE(e.timed_out);
        ASSERT_EQ(e.code, 0) << "xdotool " << args[1];
    }

    // The game on 'display', windowed at the test size, logging to 'game_log'.
    pid_t start_game(const std::string& display, const fs::path& game_log) {
        return spawn({TALLOWBY_BINARY, "--store", store.string(), "--data", TALLOWBY_TEST_DATA, "--window",
                      std::to_string(kWindowW) + "x" + std::to_string(kWindowH)},
                     env(display), game_log.string());
    }

    // xdotool steps that press at 'from' and carry the pointer to 'to' in
    // eight moves, the button still down.
    static std::vector<std::string> press_and_carry(const std::string& wid, std::pair<int, int> from,
                                                    std::pair<int, int> to) {
        const auto [ax, ay] = from;
        const auto [fx, fy] = to;
        std::vector<std::string> drag = {"mousemove", "--window", wid, std::to_string(ax), std::to_string(ay),
                                         "mousedown", "1", "sleep", "0.1"};
        for (int i = 1; i <= 8; ++i) {
            const int x = ax + (fx - ax) * i / 8, y = ay + (fy - ay) * i / 8;
            drag.insert(drag.end(), {"mousemove", "--window", wid, std::to_string(x), std::to_string(y), "sleep", "0.05"});
        }
        return drag;
    }

    // Closes the window as a user would; the game must exit cleanly.
    void close_window(const std::string& display, unsigned long window, pid_t game, const fs::path& game_log,
                      Exit* exit) {
        ASSERT_TRUE(request_close(display, window));
        *exit = wait_for(game, 20);
        if (exit->timed_out) stop(game);
        ASSERT_FALSE(exit->timed_out) << "the window did not close\n" << read_file(game_log);
        EXPECT_EQ(exit->code, 0) << read_file(game_log);
    }

    unsigned long find_window(const std::string& display) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            const std::string out = run_output({"xdotool", "search", "--name", "^Tallowby$"}, {"DISPLAY=" + display}, 5);
            if (!out.empty()) return std::stoul(out);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }

    Log log;
    fs::path dir, store;
};

TEST_F(WindowTest, ClicksAndDragsPlayTheGameAndClosingKeepsIt) {
    write_ordered_deck_prefs();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "the virtual display did not start";
    const fs::path game_log = dir / "game.log";
    const pid_t game = start_game(display.name(), game_log);
    const unsigned long window = find_window(display.name());
    ASSERT_NE(window, 0u) << "no window appeared\n" << read_file(game_log);
    // The deal flies the cards out; let it land.
    std::this_thread::sleep_for(std::chrono::seconds(4));

    const std::string wid = std::to_string(window);
    const auto [sx, sy] = window_pixel(table().stock);
    xdo(display.name(), {"mousemove", "--window", wid, std::to_string(sx), std::to_string(sy), "click", "1"});
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // The ace of hearts lies alone on the first column; drag it to the first foundation.
    const auto [ax, ay] = window_pixel(first_column_card());
    const auto [fx, fy] = window_pixel(first_foundation());
    std::vector<std::string> drag = press_and_carry(wid, {ax, ay}, {fx, fy});
    drag.insert(drag.end(), {"mouseup", "1"});
    xdo(display.name(), drag);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    Exit e;
    ASSERT_NO_FATAL_FAILURE(close_window(display.name(), window, game, game_log, &e));
    EXPECT_EQ(e.signal, 0);

    PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
    EXPECT_EQ(prefs.get_int("isSaved", 0), 1);
    EXPECT_GE(prefs.get_int("saved_move", 0), 2);
    // The ace (card slot 0 in the ordered deal) is on a foundation, and
    // the draw left three cards on the waste.
    EXPECT_EQ(prefs.get_int("collector:card_00", -1), 0);
    int waste = 0;
    for (int slot = 0; slot < 52; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "card_%02d", slot);
        // In the waste by the resume's own rule: in no zone and not in the stock.
        const auto place = [&](const char* family) { return prefs.get_int(std::string(family) + name, 0); };
        if (place("collector:") == -1 && place("!collector:") == -1 && place("stack:") == -1) ++waste;
    }
    EXPECT_EQ(waste, 3);
    prefs.close();
}

TEST_F(WindowTest, LosingFocusMidDragDropsTheCardWhereThePointerWas) {
    write_ordered_deck_prefs();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "the virtual display did not start";
    OtherWindow other(display.name());
    ASSERT_NE(other.id(), 0u);
    const fs::path game_log = dir / "game.log";
    const pid_t game = start_game(display.name(), game_log);
    const unsigned long window = find_window(display.name());
    ASSERT_NE(window, 0u) << "no window appeared\n" << read_file(game_log);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_TRUE(give_focus(display.name(), window));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Press on the ace of hearts and carry it over the first foundation...
    const std::string wid = std::to_string(window);
    const auto [ax, ay] = window_pixel(first_column_card());
    const auto [fx, fy] = window_pixel(first_foundation());
    std::vector<std::string> drag = press_and_carry(wid, {ax, ay}, {fx, fy});
    xdo(display.name(), drag);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // ...then another window takes the focus: the drag ends there, over the
    // foundation. The button comes up later, back over the column.
    ASSERT_TRUE(give_focus(display.name(), other.id()));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    xdo(display.name(), {"mousemove", "--window", wid, std::to_string(ax), std::to_string(ay), "mouseup", "1"});
    std::this_thread::sleep_for(std::chrono::seconds(1));

    Exit e;
    ASSERT_NO_FATAL_FAILURE(close_window(display.name(), window, game, game_log, &e));

    PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
    EXPECT_EQ(prefs.get_int("isSaved", 0), 1);
    EXPECT_EQ(prefs.get_int("collector:card_00", -1), 0) << read_file(game_log);
    prefs.close();
}

TEST_F(WindowTest, AfterAResizeClicksLandWhereTheTableNowIs) {
    write_ordered_deck_prefs();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "the virtual display did not start";
    const fs::path game_log = dir / "game.log";
    const pid_t game = start_game(display.name(), game_log);
    const unsigned long window = find_window(display.name());
    ASSERT_NE(window, 0u) << "no window appeared\n" << read_file(game_log);
    std::this_thread::sleep_for(std::chrono::seconds(4));

    // A wide window: the table is laid out anew in its landscape form; the
    // ace of hearts must be found where it is drawn now.
    constexpr int kWideW = 900, kWideH = 640;
    const std::string wid = std::to_string(window);
    xdo(display.name(), {"windowsize", wid, std::to_string(kWideW), std::to_string(kWideH)});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(table(kWideW, kWideH).arrangement, layout::Arrangement::landscape);
    const auto [ax, ay] = window_pixel(first_column_card(kWideW, kWideH), kWideW, kWideH);
    const auto [fx, fy] = window_pixel(first_foundation(kWideW, kWideH), kWideW, kWideH);
    std::vector<std::string> drag = press_and_carry(wid, {ax, ay}, {fx, fy});
    drag.insert(drag.end(), {"mouseup", "1"});
    xdo(display.name(), drag);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    Exit e;
    ASSERT_NO_FATAL_FAILURE(close_window(display.name(), window, game, game_log, &e));
    PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
    EXPECT_EQ(prefs.get_int("collector:card_00", -1), 0) << read_file(game_log);
    prefs.close();
}

// The window's size as the X server has it, "W×H", once it is `want` (or
// what it is when the wait ends).
std::string window_size_once(const std::string& display, const std::string& wid, const std::string& want) {
    std::string size;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        const std::string info = run_output({"xwininfo", "-id", wid}, {"DISPLAY=" + display}, 5);
        const auto number = [&](const std::string& key) {
            const auto at = info.find(key);
            return at == std::string::npos ? std::string("?") : std::to_string(std::atoi(info.c_str() + at + key.size()));
        };
        size = number("Width: ") + "x" + number("Height: ");
        if (size == want) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return size;
}

// Under a window manager: F11 fills the screen and the table is laid out
// for it (a click on the stock finds the stock where it is drawn now),
// Alt+Enter gives the window back at its size and the ace is dragged home
// where it is drawn there.
TEST_F(WindowTest, FullscreenAndBackTheTableIsLaidOutForEachSize) {
    ASSERT_TRUE(on_path("openbox")) << "openbox is missing: bash scripts/setup.sh installs it";
    write_ordered_deck_prefs();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "the virtual display did not start";
    WindowManager wm(display.name());
    ASSERT_TRUE(wm.ready()) << "the window manager did not start";
    const fs::path game_log = dir / "game.log";
    const pid_t game = start_game(display.name(), game_log);
    const unsigned long window = find_window(display.name());
    ASSERT_NE(window, 0u) << "no window appeared\n" << read_file(game_log);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const std::string wid = std::to_string(window);
    const std::string windowed = std::to_string(kWindowW) + "x" + std::to_string(kWindowH);
    ASSERT_EQ(window_size_once(display.name(), wid, windowed), windowed);

    xdo(display.name(), {"windowactivate", "--sync", wid, "key", "F11"});
    // The screen of the virtual display.
    constexpr int kScreenW = 1280, kScreenH = 1024;
    ASSERT_EQ(window_size_once(display.name(), wid, "1280x1024"), "1280x1024") << read_file(dir / "tallowby.log");
    const auto [sx, sy] = window_pixel(table(kScreenW, kScreenH).stock, kScreenW, kScreenH);
    xdo(display.name(), {"mousemove", "--window", wid, std::to_string(sx), std::to_string(sy), "click", "1"});
    std::this_thread::sleep_for(std::chrono::seconds(1));

    xdo(display.name(), {"key", "alt+Return"});
    ASSERT_EQ(window_size_once(display.name(), wid, windowed), windowed);
    const auto [ax, ay] = window_pixel(first_column_card());
    const auto [fx, fy] = window_pixel(first_foundation());
    std::vector<std::string> drag = press_and_carry(wid, {ax, ay}, {fx, fy});
    drag.insert(drag.end(), {"mouseup", "1"});
    xdo(display.name(), drag);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    Exit e;
    ASSERT_NO_FATAL_FAILURE(close_window(display.name(), window, game, game_log, &e));
    PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
    EXPECT_EQ(prefs.get_int("collector:card_00", -1), 0) << read_file(dir / "tallowby.log");
    int waste = 0;
    for (int slot = 0; slot < 52; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "card_%02d", slot);
        if (prefs.get_int(std::string("temp_stack_index:") + name, -1) >= 0) ++waste;
    }
    // The draw made in fullscreen, saved with the move after it.
    EXPECT_EQ(waste, 3) << read_file(dir / "tallowby.log");
    prefs.close();
    const std::string file_log = read_file(dir / "tallowby.log");
    EXPECT_NE(file_log.find("window: fullscreen\n"), std::string::npos) << file_log;
    EXPECT_NE(file_log.find("window: fullscreen off"), std::string::npos) << file_log;
}

// The keys of the table, on the real window: two draws, an undo with each
// undo key, a pause that keeps Space from reaching the stock, then one
// more draw just before the window closes. Started smaller than the
// smallest legible size, the window is the minimum size. The diagnostic
// log goes to its file, none of it to the terminal.
TEST_F(WindowTest, KeysPlayTheTableAndTheLogStaysOffTheTerminal) {
    write_ordered_deck_prefs();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "the virtual display did not start";
    const fs::path game_log = dir / "game.log";
    const pid_t game = spawn({TALLOWBY_BINARY, "--store", store.string(), "--data", TALLOWBY_TEST_DATA, "--window",
                              "200x300"},
                             env(display.name()), game_log.string());
    const unsigned long window = find_window(display.name());
    ASSERT_NE(window, 0u) << "no window appeared\n" << read_file(game_log);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const std::string wid = std::to_string(window);

    const std::string hints = run_output({"xprop", "-id", wid, "WM_NORMAL_HINTS"}, {"DISPLAY=" + display.name()}, 10);
    EXPECT_NE(hints.find("minimum size: 389 by 553"), std::string::npos) << hints;
    const std::string geometry = run_output({"xwininfo", "-id", wid}, {"DISPLAY=" + display.name()}, 10);
    EXPECT_NE(geometry.find("Width: 389"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Height: 553"), std::string::npos) << geometry;

    ASSERT_TRUE(give_focus(display.name(), window));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char* key : {"space", "space", "space", "BackSpace", "ctrl+z", "Escape", "space", "Escape"}) {
        xdo(display.name(), {"key", key});
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    xdo(display.name(), {"key", "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    Exit e;
    ASSERT_NO_FATAL_FAILURE(close_window(display.name(), window, game, game_log, &e));
    PreferenceStore prefs(std::make_unique<SqliteBackend>(store, log));
    int waste = 0;
    for (int slot = 0; slot < 52; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "card_%02d", slot);
        // In the waste by the resume's own rule: in no zone and not in the stock.
        const auto place = [&](const char* family) { return prefs.get_int(std::string(family) + name, 0); };
        if (place("collector:") == -1 && place("!collector:") == -1 && place("stack:") == -1) ++waste;
    }
    // Three draws, two undone, none while paused, the last one kept: six.
    EXPECT_EQ(waste, 6);
    prefs.close();

    EXPECT_EQ(read_file(game_log), "") << "nothing on the terminal without --verbose";
    const std::string file_log = read_file(dir / "tallowby.log");
    EXPECT_NE(file_log.find("first frame on screen"), std::string::npos) << file_log;
    EXPECT_NE(file_log.find("window: closed"), std::string::npos) << file_log;
}

TEST_F(WindowTest, VerboseAlsoWritesTheLogOnTheTerminal) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty());
    const fs::path err = dir / "err.log";
    const pid_t game = spawn({TALLOWBY_BINARY, "--store", store.string(), "--data", TALLOWBY_TEST_DATA, "--quit-after",
                              "3", "--verbose"},
                             env(display.name()), err.string());
    const Exit e = wait_for(game, 30);
    ASSERT_FALSE(e.timed_out);
    EXPECT_EQ(e.code, 0);
    const std::string text = read_file(err);
    EXPECT_NE(text.find("tallowby: window: first frame on screen"), std::string::npos) << text;
    EXPECT_NE(read_file(dir / "tallowby.log").find("first frame on screen"), std::string::npos);
}

TEST_F(WindowTest, WithoutADisplayItSaysSoAndFails) {
    Exit e;
    const fs::path err = dir / "err.log";
    const pid_t game = spawn({TALLOWBY_BINARY, "--store", store.string()},
                             {"DISPLAY=:4095", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11", window_asan_options()},
                             err.string());
    e = wait_for(game, 20);
    ASSERT_FALSE(e.timed_out);
    EXPECT_NE(e.code, 0);
    const std::string text = read_file(err);
    EXPECT_NE(text.find("cannot open a window"), std::string::npos) << text;
}

TEST_F(WindowTest, AMissingFontIsOneClearLineAndAFailure) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty());
    const fs::path err = dir / "err.log";
    const pid_t game = spawn({TALLOWBY_BINARY, "--store", store.string(), "--font", (dir / "nope.ttf").string()},
                             env(display.name()), err.string());
    const Exit e = wait_for(game, 20);
    ASSERT_FALSE(e.timed_out);
    EXPECT_EQ(e.code, 1);
    const std::string text = read_file(err);
    EXPECT_NE(text.find("cannot open the font"), std::string::npos) << text;
}

}  // namespace
}  // namespace tallowby
