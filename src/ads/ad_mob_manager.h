#pragma once
// The ad manager: one for the whole run of the app, kept across scene loads.
// It keeps a banner, one interstitial and two rewarded adverts loaded,
// retries failed loads a bounded number of times, and turns an earned reward
// into the power-up the player asked for.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/ads.h"
#include "platform/node.h"
#include "platform/shared_instance.h"

namespace tallowby {

// The ad units and the store page are settings of the build.
struct AdUnits {
    static const char* banner();
    static const char* interstitial();
    static const char* rewarded();
};

class AdMobManager : public Component, public SharedInstance<AdMobManager> {
public:
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<BannerAd> bannerView;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<RewardedAd> rewardedAd_2;
    std::int32_t try_to_load_inter = 3;
    std::int32_t inter_try_count = 0;
    std::int32_t try_to_load_rewarded = 3;
    std::int32_t rewarded_try_count = 0;
    // How many interstitials have closed in this run, so the win panel can
    // wait for the one shown after a win.
    std::int32_t interstitial_closes = 0;

    void awake() override;
    void start() override;
    void on_focus(bool focused) override;

    void ShowInterstitial();
    void ShowRewardedAd();
    // An interstitial or a rewarded advert is on screen, over the table:
    // from the show that took it until it closes (or fails to show).
    bool advert_on_screen() const { return interstitial_on_screen_ || rewarded_on_screen_; }

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardedAds();
    std::shared_ptr<RewardedAd> RequestRewardedAd(std::shared_ptr<RewardedAd> handle);

    // Event handlers, as the SDK calls them.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(int amount, const std::string& type);

private:
    AdSdk* sdk() const;
    void log(const std::string& line) const;
    // Wraps an SDK callback so that it does nothing once this manager is
    // gone: the SDK can outlive it (the driver quits and launches again in
    // one run) and deliver an advert's queued events later.
    template <class F>
    auto while_alive(F f) {
        return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
            if (alive.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool interstitial_on_screen_ = false;
    bool rewarded_on_screen_ = false;
};

}  // namespace tallowby
