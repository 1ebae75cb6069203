// The screenshot mode draws the table a broken renderer could not: faces
// where the deal put face-up cards, backs where it put face-down ones, the
// felt between the columns, red and black where the suits say.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "art/art.h"
#include "process.h"
#include "scene/table_layout.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using namespace testkit;
using art::Rgba;

struct Picture {
    SDL_Surface* surface = nullptr;
    float scale = 1, ox = 0, oy = 0;

    ~Picture() {
        if (surface) SDL_FreeSurface(surface);
    }
    Rgba at_pixel(int x, int y) const {
        Uint8 r, g, b, a;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 v = 0;
        std::memcpy(&v, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
        SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // The colour at a canvas point.
    Rgba at(float x, float y) const {
        return at_pixel(static_cast<int>(ox + x * scale), static_cast<int>(oy + y * scale));
    }
    // How many pixels of a canvas rectangle pass a test.
    template <class Pred>
    double share(float cx, float cy, float w, float h, Pred pred) const {
        int n = 0, hits = 0;
        for (int y = static_cast<int>(oy + (cy - h / 2) * scale); y < static_cast<int>(oy + (cy + h / 2) * scale); ++y)
            for (int x = static_cast<int>(ox + (cx - w / 2) * scale); x < static_cast<int>(ox + (cx + w / 2) * scale); ++x) {
                ++n;
                hits += pred(at_pixel(x, y)) ? 1 : 0;
            }
        return n ? static_cast<double>(hits) / n : 0;
    }
};

bool near(Rgba a, Rgba b, float tol) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}
bool reddish(Rgba c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }
bool blackish(Rgba c) { return c.r < 0.25f && c.g < 0.25f && c.b < 0.25f; }
bool greenish(Rgba c) { return c.g > c.r + 0.1f && c.g > c.b + 0.05f; }

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tallowby-shot-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void shoot(Picture& pic, int w, int h, const char* script = TALLOWBY_ORDERED_SCRIPT) {
        const fs::path png = dir / "shot.png", log = dir / "shot.log";
        const pid_t p = spawn({TALLOWBY_BINARY, "--screenshot", png.string(), "--script", script,
                               "--data", TALLOWBY_TEST_DATA, "--size", std::to_string(w) + "x" + std::to_string(h)},
                              {"DISPLAY="},
                              log.string());
        const Exit e = wait_for(p, 60);
        ASSERT_FALSE(e.timed_out);
        ASSERT_EQ(e.code, 0) << read_file(log);
        pic.surface = IMG_Load(png.string().c_str());
        ASSERT_NE(pic.surface, nullptr) << IMG_GetError();
        ASSERT_EQ(pic.surface->w, w);
        ASSERT_EQ(pic.surface->h, h);
        // The table is laid out for the picture and fills it.
        L = layout::lay_out({w, h, 1});
        pic.scale = L.scale;
        pic.ox = pic.oy = 0;
    }

    // The ordered deck dealt: one card on the first column (A♥ face up),
    // two on the second (a back under 8♥), and so on; the stock at column 6.
    void check_table(const Picture& pic) {
        using namespace layout;
        const auto column_x = [this](int c) { return L.column_x[static_cast<std::size_t>(c)]; };
        const float first_card_y = L.column_top + card_h / 2;
        const float face_down_strip = strip_max * face_down_share;
        // A♥: the face's light colour above its big suit symbol, red ink and no black.
        EXPECT_TRUE(near(pic.at(column_x(0), first_card_y - 40), art::palette::face_light, 0.05f));
        EXPECT_GT(pic.share(column_x(0), first_card_y, card_w - 20, card_h - 20, reddish), 0.08);
        EXPECT_LT(pic.share(column_x(0), first_card_y, card_w - 20, card_h - 20, blackish), 0.001);
        // A♠, third card of column 2: black ink and no red.
        const float third_y = first_card_y + 2 * face_down_strip;
        EXPECT_GT(pic.share(column_x(2), third_y, card_w - 20, card_h - 20, blackish), 0.08);
        EXPECT_LT(pic.share(column_x(2), third_y, card_w - 20, card_h - 20, reddish), 0.001);
        // The face-down card under 8♥: its visible strip is the blue back.
        const Rgba back = art::palette::backs[0];
        EXPECT_GT(pic.share(column_x(1), L.column_top + face_down_strip / 2, card_w - 40, 24,
                            [&](Rgba c) { return near(c, back, 0.2f); }),
                  0.5);
        // The stock shows a back too, in its middle.
        EXPECT_GT(pic.share(L.stock.x, L.stock.y, 60, 60, [&](Rgba c) { return near(c, back, 0.25f) || c.b > 0.5f; }),
                  0.5);
        // Between the first two columns, and below every card: felt.
        EXPECT_TRUE(greenish(pic.at((column_x(0) + column_x(1)) / 2, first_card_y)));
        EXPECT_GT(pic.share(L.canvas.x / 2, L.column_bottom - 200, 800, 300, greenish), 0.99);
    }

