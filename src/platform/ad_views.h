#pragma once
// The adverts an SDK backend hands the game: each is the game-facing
// interface (BannerAd, InterstitialAd, RewardedAd) over a state the backend
// keeps and fires events through. Backends watch loading adverts weakly, so
// an advert the game lets go of is released; a shown one they keep alive
// until its events have run.

#include <memory>
#include <string>

#include "platform/ads.h"

namespace tallowby {

struct AdvertState {
    enum class Kind { banner = 0, interstitial = 1, rewarded = 2 };
    virtual ~AdvertState() = default;
    Kind kind = Kind::banner;
    bool loaded = false;
    virtual void fire_loaded() {}
    virtual void fire_failed_to_load(const std::string&) {}
    virtual void fire_opening() {}
    virtual void fire_failed_to_show(const std::string&) {}
    virtual void fire_earned(int, const std::string&) {}
    virtual void fire_closed() {}
};

// Sdk has load(std::shared_ptr<AdvertState>) and show(std::shared_ptr<AdvertState>).
template <class Sdk>
class BannerView : public BannerAd, public AdvertState, public std::enable_shared_from_this<BannerView<Sdk>> {
public:
    explicit BannerView(Sdk& sdk) : sdk_(sdk) { kind = Kind::banner; }
    void load() override { sdk_.load(this->shared_from_this()); }

private:
    Sdk& sdk_;
};

// What interstitials and rewarded adverts share: they load, report it and
// can be shown and closed.
template <class Interface, class Sdk, AdvertState::Kind K>
class ShowableView : public Interface,
                     public AdvertState,
                     public std::enable_shared_from_this<ShowableView<Interface, Sdk, K>> {
public:
    explicit ShowableView(Sdk& sdk) : sdk_(sdk) { kind = K; }
    void load() override { sdk_.load(this->shared_from_this()); }
    bool is_loaded() const override { return loaded; }
    void show() override { sdk_.show(this->shared_from_this()); }
    void fire_loaded() override {
        if (this->on_loaded) this->on_loaded();
    }
    void fire_failed_to_load(const std::string& m) override {
        if (this->on_failed_to_load) this->on_failed_to_load(m);
    }
    void fire_closed() override {
        if (this->on_closed) this->on_closed();
    }

private:
    Sdk& sdk_;
};

template <class Sdk>
using InterstitialView = ShowableView<InterstitialAd, Sdk, AdvertState::Kind::interstitial>;

template <class Sdk>
class RewardedView : public ShowableView<RewardedAd, Sdk, AdvertState::Kind::rewarded> {
public:
    using ShowableView<RewardedAd, Sdk, AdvertState::Kind::rewarded>::ShowableView;
    void fire_opening() override {
        if (this->on_opening) this->on_opening();
    }
    void fire_failed_to_show(const std::string& m) override {
        if (this->on_failed_to_show) this->on_failed_to_show(m);
    }
    void fire_earned(int amount, const std::string& type) override {
        if (this->on_earned) this->on_earned(amount, type);
    }
};

}  // namespace tallowby
