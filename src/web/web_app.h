#pragma once
// The game in a browser tab: the engine with the browser's services, the
// canvas drawer and the frame pacing. The page (app.js) owns the event
// listeners and the animation-frame loop and calls in through web_main.cpp.

#include <memory>
#include <optional>
#include <string>

#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/frame_pacing.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "web/canvas_drawer.h"
#include "web/web_services.h"

namespace tallowby {

class HouseAdSdk;

class WebApp {
public:
    struct Paths {
        std::string data;  // the read-only data folder
        std::string user;  // the user's own files, kept in the browser's storage
    };
    WebApp(IndexedDbBackend::Values stored, const Paths& paths);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // The page's canvas is `w` × `h` device pixels, `dpr` of them a CSS pixel.
    void resize(int w, int h, float dpr);
    enum class Pointer { down = 0, move = 1, up = 2, cancel = 3 };
    // A pointer event at a device pixel of the canvas.
    void pointer(Pointer kind, int id, float x, float y);
    void focus(bool focused);
    // The browser's back (or Escape): closes a house interstitial at the
    // next frame's start; true when one is showing.
    bool back();

    // Runs one frame at page time `now_ms`; returns the milliseconds the page
    // may wait before the next one: 0 for the next animation frame, a
    // positive wait while at rest, a negative value to sleep until input.
    double frame(double now_ms);

    // The test hook: the table as the driver's dump shows it, and where a
    // finger would touch a card, a zone ("c0".."p6"), the stock or a node path
    // (in CSS pixels of the canvas), or nothing.
    std::string dump();
    std::optional<Vec2> locate(const std::string& what);
    // The centre of a card, a zone or a node path, in CSS pixels.
    std::optional<Vec2> centre(const std::string& what);

    int frames_drawn() const { return frames_drawn_; }

private:
    Node* target(const std::string& what, bool& whole_subtree);
    Vec2 to_css(Vec2 table_point) const;

    Log log_;
    SystemClock clock_;
    Assets assets_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<WebAudio> audio_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<NotificationService> notifications_;
    WebAppServices app_;
    DeferredAdSdk ads_;  // the house adverts, once the engine is made
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HouseAdSdk> house_ads_;  // goes before the engine whose nodes it holds
    CanvasDrawer drawer_;
    FramePacer pacer_;
    DrawList list_, shown_;
    float dpr_ = 1;
    bool must_draw_ = true;
    bool woken_ = true;
    bool back_pressed_ = false;
    std::optional<double> last_ms_;
    int frames_drawn_ = 0;
};

}  // namespace tallowby
