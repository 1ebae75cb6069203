// The test hook's entry points, linked only into the test module
// (test/tallowby-test.js, loaded by the page under ?test): the table as the
// driver's dump shows it, and where a finger would touch a card, a zone
// ("c0".."p6"), the stock or a node path, in CSS pixels of the canvas. The
// shipped module has none of this, nor the driver code it needs.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "driver/table_dump.h"
#include "driver/targets.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "web/web_app.h"

namespace {

using tallowby::Node;
using tallowby::Vec2;
using tallowby::WebApp;

// Answers handed to the page stay valid until the next answer.
const char* answer(std::string text) {
    static std::string last;
    last = std::move(text);
    return last.c_str();
}

const char* point_answer(const std::optional<Vec2>& p) {
    return answer(p ? nlohmann::json{{"x", p->x}, {"y", p->y}}.dump() : "null");
}

Node* target(WebApp& app, const std::string& what, bool& whole_subtree) {
    whole_subtree = false;
    Node* root = app.engine().scene_root();
    if (!root || what.empty()) return nullptr;
    if (what.size() <= 3 && std::all_of(what.begin(), what.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return tallowby::driver::card_node(std::stoi(what));
    whole_subtree = true;
    if (Node* zone = tallowby::driver::zone_node(what)) return zone;
    if (Node* node = root->find(what)) return node;
    // What stays over every scene (the house adverts).
    return app.engine().kept_root().find(what);
}

Vec2 to_css(const WebApp& app, Vec2 table_point) {
    const Vec2 px = app.loop().view().to_pixels(table_point);
    const float dpr = app.loop().surface().pixels_per_dp;
    return {px.x / dpr, px.y / dpr};
}

std::optional<Vec2> locate(WebApp& app, const std::string& what) {
    bool subtree = false;
    Node* node = target(app, what, subtree);
    const auto p = node ? tallowby::driver::topmost_point(app.engine(), *node, subtree) : std::nullopt;
    if (!p) return std::nullopt;
    return to_css(app, *p);
}

std::optional<Vec2> centre(WebApp& app, const std::string& what) {
    bool subtree = false;
    Node* node = target(app, what, subtree);
    if (!node) return std::nullopt;
    return to_css(app, node->world_position().xy());
}

std::string dump(WebApp& app) {
    nlohmann::json d;
    d["frame"] = app.engine().frame();
    d["frames_drawn"] = app.loop().frames_drawn();
    // The game's time (s) and the page's time (ms) its last step began at.
    d["time"] = app.engine().time();
    d["stepped_at"] = app.last_frame_ms().value_or(-1.0);
    d["pictures_made"] = app.painter().stats().sprites_made;
    d["art_ms"] = app.painter().stats().art_ms;
    d["at_rest"] = app.loop().at_rest();
    const tallowby::front::Surface& s = app.loop().surface();
    // Whether the table on screen says that saves fail (the notice is drawn
    // on every frame on which the store is not keeping).
    d["store_notice"] = !app.prefs().keeping();
    d["surface"] = {{"width", s.width}, {"height", s.height}, {"pixels_per_dp", s.pixels_per_dp}};
    tallowby::driver::dump_table(&app.engine(), &app.prefs(), d);
    return d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tw_dump() {
    WebApp* app = tallowby::running_web_app();
    return answer(app ? dump(*app) : "null");
}

EMSCRIPTEN_KEEPALIVE const char* tw_locate(const char* what) {
    WebApp* app = tallowby::running_web_app();
    return point_answer(app ? locate(*app, what) : std::nullopt);
}

EMSCRIPTEN_KEEPALIVE const char* tw_centre(const char* what) {
    WebApp* app = tallowby::running_web_app();
    return point_answer(app ? centre(*app, what) : std::nullopt);
}
}
