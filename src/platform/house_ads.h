#pragma once
// Our own house-advert SDK for the desktop window. It never contacts a
// network: loads succeed after a short delay (a share of them can be made to
// fail, to exercise the retries), the banner is a strip at the top of the
// canvas, an interstitial covers the table until it is closed, and a
// rewarded advert counts down a few seconds and then grants its reward.
// Its pictures are nodes kept across scene loads, drawn above the table.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "platform/ad_views.h"
#include "platform/ads.h"
#include "platform/math.h"

namespace tallowby {

class Engine;
class Node;
class TextLabel;

class HouseAdSdk : public AdSdk {
public:
    struct Settings {
        double load_delay_s = 0.6;
        double fail_share = 0.0;     // 0..1 of loads that fail
        int rewarded_countdown_s = 2;
    };

    HouseAdSdk(Engine& engine, Settings settings);
    ~HouseAdSdk() override;

    void initialize(std::function<void()> on_complete) override;
    std::shared_ptr<BannerAd> create_banner(const std::string& unit_id) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override;
    void poll() override;

    using Advert = AdvertState;
    void load(const std::shared_ptr<Advert>& ad);
    void show(const std::shared_ptr<Advert>& ad);
    // Whether an interstitial is on screen.
    bool interstitial_showing() const;
    // Closes the interstitial on screen as its close control does (Escape,
    // the browser's back); false when none is showing. A rewarded advert
    // cannot be skipped.
    bool close_interstitial();

private:
    void build_overlay();
    void place_overlay();
    void at(double when, std::function<void()> step);
    void close_showing();

    Engine& engine_;
    Settings settings_;
    Random random_{0xAD5};
    Node* overlay_ = nullptr;
    Node* banner_ = nullptr;
    Node* sheet_ = nullptr;
    TextLabel* sheet_text_ = nullptr;
    Node* close_ = nullptr;
    Vec2 placed_for_;
    std::weak_ptr<Advert> current_banner_;
    std::shared_ptr<Advert> showing_;
    struct Timed {
        double when;
        std::function<void()> step;
    };
    std::vector<Timed> timed_;
};

}  // namespace tallowby
