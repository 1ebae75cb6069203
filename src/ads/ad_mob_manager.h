#pragma once
// The ad manager: one for the whole run of the app, kept across scene loads.
// For now it only answers the calls the table makes; it shows no adverts.

#include "platform/node.h"

namespace tallowby {

class AdMobManager : public Component {
public:
    static AdMobManager* instance;

    ~AdMobManager() override;
    void awake() override;

    void ShowInterstitial();
    void ShowRewardedAd();
};

}  // namespace tallowby
