// Speed of the window: drawing a full table with the software renderer at
// phone resolution, walking the table into its draw list, drawing every
// picture, and the time from starting the program to its first frame on a
// virtual display, and from asking the window to close to the program's exit.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/sdl_draw.h"
#include "app/sdl_text.h"
#include "art/art.h"
#include "driver/sim_session.h"
#include "front/painter.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "process.h"
#include "x_close.h"

namespace {

using namespace tallowby;

// The ordered deck dealt and three draws made: every column, the waste fan
// and the stock on the table.
std::unique_ptr<sim::SimSession> full_table() {
    auto s = std::make_unique<sim::SimSession>(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    for (const char* line : {"pref int try_again 1", "pref text try_again_draw_count 3", "pref text try_again_diff EASY",
                             "pref text try_again_random_deck 0", "pref text try_again_deal_set 2", "launch", "settle", "tap stock", "settle",
                             "tap stock", "settle", "tap stock", "settle"})
        s->run_line(line);
    return s;
}

struct Offscreen {
    Offscreen(int w, int h) {
        TTF_Init();
        std::string error;
        fonts = FontSet::open(kDefaultFont, error);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    // The painter on the SDL backend, the table fitted into the picture.
    void paint(Engine& engine) {
        backend = std::make_unique<SdlBackend>(renderer, *fonts, SdlBackend::Output::surface);
        painter = std::make_unique<front::Painter>(*backend, log, "window");
        painter->set_view(front::View::fit(engine.canvas_size(), surface->w, surface->h));
    }
    ~Offscreen() {
        painter.reset();
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        fonts.reset();
        TTF_Quit();
    }
    std::unique_ptr<FontSet> fonts;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Log log;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<front::Painter> painter;
};

// One frame of the full table, pictures already made (as every frame after
// the first): what the screenshot and a software-rendered window pay.
void BM_DrawFullTableSoftware1080x1920(benchmark::State& state) {
    auto session = full_table();
    Offscreen out(1080, 1920);
    if (!out.fonts || !out.renderer) {
        state.SkipWithError("no font or no software renderer");
        return;
    }
    out.paint(*session->engine());
    const DrawList list = build_draw_list(*session->engine());
    out.painter->draw(list);
    for (auto _ : state) {
        out.painter->draw(list);
        SDL_RenderFlush(out.renderer);
        benchmark::ClobberMemory();
    }
    state.counters["items"] = static_cast<double>(list.size());
    state.counters["drawn"] = static_cast<double>(out.painter->stats().items_drawn);
}
// Repeated, so the report carries the median of the repetitions.
BENCHMARK(BM_DrawFullTableSoftware1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The felt alone: the floor under every frame (a full-screen copy).
void BM_DrawFeltOnlySoftware1080x1920(benchmark::State& state) {
    auto session = full_table();
    Offscreen out(1080, 1920);
    out.paint(*session->engine());
    DrawList list = build_draw_list(*session->engine());
    list.resize(1);  // the background comes first
    out.painter->draw(list);
    for (auto _ : state) {
        out.painter->draw(list);
        SDL_RenderFlush(out.renderer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFeltOnlySoftware1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The walk of the full table into its list and the comparison with the
// last frame's: the price of a frame in which nothing changed.
void BM_IdleFrameWalkAndCompare(benchmark::State& state) {
    auto session = full_table();
    DrawList last = build_draw_list(*session->engine()), now;
    for (auto _ : state) {
        session->engine()->step(1.0 / 60.0);
        build_draw_list(*session->engine(), now);
        benchmark::DoNotOptimize(now == last);
        std::swap(now, last);
    }
}
BENCHMARK(BM_IdleFrameWalkAndCompare)->Unit(benchmark::kMicrosecond);

// Every picture of the game drawn by our code at a 1080 × 1920 window's
// scale: the whole deck's faces, both face styles, the backs, the table.
void BM_DrawEveryPicture(benchmark::State& state) {
    TTF_Init();
    std::string error;
    auto fonts = FontSet::open(kDefaultFont, error);
    const float scale = 1080.0f / 1320.0f;
    const auto glyphs = [&](const std::string& s, int px) { return fonts->mask(s, px); };
    for (auto _ : state)
        for (const std::string& name : art::known_sprite_names()) {
            const Vec2 size = name == "table/felt" ? Vec2{1320, 2346} : Vec2{174, 240};
            benchmark::DoNotOptimize(art::draw_sprite(name, size, scale, glyphs));
        }
    fonts.reset();
    TTF_Quit();
}
BENCHMARK(BM_DrawEveryPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

// From starting the program to its first frame on screen, on a virtual
// display: process start, SDL, the font, the store, the window, the scene
// and the pictures of the first frame. The wall time runs to the program's
// exit after that frame; the program's own reading of "first frame" is the
// first_frame_ms counter.
void BM_StartToFirstFrame(benchmark::State& state) {
    testkit::VirtualDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("no virtual display (Xvfb)");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("tallowby-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto log = dir / "start.log";
    double reported = 0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove(dir / "prefs.db");
        std::filesystem::remove(log);
        const pid_t p = testkit::spawn({TALLOWBY_BINARY, "--store", (dir / "prefs.db").string(), "--data",
                                        TALLOWBY_TEST_DATA, "--window", "540x960", "--quit-after", "1", "--verbose"},
                                       {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"}, log.string());
        const auto e = testkit::wait_for(p, 30);
        state.PauseTiming();
        if (e.timed_out || e.code != 0) {
            state.SkipWithError("the program did not start and stop cleanly");
            break;
        }
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        std::smatch m;
        const std::string t = text.str();
        if (std::regex_search(t, m, std::regex("first frame on screen after ([0-9]+) ms"))) {
            reported += std::stod(m[1]);
            ++runs;
        }
        state.ResumeTiming();
    }
    if (runs) state.counters["first_frame_ms"] = reported / runs;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// From the desktop asking the window to close (WM_DELETE_WINDOW) to the
// program's exit, the last frame's preference writes on the disk: what the
// player waits for after pressing the close button. The game has been dealt
// and has drawn from the stock, so there is a saved game to write.
void BM_CloseToExit(benchmark::State& state) {
    testkit::VirtualDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("no virtual display (Xvfb)");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("tallowby-close-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string shown = "DISPLAY=" + display.name();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(dir / "prefs.db");
        const pid_t p = testkit::spawn({TALLOWBY_BINARY, "--store", (dir / "prefs.db").string(), "--data",
                                        TALLOWBY_TEST_DATA, "--window", "540x960"},
                                       {shown}, (dir / "close.log").string());
        unsigned long window = 0;
        for (int i = 0; i < 200 && !window; ++i) {
            const std::string out = testkit::run_output({"xdotool", "search", "--name", "^Tallowby$"}, {shown}, 5);
            if (!out.empty()) window = std::stoul(out);
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Let the deal land, then draw from the stock so the close has writes to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        testkit::run_output({"xdotool", "mousemove", "--window", std::to_string(window), "498", "164", "click", "1"},
                            {shown}, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!window || !testkit::request_close(display.name(), window)) {
            testkit::stop(p);
            state.SkipWithError("no window to close");
            break;
        }
        state.ResumeTiming();
        const auto e = testkit::wait_for(p, 30);
        if (e.timed_out || e.code != 0) {
            state.SkipWithError("the program did not close cleanly");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CloseToExit)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
