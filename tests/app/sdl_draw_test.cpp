// The shared painter executing draw lists on the SDL backend, on the
// software renderer: where a picture lands, turned, mirrored, faded; plain
// rectangles; text; what an unknown name does; the fireworks.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>

#include "art/art.h"
#include "art/fireworks_fx.h"
#include "app/sdl_draw.h"
#include "app/sdl_text.h"
#include "app/window_services.h"
#include "front/painter.h"
#include "platform/log.h"

namespace tallowby {
namespace {

class SdlDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        std::string error;
        fonts = FontSet::open(kDefaultFont, error);
        ASSERT_NE(fonts, nullptr) << error;
        surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        backend = std::make_unique<SdlBackend>(renderer, *fonts, SdlBackend::Output::surface);
        painter = std::make_unique<front::Painter>(*backend, log, "window");
        // A 400-unit table on 400 pixels: one unit is one pixel.
        painter->set_view(front::View::fit({400, 400}, 400, 400));
    }
    void TearDown() override {
        painter.reset();
        backend.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        fonts.reset();
        TTF_Quit();
    }
    SDL_Color at(int x, int y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
        SDL_Color c;
        SDL_GetRGBA(v, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    static DrawItem picture(const std::string& name, Vec2 centre, Vec2 size) {
        DrawItem i;
        i.name = name;
        i.centre = centre;
        i.size = size;
        i.layout_size = size;
        return i;
    }
    // A white backdrop so what is drawn on it shows.
    static DrawItem backdrop() {
        DrawItem i = picture("", {200, 200}, {400, 400});
        i.color = {1, 1, 1, 1};
        return i;
    }
    bool is_white(SDL_Color c) { return c.r > 250 && c.g > 250 && c.b > 250; }

    Log log;
    std::unique_ptr<FontSet> fonts;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<front::Painter> painter;
};

TEST_F(SdlDrawTest, RectanglesTakeTheirColourAndOpacity) {
    DrawItem red = picture("", {100, 100}, {100, 100});
    red.color = {1, 0, 0, 1};
    DrawItem half = picture("", {300, 300}, {100, 100});
    half.color = {0, 0, 1, 0.5f};
    painter->draw({backdrop(), red, half});
    const SDL_Color r = at(100, 100), h = at(300, 300), outside = at(200, 20);
    EXPECT_EQ(r.r, 255);
    EXPECT_EQ(r.g, 0);
    EXPECT_NEAR(h.r, 128, 2);  // half blue over white
    EXPECT_EQ(h.b, 255);
    EXPECT_TRUE(is_white(outside));
}

TEST_F(SdlDrawTest, ATurnedCardLiesAcross) {
    // A card 174 × 240 turned a quarter: wider than tall on screen.
    DrawItem card = picture("card/back/2", {200, 200}, {174, 240});
    card.rotation = 90;
    painter->draw({backdrop(), card});
    EXPECT_FALSE(is_white(at(200 + 110, 200)));  // 120 out along x: inside when turned
    EXPECT_TRUE(is_white(at(200, 200 + 100)));   // 100 out along y: outside when turned (87 half width)
    card.rotation = 0;
    painter->draw({backdrop(), card});
    EXPECT_TRUE(is_white(at(200 + 110, 200)));
    EXPECT_FALSE(is_white(at(200, 200 + 100)));
}

TEST_F(SdlDrawTest, AFlipSqueezesAndMirrors) {
    // Half-way through a flip the card is half as wide.
    DrawItem card = picture("card/mini/1", {200, 200}, {174, 240});
    card.scale = {0.5f, 1};
    card.size = {87, 240};
    painter->draw({backdrop(), card});
    EXPECT_FALSE(is_white(at(200 + 40, 200)));
    EXPECT_TRUE(is_white(at(200 + 50, 200)));
    // Mirrored, the small corner suit (top right on the face) comes to the top left.
    DrawItem plain = picture("card/mini/1", {200, 200}, {174, 240});
    painter->draw({backdrop(), plain});
    const SDL_Color right = at(200 + 50, 200 - 84), left = at(200 - 50, 200 - 84);
    plain.flip_x = true;
    painter->draw({backdrop(), plain});
    const SDL_Color right_m = at(200 + 50, 200 - 84), left_m = at(200 - 50, 200 - 84);
    EXPECT_GT(right.r, right.g + 100);  // red suit
    EXPECT_GT(left.g, 200);             // light face
    EXPECT_GT(left_m.r, left_m.g + 100);
    EXPECT_GT(right_m.g, 200);
}

TEST_F(SdlDrawTest, TextDrawsInItsColourAndShrinksToItsNode) {
    DrawItem t;
    t.kind = DrawItem::Kind::text;
    t.name = "88";
    t.centre = {200, 200};
    t.layout_size = {300, 80};
    t.size = t.layout_size;
    t.font_size = 60;
    t.color = {1, 0, 0, 1};
    painter->draw({backdrop(), t});
    int red = 0, minx = 400, maxx = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 0; x < 400; ++x) {
            const SDL_Color c = at(x, y);
            if (c.r > 200 && c.g < 80) {
                ++red;
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
            }
        }
    EXPECT_GT(red, 300);
    const int wide = maxx - minx;
    // In a node 30 wide the same text is squeezed to fit it.
    t.layout_size = {30, 80};
    painter->draw({backdrop(), t});
    minx = 400;
    maxx = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 0; x < 400; ++x) {
            const SDL_Color c = at(x, y);
            if (c.r > 200 && c.g < 80) {
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
            }
        }
    EXPECT_GT(wide, 50);
    EXPECT_LE(maxx - minx, 31);
}

