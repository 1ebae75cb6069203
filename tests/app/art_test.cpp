// Our rasteriser and the pictures drawn with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/raster.h"

namespace tallowby::art {
namespace {

constexpr float kPi = 3.14159265f;

double coverage_sum(const Image& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += img.at(x, y).a;
    return sum;
}

TEST(Raster, CircleCoversItsAreaWithSoftEdges) {
    Image img(100, 100);
    Painter p(img, 1, {0, 0});
    Shape s;
    s.add(circle({50, 50}, 30.3f));
    p.fill(s, hex(0xFF0000));
    EXPECT_NEAR(coverage_sum(img), kPi * 30.3 * 30.3, kPi * 30 * 30 * 0.01);
    EXPECT_FLOAT_EQ(img.at(50, 50).a, 1);
    EXPECT_FLOAT_EQ(img.at(5, 5).a, 0);
    // A pixel on the rim is partly covered: that is the anti-aliasing.
    const float rim = img.at(80, 50).a;  // its middle is 0.2 outside the rim
    EXPECT_GT(rim, 0.05f);
    EXPECT_LT(rim, 0.95f);
}

TEST(Raster, ConcavePolygonAndCutOutsFollowTheirOutline) {
    Image img(100, 100);
    Painter p(img, 1, {0, 0});
    Shape l;  // an L: 60×20 foot and 20×60 leg, area 2000
    l.add(polygon({{20, 20}, {40, 20}, {40, 60}, {80, 60}, {80, 80}, {20, 80}}));
    p.fill(l, hex(0x00FF00));
    EXPECT_NEAR(coverage_sum(img), 2000, 20);
    EXPECT_FLOAT_EQ(img.at(60, 40).a, 0);  // inside the bend, outside the L

    Image ring(100, 100);
    Painter q(ring, 1, {0, 0});
    Shape r;
    r.add(circle({50, 50}, 40)).cut(circle({50, 50}, 20));
    q.fill(r, hex(0x0000FF));
    EXPECT_NEAR(coverage_sum(ring), kPi * (1600 - 400), kPi * 1200 * 0.01);
    EXPECT_FLOAT_EQ(ring.at(50, 50).a, 0);
}

// A fill leaves out the pixels its neighbours' distances show to be outside
// and covers wholly those shown inside without asking: every pixel must come
// out as asking each would make it. Shapes with long runs outside and in,
// thin rims, cuts, concave edges and a gradient paint, at scales that put
// edges anywhere within a pixel.
TEST(Raster, AFillGivesEachPixelWhatItsOwnDistanceSays) {
    Shape l;
    l.add(polygon({{-40, -40}, {-20, -40}, {-20, 20}, {40, 20}, {40, 40}, {-40, 40}}));
    Shape ring;
    ring.add(circle({0, 0}, 40)).cut(circle({3, -2}, 21));
    Shape rim;
    rim.add(box({0, 0}, {38, 30}, 9)).outline(1.3f);
    Shape strokes;
    strokes.add(segment({-40, -35}, {35, 38}, 0.7f)).add(segment({-30, 30}, {30, -30}, 5));
    const auto gradient = [](Vec2 q) { return mix(hex(0x204080), hex(0xF0C020, 0.6f), std::clamp(q.x / 90 + 0.5f, 0.0f, 1.0f)); };
    for (const Shape* shape : {&l, &ring, &rim, &strokes})
        for (float scale : {0.37f, 1.0f, 2.3f, 5.71f}) {
            const int n = static_cast<int>(std::ceil(90 * scale));
            const Vec2 middle{static_cast<float>(n) / 2, static_cast<float>(n) / 2};
            Image filled(n, n), asked(n, n);
            Painter(filled, scale, middle).fill_with(*shape, gradient);
            const Painter frame(asked, scale, middle);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const Vec2 q = frame.to_design(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    const float d = shape->distance(q) * scale;
                    if (d >= 0.5f) continue;
                    const Rgba c = gradient(q);
                    const float premul[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
                    asked.blend(x, y, premul, d <= -0.5f ? 1.0f : 0.5f - d);
                }
            EXPECT_TRUE(filled.to_rgba8() == asked.to_rgba8()) << "shape " << (shape - &l) << " at scale " << scale;
        }
}

TEST(Raster, PaintsCompositeOverWhatIsThere) {
    Image img(4, 4);
    Painter p(img, 1, {0, 0});
    Shape all;
    all.add(box({2, 2}, {2, 2}));
    p.fill(all, hex(0x0000FF));
    p.fill(all, hex(0xFF0000, 0.5f));
    const Rgba c = img.at(1, 1);
    EXPECT_NEAR(c.r, 0.5, 0.01);
    EXPECT_NEAR(c.b, 0.5, 0.01);
    EXPECT_NEAR(c.a, 1, 0.001);
    const auto bytes = img.to_rgba8();
    EXPECT_EQ(bytes[0], 128);
    EXPECT_EQ(bytes[2], 128);
    EXPECT_EQ(bytes[3], 255);
}

// Counts the pixels of an image near a colour.
int count_near(const Image& img, Rgba want, float tolerance = 0.08f) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Rgba c = img.at(x, y);
            if (c.a > 0.99f && std::abs(c.r - want.r) < tolerance && std::abs(c.g - want.g) < tolerance &&
                std::abs(c.b - want.b) < tolerance)
                ++n;
        }
    return n;
}

// No font here: the glyphs come out empty, the shapes are all ours.
const GlyphSource kNoGlyphs = [](const std::string&, int) { return Mask{}; };

TEST(Art, FacesAreTheirSuitsColourOnTheLightFace) {
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank : {1, 5, 10, 12}) {
            const Sprite s = draw_sprite("card/face/" + std::to_string(suit) + "/" + std::to_string(rank),
                                         {kCardWidth, kCardHeight}, 1, kNoGlyphs);
            ASSERT_TRUE(s.known);
            EXPECT_EQ(s.image.width(), 174);
            EXPECT_EQ(s.image.height(), 240);
            const int ink_own = count_near(s.image, is_red_suit(suit) ? palette::red : palette::black);
            const int ink_other = count_near(s.image, is_red_suit(suit) ? palette::black : palette::red);
            EXPECT_GT(ink_own, 300) << suit << "/" << rank;
            // The court figures have dark eyes whatever their suit.
            if (rank <= 10) {
                EXPECT_EQ(ink_other, 0) << suit << "/" << rank;
            }
            EXPECT_GT(count_near(s.image, palette::face_light, 0.03f), 2000) << suit << "/" << rank;
        }
}

