// The ad manager against the scripted advert SDK: one manager for the run,
// what it requests and when, its bounded retries, which rewarded slot it
// shows, and what a reward (or an advert without one) grants.

#include "ads/ad_mob_manager.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

// The helpers read the manager through its static instance pointer on every call, so a test that
// loads a scene or launches again sees the manager that is live at that moment.
class AdManagerTest : public ScreensTest {
protected:
    // The mode has to be set before the launch, because the scene's start already uses the SDK. In
    // manual mode nothing is initialised until a test runs "ad init", and each load then waits
    // until a script line settles it.
    void launch_manual() {
        run("ad mode manual");
        launch_on_deal(3);
    }
    AdMobManager& manager() { return *AdMobManager::instance; }
    int requests(AdKind k) { return ads().requests(k); }
    std::vector<AnalyticsEvent> ad_events() {
        std::vector<AnalyticsEvent> out;
        for (const auto& e : analytics_events())
            if (e.kind == AnalyticsEvent::Kind::ad) out.push_back(e);
        return out;
    }
    // Compares whole lines, so the expected text must be complete, including the message at its
    // end.
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(AdManagerTest, OneManagerServesTheWholeRun) {
    launch_on_deal(3);
    AdMobManager* first = &manager();
    ASSERT_TRUE(ads().initialised());
    // The counts so far serve as a baseline, because in this mode the SDK is initialised by the
    // launch itself and its first requests are already made.
    const int banners = requests(AdKind::banner), inters = requests(AdKind::interstitial),
              rewarded = requests(AdKind::rewarded);

    engine().load_scene("GameScene");
    run("settle");
    EXPECT_EQ(&manager(), first);
    EXPECT_EQ(first->node().parent(), &engine().kept_root());
    EXPECT_EQ(engine().scene_root()->find("ad_manager"), nullptr) << "the new scene's own manager is gone";
    EXPECT_EQ(requests(AdKind::banner), banners) << "no second initialisation";
    EXPECT_EQ(requests(AdKind::interstitial), inters);
    EXPECT_EQ(requests(AdKind::rewarded), rewarded);
    // A focus change makes a manager request a banner. A rise of exactly one shows that a single
    // manager answered; a second live one would have added a request of its own.
    run("focus 0");
    EXPECT_EQ(requests(AdKind::banner), banners + 1) << "the kept manager still serves";
}

TEST_F(AdManagerTest, TheSceneStartInitialisesTheSdkThenRequestsEveryAdvert) {
    launch_manual();
    EXPECT_FALSE(ads().initialised());
    for (AdKind k : {AdKind::banner, AdKind::interstitial, AdKind::rewarded}) EXPECT_EQ(requests(k), 0);
    run("ad init");
    EXPECT_TRUE(ads().initialised());
    EXPECT_EQ(requests(AdKind::banner), 1);
    EXPECT_EQ(requests(AdKind::interstitial), 1);
    EXPECT_EQ(requests(AdKind::rewarded), 2) << "both rewarded slots";
}

// The request count rises with each change while the pending count stays at one: 1 and 1 after the
// initialisation, 2 and 1 after losing focus, 3 and 1 after gaining it. A replaced banner that
// went on waiting would raise the pending count to 2.
TEST_F(AdManagerTest, AFocusChangeEitherWayRequestsANewBannerAndLetsTheOldOneGo) {
    launch_manual();
    run("ad init");
    ASSERT_EQ(ads().pending(AdKind::banner), 1);
    run("focus 0");
    EXPECT_EQ(requests(AdKind::banner), 2);
    EXPECT_EQ(ads().pending(AdKind::banner), 1);
    run("focus 1");
    EXPECT_EQ(requests(AdKind::banner), 3);
    EXPECT_EQ(ads().pending(AdKind::banner), 1);
}

// --- retries ------------------------------------------------------------------------------

struct Retry {
    const char* kind;  // as the driver names it
    AdKind k;
    // The start of the log line, up to the message. The test appends "no fill" to it, so the space
    // at the end of each value matters.
    const char* failure_log;
};

class AdRetryTest : public AdManagerTest, public ::testing::WithParamInterface<Retry> {
protected:
    // The interstitial has a counter of its own, while the two rewarded slots share one, so
    // failures of either slot use up the same three retries.
    int try_count() { return GetParam().k == AdKind::interstitial ? manager().inter_try_count : manager().rewarded_try_count; }
    // Fails the oldest waiting load; true when that made a new request.
    bool fail_reloads() {
        // The reload is requested while the failure is being handled, so the count must be read
        // before the command; a rise afterwards means a reload.
        const int before = requests(GetParam().k);
        run(std::string("ad load ") + GetParam().kind + " fail no fill");
        EXPECT_TRUE(has(log_lines(), std::string(GetParam().failure_log) + "no fill"));
        return requests(GetParam().k) > before;
    }
    // Needs a counter at 0 and at least one waiting load. Failures 1 to 3 each bring a reload and
    // move the counter to 1, 2 and 3; the fourth brings none and leaves it at 3. With one load
    // waiting at the start, each reload supplies the next load to fail.
    void four_failures_retry_three_times() {
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE("failure " + std::to_string(i));
            EXPECT_EQ(fail_reloads(), i <= 3);
            EXPECT_EQ(try_count(), std::min(i, 3));
        }
    }
};

