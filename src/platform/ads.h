#pragma once
// The advertising SDK: a banner, interstitials and rewarded adverts.
// Events are delivered on the main thread, during a frame.

#include <functional>
#include <memory>
#include <string>
#include <utility>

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

// Stands in for an SDK that can only be made once the engine exists (the
// house adverts draw with the engine's nodes), while the engine takes its
// services when it is made. Until `target` is set, and after it is cleared,
// nothing is created or delivered.
class DeferredAdSdk : public AdSdk {
public:
    AdSdk* target = nullptr;
    void initialize(std::function<void()> on_complete) override {
        if (target) target->initialize(std::move(on_complete));
    }
    std::shared_ptr<BannerAd> create_banner(const std::string& unit) override {
        return target ? target->create_banner(unit) : nullptr;
    }
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit) override {
        return target ? target->create_interstitial(unit) : nullptr;
    }
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit) override {
        return target ? target->create_rewarded(unit) : nullptr;
    }
    void poll() override {
        if (target) target->poll();
    }
};

}  // namespace tallowby