TEST_F(SdlDrawTest, ASizeAnimationStretchesOnePictureAndMakesTheLastSizeOnce) {
    DrawItem panel = picture("ui/panel", {200, 200}, {200, 200});
    painter->draw({backdrop(), panel});
    const int made = painter->stats().sprites_made;
    EXPECT_FALSE(painter->refine_pending());
    // Growing a little every frame: the picture is stretched, not redrawn.
    for (int step = 1; step <= 10; ++step) {
        panel.layout_size = panel.size = {200.0f + 4.0f * static_cast<float>(step), 200.0f + 4.0f * static_cast<float>(step)};
        painter->draw({backdrop(), panel});
        EXPECT_TRUE(painter->refine_pending()) << step;
    }
    EXPECT_EQ(painter->stats().sprites_made, made);
    // Stretched to the node all the same: its edge is where the node's is.
    EXPECT_FALSE(is_white(at(200 + 118, 200)));
    EXPECT_TRUE(is_white(at(200 + 124, 200)));
    // Held at its last size, it is made once at that size.
    painter->draw({backdrop(), panel});
    EXPECT_EQ(painter->stats().sprites_made, made + 1);
    EXPECT_FALSE(painter->refine_pending());
    painter->draw({backdrop(), panel});
    EXPECT_EQ(painter->stats().sprites_made, made + 1);
    // A very different size of the same name is made at once.
    DrawItem tall = picture("ui/panel", {200, 200}, {100, 380});
    painter->draw({backdrop(), panel, tall});
    EXPECT_EQ(painter->stats().sprites_made, made + 2);
    EXPECT_FALSE(painter->refine_pending());
}

TEST_F(SdlDrawTest, APictureCoveredByTheSameOneLaterIsNotDrawnTwice) {
    const DrawItem back = picture("card/back/0", {200, 200}, {174, 240});
    DrawItem other = back;
    other.centre = {201, 200};
    painter->draw({backdrop(), back, back, back, other, back});
    EXPECT_EQ(painter->stats().items_drawn, 3);  // the backdrop, the moved one and the last
    DrawItem faded = back;
    faded.color.a = 0.5f;
    painter->draw({backdrop(), faded, faded});
    EXPECT_EQ(painter->stats().items_drawn, 3);  // see-through pictures add up: both drawn
}

