#include "scene/table_game.h"

#include <utility>

#include "platform/house_ads.h"
#include "scene/game_scene.h"
#include "scene/table_layout.h"

namespace tallowby {

namespace {

Services with_ads(Services s, AdSdk* ads) {
    s.ads = ads;
    return s;
}

}  // namespace

TableGame::TableGame(Services services)
    : own_engine_(std::make_unique<Engine>(with_ads(services, &ads_), layout::canvas)),
      house_ads_(std::make_unique<HouseAdSdk>(*own_engine_, HouseAdSdk::Settings{})),
      engine_(own_engine_.get()) {
    ads_.target = house_ads_.get();
    prepare_ = register_game_scene(*engine_);
    engine_->load_scene(kGameScene);
}

TableGame::TableGame(Engine& engine) : engine_(&engine) {}

TableGame::~TableGame() {
    // The house adverts go first; the scene, torn down after them, finds no
    // advert SDK rather than a gone one.
    ads_.target = nullptr;
    house_ads_.reset();
    own_engine_.reset();
}

front::View TableGame::surface_changed(const front::Surface& surface) {
    // The table is laid out for the surface; its canvas has the surface's
    // shape, so the fit fills the surface with no surround.
    set_surface(*engine_, {surface.width, surface.height, surface.pixels_per_dp});
    return front::View::fit(engine_->canvas_size(), surface.width, surface.height);
}

bool TableGame::back() {
    if (!house_ads_ || !house_ads_->interstitial_showing()) return false;
    back_pressed_ = true;
    return true;
}

std::vector<front::Game::EarlyPicture> TableGame::early_pictures() const {
    return {{"table/felt", engine_->canvas_size()}};
}

void TableGame::before_step() {
    if (std::exchange(back_pressed_, false) && house_ads_) house_ads_->close_interstitial();
    for (Key key : std::exchange(keys_, {})) {
        if (key == Key::back && house_ads_ && house_ads_->close_interstitial()) continue;
        press_key(*engine_, key);
    }
}

}  // namespace tallowby