    fs::path dir;
    layout::TableLayout L;
};

TEST_F(ScreenshotTest, OrderedDeckDealtShowsFacesBacksAndFelt) {
    Picture pic;
    shoot(pic, 1080, 1920);
    check_table(pic);
}

// Taller, or turned on its side, the picture gets the table laid out for
// it: felt to every edge, no bars.
TEST_F(ScreenshotTest, AnyShapeOfPictureIsFeltToItsEdges) {
    for (const auto& [w, h] : {std::pair{600, 1400}, std::pair{1280, 720}}) {
        Picture pic;
        shoot(pic, w, h);
        check_table(pic);
        for (const auto& [x, y] : {std::pair{w / 2, h - 3}, std::pair{2, h / 2}, std::pair{w - 3, h / 2}})
            EXPECT_TRUE(greenish(pic.at_pixel(x, y))) << w << "x" << h << " at " << x << "," << y;
    }
}

// Draw three fans the waste: the two covered cards show only their left
// strip. Below their rank, in that strip, each shows its suit.
TEST_F(ScreenshotTest, TheCoveredCardsOfTheDrawThreeFanShowTheirSuits) {
    using namespace layout;
    Picture pic;
    shoot(pic, 720, 1280, TALLOWBY_FAN_SCRIPT);
    const auto ink = [](Rgba c) { return reddish(c) || blackish(c); };
    for (int slot = 0; slot < 2; ++slot) {
        const float left = L.waste[static_cast<std::size_t>(slot)].x - card_w / 2;
        // The strip between the rank label and the big suit symbol, where
        // only the index suit can be.
        const float x = left + 29, y = L.waste[static_cast<std::size_t>(slot)].y - card_h / 2 + 80;
        EXPECT_GT(pic.share(x, y, 34, 36, ink), 0.12) << "waste slot " << slot;
    }
}

// The darkening panel behind the pause panel reaches the canvas's corners:
// no bright felt in them.
TEST_F(ScreenshotTest, TheDarkeningPanelLeavesNoFeltInTheCorners) {
    using namespace layout;
    Picture pic;
    shoot(pic, 720, 1280, TALLOWBY_PAUSED_SCRIPT);
    const float cw = L.canvas.x, ch = L.canvas.y;
    const Rgba inside = pic.at(cw / 2, ch - 450);
    ASSERT_LT(inside.g, 0.2f) << "the table is darkened";
    for (auto [x, y] : {std::pair{2.0f, 2.0f}, {cw - 3, 2.0f}, {2.0f, ch - 3}, {cw - 3, ch - 3}}) {
        const Rgba c = pic.at(x, y);
        EXPECT_LT(c.g, 0.2f) << x << "," << y;
        EXPECT_TRUE(near(c, inside, 0.1f)) << x << "," << y;
    }
}

// The screenshot mode reads its script as the driver does: numbers a double
// holds only in its smallest form are carried out, not an abort.
TEST_F(ScreenshotTest, TinyNumbersInTheScriptAreCarriedOut) {
    const fs::path script = dir / "tiny.txt";
    {
        std::ifstream in(TALLOWBY_ORDERED_SCRIPT);
        std::ofstream out(script);
        out << in.rdbuf() << "\nwait 1e-320\ndrag 101 1e-40 5\nsettle\n";
    }
    Picture pic;
    shoot(pic, 1080, 1920, script.string().c_str());
    if (HasFatalFailure()) return;
    check_table(pic);  // the ace went back to its column
}

}  // namespace
}  // namespace tallowby