TEST_F(SdlDrawTest, UnknownNamesDrawAPlaceholderAndAreLoggedOnce) {
    const DrawItem odd = picture("ui/never_heard_of_it", {200, 200}, {100, 100});
    painter->draw({backdrop(), odd});
    painter->draw({backdrop(), odd});
    EXPECT_FALSE(is_white(at(200, 200)));
    const auto lines = log.take_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ui/never_heard_of_it"), std::string::npos);
    // A hit area draws nothing at all.
    painter->draw({backdrop(), picture("zone/area", {200, 200}, {100, 100})});
    EXPECT_TRUE(is_white(at(200, 200)));
}

TEST_F(SdlDrawTest, FireworksRunWhileTheirItemIsListedAndStopWhenItGoes) {
    DrawItem fw;
    fw.kind = DrawItem::Kind::effect;
    fw.name = kFireworksEffect;
    fw.centre = {200, 200};
    fw.size = fw.layout_size = {400, 400};
    DrawItem dark = picture("", {200, 200}, {400, 400});
    dark.color = {0, 0, 0, 1};
    const DrawList list{dark, fw};
    for (int i = 0; i < 120; ++i) painter->advance_effects(list, 1.0 / 60);
    EXPECT_TRUE(painter->effects_running());
    painter->draw(list);
    int lit = 0;
    for (int y = 0; y < 400; y += 2)
        for (int x = 0; x < 400; x += 2) lit += at(x, y).r + at(x, y).g + at(x, y).b > 60 ? 1 : 0;
    EXPECT_GT(lit, 20);
    painter->advance_effects({dark}, 1.0 / 60);
    EXPECT_FALSE(painter->effects_running());
}

TEST(Fireworks, RocketsRiseBurstAndTheSparksFadeAway) {
    FireworksEffect fx(7);
    const Vec2 centre{660, 1173}, size{1320, 2346};
    std::size_t most = 0;
    bool saw_spark = false, rocket_rose = false;
    for (int i = 0; i < 240; ++i) {
        fx.update(1.0 / 60, centre, size);
        most = std::max(most, fx.particles().size());
        for (const Particle& p : fx.particles()) {
            saw_spark = saw_spark || p.kind == Particle::Kind::spark;
            if (p.kind == Particle::Kind::rocket && p.position.y < centre.y) rocket_rose = true;
            ASSERT_GE(FireworksEffect::brightness(p), 0.0f);
            ASSERT_LE(FireworksEffect::brightness(p), 1.0f);
        }
    }
    EXPECT_TRUE(rocket_rose);
    EXPECT_TRUE(saw_spark);
    EXPECT_GT(most, 80u);
    fx.reset();
    EXPECT_TRUE(fx.particles().empty());
    // The same seed flies the same show.
    FireworksEffect a(3), b(3);
    for (int i = 0; i < 90; ++i) {
        a.update(1.0 / 60, centre, size);
        b.update(1.0 / 60, centre, size);
    }
    ASSERT_EQ(a.particles().size(), b.particles().size());
    EXPECT_EQ(a.particles().back().position, b.particles().back().position);
}

TEST(AppServices, OnlyWebAddressesAreOpened) {
    EXPECT_TRUE(SdlAppServices::acceptable_url("https://play.google.com/store/apps/details?id=com.tallowby.klondike"));
    EXPECT_TRUE(SdlAppServices::acceptable_url("http://example.org/"));
    EXPECT_FALSE(SdlAppServices::acceptable_url("file:///etc/passwd"));
    EXPECT_FALSE(SdlAppServices::acceptable_url("market://details?id=x"));
    EXPECT_FALSE(SdlAppServices::acceptable_url("https://a b"));
    EXPECT_FALSE(SdlAppServices::acceptable_url("https://x\n--flag"));
    EXPECT_FALSE(SdlAppServices::acceptable_url(""));
}

}  // namespace
}  // namespace tallowby
