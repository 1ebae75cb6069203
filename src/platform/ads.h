#pragma once
// The advertising SDK: a banner, interstitials and rewarded adverts.
// Events are delivered on the main thread, during a frame.

#include <functional>
#include <memory>
#include <string>

namespace tallowby {

class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void load() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load() = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;

    std::function<void()> on_loaded;
    std::function<void(const std::string& message)> on_failed_to_load;
    std::function<void()> on_closed;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void load() = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;

    std::function<void()> on_loaded;
    std::function<void(const std::string& message)> on_failed_to_load;
    std::function<void()> on_opening;
    std::function<void(const std::string& message)> on_failed_to_show;
    std::function<void(int amount, const std::string& type)> on_earned;
    std::function<void()> on_closed;
};

class AdSdk {
public:
    virtual ~AdSdk() = default;
    virtual void initialize(std::function<void()> on_complete) = 0;
    // A smart-size banner (full width) at the top of the screen.
    virtual std::shared_ptr<BannerAd> create_banner(const std::string& unit_id) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
    virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) = 0;
    // Called once per frame so the SDK can deliver its events.
    virtual void poll() {}
};

}  // namespace tallowby
