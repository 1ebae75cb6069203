// The house adverts of the window and the browser: an interstitial closes by
// its control or by Escape and the browser's back; a rewarded advert cannot
// be skipped and grants its reward after a two-second countdown.

#include "platform/house_ads.h"

#include "scene_fixture.h"

namespace tallowby::testkit {
namespace {

class HouseAdsTest : public SceneTest {
protected:
    HouseAdsTest() {
        sdk.initialize([] {});
        run(0.2);
    }
    // Runs frames for `seconds` of engine time, letting the adverts' timed
    // steps happen as the engine's frame does.
    void run(double seconds) {
        const double end = engine.time() + seconds;
        while (engine.time() < end - 1e-9) {
            engine.step(kFrame);
            sdk.poll();
        }
    }
    HouseAdSdk sdk{engine, HouseAdSdk::Settings{}};
};

TEST_F(HouseAdsTest, AnInterstitialClosesByTheBackAsByItsControl) {
    auto ad = sdk.create_interstitial("unit");
    int closed = 0;
    ad->on_closed = [&] { ++closed; };
    ad->load();
    run(1);
    ASSERT_TRUE(ad->is_loaded());
    EXPECT_FALSE(sdk.close_interstitial()) << "nothing on screen yet";
    ad->show();
    EXPECT_TRUE(sdk.interstitial_showing());
    EXPECT_TRUE(sdk.close_interstitial());
    EXPECT_FALSE(sdk.interstitial_showing());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(sdk.close_interstitial());
    EXPECT_EQ(closed, 1);
}

TEST_F(HouseAdsTest, ARewardedAdvertCountsDownTwoSecondsAndCannotBeClosedByTheBack) {
    auto ad = sdk.create_rewarded("unit");
    int earned = 0, closed = 0;
    ad->on_earned = [&](int, const std::string&) { ++earned; };
    ad->on_closed = [&] { ++closed; };
    ad->load();
    run(1);
    ASSERT_TRUE(ad->is_loaded());
    ad->show();
    EXPECT_FALSE(sdk.interstitial_showing());
    EXPECT_FALSE(sdk.close_interstitial());
    run(1.9);
    EXPECT_EQ(earned, 0);
    run(0.2);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace tallowby::testkit