TEST_P(AdRetryTest, FourFailuresInARowGetThreeReloadsThenNone) {
    launch_manual();
    run("ad init");
    four_failures_retry_three_times();
    // Whatever still waits fails without a reload too.
    while (ads().pending(GetParam().k) > 0) EXPECT_FALSE(fail_reloads());
    // Once no load is pending the driver refuses the command, which confirms that the last
    // failures left no new request behind.
    EXPECT_TRUE(refused(std::string("ad load ") + GetParam().kind + " fail no fill"));
}

// The success takes the counter from 2 back to 0, which restores the full three reloads. Without
// that reset the next failure would bring the counter to 3 and the one after it would get no
// reload.
TEST_P(AdRetryTest, ASuccessAfterTwoFailuresGivesThreeReloadsAgain) {
    launch_manual();
    run("ad init");
    EXPECT_TRUE(fail_reloads());
    EXPECT_TRUE(fail_reloads());
    EXPECT_EQ(try_count(), 2);
    run(std::string("ad load ") + GetParam().kind + " ok");
    EXPECT_EQ(try_count(), 0);
    if (GetParam().k == AdKind::interstitial) {
        // The loaded interstitial shows and closes; its replacement is the
        // next load to fail.
        manager().ShowInterstitial();
        // A shown advert opens during the next frame, so this frame puts the opening before the
        // closing.
        run("frames 1");
        run("ad interstitial closed");
    }
    // (Rewarded: the other slot still waits.)
    ASSERT_GT(ads().pending(GetParam().k), 0);
    four_failures_retry_three_times();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdRetryTest,
    ::testing::Values(Retry{"interstitial", AdKind::interstitial, "HandleFailedToReceiveAd event received with message: "},
                      Retry{"rewarded", AdKind::rewarded, "HandleRewardedAdFailedToLoad event received with message: "}),
    [](const ::testing::TestParamInfo<Retry>& c) { return std::string(c.param.kind); });

// --- showing a rewarded advert ----------------------------------------------------------------

