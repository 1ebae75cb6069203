#include "app/window_app.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/log_file.h"
#include "app/sdl_audio.h"
#include "app/sdl_draw.h"
#include "app/sdl_text.h"
#include "scene/store_notice.h"
#include "app/window_services.h"
#include "app/window_size.h"
#include "art/art.h"
#include "front/frame_loop.h"
#include "front/painter.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "scene/keyboard.h"
#include "scene/table_game.h"
#include "scene/table_layout.h"

namespace tallowby {

namespace {

using Steady = std::chrono::steady_clock;

constexpr double kIdleInterval = 0.1;  // the longest wait between frames of a table at rest
constexpr int kMousePointer = 1;
constexpr int kFirstFinger = 100;
constexpr std::size_t kKeptLogLines = 200;  // nothing reads them; the file has them all

// F11, or Alt+Enter as on most desktops: the window fills the screen, or
// gives it back.
bool is_fullscreen_key(const SDL_Keysym& k) {
    const bool alt = (k.mod & KMOD_ALT) != 0;
    return k.sym == SDLK_F11 || (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER));
}

// The key of the table a key press stands for, if any.
std::optional<Key> table_key(const SDL_Keysym& k) {
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    switch (k.sym) {
        case SDLK_z:
            if (!ctrl) return std::nullopt;
            return shift ? Key::redo : Key::undo;
        case SDLK_y: return ctrl ? std::optional(Key::redo) : std::nullopt;
        case SDLK_BACKSPACE: return Key::undo;
        case SDLK_SPACE: return Key::draw;
        case SDLK_h: return ctrl ? std::nullopt : std::optional(Key::hint);
        case SDLK_ESCAPE: return Key::back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::finish;
        default: return std::nullopt;
    }
}

// What an event is, for the verbose log's "input:" lines; empty for those
// not worth a line (key releases, repeats, exposures).
std::string describe(const SDL_Event& e) {
    const auto at = [](int x, int y) { return " at " + std::to_string(x) + "," + std::to_string(y); };
    const auto touch = [](const SDL_TouchFingerEvent& f) {
        return " " + std::to_string(f.fingerId) + " at " + std::to_string(f.x) + "," + std::to_string(f.y);
    };
    switch (e.type) {
        case SDL_QUIT: return "quit";
        case SDL_KEYDOWN: {
            if (e.key.repeat) return {};
            const Uint16 mod = e.key.keysym.mod;
            std::string name = SDL_GetKeyName(e.key.keysym.sym);
            if (mod & KMOD_SHIFT) name = "Shift+" + name;
            if (mod & KMOD_ALT) name = "Alt+" + name;
            if (mod & KMOD_CTRL) name = "Ctrl+" + name;
            return "key " + name;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return {};
            return std::string("mouse ") + (e.type == SDL_MOUSEBUTTONDOWN ? "down" : "up") + " " +
                   std::to_string(e.button.button) + at(e.button.x, e.button.y);
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return {};
            return "mouse moved to " + std::to_string(e.motion.x) + "," + std::to_string(e.motion.y);
        case SDL_FINGERDOWN: return "finger down" + touch(e.tfinger);
        case SDL_FINGERMOTION: return "finger moved" + touch(e.tfinger);
        case SDL_FINGERUP: return "finger up" + touch(e.tfinger);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: return "focus gained";
                case SDL_WINDOWEVENT_FOCUS_LOST: return "focus lost";
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return "size changed to " + std::to_string(e.window.data1) + "x" + std::to_string(e.window.data2);
                case SDL_WINDOWEVENT_CLOSE: return "close";
                default: return {};
            }
        default: return {};
    }
}

class Window {
public:
    Window(const AppOptions& options, WindowServices& services, FontSet& fonts, SDL_Window* window,
           SDL_Renderer* renderer)
        : options_(options), services_(services), window_(window), renderer_(renderer),
          game_(services.engine_services()), backend_(renderer, fonts, SdlBackend::Output::window),
          painter_(backend_, services.log, "window"),
          loop_(game_, painter_, [this](DrawList& list, double dt) {
              (void)dt;
              StoreNotice::add_to(list, !services_.prefs || services_.prefs->keeping(), game_.engine());
          }) {
        fit();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int run(const std::vector<std::pair<const char*, Steady::time_point>>& marks);

private:
    void fit();
    void toggle_fullscreen();
    Vec2 window_point_to_table(float x, float y) const;
    void handle(const SDL_Event& e);
    void focus(bool focused);
    int finger(SDL_FingerID id);
    void log_first_frame(const std::vector<std::pair<const char*, Steady::time_point>>& marks);
    void trace_frame();

    const AppOptions& options_;
    WindowServices& services_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    TableGame game_;
    SdlBackend backend_;
    front::Painter painter_;  // destroyed before the backend that holds its pictures
    front::FrameLoop loop_;
    bool running_ = true;
    bool focused_ = true;
    bool mouse_down_ = false;
    std::map<SDL_FingerID, int> fingers_;
    // For the verbose log: frames run, whether events came since the last
    // frame, and since the table was last said to be at rest.
    int frames_run_ = 0;
    bool events_since_frame_ = false;
    bool rest_unsaid_ = true;
};

// The surface is the renderer's output, in pixels; the window's size is in
// points, fewer of them than pixels on a high-density screen.
void Window::fit() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    const front::Surface surface{w, h, ww > 0 && w > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f};
    if (surface != loop_.surface())
        services_.log.line("window: " + std::to_string(w) + "x" + std::to_string(h) + " pixels, " +
                           std::to_string(ww) + "x" + std::to_string(wh) + " points");
    loop_.resize(surface);
}

// The desktop's own size, not a change of display mode; the size change
// that follows lays the table out again.
void Window::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        services_.log.line(std::string("window: cannot ") + (full ? "leave" : "go") + " fullscreen: " + SDL_GetError());
    else
        services_.log.line(full ? "window: fullscreen off" : "window: fullscreen");
    fit();
}