TEST(Art, MorePipsCoverMoreOfTheFace) {
    int last = 0;
    for (int rank = 2; rank <= 10; ++rank) {
        const Sprite s = draw_sprite("card/face/3/" + std::to_string(rank), {kCardWidth, kCardHeight}, 1, kNoGlyphs);
        const int ink = count_near(s.image, palette::red);
        EXPECT_GT(ink, last) << rank;
        last = ink;
    }
}

TEST(Art, BacksDifferAndShowTheirThemesColour) {
    std::vector<std::vector<std::uint8_t>> seen;
    for (int b = 0; b < 6; ++b) {
        const Sprite s = draw_sprite("card/back/" + std::to_string(b), {kCardWidth, kCardHeight}, 1, kNoGlyphs);
        ASSERT_TRUE(s.known);
        // The middle of the top half is pattern: near the theme's colour.
        const Rgba c = s.image.at(87, 40);
        const Rgba want = palette::backs[b];
        EXPECT_LT(std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b), 0.5f) << b;
        seen.push_back(s.image.to_rgba8());
        for (int other = 0; other < b; ++other) EXPECT_NE(seen[static_cast<std::size_t>(other)], seen.back());
    }
}

TEST(Art, PicturesAreMadeAtTheScreensResolution) {
    const Sprite small = draw_sprite("card/mini/2", {kCardWidth, kCardHeight}, 0.5f, kNoGlyphs);
    const Sprite large = draw_sprite("card/mini/2", {kCardWidth, kCardHeight}, 2.0f, kNoGlyphs);
    EXPECT_EQ(small.image.width(), 87);
    EXPECT_EQ(large.image.width(), 348);
    EXPECT_EQ(large.image.height(), 480);
    // The same design: the share of black ink is about the same.
    const double small_share = count_near(small.image, palette::black) / (87.0 * 120);
    const double large_share = count_near(large.image, palette::black) / (348.0 * 480);
    EXPECT_NEAR(small_share, large_share, 0.03);
}

