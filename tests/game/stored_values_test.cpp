// Stored values the game cannot use: settings out of range read as their
// defaults with one log line, counters at the int32 limit stay there, and
// elapsed times that are negative, not finite or absurd (a stored one, or a
// clock that jumped) count as 0. The sanitizer build of these tests also
// shows that none of them overflows.

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "screens/rate.h"
#include "screens_fixture.h"
#include "table_check.h"

namespace tallowby::test {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class StoredValuesTest : public ScreensTest {
public:
    using ScreensTest::log_lines;
    using ScreensTest::shown;
    using ScreensTest::win;
    int lines_saying(const std::string& text) {
        int n = 0;
        for (const auto& l : log_lines()) n += l == text;
        return n;
    }
    Vec3 local(const std::string& path) { return scene_node(path).local_position(); }
    // Every reader of the settings at work: the stock drawn through and
    // turned over (draw count, back theme), a card turned face down (back
    // theme), the settings panel opened (all three highlights).
    void use_every_setting() {
        for (int i = 0; i < 9; ++i) {
            run("tap stock");
            run("settle");
        }
        run("press settings");
        run("settle");
    }
};

// --- settings out of range ------------------------------------------------------------------

struct BadSetting {
    const char* name;
    const char* key;
    std::int32_t value;
    friend void PrintTo(const BadSetting& b, std::ostream* os) { *os << b.key << " " << b.value; }
};

class OutOfRangeSettingTest : public StoredValuesTest, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(OutOfRangeSettingTest, ReadsAsTheDefaultWithOneLogLine) {
    const BadSetting& c = GetParam();
    prefs().set_int(c.key, c.value);
    ASSERT_NO_THROW({
        launch_and_settle();
        use_every_setting();
        card(pile(play(0)).front()).disable_card(false);
    });

    // Draw three, the first back theme and the mini faces: the defaults.
    EXPECT_EQ(gm().draw_count, 3);
    EXPECT_EQ(stock_picture(), "card/back/0");
    EXPECT_EQ(card(pile(play(0)).front()).image->sprite(), "card/back/0");
    const int up = pile(play(1)).back();
    EXPECT_EQ(card(up).image->sprite(), "card/mini/" + std::to_string(up / 100));
    EXPECT_TRUE(same_point(local("settings_panel/backs/highlight"), local("settings_panel/backs/back_0")));
    EXPECT_TRUE(same_point(local("settings_panel/faces/highlight"), local("settings_panel/faces/mini")));
    EXPECT_TRUE(same_point(local("settings_panel/draws/highlight"), local("settings_panel/draws/draw_3")));
    // The deal chosen for the game names a draw count a replay can use.
    EXPECT_EQ(prefs().get_text("try_again_draw_count", ""), "3");

