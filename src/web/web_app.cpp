/*
 * Joins the browser's services, the table and the frame loop, and passes the page's events and
 * frame calls on to them. Input is queued on the engine and wakes the loop. Both frame() and
 * start_step() go through run_frame(), which works out the time passed, runs the loop and then
 * sends log lines and move words to the page. A frame may be spread over several calls, and its
 * time is counted only once.
 */
#include "web/web_app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "moves/winning_hint.h"
#include "platform/data_dir.h"
#include "platform/file_services.h"
#include "scene/store_notice.h"
#include "web/js_bridge.h"

namespace tallowby {

namespace {

// Of a 16.7 ms frame at 60 Hz, what the hint may search in.
constexpr double kHintShareSeconds = 0.006;

constexpr int kFirstPointer = 1;

std::int64_t unix_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The table gets plain pointers to the services, so these are declared before it in the class and
// are built first. There is no ads service here: that pointer is null.
WebApp::WebApp(IndexedDbBackend::Values stored, const Paths& paths)
    : assets_(paths.data),
      prefs_(std::make_unique<PreferenceStore>(std::make_unique<IndexedDbBackend>(std::move(stored)))),
      audio_(std::make_unique<WebAudio>()),
      analytics_(std::make_unique<SyncedAnalytics>(
          std::make_unique<FileAnalytics>(std::filesystem::path(paths.user) / "analytics.jsonl", log_))),
      notifications_(std::make_unique<SyncedNotifications>(std::make_unique<FileNotifications>(
          std::filesystem::path(paths.user) / "reminders.json", log_, &unix_seconds))),
      app_(log_),
      table_(std::make_unique<TableGame>(Services{.prefs = prefs_.get(),
                                                  .clock = &clock_,
                                                  .log = &log_,
                                                  .assets = &assets_,
                                                  .audio = audio_.get(),
                                                  .ads = nullptr,
                                                  .analytics = analytics_.get(),
                                                  .notifications = notifications_.get(),
                                                  .app = &app_})),
      painter_(backend_, log_, "web"),
      loop_(*table_, painter_, [this](DrawList& list, double) {
          StoreNotice::add_to(list, prefs_->keeping(), table_->engine());
      }) {
    // The page has one thread: the hint's search takes a share of each
    // frame instead of holding one up.
    WinningHint::frame_share_seconds = kHintShareSeconds;
}

WebApp::~WebApp() {
    // The table goes first, while the store it points to is still open.
    table_.reset();
    prefs_->close();
}

void WebApp::resize(int w, int h, float dpr) { loop_.resize({w, h, dpr}); }

void WebApp::pointer(Pointer kind, int id, float x, float y) {
    const Vec2 p = loop_.view().to_table({x, y});
    // Negative ids count as 0: ids -5 and 0 both become pointer 1, and id 2 becomes pointer 3.
    const int pointer = kFirstPointer + std::max(0, id);
    Engine& engine = table_->engine();
    switch (kind) {
        case Pointer::down: engine.queue_pointer_down(pointer, p); break;
        case Pointer::move: engine.queue_pointer_move(pointer, p); break;
        // A gesture the browser took over (a system swipe) ends where it was.
        case Pointer::up:
        case Pointer::cancel: engine.queue_pointer_up(pointer, p); break;
    }
    loop_.wake();
}

void WebApp::focus(bool focused) {
    table_->engine().queue_focus(focused);
    loop_.wake();
}

bool WebApp::back() {
    if (!table_->back()) return false;
    loop_.wake();
    return true;
}

front::FrameLoop::Outcome WebApp::run_frame(double now_ms, bool may_draw, const std::function<bool()>& enough) {
    // A frame's time runs from its first part.
    double elapsed = 0;
    // Later parts of a frame pass 0, or its time would be counted again with each part.
    if (!table_->engine().mid_frame()) {
        // The first frame has nothing to measure from and gets 0. After that, 1000 ms to 1016 ms
        // gives 0.016 s, and a clock that steps back gives 0 rather than a negative time.
        elapsed = last_ms_ ? std::max(0.0, (now_ms - *last_ms_) / 1000.0) : 0.0;
        last_ms_ = now_ms;
    }
    const front::FrameLoop::Outcome out = loop_.frame(elapsed, may_draw, enough);
    for (const std::string& line : log_.take_lines()) twjs_log(line.c_str());
    // Asked only once a frame is complete, so that a table stepped halfway is not compared. The
    // log lines above go out after each part.
    if (out.finished)
        if (const std::string words = move_words_.after_frame(); !words.empty()) twjs_say(words.c_str());
    return out;
}

bool WebApp::start_step(double now_ms, double budget_ms) {
    using Clock = std::chrono::steady_clock;
    // The budget is measured on the steady clock, apart from the page's `now_ms`, which only sets
    // the game's elapsed time.
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(budget_ms));
    return !run_frame(now_ms, false, [until] { return Clock::now() >= until; }).finished;
}

double WebApp::frame(double now_ms, bool may_draw) {
    const front::FrameLoop::Outcome out = run_frame(now_ms, may_draw, {});
    if (out.wait == 0) return 0;
    // Seconds become milliseconds, so 0.25 gives 250; an infinite wait becomes -1, the page's sign
    // to sleep until input.
    return std::isfinite(out.wait) ? out.wait * 1000.0 : -1.0;
}

}  // namespace tallowby