TEST(Art, EveryNameTheTableUsesIsKnownAndUnknownNamesGetAPlaceholder) {
    for (const std::string& name : known_sprite_names()) {
        const Sprite s = draw_sprite(name, {174, 240}, 0.5f, kNoGlyphs);
        EXPECT_TRUE(s.known) << name;
        EXPECT_EQ(s.invisible, name == "zone/area") << name;
        // What a front end learns of a picture without drawing it.
        EXPECT_EQ(sprite_opaque(name), s.opaque) << name;
        EXPECT_EQ(sprite_invisible(name), s.invisible) << name;
    }
    for (const char* name : {"ui/no_such_thing", "card/face/5/1", "card/face/1/14", "card/back/6", "card/back/x", ""}) {
        const Sprite s = draw_sprite(name, {100, 60}, 1, kNoGlyphs);
        EXPECT_FALSE(s.known) << name;
        EXPECT_GT(coverage_sum(s.image), 1000) << name;  // something neutral shows
    }
}

// A sheet kept narrow is the whole sheet with fewer of its middle columns:
// its sides are the whole one's, and every column the whole one has between
// them is the narrow one's middle column.
TEST(Art, ASheetDrawnNarrowIsTheWholeSheetWithFewerMiddleColumns) {
    struct Case {
        const char* name;
        Vec2 size;
        float ppu;
    };
    for (const Case& c : {Case{"ads/sheet", {1080, 2340}, 1.0833f}, Case{"ads/sheet", {390, 844}, 3},
                          Case{"ui/sheet", {333.3f, 500}, 2.625f}, Case{"ui/sheet", {901.7f, 610}, 0.75f}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size.x) + " at " + std::to_string(c.ppu));
        const int all = std::numeric_limits<int>::max();
        const SpriteBytes whole = draw_sprite_bytes(c.name, c.size, c.ppu, kNoGlyphs, 0, all);
        const NarrowSprite n = narrow_sprite(c.name, c.size.x, c.ppu);
        ASSERT_GT(n.sides, 0);
        const SpriteBytes narrow = draw_sprite_bytes(c.name, {n.layout_width, c.size.y}, c.ppu, kNoGlyphs, 0, all);
        ASSERT_EQ(narrow.width, n.w);
        ASSERT_EQ(narrow.height, whole.height);
        ASSERT_LT(n.w * 4, whole.width);
        const int W = whole.width, w = narrow.width;
        const auto px = [](const SpriteBytes& b, int x, int y) {
            const std::uint8_t* p = &b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4];
            return std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        int unlike = 0;
        // Alike: within a level (the edges' coverage is worked out from
        // positions a rounding apart).
        const auto unlike_px = [](std::array<int, 4> a, std::array<int, 4> b) {
            for (int i = 0; i < 4; ++i)
                if (std::abs(a[i] - b[i]) > 1) return 1;
            return 0;
        };
        for (int y = 0; y < whole.height; ++y) {
            for (int x = 0; x < n.sides; ++x) {
                unlike += unlike_px(px(narrow, x, y), px(whole, x, y));
                unlike += unlike_px(px(narrow, w - 1 - x, y), px(whole, W - 1 - x, y));
            }
            for (int x = n.sides; x < W - n.sides; ++x) unlike += unlike_px(px(whole, x, y), px(narrow, n.sides, y));
            for (int x = n.sides; x < w - n.sides; ++x) unlike += unlike_px(px(narrow, x, y), px(narrow, n.sides, y));
        }
        EXPECT_EQ(unlike, 0);
        // The corners are round: a corner pixel is not the sheet's colour.
        EXPECT_LT(px(narrow, 0, 0)[3], px(narrow, n.sides, 0)[3]);
    }
}

