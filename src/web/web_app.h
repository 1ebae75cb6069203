#pragma once
// The game in a browser tab: the browser's services, the table (the game's
// side of the front-end contract), the canvas backend and the shared frame
// loop. The page (app.js) owns the event listeners and the animation-frame
// loop and calls in through web_main.cpp.

#include <memory>
#include <optional>
#include <string>

#include "front/frame_loop.h"
#include "front/painter.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "scene/table_game.h"
#include "web/canvas_backend.h"
#include "web/move_words.h"
#include "web/web_services.h"

namespace tallowby {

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
    // With `may_draw` false (the drawing worker is still busy with the last
    // frame) the game steps but nothing is drawn; the next frame that may
    // draw draws what changed since the last one drawn.
    double frame(double now_ms, bool may_draw = true);
    // One part of a frame before the first is drawn: steps the game, drawing
    // nothing, for about `budget_ms` (at least one scene build, awake or
    // start); true while that frame is not done, and the next call goes on
    // with it.
    bool start_step(double now_ms, double budget_ms);

    // Reads a part of the game's data ahead of the first frame; true while
    // parts remain (the page calls it once a task before that frame).
    bool prepare() { return table_->prepare_step(); }
    // The texts of the table the start's steps made, measured ahead of the
    // first frame (in a task of their own).
    void measure_ahead() { loop_.measure_ahead(); }

    // Makes one more of the sound clips (the page asks while it is idle
    // after the first frame); false once all are made.
    bool make_sound() { return audio_->make_next(); }

    // For the test hook (web_test_hook.cpp, in the test module only).
    Engine& engine() { return table_->engine(); }
    PreferenceStore& prefs() { return *prefs_; }
    const front::FrameLoop& loop() const { return loop_; }
    const front::Painter& painter() const { return painter_; }
    // The page's time (ms) the last frame's step began at.
    std::optional<double> last_frame_ms() const { return last_ms_; }

private:
    front::FrameLoop::Outcome run_frame(double now_ms, bool may_draw, const std::function<bool()>& enough);

    Log log_;
    SystemClock clock_;
    Assets assets_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<WebAudio> audio_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<NotificationService> notifications_;
    WebAppServices app_;
    std::unique_ptr<TableGame> table_;
    CanvasBackend backend_;
    front::Painter painter_;
    front::FrameLoop loop_;
    MoveWords move_words_;
    std::optional<double> last_ms_;
};

// The one game of the page, once tw_start has made it (web_main.cpp).
WebApp* running_web_app();

}  // namespace tallowby
