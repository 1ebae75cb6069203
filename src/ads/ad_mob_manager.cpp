/*
 * Keeps adverts requested ahead of use through the engine's ad service: one banner, one
 * interstitial and two rewarded slots. The service's initialise callback makes the first requests;
 * after that the adverts' own events drive later ones, so a close, a reward or a failed load can
 * ask for a replacement. A show call either puts up an advert that is already loaded or only
 * requests one. Callers earn a reward by leaving a preference flag set before the video, which the
 * reward event reads and clears.
 */
#include "ads/ad_mob_manager.h"

#include "base/pref_keys.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "table/card_creator.h"
#include "table/game_manager.h"

#ifndef TALLOWBY_AD_BANNER_UNIT
// Used only when the build has not defined this macro itself; the two below work the same way.
#define TALLOWBY_AD_BANNER_UNIT "ca-app-pub-0000000000000000/1000000001"
#endif
#ifndef TALLOWBY_AD_INTERSTITIAL_UNIT
#define TALLOWBY_AD_INTERSTITIAL_UNIT "ca-app-pub-0000000000000000/1000000002"
#endif
#ifndef TALLOWBY_AD_REWARDED_UNIT
#define TALLOWBY_AD_REWARDED_UNIT "ca-app-pub-0000000000000000/1000000003"
#endif