TEST(Art, OnlyAPictureAlikeAcrossItsMiddleIsDrawnNarrow) {
    // Other pictures, and a sheet too narrow for it to save anything, keep
    // their width.
    struct Case {
        const char* name;
        float width;
    };
    for (const Case& c : {Case{"ui/panel", 900}, Case{"ads/banner", 1080}, Case{"table/felt", 1080},
                          Case{"ads/sheet", 50}, Case{"ui/sheet", 1}}) {
        const NarrowSprite n = narrow_sprite(c.name, c.width, 2);
        EXPECT_EQ(n.sides, 0) << c.name;
        EXPECT_EQ(n.w, static_cast<int>(std::ceil(std::max(c.width, 1.0f) * 2))) << c.name;
    }
}

TEST(Art, FeltIsOpaqueAndGreen) {
    const Sprite s = draw_sprite("table/felt", {132, 234}, 1, kNoGlyphs);
    EXPECT_TRUE(s.opaque);
    for (int y = 0; y < s.image.height(); y += 17)
        for (int x = 0; x < s.image.width(); x += 13) {
            const Rgba c = s.image.at(x, y);
            ASSERT_FLOAT_EQ(c.a, 1);
            ASSERT_GT(c.g, c.r + 0.1f);
            ASSERT_GT(c.g, c.b + 0.05f);
        }
}

// The felt worked out pixel by pixel in the plainest way, each colour from
// the pixel's place alone, composited onto an empty image and made bytes
// with std::lround: the drawing code reuses terms across rows and columns
// and writes bytes straight away, and must come to the same bytes.
std::vector<std::uint8_t> plain_felt(int w, int h) {
    std::vector<std::uint8_t> out;
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.42f;
            const float r = std::min(1.0f, std::sqrt(u * u * 1.6f + v * v) * 1.5f);
            const Rgba c = mix(palette::felt_centre, palette::felt_edge, r * r);
            std::uint32_t g = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u;
            g ^= g >> 13;
            g *= 0x5bd1e995u;
            g ^= g >> 15;
            const float k = 1.0f + (static_cast<float>(g & 0xFF) / 255.0f - 0.5f) * 0.05f;
            Image one(1, 1);
            const float premul[4] = {c.r * k, c.g * k, c.b * k, 1};
            one.blend(0, 0, premul, 1);
            const Rgba px = one.at(0, 0);
            for (float part : {px.r, px.g, px.b, px.a}) out.push_back(byte(part));
        }
    return out;
}

TEST(Art, TheFeltHasThePlainFormulasBytesDrawnWholeInBandsOrAsBytes) {
    struct Case {
        Vec2 size;
        float ppu;
        int band;
    };
    // Odd and even sizes, one pixel, a wide and a tall table, bands of one
    // row and of more rows than the picture.
    for (const Case& c : {Case{{1, 1}, 1, 1}, Case{{132, 234}, 1, 40}, Case{{390, 844}, 0.5f, 7},
                          Case{{301, 57}, 1.3f, 1000}, Case{{47, 391}, 2, 1}}) {
        const Sprite whole = draw_sprite("table/felt", c.size, c.ppu, kNoGlyphs);
        const int w = whole.image.width(), h = whole.image.height();
        const std::vector<std::uint8_t> want = plain_felt(w, h);
        EXPECT_TRUE(whole.image.to_rgba8() == want) << w << " x " << h << " drawn whole";
        std::vector<std::uint8_t> banded;
        for (int y = 0; y < h; y += c.band) {
            const SpriteBytes part = draw_sprite_bytes("table/felt", c.size, c.ppu, kNoGlyphs, y, c.band);
            ASSERT_EQ(part.width, w);
            ASSERT_EQ(part.height, h);
            ASSERT_EQ(part.first_row, y);
            ASSERT_EQ(part.rows, std::min(c.band, h - y));
            ASSERT_EQ(part.rgba.size(), static_cast<std::size_t>(w * part.rows * 4));
            banded.insert(banded.end(), part.rgba.begin(), part.rgba.end());
        }
        EXPECT_TRUE(banded == want) << w << " x " << h << " as bytes in bands of " << c.band;
    }
}

