#pragma once
// The game's side of the front-end contract (front/game.h): the table's
// scene in an engine, laid out for the surface a front end reports, and the
// keys it gathered pressed at the frame boundary. The window, the
// screenshot and the browser all run their table through this.

#include <functional>
#include <memory>
#include <vector>

#include "front/game.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "scene/keyboard.h"

namespace tallowby {

class HouseAdSdk;

class TableGame final : public front::Game {
public:
    // The game a player plays: the engine made with the front end's
    // services, the house adverts as its advert SDK, the table's scene
    // loaded.
    explicit TableGame(Services services);
    // The table of an engine made elsewhere (the driver's session, which the
    // screenshot draws).
    explicit TableGame(Engine& engine);
    ~TableGame() override;
    TableGame(const TableGame&) = delete;
    TableGame& operator=(const TableGame&) = delete;

    Engine& engine() override { return *engine_; }
    front::View surface_changed(const front::Surface& surface) override;
    void before_step() override;
    // The felt, the size of the table's canvas, under everything.
    std::vector<EarlyPicture> early_pictures() const override;

    // A key pressed since the last frame; it acts at the next frame boundary.
    // Escape closes a house interstitial before it backs out of a panel.
    void queue_key(Key key) { keys_.push_back(key); }
    // The browser's back (or Escape there): true when a house interstitial
    // shows, which then closes at the next frame boundary.
    bool back();
    // Reads a part of the table's data (the deal sets) ahead of the first
    // step; true while parts remain. A front end that starts in short tasks
    // calls it once a task before its first frame; without it the first
    // step reads everything.
    bool prepare_step() { return prepare_ && prepare_(); }

private:
    DeferredAdSdk ads_;  // the house adverts, once the engine is made
    std::unique_ptr<Engine> own_engine_;
    std::unique_ptr<HouseAdSdk> house_ads_;  // goes before the engine whose nodes it holds
    Engine* engine_ = nullptr;
    std::vector<Key> keys_;
    bool back_pressed_ = false;
    std::function<bool()> prepare_;
};

}  // namespace tallowby