namespace tallowby {

const char* AdUnits::banner() { return TALLOWBY_AD_BANNER_UNIT; }
const char* AdUnits::interstitial() { return TALLOWBY_AD_INTERSTITIAL_UNIT; }
const char* AdUnits::rewarded() { return TALLOWBY_AD_REWARDED_UNIT; }

// May be null, so every use here checks it first; without a service the requests leave their
// handles as they were.
AdSdk* AdMobManager::sdk() const { return engine().services().ads; }

void AdMobManager::log(const std::string& line) const { engine().log().line(line); }

void AdMobManager::awake() {
    // When registration is refused, the node is destroyed and the return keeps it from being
    // marked to outlive scene loads.
    if (!register_instance(*this)) {
        node().destroy();
        return;
    }
    engine().keep_across_loads(node());
}

void AdMobManager::start() {
    if (!sdk()) return;
    sdk()->initialize(while_alive([this] {
        RequestBanner();
        RequestRewardedAds();
        RequestInterstitial();
    }));
}

// The focus value is ignored, so gaining and losing focus both request a banner.
void AdMobManager::on_focus(bool) { RequestBanner(); }

void AdMobManager::RequestBanner() {
    if (!sdk()) return;
    // The previous banner is released when its handle is replaced.
    bannerView = sdk()->create_banner(AdUnits::banner());
    bannerView->load();
}

void AdMobManager::RequestInterstitial() {
    if (!sdk()) return;
    interstitial = sdk()->create_interstitial(AdUnits::interstitial());
    // The handlers are attached before load(), so an event raised during that call still finds
    // them.
    interstitial->on_loaded = while_alive([this] { HandleOnAdLoaded(); });
    interstitial->on_failed_to_load = while_alive([this](const std::string& m) { HandleOnAdFailedToLoad(m); });
    interstitial->on_closed = while_alive([this] { HandleOnAdClosed(); });
    interstitial->load();
}

void AdMobManager::ShowInterstitial() {
    if (interstitial && interstitial->is_loaded()) {
        interstitial->show();
        // An advert stops counting as loaded as it goes on screen.
        interstitial_on_screen_ = interstitial_on_screen_ || !interstitial->is_loaded();
    } else {
        RequestInterstitial();
    }
}

void AdMobManager::RequestRewardedAds() {
    rewardedAd = RequestRewardedAd(rewardedAd);
    rewardedAd_2 = RequestRewardedAd(rewardedAd_2);
}

// Returns what the slot should hold next: the same handle if it is loaded or there is no service,
// otherwise a new advert already asked to load. With slot one loaded and slot two spent, a refill
// of both replaces only slot two.
std::shared_ptr<RewardedAd> AdMobManager::RequestRewardedAd(std::shared_ptr<RewardedAd> handle) {
    if (handle && handle->is_loaded()) return handle;
    if (!sdk()) return handle;
    auto ad = sdk()->create_rewarded(AdUnits::rewarded());
    ad->on_loaded = while_alive([this] { HandleRewardedAdLoaded(); });
    ad->on_failed_to_load = while_alive([this](const std::string& m) { HandleRewardedAdFailedToLoad(m); });
    ad->on_opening = while_alive([this] { HandleRewardedAdOpening(); });
    ad->on_failed_to_show = while_alive([this](const std::string& m) { HandleRewardedAdFailedToShow(m); });
    ad->on_earned = while_alive([this](int amount, const std::string& type) { HandleUserEarnedReward(amount, type); });
    ad->on_closed = while_alive([this] { HandleRewardedAdClosed(); });
    ad->load();
    return ad;
}

void AdMobManager::ShowRewardedAd() {
    const auto show = [this](const std::shared_ptr<RewardedAd>& ad) {
        ad->show();
        rewarded_on_screen_ = rewarded_on_screen_ || !ad->is_loaded();
    };
    // The second slot is tried only when the first has nothing loaded.
    if (rewardedAd && rewardedAd->is_loaded())
        show(rewardedAd);
    else if (rewardedAd_2 && rewardedAd_2->is_loaded())
        show(rewardedAd_2);
    else
        RequestRewardedAds();
}

void AdMobManager::HandleOnAdLoaded() {
    inter_try_count = 0;
    log("HandleAdLoaded event received");
}

void AdMobManager::HandleOnAdFailedToLoad(const std::string& message) {
    // The counter returns to zero only on a successful load. With a limit of 2, the first two
    // failures retry and the third does not.
    if (inter_try_count < try_to_load_inter) {
        ++inter_try_count;
        RequestInterstitial();
    }
    log("HandleFailedToReceiveAd event received with message: " + message);
}

void AdMobManager::HandleOnAdClosed() {
    interstitial_on_screen_ = false;
    ++interstitial_closes;
    RequestInterstitial();
    log("HandleAdClosed event received");
}

void AdMobManager::HandleRewardedAdLoaded() {
    rewarded_try_count = 0;
    log("HandleRewardedAdLoaded event received");
}

void AdMobManager::HandleRewardedAdFailedToLoad(const std::string& message) {
    // Both rewarded slots share this counter, so failures in either use up the same retries and a
    // load in either restores them.
    if (rewarded_try_count < try_to_load_rewarded) {
        ++rewarded_try_count;
        RequestRewardedAds();
    }
    log("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void AdMobManager::HandleRewardedAdOpening() {
    RequestRewardedAds();
    log("HandleRewardedAdOpening event received");
}

void AdMobManager::HandleRewardedAdFailedToShow(const std::string& message) {
    // No close handler is relied on after a failed show, so the flag is lowered here too.
    rewarded_on_screen_ = false;
    log("HandleRewardedAdFailedToShow event received with message: " + message);
}

void AdMobManager::HandleRewardedAdClosed() {
    rewarded_on_screen_ = false;
    RequestRewardedAds();
    log("HandleRewardedAdClosed event received");
}

void AdMobManager::HandleUserEarnedReward(int amount, const std::string& type) {
    if (auto* analytics = engine().services().analytics)
        analytics->ad_event("reward_received", "rewarded_video", "appodeal", "appodeal");
    auto& prefs = engine().prefs();
    // Magic is checked first: with both flags set, this reward pays for magic and the shuffle flag
    // waits for the next one. Each flag is cleared before its sequence starts, so one request is
    // paid once. With neither set, the reward is only logged and the slots refilled.
    if (prefs.get_int(keys::magic_video, 0) == 1) {
        prefs.set_int(keys::magic_video, 0);
        if (CardCreator::instance) CardCreator::instance->start_sequence(CardCreator::instance->do_magic_helper(), "magic");
    } else if (prefs.get_int(keys::shuffle_video, 0) == 1) {
        prefs.set_int(keys::shuffle_video, 0);
        if (GameManager::instance)
            GameManager::instance->start_sequence(GameManager::instance->shuffle_cards_helper(), "shuffle");
    }
    RequestRewardedAds();
    log("HandleRewardedAdRewarded event received for " + std::to_string(amount) + " " + type);
}

}  // namespace tallowby