// The byte of a component rounds as std::lround would, over a dense sweep of
// the floats from below 0 to above 1 and at each step's half-way point and
// its neighbours, where a cheaper rounding would slip.
TEST(Raster, AComponentsByteRoundsAsLround) {
    const auto want = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (float v = -0.01f; v < 1.01f; v = std::nextafter(v, 2.0f) + 1e-7f) ASSERT_EQ(unit_byte(v), want(v)) << v;
    for (int n = 0; n < 255; ++n) {
        const float half = (static_cast<float>(n) + 0.5f) / 255.0f;
        for (float v : {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)}) ASSERT_EQ(unit_byte(v), want(v)) << v;
    }
    for (float v : {0.0f, -0.0f, 1.0f, -5.0f, 7.0f}) EXPECT_EQ(unit_byte(v), want(v)) << v;
}

// A large picture is drawn a band of rows at a time (the browser's worker
// does, so its floats never all exist at once): the bands together are the
// whole picture's bytes, for every picture, texts and the court cards'
// turned halves (each lower row comes from an upper one) included, whether
// a band is one row or many, or starts beyond the picture's end.
TEST(Art, APictureDrawnInBandsHasTheBytesOfThePictureDrawnWhole) {
    const GlyphSource block = [](const std::string&, int px) {
        Mask m{px, px / 2 + 1, std::vector<std::uint8_t>(static_cast<std::size_t>(px * (px / 2 + 1)), 200)};
        return m;
    };
    std::vector<std::string> names = known_sprite_names();
    for (const char* more : {"card/face/1/11", "card/face/2/12", "card/face4/3/13", "ads/sheet", "ui/no_such_thing"})
        names.emplace_back(more);
    struct Case {
        Vec2 size;
        float ppu;
        int band;
    };
    for (const Case& c : {Case{{174, 240}, 0.5f, 1}, Case{{174, 240}, 0.7f, 7}, Case{{300, 130}, 0.6f, 50}}) {
        for (const std::string& name : names) {
            const Sprite whole = draw_sprite(name, c.size, c.ppu, block);
            const std::vector<std::uint8_t> want = whole.image.to_rgba8();
            std::vector<std::uint8_t> got;
            for (int y = 0; y < whole.image.height() + c.band; y += c.band) {
                const Sprite part = draw_sprite_rows(name, c.size, c.ppu, block, y, c.band);
                ASSERT_EQ(part.image.width(), whole.image.width()) << name;
                ASSERT_EQ(part.image.height(), whole.image.height()) << name;
                EXPECT_EQ(part.image.first_row(), std::min(y, whole.image.height())) << name;
                EXPECT_EQ(part.known, whole.known) << name;
                EXPECT_EQ(part.opaque, whole.opaque) << name;
                const std::vector<std::uint8_t> bytes = part.image.to_rgba8();
                got.insert(got.end(), bytes.begin(), bytes.end());
                // As bytes, the browser's way: the same band.
                const SpriteBytes as_bytes = draw_sprite_bytes(name, c.size, c.ppu, block, y, c.band);
                EXPECT_EQ(as_bytes.first_row, part.image.first_row()) << name;
                EXPECT_EQ(as_bytes.known, part.known) << name;
                EXPECT_TRUE(as_bytes.rgba == bytes) << name << " as bytes, band at row " << y;
            }
            ASSERT_EQ(got.size(), want.size()) << name;
            EXPECT_TRUE(got == want) << name << " drawn in bands of " << c.band << " rows differs";
        }
    }
}

