// The table's sound effects and their switch at a scene start, the win's
// firework sound loops, the turning flare, and the daily reminders that every
// scene start schedules.

#include "screens/fireworks.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class SoundEffectsTest : public ScreensTest {};

struct StartSound {
    const char* what;
    // The value written to the sound preference before launch: 1 is on, 0 is off, and a negative
    // value leaves the preference unwritten, so the launch meets the default.
    int sound;  // -1: never set
    bool muted;
};

class StartSoundTest : public SoundEffectsTest, public ::testing::WithParamInterface<StartSound> {};

// The switch acts in two ways. When off, the shuffle at the start is not issued at all, while
// later effects are still issued but carry the muted flag, so the off case also expects draw,
// error and playcard.
TEST_P(StartSoundTest, TheStoredSwitchDecidesTheStartSoundTheIconAndEveryEffect) {
    const StartSound& c = GetParam();
    if (c.sound >= 0) run("pref int sound " + std::to_string(c.sound));
    launch_on_deal(3);
    std::vector<std::string> at_start;
    for (const auto& s : one_shots()) at_start.push_back(s.clip);
    EXPECT_EQ(at_start, c.muted ? std::vector<std::string>{} : std::vector<std::string>{"shuffle"});
    EXPECT_EQ(sprite_of("settings_panel/sound"), c.muted ? "ui/sound_off" : "ui/sound_on");

    // On the ordered deal: a draw, a refused tap (the red 8 has nowhere to
    // go) and a move (the ace to a collector).
    run("tap stock");
    run("settle");
    run("tap 108");
    run("settle");
    run("tap 101");
    run("settle");
    std::vector<std::string> clips;
    // Each call of one_shots() hands over what was played since the call before, so this list
    // starts after the deal.
    for (const auto& s : one_shots()) {
        clips.push_back(s.clip);
        EXPECT_EQ(s.output, "sounds") << s.clip;
        EXPECT_EQ(s.muted, c.muted) << s.clip;
    }
    for (const char* effect : {"draw", "error", "playcard"})
        EXPECT_NE(std::find(clips.begin(), clips.end(), effect), clips.end()) << effect;
}

INSTANTIATE_TEST_SUITE_P(Switch, StartSoundTest,
                         ::testing::Values(StartSound{"default", -1, false}, StartSound{"on", 1, false},
                                           StartSound{"off", 0, true}),
                         [](const ::testing::TestParamInfo<StartSound>& c) { return std::string(c.param.what); });

// --- fireworks -------------------------------------------------------------------------

class FireworksSoundTest : public SoundEffectsTest, public ::testing::WithParamInterface<int> {};