Vec2 Window::window_point_to_table(float x, float y) const {
    // Mouse positions come in window points; the drawing is in pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const front::View& view = loop_.view();
    const float kx = ww > 0 ? static_cast<float>(view.surface_w) / static_cast<float>(ww) : 1;
    const float ky = wh > 0 ? static_cast<float>(view.surface_h) / static_cast<float>(wh) : 1;
    return view.to_table({x * kx, y * ky});
}
int Window::finger(SDL_FingerID id) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    int n = kFirstFinger;
    while (std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; })) ++n;
    fingers_[id] = n;
    return n;
}

void Window::focus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    // The engine ends a drag under way as a release where the pointer was.
    game_.engine().queue_focus(focused);
    if (!focused) {
        mouse_down_ = false;
        fingers_.clear();
    }
}

void Window::handle(const SDL_Event& e) {
    if (e.type != SDL_POLLSENTINEL) {
        loop_.wake();
        events_since_frame_ = rest_unsaid_ = true;
    }
    if (options_.verbose)
        if (const std::string what = describe(e); !what.empty()) services_.log.line("window: input: " + what);
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: running_ = false; break;
        case SDL_KEYDOWN:
            // A held key does not repeat its action: one press, one undo.
            if (e.key.repeat) break;
            if (is_fullscreen_key(e.key.keysym))
                toggle_fullscreen();
            else if (const auto key = table_key(e.key.keysym))
                game_.queue_key(*key);
            break;
        case SDL_APP_WILLENTERBACKGROUND: focus(false); break;
        case SDL_APP_DIDENTERFOREGROUND: focus(true); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: fit(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN: loop_.redraw(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: focus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: focus(true); break;
                case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
                default: break;
            }
            break;
        // The mouse events SDL makes from touches are left out: the touches
        // themselves come as finger events.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                if (!focused_) focus(true);
                mouse_down_ = true;
                game_.engine().queue_pointer_down(kMousePointer,
                                           window_point_to_table(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_down_) {
                mouse_down_ = false;
                game_.engine().queue_pointer_up(kMousePointer,
                                         window_point_to_table(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                game_.engine().queue_pointer_move(kMousePointer,
                                           window_point_to_table(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            const Vec2 p = window_point_to_table(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN) {
                game_.engine().queue_pointer_down(finger(e.tfinger.fingerId), p);
            } else if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                if (e.type == SDL_FINGERMOTION) {
                    game_.engine().queue_pointer_move(it->second, p);
                } else {
                    game_.engine().queue_pointer_up(it->second, p);
                    fingers_.erase(it);
                }
            }
            break;
        }
        default: break;
    }
}

void Window::log_first_frame(const std::vector<std::pair<const char*, Steady::time_point>>& marks) {
    const auto ms = [&](Steady::time_point t) {
        return std::to_string(
            static_cast<int>(std::chrono::duration<double, std::milli>(t - marks.front().second).count()));
    };
    std::string line = "window: first frame on screen after " + ms(Steady::now()) + " ms (";
    for (std::size_t i = 1; i < marks.size(); ++i) line += std::string(marks[i].first) + " " + ms(marks[i].second) + ", ";
    const front::Painter::Stats stats = painter_.stats();
    line += std::to_string(stats.sprites_made) + " pictures drawn in " + std::to_string(static_cast<int>(stats.art_ms)) +
            " ms)";
    services_.log.line(line);
}

// With --verbose, the frame that took the events that came before it, and
// the first frame at rest after any event: the line a script driving the
// window waits for before its next step. Rest is said from the frame after
// the one that took the input on, so an answer that starts a frame late
// still counts as movement first.
void Window::trace_frame() {
    ++frames_run_;
    if (!options_.verbose) return;
    const bool took_input = events_since_frame_;
    if (took_input) services_.log.line("window: frame " + std::to_string(frames_run_) + " took the input");
    events_since_frame_ = false;
    if (rest_unsaid_ && !took_input && loop_.at_rest()) {
        services_.log.line("window: at rest after frame " + std::to_string(frames_run_));
        rest_unsaid_ = false;
    }
}

int Window::run(const std::vector<std::pair<const char*, Steady::time_point>>& marks) {
    auto last = Steady::now();
    auto next_frame = last;
    int frames = 0;
    while (running_) {
        // Sleep in the event queue until the next frame is due. At rest the
        // frames come at least ten times a second and any input brings the
        // next one at once.
        SDL_Event e;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_frame - Steady::now()).count();
        if (wait > 0 && SDL_WaitEventTimeout(&e, static_cast<int>(wait))) handle(e);
        while (SDL_PollEvent(&e)) handle(e);
        if (!running_) break;

        const auto now = Steady::now();
        if (now < next_frame && !(loop_.at_rest() && loop_.woken())) continue;
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;

        const front::FrameLoop::Outcome out = loop_.frame(elapsed);
        if (out.drawn && loop_.frames_drawn() == 1) {
            log_first_frame(marks);
            // The speaker opens once the table shows; see MixerAudio.
            services_.audio->open();
        }
        trace_frame();
        const double interval =
            out.wait > 0 ? std::min(out.wait, kIdleInterval) : 1.0 / std::max(1, services_.app->target_frame_rate());
        next_frame = now + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(interval));
        if (options_.quit_after_frames > 0 && ++frames >= options_.quit_after_frames) running_ = false;
    }
    // The window goes at once; what is left (the scene, the store) is done
    // out of sight.
    SDL_HideWindow(window_);
    SDL_PumpEvents();
    return 0;
}

// The name of the OpenGL rasteriser behind an OpenGL renderer, or empty.
std::string gl_renderer_name(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's rasterisers that run on the processor: a "GPU" that costs more
// processor time than SDL's own software renderer does.
bool rasterises_on_the_processor(const std::string& gl_renderer) {
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (gl_renderer.find(soft) != std::string::npos) return true;
    return false;
}

SDL_Renderer* make_renderer(SDL_Window* window, Log& log) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Unless a renderer was asked for by name (SDL_RENDER_DRIVER), a
    // processor-bound OpenGL gives way to the software renderer, which
    // draws the same frame in a fraction of the time.
    if (renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        const std::string gl = gl_renderer_name(renderer);
        if (rasterises_on_the_processor(gl)) {
            SDL_DestroyRenderer(renderer);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            log.line("window: OpenGL here is " + gl + ", which runs on the processor; drawing with SDL's software renderer");
        }
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

// The diagnostic log goes to "tallowby.log" beside the store, and to stderr
// only when asked for; the window keeps only a few lines in memory. The
// store logs while it opens, before there is a sink: those lines (a damaged
// or held store) go out first.
void route_log(WindowServices& services, bool verbose) {
    std::filesystem::path folder = services.store_file.parent_path();
    if (folder.empty()) folder = ".";
    auto file = std::make_shared<LogFile>(folder / "tallowby.log");
    const auto write = [file, verbose](const std::string& line) {
        file->write(line);
        if (verbose) std::cerr << "tallowby: " << line << "\n";
    };
    for (const std::string& line : services.log.take_lines()) write(line);
    services.log.set_kept_limit(kKeptLogLines);
    services.log.set_sink(write);
}

using Ms = std::chrono::duration<double, std::milli>;

}  // namespace

int run_window(const AppOptions& options, const std::string& default_data_dir, StoreLock* lock) {
    std::vector<std::pair<const char*, Steady::time_point>> marks{{"start", Steady::now()}};
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "tallowby: cannot open a window: no display (" << SDL_GetError() << ")\n";
        return 1;
    }
    marks.emplace_back("video", Steady::now());
    if (TTF_Init() != 0) {
        std::cerr << "tallowby: cannot start the font library: " << TTF_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    int rc = 0;
    {
        std::string error;
        auto fonts = FontSet::open(options.font ? options.font->string() : kDefaultFont, error);
        auto services = fonts ? open_window_services(options, default_data_dir, error, lock) : nullptr;
        if (!fonts || !services) {
            std::cerr << "tallowby: " << error << "\n";
            rc = 1;
        } else {
            route_log(*services, options.verbose);
            services->audio = std::make_unique<MixerAudio>(services->log);
            marks.emplace_back("services", Steady::now());

            int w = 0, h = 0;
            if (options.window_size) {
                std::tie(w, h) = *options.window_size;
            } else {
                // Portrait, as tall as the screen allows.
                SDL_Rect usable{0, 0, 1280, 800};
                SDL_GetDisplayUsableBounds(0, &usable);
                h = std::min(1100, static_cast<int>(static_cast<float>(usable.h) * 0.92f));
                w = static_cast<int>(std::lround(static_cast<float>(h) * layout::canvas_w / layout::canvas_h));
            }
            SDL_Window* window = SDL_CreateWindow("Tallowby", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            SDL_Renderer* renderer = nullptr;
            if (window) renderer = make_renderer(window, services->log);
            if (!window || !renderer) {
                std::cerr << "tallowby: cannot open a window: " << SDL_GetError() << "\n";
                rc = 1;
            } else {
                // Below this the smallest labels stop being legible.
                SDL_SetWindowMinimumSize(window, kMinWindowW, kMinWindowH);
                // The icon: the ace of hearts' big-index face, drawn like every other picture.
                if (SDL_Surface* icon = make_surface(
                        art::draw_sprite("card/mini/1", {174, 240}, 64.0f / 240.0f, {}).image)) {
                    SDL_SetWindowIcon(window, icon);
                    SDL_FreeSurface(icon);
                }
                marks.emplace_back("window", Steady::now());
                Steady::time_point closing;
                {
                    Window game(options, *services, *fonts, window, renderer);
                    rc = game.run(marks);
                    closing = Steady::now();
                }
                // The scene is gone; every preference it wrote is now made
                // durable, and the store is closed.
                // The close tries once more to write what is still waiting;
                // what it cannot write the store's own line names.
                services->close();
                const bool kept = services->prefs->keeping();
                services->prefs.reset();
                const std::string after =
                    std::to_string(static_cast<int>(Ms(Steady::now() - closing).count())) + " ms after the loop ended";
                services->log.line(kept ? "window: closed; the store was on the disk " + after
                                        : "window: closed, " + after + "; the changes named above could not be saved");
                // Nothing of the player's is left to write. What would follow
                // is taking down the sound device, the renderer and the
                // display connection, which was most of the time a close took
                // (SDL joins its sound device watcher, which sleeps in 100 ms
                // steps and may be listing the devices) and depends on the
                // desktop's sound and graphics stack; the system reclaims all
                // of it at exit anyway: end here.
                std::fflush(nullptr);
                std::_Exit(rc);
            }
            if (renderer) SDL_DestroyRenderer(renderer);
            if (window) SDL_DestroyWindow(window);
            services->audio.reset();
        }
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}

}  // namespace tallowby