TEST(Art, TextIsStampedWhereTheGlyphsSay) {
    // A glyph source that makes a solid block: the collector's "A" lands in
    // the middle of the zone.
    const GlyphSource block = [](const std::string&, int px) {
        Mask m{px, px, std::vector<std::uint8_t>(static_cast<std::size_t>(px * px), 255)};
        return m;
    };
    const Sprite with = draw_sprite("zone/base/collector", {174, 240}, 1, block);
    const Sprite without = draw_sprite("zone/base/collector", {174, 240}, 1, kNoGlyphs);
    EXPECT_GT(with.image.at(87, 120).a, without.image.at(87, 120).a + 0.1f);
    EXPECT_FLOAT_EQ(with.image.at(20, 120).a, without.image.at(20, 120).a);
}

// Pixels of a card picture drawn at one pixel per unit, in a box of design
// units measured from the card's top left corner, that carry the suit's ink.
int suit_ink(const Image& img, int suit, int x0, int y0, int x1, int y1) {
    const Rgba want = is_red_suit(suit) ? palette::red : palette::black;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba c = img.at(x, y);
            if (c.a > 0.99f && std::abs(c.r - want.r) < 0.15f && std::abs(c.g - want.g) < 0.15f &&
                std::abs(c.b - want.b) < 0.15f)
                ++n;
        }
    return n;
}

// Under the waste fan a covered card shows its left 55 units, in a column
// its top 56 (the table's waste_fan_step and column_overlap_step). Without
// glyphs no rank is drawn, so the ink found there is the suit's.
constexpr int kFanStrip = 55, kColumnStrip = 56;

TEST(Art, TheFullFaceKeepsItsIndexInTheCornerAFanAndAColumnLeaveInView) {
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank : {1, 7, 10, 11, 13}) {
            const Sprite s = draw_sprite("card/face/" + std::to_string(suit) + "/" + std::to_string(rank),
                                         {kCardWidth, kCardHeight}, 1, kNoGlyphs);
            // The index column, left of the pips: the suit under the rank,
            // whole within the top strip, nothing of it below.
            EXPECT_GT(suit_ink(s.image, suit, 4, 0, 36, kColumnStrip), 120) << suit << "/" << rank;
            EXPECT_EQ(suit_ink(s.image, suit, 4, kColumnStrip, 36, 110), 0) << suit << "/" << rank;
        }
}

TEST(Art, TheBigIndexFaceShowsItsSuitUnderTheFanAndInAColumn) {
    for (int suit = 1; suit <= 4; ++suit) {
        const Sprite s = draw_sprite("card/mini/" + std::to_string(suit), {kCardWidth, kCardHeight}, 1, kNoGlyphs);
        // Under the rank label (which covers the top left 56 units), in the
        // strip the fan leaves: a suit of its own.
        EXPECT_GT(suit_ink(s.image, suit, 4, kColumnStrip, kFanStrip, 110), 250) << suit;
        // In the strip a column leaves: the suit in the top right corner.
        EXPECT_GT(suit_ink(s.image, suit, 87, 0, 170, kColumnStrip), 400) << suit;
    }
}

TEST(Art, TheDarkeningPanelCoversItsNodeToTheCorners) {
    const Sprite s = draw_sprite("ui/panel", {1320, 2346}, 0.25f, kNoGlyphs);
    const int w = s.image.width(), h = s.image.height();
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h - 1}, {w / 2, h / 2}})
        EXPECT_FLOAT_EQ(s.image.at(x, y).a, 1) << x << "," << y;
}

}  // namespace
}  // namespace tallowby::art
