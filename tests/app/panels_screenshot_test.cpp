// The win and statistics panels as the screenshot mode draws them: the win
// panel's sheet and button over a table its backdrop dims, the control bar
// left bright; the statistics panel's backdrop dark into every corner.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "art/art.h"
#include "process.h"
#include "scene/table_layout.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using namespace testkit;
using art::Rgba;

// A screenshot at half the canvas's size, read back in canvas units.
class Shot {
public:
    explicit Shot(SDL_Surface* s) : surface_(s) {}
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool ok() const { return surface_ != nullptr; }

    Rgba at(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x * kScale), 0, surface_->w - 1);
        const int py = std::clamp(static_cast<int>(y * kScale), 0, surface_->h - 1);
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + py * surface_->pitch;
        Uint32 v = 0;
        std::memcpy(&v, row + px * surface_->format->BytesPerPixel, surface_->format->BytesPerPixel);
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // The median green over a rectangle: sparks of the fireworks here and
    // there do not move it.
    float median_green(float cx, float cy, float w, float h) const {
        std::vector<float> g;
        for (float y = cy - h / 2; y < cy + h / 2; y += 2)
            for (float x = cx - w / 2; x < cx + w / 2; x += 2) g.push_back(at(x, y).g);
        std::nth_element(g.begin(), g.begin() + static_cast<long>(g.size() / 2), g.end());
        return g[g.size() / 2];
    }
    template <class Pred>
    double share(float cx, float cy, float w, float h, Pred pred) const {
        int n = 0, hits = 0;
        for (float y = cy - h / 2; y < cy + h / 2; y += 2)
            for (float x = cx - w / 2; x < cx + w / 2; x += 2, ++n) hits += pred(at(x, y)) ? 1 : 0;
        return n ? static_cast<double>(hits) / n : 0;
    }

    static constexpr float kScale = 0.5f;

private:
    SDL_Surface* surface_;
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool sheet_blue(Rgba c) { return c.b > c.r + 0.12f && c.b > c.g + 0.05f; }
bool button_orange(Rgba c) { return c.r > 0.85f && c.g > 0.4f && c.g < 0.85f && c.b < 0.35f; }

class PanelsScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tallowby-panels-shot-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<Shot> shoot(const char* script, const std::string& name) {
        const fs::path png = dir / (name + ".png"), log = dir / (name + ".log");
        const int w = static_cast<int>(layout::canvas_w * Shot::kScale), h = static_cast<int>(layout::canvas_h * Shot::kScale);
        const pid_t p = spawn({TALLOWBY_BINARY, "--screenshot", png.string(), "--script", script, "--data",
                               TALLOWBY_TEST_DATA, "--size", std::to_string(w) + "x" + std::to_string(h)},
                              {"DISPLAY="}, log.string());
        const Exit e = wait_for(p, 60);
        EXPECT_FALSE(e.timed_out);
        EXPECT_EQ(e.code, 0) << read_file(log);
        return std::make_unique<Shot>(IMG_Load(png.string().c_str()));
    }

    fs::path dir;
    // The control bar's height on the table in those pictures.
    const float controls_y = layout::lay_out({static_cast<int>(layout::canvas_w * Shot::kScale),
                                              static_cast<int>(layout::canvas_h * Shot::kScale), 1})
                                 .controls[0].y;
};

TEST_F(PanelsScreenshotTest, TheWinPanelLiesOverADimmedTableAndLeavesTheControlBarBright) {
    using namespace layout;
    const auto won = shoot(TALLOWBY_WON_SCRIPT, "won");
    const auto fresh = shoot(TALLOWBY_ORDERED_SCRIPT, "fresh");
    ASSERT_TRUE(won->ok() && fresh->ok());
    // The sheet, left of its words, and the new-game button.
    EXPECT_GT(won->share(200, 1100, 40, 300, sheet_blue), 0.95);
    EXPECT_GT(won->share(420, 1600, 60, 60, button_orange), 0.9);
    // The felt below the sheet is darker than on a table without the panel;
    // between the first two buttons of the control bar it is not.
    const float below = won->median_green(660, 1950, 600, 120), below_fresh = fresh->median_green(660, 1950, 600, 120);
    EXPECT_LT(below, below_fresh * 0.7f) << below << " against " << below_fresh;
    const float bar = won->median_green(220, controls_y, 30, 120), bar_fresh = fresh->median_green(220, controls_y, 30, 120);
    EXPECT_GT(bar, bar_fresh * 0.9f) << bar << " against " << bar_fresh;
}

TEST_F(PanelsScreenshotTest, TheStatisticsPanelsBackdropReachesEveryCorner) {
    using namespace layout;
    const auto stats = shoot(TALLOWBY_STATS_SCRIPT, "stats");
    ASSERT_TRUE(stats->ok());
    // Between two rows of figures.
    EXPECT_GT(stats->share(canvas_w / 2, 1055, 30, 30, sheet_blue), 0.95);
    const auto dark = [](Rgba c) { return c.r < 0.12f && c.g < 0.14f && c.b < 0.12f; };
    for (const auto& [x, y] : {std::pair{8.0f, 8.0f}, std::pair{canvas_w - 8, 8.0f}, std::pair{8.0f, canvas_h - 8},
                               std::pair{canvas_w - 8, canvas_h - 8}})
        EXPECT_GT(stats->share(x, y, 12, 12, dark), 0.99) << x << "," << y;
    // The control bar under it is dimmed with the rest.
    EXPECT_LT(stats->median_green(220, controls_y, 30, 120), 0.12f);
}

}  // namespace
}  // namespace tallowby
