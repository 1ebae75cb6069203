#include "ads/ad_mob_manager.h"

#include "platform/engine.h"

namespace tallowby {

AdMobManager* AdMobManager::instance = nullptr;

AdMobManager::~AdMobManager() {
    if (instance == this) instance = nullptr;
}

void AdMobManager::awake() {
    if (instance && instance != this) {
        node().destroy();
        return;
    }
    instance = this;
    engine().keep_across_loads(node());
}

void AdMobManager::ShowInterstitial() {}
void AdMobManager::ShowRewardedAd() {}

}  // namespace tallowby