TEST_F(AdManagerTest, ShowRewardedAdShowsSlotOneElseSlotTwoElseRequestsBoth) {
    launch_manual();
    run("ad init");
    // One command settles one load, so it takes two to fill both slots.
    run("ad load rewarded ok");
    run("ad load rewarded ok");
    ASSERT_TRUE(manager().rewardedAd->is_loaded());
    ASSERT_TRUE(manager().rewardedAd_2->is_loaded());
    // Keeps hold of the second slot's advert, so the test can tell later whether the manager still
    // has the same one or has replaced it.
    const auto slot_two = manager().rewardedAd_2;

    manager().ShowRewardedAd();
    EXPECT_EQ(ads().shown(AdKind::rewarded), 1);
    EXPECT_TRUE(slot_two->is_loaded()) << "slot 1 shows first";
    run("frames 1");  // it opens; slot 1 is requested again, slot 2 kept
    ASSERT_EQ(manager().rewardedAd_2, slot_two);
    // The new request for slot 1 is still waiting, since no script line has settled it, and so the
    // next call has to fall through to slot 2.
    ASSERT_FALSE(manager().rewardedAd->is_loaded());

    manager().ShowRewardedAd();
    EXPECT_EQ(ads().shown(AdKind::rewarded), 2);
    EXPECT_FALSE(slot_two->is_loaded()) << "then slot 2";
    run("frames 1");

    // Read after the frame, so that a request made as slot 2 opens is not counted. The call below
    // must add two of its own, one for each slot.
    const int before = requests(AdKind::rewarded);
    manager().ShowRewardedAd();
    EXPECT_EQ(ads().shown(AdKind::rewarded), 2) << "nothing loaded, nothing shows";
    EXPECT_EQ(requests(AdKind::rewarded), before + 2);
}

// --- rewards -------------------------------------------------------------------------------

struct Reward {
    const char* what;
    // The values stored in magic_video and shuffle_video before the reward arrives; the two bools
    // below say which power-up must then run.
    int magic_flag, shuffle_flag;
    bool magic, shuffle;
};

class RewardTest : public AdManagerTest, public ::testing::WithParamInterface<Reward> {};

