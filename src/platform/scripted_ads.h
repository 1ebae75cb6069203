#pragma once
// A headless advert SDK for tests and the driver. In automatic mode it
// initialises on the next frame, every load succeeds on the next frame, a
// shown interstitial closes on the next frame and a shown rewarded advert
// opens, grants its reward (1, "reward") and closes on the following frames.
// In manual mode nothing happens until the script says so.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_views.h"
#include "platform/ads.h"

namespace tallowby {

class ScriptedAdSdk : public AdSdk {
public:
    using Kind = AdvertState::Kind;
    enum class Mode { automatic, manual };

    void set_mode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }

    void initialize(std::function<void()> on_complete) override;
    std::shared_ptr<BannerAd> create_banner(const std::string& unit_id) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override;
    void poll() override;

    // Manual mode. Each returns false when there is nothing to act on.
    bool init_now();
    bool settle_load(Kind kind, bool ok, const std::string& message);
    bool rewarded_earned();
    bool rewarded_closed();
    bool rewarded_failed(const std::string& message);
    bool interstitial_closed();

    bool initialised() const { return initialised_; }
    int requests(Kind k) const { return requests_[static_cast<std::size_t>(k)]; }
    int shown(Kind k) const { return shown_[static_cast<std::size_t>(k)]; }
    int pending(Kind k) const;
    // Events queued for the coming frames.
    bool busy() const { return !later_.empty(); }

    // Used by the adverts themselves.
    using Advert = AdvertState;
    void load(const std::shared_ptr<Advert>& ad);
    void show(const std::shared_ptr<Advert>& ad);

private:
    // Runs at the poll after the one that queued it.
    void later(std::function<void()> step, int polls = 1);

    Mode mode_ = Mode::automatic;
    bool initialised_ = false;
    std::function<void()> on_initialised_;
    std::array<int, 3> requests_{};
    std::array<int, 3> shown_{};
    std::array<std::deque<std::weak_ptr<Advert>>, 3> loading_;
    // A shown advert stays alive here until it closes (or fails to show):
    // the game lets go of its handle as soon as the advert opens.
    std::shared_ptr<Advert> showing_interstitial_;
    std::shared_ptr<Advert> showing_rewarded_;
    struct Later {
        std::uint64_t due;
        std::function<void()> step;
    };
    std::vector<Later> later_;
    std::uint64_t polls_ = 0;
};

}  // namespace tallowby
