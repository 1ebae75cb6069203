/*
 * Plays the part of an advert network using overlay nodes and a list of timed steps. Initializing
 * builds the overlay; loads, countdowns and most callbacks are queued with a due time and run from
 * poll, so nothing completes unless poll is called regularly. A load marks its advert ready, show
 * consumes that mark and raises the sheet, and closing lowers it and reports back. One advert at a
 * time holds the sheet, and its pointer also tells whether an interstitial can be closed.
 */
#include "platform/house_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/graphic.h"

namespace tallowby {

namespace {

using Advert = AdvertState;

constexpr float kBannerH = 100;

}  // namespace

HouseAdSdk::HouseAdSdk(Engine& engine, Settings settings) : engine_(engine), settings_(settings) {}

HouseAdSdk::~HouseAdSdk() = default;

void HouseAdSdk::build_overlay() {
    if (overlay_) return;
    overlay_ = &engine_.kept_root().add_child("house_ads");
    banner_ = &overlay_->add_child("banner");
    banner_->add_component<Picture>().set_sprite("ads/banner");
    Node& banner_text = banner_->add_child("text");
    auto& bt = banner_text.add_component<TextLabel>();
    bt.set_text("TALLOWBY  -  A NEW DAILY CHALLENGE EVERY DAY");
    bt.set_font_size(38);
    bt.set_color({1, 1, 1, 1});
    banner_->set_shown(false);

    sheet_ = &overlay_->add_child("sheet");
    sheet_->add_component<Picture>().set_sprite("ads/sheet");
    Node& text = sheet_->add_child("text");
    text.set_local_position({0, -200, 0});
    sheet_text_ = &text.add_component<TextLabel>();
    sheet_text_->set_font_size(64);
    sheet_text_->set_color({1, 1, 1, 1});
    close_ = &sheet_->add_child("close");
    close_->add_component<Picture>().set_sprite("ui/close");
    close_->add_component<Button>().on_click = [this] { close_showing(); };
    sheet_->set_shown(false);
    place_overlay();
}

// The banner across the top of the canvas, the interstitial over all of it,
// for the canvas the engine has now.
void HouseAdSdk::place_overlay() {
    const Vec2 canvas = engine_.canvas_size();
    placed_for_ = canvas;
    // The overlay is centred on the canvas, so its children are placed from the middle: on a
    // canvas 1920 high the banner's centre is at -960 + 50 = -910, flush with the top edge.
    overlay_->set_local_position({canvas.x / 2, canvas.y / 2, 0});
    overlay_->set_size(canvas);
    banner_->set_local_position({0, -canvas.y / 2 + kBannerH / 2, 0});
    banner_->set_size({canvas.x, kBannerH});
    banner_->child(0)->set_size({canvas.x, kBannerH});
    sheet_->set_size(canvas);
    sheet_->child(0)->set_size({canvas.x, 300});
    close_->set_local_position({0, canvas.y / 2 - 400, 0});
    // The close button stays a touch target (44 CSS pixels) on a small phone.
    const Surface surface = engine_.surface();
    // With 1080 canvas units over 1080 surface pixels and 4 pixels per CSS pixel, one CSS pixel is
    // 4 units, so the button is 176 high; at 3 it would be 132 and the minimum of 150 wins.
    const float units_per_css =
        surface.width > 0 ? canvas.x / static_cast<float>(surface.width) * surface.pixels_per_css : 1.0f;
    close_->set_size({480, std::max(150.0f, std::ceil(44 * units_per_css))});
}

void HouseAdSdk::at(double when, std::function<void()> step) { timed_.push_back({when, std::move(step)}); }

void HouseAdSdk::poll() {
    if (overlay_ && !(placed_for_ == engine_.canvas_size())) place_overlay();
    const double now = engine_.time();
    // Due steps are moved out before any runs, because a step may queue more through at() and so
    // invalidate the iterator. They run in the order queued, not by due time, and what they queue
    // waits for the next poll.
    std::vector<Timed> due;
    for (auto it = timed_.begin(); it != timed_.end();) {
        if (it->when <= now) {
            due.push_back(std::move(*it));
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) d.step();
}

void HouseAdSdk::initialize(std::function<void()> on_complete) {
    build_overlay();
    at(engine_.time() + 0.1, std::move(on_complete));
}

std::shared_ptr<BannerAd> HouseAdSdk::create_banner(const std::string&) {
    return std::make_shared<BannerView<HouseAdSdk>>(*this);
}
std::shared_ptr<InterstitialAd> HouseAdSdk::create_interstitial(const std::string&) {
    return std::make_shared<InterstitialView<HouseAdSdk>>(*this);
}
std::shared_ptr<RewardedAd> HouseAdSdk::create_rewarded(const std::string&) {
    return std::make_shared<RewardedView<HouseAdSdk>>(*this);
}

void HouseAdSdk::load(const std::shared_ptr<Advert>& ad) {
    const bool fails = random_.unit() < settings_.fail_share;
    // Held weakly, so a pending load does not keep alive an advert its owner has dropped.
    std::weak_ptr<Advert> weak = ad;
    if (ad->kind == Advert::Kind::banner) current_banner_ = ad;
    at(engine_.time() + settings_.load_delay_s, [this, weak, fails] {
        auto a = weak.lock();
        if (!a) {
            return;  // released before it loaded
        }
        if (fails) {
            a->fire_failed_to_load("no house advert is available right now");
            return;
        }
        a->loaded = true;
        // Only the banner loaded most recently may raise the strip; an earlier one still reports
        // that it loaded.
        if (a->kind == Advert::Kind::banner && current_banner_.lock() == a) banner_->set_shown(true);
        a->fire_loaded();
    });
}

void HouseAdSdk::show(const std::shared_ptr<Advert>& ad) {
    if (!ad->loaded || showing_) return;
    // A load is good for one showing; the advert must load again before the next.
    ad->loaded = false;
    showing_ = ad;
    sheet_->set_shown(true);
    if (ad->kind == Advert::Kind::interstitial) {
        sheet_text_->set_text("TALLOWBY\nHOUSE ADVERT");
        close_->set_shown(true);
        return;
    }
    // A rewarded advert cannot be skipped: it counts down, grants, closes.
    close_->set_shown(false);
    at(engine_.time(), [ad] { ad->fire_opening(); });
    const int n = settings_.rewarded_countdown_s;
    // For n = 2 the label reads 2, 1, 0 at 0, 1 and 2 seconds. The grant is also due at 2 but is
    // queued after these, so poll sets the 0 first, even when a long frame makes them all due
    // together.
    for (int i = 0; i <= n; ++i)
        at(engine_.time() + i, [this, i, n] {
            if (sheet_text_) sheet_text_->set_text("YOUR REWARD IN " + std::to_string(n - i));
        });
    at(engine_.time() + n, [this, ad] {
        ad->fire_earned(1, "reward");
        close_showing();
    });
}

bool HouseAdSdk::interstitial_showing() const {
    return showing_ && showing_->kind == Advert::Kind::interstitial;
}

bool HouseAdSdk::close_interstitial() {
    if (!interstitial_showing()) return false;
    close_showing();
    return true;
}

void HouseAdSdk::close_showing() {
    // The slot is emptied before the closed callback, so a handler may show another loaded advert
    // at once without being turned away by show.
    auto ad = std::move(showing_);
    showing_.reset();
    sheet_->set_shown(false);
    if (ad) ad->fire_closed();
}

}  // namespace tallowby