// The stored flags decide what the reward starts, and magic goes before shuffle. With both at 1,
// one hidden card is turned up, the waste and stock stay as they were, the move count rises by
// one, magic_video returns to 0 and shuffle_video stays at 1 for a later reward.
TEST_P(RewardTest, AnEarnedRewardStartsThePowerUpThePlayerAskedFor) {
    const Reward& c = GetParam();
    launch_manual();
    run("ad init");
    run("ad load rewarded ok");
    // Puts a card on the waste. Without it the waste would be empty in every case, and an empty
    // waste could not show that the shuffle ran.
    run("tap stock");
    run("settle");
    const auto hidden = face_down_play_cards().size();
    const auto stock_before = stock();
    // Read after the stock was tapped, so that the tap does not count towards the difference
    // checked at the end.
    const int moves = GameManager::move_number;
    manager().ShowRewardedAd();
    run("frames 1");
    // The advert was shown by a direct call and not by a power-up button, so the test itself has
    // to store what the player asked for.
    run("pref int magic_video " + std::to_string(c.magic_flag));
    run("pref int shuffle_video " + std::to_string(c.shuffle_flag));
    // The results are dropped on purpose: events and log lines from before the reward must not mix
    // with those checked after it.
    analytics_events();
    log_lines();
    const int requested = requests(AdKind::rewarded);

    run("ad rewarded earned");
    const auto events = ad_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sdk, "appodeal");
    EXPECT_EQ(events[0].placement, "appodeal");
    EXPECT_TRUE(has(log_lines(), "HandleRewardedAdRewarded event received for 1 reward"));
    EXPECT_EQ(requests(AdKind::rewarded), requested + 2) << "both slots requested";
    EXPECT_EQ(pref_int("magic_video"), c.magic ? 0 : c.magic_flag);
    EXPECT_EQ(pref_int("shuffle_video"), c.shuffle ? 0 : c.shuffle_flag);

    run("settle");
    EXPECT_EQ(face_down_play_cards().size(), hidden - (c.magic ? 1u : 0u));
    EXPECT_EQ(waste().empty(), c.shuffle);
    if (!c.shuffle) {
        EXPECT_EQ(stock(), stock_before);
    }
    EXPECT_EQ(GameManager::move_number, moves + (c.magic ? 1 : 0) + (c.shuffle ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Flags, RewardTest,
                         ::testing::Values(Reward{"magic", 1, 0, true, false}, Reward{"shuffle", 0, 1, false, true},
                                           Reward{"both_asked_magic_wins", 1, 1, true, false},
                                           Reward{"none_asked", 0, 0, false, false}),
                         [](const ::testing::TestParamInfo<Reward>& c) { return std::string(c.param.what); });

struct NoReward {
    const char* what;
    const char* line;
    const char* log;
};

class NoRewardTest : public AdManagerTest, public ::testing::WithParamInterface<NoReward> {};

// Pressing magic stores the request as magic_video 1 and shows the loaded advert. Ending it
// without a reward must leave that flag at 1, turn no card and count no move.
TEST_P(NoRewardTest, AnAdvertThatEndsWithoutItsRewardGrantsNothing) {
    launch_manual();
    run("ad init");
    run("ad load rewarded ok");
    const auto hidden = face_down_play_cards();
    run("press magic");
    analytics_events();
    log_lines();
    run(GetParam().line);
    // The checks below are for things that must not happen, so time passes first to let a late
    // power-up show itself.
    run("wait 1");
    run("settle");
    EXPECT_TRUE(has(log_lines(), GetParam().log));
    EXPECT_TRUE(ad_events().empty());
    EXPECT_EQ(face_down_play_cards(), hidden);
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_EQ(pref_int("magic_video"), 1) << "the request waits for a reward";
    EXPECT_TRUE(refused("ad rewarded earned")) << "the advert is over";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, NoRewardTest,
    ::testing::Values(NoReward{"closed", "ad rewarded closed", "HandleRewardedAdClosed event received"},
                      NoReward{"failed_to_show", "ad rewarded failed no fill",
                               "HandleRewardedAdFailedToShow event received with message: no fill"}),
    [](const ::testing::TestParamInfo<NoReward>& c) { return std::string(c.param.what); });

// The SDK lives for the whole run of the driver, across a quit and the next
// launch; an advert shown before the quit must not reach the manager that
// went with it (the sanitizers catch the dangling call) nor the new game.
struct AfterQuit {
    const char* what;
    // These lines contain the launch as well, because the manual case must choose its mode before
    // launching.
    std::vector<std::string> before_quit;
    std::vector<std::string> after_launch;
};

class AdAfterQuitTest : public AdManagerTest, public ::testing::WithParamInterface<AfterQuit> {};

TEST_P(AdAfterQuitTest, AnAdvertShownBeforeAQuitGrantsNothingAfterTheNextLaunch) {
    for (const auto& line : GetParam().before_quit) run(line);
    run("quit");
    launch_on_deal(3);
    // Taken from the new game, so any card turned up afterwards could only come from an advert's
    // late effect.
    const auto hidden = face_down_play_cards();
    // The new run's SDK knows nothing of the old run's advert, so a script
    // that settles it is told nothing waits; either way nothing is granted.
    for (const auto& line : GetParam().after_launch) EXPECT_TRUE(session_.run_line(line)) << line;
    run("wait 1");
    run("settle");
    EXPECT_EQ(face_down_play_cards(), hidden);
    EXPECT_EQ(GameManager::move_number, 0);
    // The preferences outlive the quit, so the request made in the first run is still stored, and
    // nothing in the second run has used it up.
    EXPECT_EQ(pref_int("magic_video"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AdAfterQuitTest,
    ::testing::Values(
        // Its opening, reward and closing are still queued at the quit.
        AfterQuit{"automatic", {"launch", "settle", "press magic"}, {}},
        // It opened before the quit and is rewarded after the launch.
        AfterQuit{"manual",
                  {"ad mode manual", "launch", "settle", "ad init", "ad load rewarded ok", "press magic", "frames 1"},
                  {"ad rewarded earned"}}),
    [](const ::testing::TestParamInfo<AfterQuit>& c) { return std::string(c.param.what); });

}  // namespace
}  // namespace tallowby::test
