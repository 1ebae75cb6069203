/*
 * Imitates an advert SDK by queueing advert events as closures that a later poll() runs. In
 * automatic mode initialize, load and show queue their own outcomes. In manual mode they keep the
 * callback or the advert instead, and the script's calls pick it up and settle it. Requests and
 * shows are counted by kind in both modes.
 */
#include "platform/scripted_ads.h"

#include <algorithm>
#include <utility>

namespace tallowby {

void ScriptedAdSdk::later(std::function<void()> step, int polls) {
    // With polls_ at 7 and polls at 1 the step is due at 8, the next poll. Queued from a step
    // running in poll 8, it is due at 9.
    later_.push_back({polls_ + static_cast<std::uint64_t>(polls), std::move(step)});
}

void ScriptedAdSdk::poll() {
    ++polls_;
    std::vector<Later> due;
    for (auto it = later_.begin(); it != later_.end();) {
        if (it->due <= polls_) {
            due.push_back(std::move(*it));
            it = later_.erase(it);
        } else {
            ++it;
        }
    }
    // Steps run only after the scan, because a step can lead to later(), and growing later_ would
    // invalidate the iterator above.
    for (auto& d : due) d.step();
}

void ScriptedAdSdk::initialize(std::function<void()> on_complete) {
    on_initialised_ = std::move(on_complete);
    if (mode_ == Mode::automatic) later([this] { init_now(); });
}

bool ScriptedAdSdk::init_now() {
    if (initialised_ && !on_initialised_) return false;
    initialised_ = true;
    // The member is emptied before the call, so a callback that calls initialize again does not
    // have its new callback wiped.
    if (auto step = std::exchange(on_initialised_, {})) step();
    return true;
}

std::shared_ptr<BannerAd> ScriptedAdSdk::create_banner(const std::string&) {
    return std::make_shared<BannerView<ScriptedAdSdk>>(*this);
}

std::shared_ptr<InterstitialAd> ScriptedAdSdk::create_interstitial(const std::string&) {
    return std::make_shared<InterstitialView<ScriptedAdSdk>>(*this);
}

std::shared_ptr<RewardedAd> ScriptedAdSdk::create_rewarded(const std::string&) {
    return std::make_shared<RewardedView<ScriptedAdSdk>>(*this);
}

void ScriptedAdSdk::load(const std::shared_ptr<Advert>& ad) {
    ++requests_[static_cast<std::size_t>(ad->kind)];
    if (mode_ == Mode::automatic) {
        // Held weakly, so a queued load does not keep alive an advert its owner has released; its
        // event is then skipped.
        std::weak_ptr<Advert> weak = ad;
        later([weak] {
            if (auto a = weak.lock()) {
                a->loaded = true;
                a->fire_loaded();
            }
        });
    } else {
        loading_[static_cast<std::size_t>(ad->kind)].push_back(ad);
    }
}

int ScriptedAdSdk::pending(Kind k) const {
    const auto& q = loading_[static_cast<std::size_t>(k)];
    return static_cast<int>(std::count_if(q.begin(), q.end(), [](const auto& w) { return !w.expired(); }));
}

bool ScriptedAdSdk::settle_load(Kind kind, bool ok, const std::string& message) {
    auto& q = loading_[static_cast<std::size_t>(kind)];
    // With an expired entry, A and B queued, this drops the expired one, queues A's outcome and
    // leaves B for the next call.
    while (!q.empty()) {
        auto ad = q.front().lock();
        q.pop_front();
        if (!ad) continue;  // released while it was loading
        std::weak_ptr<Advert> weak = ad;
        later([weak, ok, message] {
            auto a = weak.lock();
            if (!a) return;
            if (ok) {
                a->loaded = true;
                a->fire_loaded();
            } else {
                a->fire_failed_to_load(message);
            }
        });
        return true;
    }
    return false;
}

void ScriptedAdSdk::show(const std::shared_ptr<Advert>& ad) {
    if (!ad->loaded) return;
    // One load pays for one show: another show before the next load stops at the check above.
    ad->loaded = false;
    ++shown_[static_cast<std::size_t>(ad->kind)];
    if (ad->kind == Kind::interstitial) {
        if (mode_ == Mode::automatic)
            later([ad] { ad->fire_closed(); });
        else
            showing_interstitial_ = ad;
    } else if (ad->kind == Kind::rewarded) {
        later([ad] { ad->fire_opening(); });
        if (mode_ == Mode::automatic) {
            later([ad] { ad->fire_earned(1, "reward"); }, 2);
            // Shown at poll 10, the advert opens at 11, is rewarded at 12 and closes at 13; the
            // captured pointers keep it alive until then.
            later([ad] { ad->fire_closed(); }, 3);
        } else {
            showing_rewarded_ = ad;
        }
    }
}

bool ScriptedAdSdk::rewarded_earned() {
    // Copied rather than taken out, so the advert still counts as showing and can be closed
    // afterwards.
    auto ad = showing_rewarded_;
    if (!ad) return false;
    later([ad] { ad->fire_earned(1, "reward"); });
    return true;
}

bool ScriptedAdSdk::rewarded_closed() {
    auto ad = std::exchange(showing_rewarded_, nullptr);
    if (!ad) return false;
    later([ad] { ad->fire_closed(); });
    return true;
}

bool ScriptedAdSdk::rewarded_failed(const std::string& message) {
    auto ad = std::exchange(showing_rewarded_, nullptr);
    if (!ad) return false;
    later([ad, message] { ad->fire_failed_to_show(message); });
    return true;
}

bool ScriptedAdSdk::interstitial_closed() {
    auto ad = std::exchange(showing_interstitial_, nullptr);
    if (!ad) return false;
    later([ad] { ad->fire_closed(); });
    return true;
}

}  // namespace tallowby