// Plays the last king, then steps 13 s frame by frame, noting the engine time at which each clip
// on the fireworks output starts.
TEST_P(FireworksSoundTest, OnTheWinTheWhistleRepeatsEverySixSecondsAndTheBangEverySixPointTwo) {
    run("pref int sound " + std::to_string(GetParam()));
    launch_on_deal(3);
    arrange(one_king_from_win(1));
    run("tap 113");
    // Discards the sounds up to the tap, so the loop below sees only what follows.
    one_shots();
    std::map<std::string, std::vector<double>> times;
    double won_at = -1;
    // The third bang comes 2 x 6.2 = 12.4 s after the win, so the win has to fall within a little
    // under 0.6 s of the tap. A fourth sound of either clip would need at least 18 s.
    for (int f = 0; f < 60 * 13; ++f) {
        run("frames 1");
        if (won_at < 0 && gm().isFinished) won_at = engine().time();
        for (const auto& s : one_shots()) {
            if (s.output != "fireworks") continue;
            EXPECT_FALSE(s.muted) << s.clip << " whatever the sound switch says";
            times[s.clip].push_back(engine().time());
        }
    }
    ASSERT_GE(won_at, 0);
    const double frame = 1.0 / 60;
    for (const auto& [clip, period] : std::vector<std::pair<std::string, double>>{{"fiyu", 6.0}, {"fireCracker", 6.2}}) {
        SCOPED_TRACE(clip);
        // A clip that never played gets an empty list here, which the size check then reports.
        const auto& t = times[clip];
        ASSERT_EQ(t.size(), 3u);  // at once, then twice within 13 s
        EXPECT_NEAR(t[0], won_at, 1e-9) << "on the frame of the win";
        for (std::size_t k = 1; k < t.size(); ++k) {
            EXPECT_GE(t[k] - t[k - 1], period - 1e-9);
            // A repeat can only start on a frame: 6.0 s is 360 frames and 6.2 s is 372, and
            // rounding may push it to the next one. The bound applies to each gap, not to the time
            // since the win.
            EXPECT_LE(t[k] - t[k - 1], period + frame + 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SoundSwitch, FireworksSoundTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& c) { return c.param ? "sound_on" : "sound_off"; });

TEST_F(SoundEffectsTest, TheFlareTurnsAtTheSameSpeedAtAnyFrameRate) {
    launch_on_deal(3);
    // Three flares of their own, turned for 2 s at 30, 60 and 240 frames a second.
    std::vector<Vec3> after;
    for (int fps : {30, 60, 240}) {
        Node& n = engine().scene_root()->add_child("flare_probe_" + std::to_string(fps));
        auto& flare = n.add_component<RotateFlareHolder>();
        // Calls update directly with a fixed step, 60, 120 or 480 times, so each flare gets the
        // same 2 s and no engine frame adds to it. A turn counted per frame would take the last
        // flare eight times as far as the first.
        for (int f = 0; f < 2 * fps; ++f) flare.update(1.0f / static_cast<float>(fps));
        after.push_back(n.rotation());
    }
    for (std::size_t k = 1; k < after.size(); ++k) {
        EXPECT_NEAR(after[k].x, after[0].x, 1.5);
        EXPECT_NEAR(after[k].y, after[0].y, 1.5);
        EXPECT_NEAR(after[k].z, after[0].z, 1.5);
    }
    // And it did turn: about a third of a turn about y in 2 s.
    EXPECT_GT(std::abs(after[1].y) + std::abs(after[1].x) + std::abs(after[1].z), 60.0f);
}

TEST_F(SoundEffectsTest, TheFlareOfTheWinTurns) {
    launch_on_deal(3);
    win();
    Node& flare = scene_node("fireworks/flare");
    // A copy, so the turning during the wait cannot change it.
    const Vec3 before = flare.rotation();
    run("wait 1");
    const Vec3 later = flare.rotation();
    EXPECT_GT(std::abs(later.x - before.x) + std::abs(later.y - before.y) + std::abs(later.z - before.z), 10.0f);
}

// --- reminders ---------------------------------------------------------------------------

class ReminderTest : public SoundEffectsTest {
protected:
    std::vector<NotificationRequest>& schedule() { return session_.notifications().scheduled; }
    // Starts the scene again within the same session, so reminders scheduled by the earlier start
    // are still in the list when the new one runs.
    void restart_scene() {
        engine().load_scene("GameScene");
        run("settle");
    }
};

TEST_F(ReminderTest, EveryStartReplacesTheTwoDailyChallengeReminders) {
    launch_on_deal(3);
    ASSERT_EQ(schedule().size(), 2u);
    // One day and one second, then twice that; the nearer reminder must come first in the list.
    const double delays[] = {86401, 172802};
    for (std::size_t i = 0; i < 2; ++i) {
        const NotificationRequest& r = schedule()[i];
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(r.delay_s, delays[i]);
        EXPECT_EQ(r.title, "Tallowby");
        EXPECT_EQ(r.message, "Come back and solve DAILY CHALLENGE!");
        EXPECT_EQ(r.ticker, "Tallowby!");
        EXPECT_FALSE(r.sound);
        EXPECT_FALSE(r.vibration);
        EXPECT_TRUE(r.light);
    }
    restart_scene();
    EXPECT_EQ(schedule().size(), 2u) << "two starts leave two reminders, not four";
}

TEST_F(ReminderTest, WithRemindersOffAStartCancelsThemAll) {
    launch_on_deal(3);
    // Makes sure there is something to cancel; otherwise the empty list below would prove nothing.
    ASSERT_EQ(schedule().size(), 2u);
    run("pref int notif 0");
    restart_scene();
    EXPECT_TRUE(schedule().empty());
    run("pref int notif 1");
    restart_scene();
    EXPECT_EQ(schedule().size(), 2u);
}

TEST_F(ReminderTest, ALaunchWithRemindersOffSchedulesNone) {
    // Set before the first launch, so no earlier start has scheduled anything and an empty list
    // means none was added.
    run("pref int notif 0");
    launch_on_deal(3);
    EXPECT_TRUE(schedule().empty());
    EXPECT_EQ(sprite_of("settings_panel/notif"), "ui/notif_off");
}

}  // namespace
}  // namespace tallowby::test