    const std::string fallback = std::string(c.key) == "back_theme" ? "0" : "3";
    EXPECT_EQ(lines_saying("stored \"" + std::string(c.key) + "\" holds " + std::to_string(c.value) +
                           ", out of range; read as " + fallback),
              1);
    // The stored value is left as it was: only the reading falls back.
    EXPECT_EQ(pref_int(c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, OutOfRangeSettingTest,
    ::testing::Values(BadSetting{"BackThemePastTheLast", "back_theme", 6}, BadSetting{"BackThemeNegative", "back_theme", -1},
                      BadSetting{"BackThemeHuge", "back_theme", kMax}, BadSetting{"BackThemeLowest", "back_theme", kMin},
                      BadSetting{"DrawCountSeven", "draw_count", 7}, BadSetting{"DrawCountTwo", "draw_count", 2},
                      BadSetting{"DrawCountZero", "draw_count", 0}, BadSetting{"DrawCountNegative", "draw_count", -1},
                      BadSetting{"DrawCountHuge", "draw_count", kMax}),
    [](const ::testing::TestParamInfo<BadSetting>& p) { return std::string(p.param.name); });

// --- the face style ------------------------------------------------------------------------

// "isMini" has no value out of range: 1 is the mini face and any other value
// the full face, on the cards and in the settings panel's highlight alike,
// with nothing to report.
struct FaceStyle {
    const char* name;
    std::optional<std::int32_t> stored;  // none: never written
    bool mini;
    friend void PrintTo(const FaceStyle& f, std::ostream* os) { *os << f.name; }
};

class FaceStyleTest : public StoredValuesTest, public ::testing::WithParamInterface<FaceStyle> {};

TEST_P(FaceStyleTest, OneIsTheMiniFaceAndEveryOtherValueTheFullFace) {
    const FaceStyle& c = GetParam();
    if (c.stored) prefs().set_int("isMini", *c.stored);
    launch_and_settle();
    use_every_setting();

    const int up = pile(play(1)).back();
    const std::string face = c.mini ? "card/mini/" + std::to_string(up / 100)
                                    : "card/face/" + std::to_string(up / 100) + "/" + std::to_string(up % 100);
    EXPECT_EQ(card(up).image->sprite(), face);
    EXPECT_EQ(card(up).isMini, c.mini);
    EXPECT_TRUE(same_point(local("settings_panel/faces/highlight"),
                           local(std::string("settings_panel/faces/") + (c.mini ? "mini" : "full"))));
    for (const auto& l : log_lines()) EXPECT_EQ(l.find("\"isMini\""), std::string::npos) << l;
    // A new theme applied by the panel reads the face style the same way.
    run("press back 2");
    EXPECT_EQ(card(up).image->sprite(), face);
    if (c.stored) {
        EXPECT_EQ(pref_int("isMini"), *c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, FaceStyleTest,
    ::testing::Values(FaceStyle{"NeverWritten", std::nullopt, true}, FaceStyle{"One", 1, true},
                      FaceStyle{"Zero", 0, false}, FaceStyle{"Two", 2, false}, FaceStyle{"Negative", -1, false},
                      FaceStyle{"Largest", kMax, false}, FaceStyle{"Smallest", kMin, false}),
    [](const ::testing::TestParamInfo<FaceStyle>& p) { return std::string(p.param.name); });

// --- counters and times at their limits -----------------------------------------------------------

class ExtremeValueTest;

struct Extreme {
    const char* name;
    std::function<void(ExtremeValueTest&)> play;  // from a fresh store to the moment to look
    std::function<void(ExtremeValueTest&)> check;
    friend void PrintTo(const Extreme& e, std::ostream* os) { *os << e.name; }
};

class ExtremeValueTest : public StoredValuesTest, public ::testing::WithParamInterface<Extreme> {
public:
    // A saved game on deal 0 (two aces up, one move each way), left by a quit.
    void saved_game() {
        prefs().set_int("isSaved", 0);
        launch_on_deal(3);
        run("tap 101");
        run("settle");
        run("tap 201");
        run("settle");
        run("quit");
    }
    void leave_by_new_game() {
        run("press pause");
        run("settle");
        run("press new_game");
        run("settle");
    }
};

TEST_P(ExtremeValueTest, NeitherOverflowsNorGoesBackwards) {
    const Extreme& c = GetParam();
    ASSERT_NO_THROW(c.play(*this));
    c.check(*this);
    EXPECT_EQ(table_fault(gm(), deck()), "");
}

const char* const kCounters[] = {"number_of_play", "win_number", "lost_number", "undo_number",
                                 "played_hour",    "played_min", "played_sec",  "coins"};

std::vector<Extreme> extremes() {
    return {
        Extreme{"CountersAtTheLimitStayThere",
                [](ExtremeValueTest& t) {
                    for (const char* k : kCounters) t.prefs().set_int(k, kMax);
                    t.launch_on_deal(3);
                    t.run("tap 101");
                    t.run("settle");
                    t.run("press undo");
                    t.run("settle");
                    Rate::instance->rate_yes();
                    t.run("clock 2026-01-01T15:00:00");  // three hours of play
                    t.run("press pause");
                    t.run("settle");
                    t.run("press new_game");
                    t.run("settle");
                    t.win();
                },
                [](ExtremeValueTest& t) {
                    for (const char* k : kCounters) EXPECT_EQ(t.pref_int(k), kMax) << k;
                }},
        Extreme{"ScoreAndMovesAtTheLimitStayThere",
                [](ExtremeValueTest& t) {
                    t.saved_game();
                    t.prefs().set_int("saved_score", kMax);
                    t.prefs().set_int("saved_move", kMax);
                    t.launch_and_settle();
                    t.run("tap 109");  // 5 points for the turned card's place
                    t.run("settle");
                    t.run("tap stock");
                },
                [](ExtremeValueTest& t) {
                    EXPECT_TRUE(t.gm().isLoaded);
                    EXPECT_EQ(t.gm().score, kMax);
                    EXPECT_EQ(GameManager::move_number, kMax);
                    EXPECT_EQ(t.gm().move_text->text(), std::to_string(kMax));
                }},
        Extreme{"SavedMoveAndScoreBelowZeroReadAsZero",
                [](ExtremeValueTest& t) {
                    t.saved_game();
                    t.prefs().set_int("saved_move", kMin);
                    t.prefs().set_int("saved_score", -5);
                    t.launch_and_settle();
                },
                [](ExtremeValueTest& t) {
                    EXPECT_TRUE(t.gm().isLoaded);
                    EXPECT_EQ(GameManager::move_number, 0);
                    EXPECT_EQ(t.gm().score, 0);
                    const auto lines = t.log_lines();
                    for (const char* l : {"stored \"saved_move\" holds -2147483648, out of range; read as 0",
                                          "stored \"saved_score\" holds -5, out of range; read as 0"})
                        EXPECT_EQ(std::count(lines.begin(), lines.end(), l), 1) << l;
                }},
        Extreme{"WinsAndLossesAtOppositeLimits",
                [](ExtremeValueTest& t) {
                    t.prefs().set_int("win_number", kMin);
                    t.prefs().set_int("lost_number", kMax);
                    t.launch_on_deal(3);
                },
                [](ExtremeValueTest& t) {
                    // A count below zero reads as none: no wins, no rate prompt.
                    EXPECT_FALSE(t.shown("rate_panel"));
                    EXPECT_EQ(t.lines_saying("stored \"win_number\" holds -2147483648, out of range; read as 0"), 1);
                }},
        Extreme{"StoredTimesOutOfRangeReadAsZero",
                [](ExtremeValueTest& t) {
                    const float bad[] = {std::nanf(""), std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(), 1e38f, 9e15f, -5.0f};
                    for (float v : bad) {
                        SCOPED_TRACE(v);
                        t.saved_game();
                        t.prefs().set_float("time_sec", v);
                        t.launch_and_settle();
                        ASSERT_TRUE(t.gm().isLoaded);
                        EXPECT_EQ(t.gm().total_sec, 0.0);
                        EXPECT_EQ(t.time_label(), "00:00:00");
                        t.run("wait 2.5");
                        EXPECT_EQ(t.time_label(), "00:00:02");
                        t.run("tap 109");  // saves the clock's count from the resume on
                        t.run("settle");
                        EXPECT_NEAR(t.prefs().get_float("time_sec", -1), 2.0, 0.01);
                        t.run("quit");
                    }
                    t.launch_and_settle();
                },
                [](ExtremeValueTest& t) { EXPECT_TRUE(t.gm().isLoaded); }},
        Extreme{"ClockSetBackTenYears",
                [](ExtremeValueTest& t) {
                    t.launch_on_deal(3);
                    t.run("tap 101");  // the clock starts at 2026-01-01T12:00
                    t.run("settle");
                    t.run("clock 2016-01-01T12:00:00");
                    t.run("wait 2");
                    t.run("tap 201");
                    t.run("settle");
                },
                [](ExtremeValueTest& t) {
                    EXPECT_EQ(t.time_label(), "00:00:00");
                    EXPECT_EQ(t.gm().total_sec, 0.0);
                    EXPECT_FLOAT_EQ(t.prefs().get_float("time_sec", -1), 0.0f);
                    t.leave_by_new_game();
                    for (const char* k : {"played_hour", "played_min", "played_sec"}) EXPECT_EQ(t.pref_int(k, 0), 0) << k;
                }},
        Extreme{"ClockSetForwardToTheYear9999",
                [](ExtremeValueTest& t) {
                    t.launch_on_deal(3);
                    t.run("tap 101");
                    t.run("settle");
                    t.run("clock 9999-12-31T23:59:00");
                    t.run("wait 2");
                    t.run("tap 201");
                    t.run("settle");
                    t.leave_by_new_game();
                },
                [](ExtremeValueTest& t) {
                    for (const char* k : {"played_hour", "played_min", "played_sec"}) EXPECT_EQ(t.pref_int(k, 0), 0) << k;
                }},
        Extreme{"WinAfterTheClockJumpedBack",
                [](ExtremeValueTest& t) {
                    t.launch_on_deal(3);
                    t.run("tap 101");
                    t.run("settle");
                    t.run("clock 2016-01-01T12:00:00");
                    t.win();
                },
                [](ExtremeValueTest& t) {
                    // No time bonus for a negative span, no play time either.
                    for (const char* k : {"played_hour", "played_min", "played_sec"}) EXPECT_EQ(t.pref_int(k, 0), 0) << k;
                    EXPECT_GE(t.gm().score, 0);
                }}};
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeValueTest, ::testing::ValuesIn(extremes()),
    [](const ::testing::TestParamInfo<Extreme>& p) { return std::string(p.param.name); });

// --- how often a bad value is reported ---------------------------------------------------------------

// Without a game every read reports; the game's set of reported keys makes
// it once per key; a new set (the next game) reports again.
TEST(StoredValueReports, OncePerKeyWhileAGameNamesItsSetAndEveryTimeWithout) {
    PreferenceStore prefs;
    Log log;
    Services services;
    services.prefs = &prefs;
    services.log = &log;
    Engine engine(services, {1320, 2346});
    prefs.set_int("draw_count", 7);
    prefs.set_int("back_theme", 9);
    const auto reads = [&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(stored::draw_count(engine), 3);
            EXPECT_EQ(stored::back_theme(engine, 6), 0u);
        }
        return log.take_lines().size();
    };
    EXPECT_EQ(reads(), 6u);
    stored::ReportedKeys first;
    stored::report_once_in(&first);
    EXPECT_EQ(reads(), 2u);
    EXPECT_EQ(reads(), 0u);
    stored::ReportedKeys next;
    stored::report_once_in(&next);
    EXPECT_EQ(reads(), 2u);
    stored::report_once_in(nullptr);
    EXPECT_EQ(reads(), 6u);
}

}  // namespace
}  // namespace tallowby::test
