// The module's entry points, called by the page (app.js). The page reads the
// store, hands every record in with tw_pref_*, then starts the game with
// tw_start and drives it with the rest. The one WebApp lives here, at the
// edge, as a native program's would live in main. The test module adds the
// test hook's entry points (web_test_hook.cpp).

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>

#include "web/web_app.h"

namespace {

tallowby::IndexedDbBackend::Values& stored() {
    static tallowby::IndexedDbBackend::Values values;
    return values;
}

std::unique_ptr<tallowby::WebApp>& app() {
    static std::unique_ptr<tallowby::WebApp> the_app;
    return the_app;
}

}  // namespace

tallowby::WebApp* tallowby::running_web_app() { return app().get(); }

extern "C" {

EMSCRIPTEN_KEEPALIVE void tw_pref_int(const char* key, std::int32_t value) { stored()[key] = value; }
EMSCRIPTEN_KEEPALIVE void tw_pref_float(const char* key, double value) {
    stored()[key] = static_cast<float>(value);
}
EMSCRIPTEN_KEEPALIVE void tw_pref_text(const char* key, const char* value) { stored()[key] = std::string(value); }

EMSCRIPTEN_KEEPALIVE void tw_start(int width, int height, float dpr) {
    if (app()) return;
    app() = std::make_unique<tallowby::WebApp>(std::move(stored()), tallowby::WebApp::Paths{"/data", "/user"});
    app()->resize(width, height, dpr);
}

EMSCRIPTEN_KEEPALIVE void tw_resize(int width, int height, float dpr) {
    if (app()) app()->resize(width, height, dpr);
}

EMSCRIPTEN_KEEPALIVE void tw_pointer(int kind, int id, float x, float y) {
    if (app() && kind >= 0 && kind <= 3) app()->pointer(static_cast<tallowby::WebApp::Pointer>(kind), id, x, y);
}

EMSCRIPTEN_KEEPALIVE void tw_focus(int focused) {
    if (app()) app()->focus(focused != 0);
}

EMSCRIPTEN_KEEPALIVE int tw_prepare() { return app() && app()->prepare() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void tw_measure_ahead() {
    if (app()) app()->measure_ahead();
}

EMSCRIPTEN_KEEPALIVE int tw_make_sound() { return app() && app()->make_sound() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int tw_back() { return app() && app()->back() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE double tw_frame(double now_ms, int may_draw) {
    return app() ? app()->frame(now_ms, may_draw != 0) : -1.0;
}

EMSCRIPTEN_KEEPALIVE int tw_start_step(double now_ms, double budget_ms) {
    return app() && app()->start_step(now_ms, budget_ms) ? 1 : 0;
}

}
