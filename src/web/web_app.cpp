#include "web/web_app.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "driver/table_dump.h"
#include "driver/targets.h"
#include "platform/data_dir.h"
#include "platform/file_services.h"
#include "platform/house_ads.h"
#include "scene/game_scene.h"
#include "scene/table_layout.h"
#include "web/js_bridge.h"

namespace tallowby {

namespace {

constexpr float kDragThresholdCssPixels = 10;  // a press moving this far becomes a drag
constexpr double kLongestStep = 0.1;           // a stalled frame does not make animations jump
// At rest nothing animates, so a frame may cover the whole sleep: the
// clock's one-second wait ends when its second has passed.
constexpr double kLongestRestStep = 5.0;
constexpr int kFirstPointer = 1;

std::int64_t unix_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

WebApp::WebApp(IndexedDbBackend::Values stored, const Paths& paths)
    : assets_(paths.data),
      prefs_(std::make_unique<PreferenceStore>(std::make_unique<IndexedDbBackend>(std::move(stored)))),
      audio_(std::make_unique<WebAudio>()),
      analytics_(std::make_unique<SyncedAnalytics>(
          std::make_unique<FileAnalytics>(std::filesystem::path(paths.user) / "analytics.jsonl", log_))),
      notifications_(std::make_unique<SyncedNotifications>(std::make_unique<FileNotifications>(
          std::filesystem::path(paths.user) / "reminders.json", log_, &unix_seconds))),
      app_(log_),
      drawer_(log_) {
    engine_ = std::make_unique<Engine>(Services{.prefs = prefs_.get(),
                                                .clock = &clock_,
                                                .log = &log_,
                                                .assets = &assets_,
                                                .audio = audio_.get(),
                                                .ads = &ads_,
                                                .analytics = analytics_.get(),
                                                .notifications = notifications_.get(),
                                                .app = &app_},
                                       layout::canvas);
    house_ads_ = std::make_unique<HouseAdSdk>(*engine_, HouseAdSdk::Settings{});
    ads_.target = house_ads_.get();
    register_game_scene(*engine_);
    engine_->load_scene(kGameScene);
}

WebApp::~WebApp() {
    // The house adverts go first; the scene, torn down after them, finds no
    // advert SDK rather than a gone one.
    ads_.target = nullptr;
    house_ads_.reset();
    engine_.reset();
    prefs_->close();
}

void WebApp::resize(int w, int h, float dpr) {
    dpr_ = dpr > 0 ? dpr : 1;
    const Letterbox box = Letterbox::fit(engine_->canvas_size(), w, h);
    drawer_.set_letterbox(box);
    // The same distance on every screen for a finger: in table units it
    // grows as the table shrinks.
    if (box.scale > 0) engine_->events().drag_threshold = kDragThresholdCssPixels * dpr_ / box.scale;
    must_draw_ = true;
    woken_ = true;
}

void WebApp::pointer(Pointer kind, int id, float x, float y) {
    const Vec2 p = drawer_.letterbox().to_canvas({x, y});
    const int pointer = kFirstPointer + std::max(0, id);
    switch (kind) {
        case Pointer::down: engine_->queue_pointer_down(pointer, p); break;
        case Pointer::move: engine_->queue_pointer_move(pointer, p); break;
        // A gesture the browser took over (a system swipe) ends where it was.
        case Pointer::up:
        case Pointer::cancel: engine_->queue_pointer_up(pointer, p); break;
    }
    woken_ = true;
}

void WebApp::focus(bool focused) {
    engine_->queue_focus(focused);
    woken_ = true;
}

bool WebApp::back() {
    if (!house_ads_ || !house_ads_->interstitial_showing()) return false;
    back_pressed_ = true;
    woken_ = true;
    return true;
}

double WebApp::frame(double now_ms) {
    const double elapsed = last_ms_ ? std::max(0.0, (now_ms - *last_ms_) / 1000.0) : 0.0;
    last_ms_ = now_ms;
    const double dt = std::min(elapsed, pacer_.at_rest() && !woken_ ? kLongestRestStep : kLongestStep);
    woken_ = false;

    // Applied at the frame boundary, as the window applies its keys.
    if (std::exchange(back_pressed_, false) && house_ads_) house_ads_->close_interstitial();
    engine_->step(dt);
    for (const std::string& line : log_.take_lines()) twjs_log(line.c_str());
    build_draw_list(*engine_, list_);
    drawer_.advance_effects(list_, dt);
    const bool changed = must_draw_ || drawer_.effects_running() || list_ != shown_;
    if (changed) {
        drawer_.draw(list_, must_draw_);
        std::swap(list_, shown_);
        must_draw_ = drawer_.refine_pending();
        ++frames_drawn_;
    }
    pacer_.after_frame(*engine_, changed, drawer_.effects_running());
    if (!pacer_.at_rest() || must_draw_) return 0;
    const double until = FramePacer::until_next_timed_wake(*engine_);
    return std::isfinite(until) ? until * 1000.0 : -1.0;
}

std::string WebApp::dump() {
    nlohmann::json d;
    d["frame"] = engine_->frame();
    d["frames_drawn"] = frames_drawn_;
    d["pictures_made"] = drawer_.sprites_made();
    d["art_ms"] = drawer_.art_ms();
    d["at_rest"] = pacer_.at_rest();
    driver::dump_table(engine_.get(), prefs_.get(), d);
    return d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Node* WebApp::target(const std::string& what, bool& whole_subtree) {
    whole_subtree = false;
    Node* root = engine_->scene_root();
    if (!root || what.empty()) return nullptr;
    if (what.size() <= 3 && std::all_of(what.begin(), what.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return driver::card_node(std::stoi(what));
    whole_subtree = true;
    if (Node* zone = driver::zone_node(what)) return zone;
    return root->find(what);
}

Vec2 WebApp::to_css(Vec2 table_point) const {
    const Vec2 px = drawer_.letterbox().to_pixels(table_point);
    return {px.x / dpr_, px.y / dpr_};
}

std::optional<Vec2> WebApp::locate(const std::string& what) {
    bool subtree = false;
    Node* node = target(what, subtree);
    const auto p = node ? driver::topmost_point(*engine_, *node, subtree) : std::nullopt;
    if (!p) return std::nullopt;
    return to_css(*p);
}

std::optional<Vec2> WebApp::centre(const std::string& what) {
    bool subtree = false;
    Node* node = target(what, subtree);
    if (!node) return std::nullopt;
    return to_css(node->world_position().xy());
}

}  // namespace tallowby
