// What every front end decides alike when it executes a draw list: which
// parts of the table changed between two frames, and how big a text is drawn.

#include <gtest/gtest.h>

#include "art/draw_rules.h"
#include "art/fireworks_fx.h"

namespace tallowby::draw_rules {
namespace {

// Makes draw items by hand, without an engine, and hands them to the rules under test. For changed
// regions, two lists play the earlier and the later frame, and the returned boxes are probed at
// chosen points, so the tests fix which places must be redrawn and leave the exact edges of the
// boxes free. Text fitting is checked with a simple made-up font, and covered repeats through one
// flag per item of a list.
constexpr Vec2 kCanvas{1320, 2346};

// Size and layout size are equal, as for a node without scale; fields not set here keep DrawItem's
// defaults.
DrawItem picture(const char* name, Vec2 centre, Vec2 size = {174, 240}) {
    DrawItem d;
    d.name = name;
    d.centre = centre;
    d.size = d.layout_size = size;
    return d;
}

// Points on an edge count as covered, and an empty set of boxes covers nothing.
bool covers(const std::vector<Box>& boxes, Vec2 p) {
    for (const Box& b : boxes)
        if (p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1) return true;
    return false;
}

TEST(ChangedRegions, EqualListsChangeNothingAndAMovedCardChangesWhereItWasAndIs) {
    const DrawList before = {picture("table/felt", {660, 1173}, kCanvas), picture("card/face/1/1", {200, 600}),
                             picture("card/face/2/5", {900, 600})};
    EXPECT_TRUE(changed_regions(before, before, kCanvas, 6).empty());

    DrawList after = before;
    // The card spans x 113 to 287 and y 480 to 720 before, x 173 to 347 and y 780 to 1020 after.
    // The card that stays begins at x 813, well clear of both.
    after[1].centre = {260, 900};
    const auto boxes = changed_regions(before, after, kCanvas, 6);
    EXPECT_TRUE(covers(boxes, {200, 600})) << "where the card was";
    EXPECT_TRUE(covers(boxes, {260, 900})) << "where it is";
    EXPECT_FALSE(covers(boxes, {900, 600})) << "the card that stayed";
    float area = 0;
    for (const Box& b : boxes) area += b.area();
    // Two cards of 174 by 240 come to 83,520 square units, and a tenth of the canvas is about
    // 309,672. That leaves room for margins but not for redrawing the whole table.
    EXPECT_LT(area, 0.1f * kCanvas.x * kCanvas.y);
}

TEST(ChangedRegions, ItemsThatComeGoOrSwapPlacesInTheOrderChangeTheirBoxes) {
    // The two cards overlap from x 173 to 287 and y 520 to 720. The point (230, 620) lies in that
    // part, where a swap in drawing order shows.
    const DrawItem a = picture("card/face/1/1", {200, 600}), b = picture("card/face/2/5", {260, 640});
    const DrawItem felt = picture("table/felt", {660, 1173}, kCanvas);
    struct Case {
        const char* what;
        DrawList before, after;
        Vec2 changed;
    };
    const Case cases[] = {
        {"a card that comes", {felt}, {felt, a}, {200, 600}},
        {"a card that goes", {felt, a}, {felt}, {200, 600}},
        {"a card now drawn over the other", {felt, b, a}, {felt, a, b}, {230, 620}},
        {"a card that fades", {felt, a}, {felt, [&] { DrawItem f = a; f.color.a = 0.5f; return f; }()}, {200, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto boxes = changed_regions(c.before, c.after, kCanvas, 6);
        EXPECT_TRUE(covers(boxes, c.changed));
        // Only the felt reaches this far corner, so a box here would mean that the unchanged felt
        // was taken as changed.
        EXPECT_FALSE(covers(boxes, {1200, 2200}));
    }
}

TEST(ChangedRegions, TurnedItemsTextsAndEffectsReachAsFarAsTheyCanPaint) {
    DrawItem turned = picture("card/face/1/1", {600, 600}, {100, 300});
    // After a quarter turn the height of 300 lies along x, so the item reaches 150 to either side
    // of its centre instead of 50.
    turned.rotation = 90;
    const Box t = item_bounds(turned, kCanvas);
    EXPECT_LE(t.x0, 600 - 150);
    EXPECT_GE(t.x1, 600 + 150);

    DrawItem text;
    text.kind = DrawItem::Kind::text;
    text.name = "SCORE\n120";
    text.centre = {200, 100};
    // The node is only 20 high, but two lines at font size 40 need at least 80. The bounds must
    // follow the text, not the node, and may be at most 2 * 40 * 1.25 + 8 = 108 high.
    text.size = text.layout_size = {300, 20};
    text.font_size = 40;
    const Box b = item_bounds(text, kCanvas);
    EXPECT_LE(b.y1 - b.y0, 2 * 40 * 1.25f + 8);
    EXPECT_GE(b.y1 - b.y0, 2 * 40) << "two lines of 40 units";
    text.layout_size.x = 0;  // not fitted to a node: any width
    EXPECT_LE(item_bounds(text, kCanvas).x0, 0);

    DrawItem fireworks;
    fireworks.kind = DrawItem::Kind::effect;
    fireworks.name = kFireworksEffect;
    const DrawList list = {fireworks};
    // The same list is passed twice, so nothing differs between the frames, and still the effect
    // yields a box as large as the canvas.
    const auto boxes = changed_regions(list, list, kCanvas, 6);
    ASSERT_EQ(boxes.size(), 1u) << "sparks fly anywhere, every frame";
    EXPECT_FLOAT_EQ(boxes[0].area(), kCanvas.x * kCanvas.y);
}

TEST(ChangedRegions, ManyScatteredChangesBecomeOneBox) {
    DrawList before, after;
    for (int i = 0; i < 10; ++i) {
        // Centres lie 110 apart in x and 200 in y, and the cards are 50 wide, so no two of the ten
        // touch, even after the shift by 5.
        before.push_back(picture("card/back/0", {100.0f + 110 * static_cast<float>(i), 200.0f * static_cast<float>(i + 1)}, {50, 50}));
        after.push_back(before.back());
        after.back().centre.x += 5;
    }
    const auto boxes = changed_regions(before, after, kCanvas, 4);
    ASSERT_EQ(boxes.size(), 1u);
    // The one box must span from the first card's old place, (100, 200), to the last one's new
    // place, (1095, 2000).
    EXPECT_TRUE(covers(boxes, before.front().centre) && covers(boxes, after.back().centre));
}

TEST(FittedText, ShrinksOnlyATextWiderThanItsNode) {
    DrawItem text;
    text.kind = DrawItem::Kind::text;
    text.name = "00:00:00\nsecond line";
    text.layout_size = {200, 50};
    text.font_size = 40;
    // Each character is half as wide as the pixel size. The second line has 11 characters and
    // would need 110 px at size 20, more than the room of 100, yet 20 is expected below: only the
    // first line decides the size.
    const auto width_at = [](const std::string& line, int px) { return static_cast<int>(line.size()) * px / 2; };
    // At 0.5 pixels a unit: 20 px, "00:00:00" is 80 px in a room of 100.
    EXPECT_EQ(fitted_text_pixels(text, 0.5f, width_at), 20);
    // At 2 pixels a unit: 80 px, 320 px in a room of 400: still fits.
    EXPECT_EQ(fitted_text_pixels(text, 2.0f, width_at), 80);
    text.layout_size.x = 100;  // a room of 200 at 2 pixels a unit
    // Eight characters take 4 px of width per pixel of size, so 80 would need 320; the room of 200
    // allows 200 / 4 = 50.
    EXPECT_EQ(fitted_text_pixels(text, 2.0f, width_at), 50);
    text.layout_size.x = 0;  // no node width: never shrunk
    EXPECT_EQ(fitted_text_pixels(text, 2.0f, width_at), 80);
}

// A picture drawn again later exactly as before, opaque, hides the earlier
// one; the later one differing in name, place, size, turn, mirroring or tint
// keeps both, and so do two that are see-through, plain rectangles or texts.
TEST(CoveredRepeats, OnlyAnOpaqueExactRepeatHidesTheEarlierPicture) {
    const DrawItem back = picture("card/back", {300, 400});
    struct Case {
        const char* what;
        void (*change)(DrawItem&);
        bool both;  // the change made to both items, not only the later one
        bool hidden;
    };
    // The first two moves bracket the tolerance for position: 0.0001 units still counts as the
    // same place, 0.01 does not.
    const Case cases[] = {
        {"the same", [](DrawItem&) {}, false, true},
        {"moved a ten-thousandth", [](DrawItem& d) { d.centre.x += 0.0001f; }, false, true},
        {"another picture", [](DrawItem& d) { d.name = "card/face/1/1"; }, false, false},
        {"moved a hundredth", [](DrawItem& d) { d.centre.y += 0.01f; }, false, false},
        {"larger", [](DrawItem& d) { d.size.x += 1; }, false, false},
        {"designed for another size", [](DrawItem& d) { d.layout_size.y += 1; }, false, false},
        {"turned", [](DrawItem& d) { d.rotation = 90; }, false, false},
        {"mirrored", [](DrawItem& d) { d.flip_x = true; }, false, false},
        {"upside down", [](DrawItem& d) { d.flip_y = true; }, false, false},
        {"tinted", [](DrawItem& d) { d.color.g = 0.5f; }, false, false},
        {"both see-through", [](DrawItem& d) { d.color.a = 0.5f; }, true, false},
        {"both plain rectangles", [](DrawItem& d) { d.name.clear(); }, true, false},
        {"both texts", [](DrawItem& d) { d.kind = DrawItem::Kind::text; }, true, false},
    };
    // Both are reused by all the cases, so a call must not be swayed by what the one before left
    // in them; the result must again have exactly three flags.
    std::vector<bool> hidden;
    std::unordered_set<std::string> seen;
    for (const Case& c : cases) {
        DrawItem first = back, last = back;
        c.change(last);
        // Were only the later item changed, the two would differ and the case would pass for that
        // reason alone. Changed alike, they are an exact repeat that must still not hide anything.
        if (c.both) c.change(first);
        // Another picture lies between the two, so a repeat need not follow directly.
        mark_covered_repeats({first, picture("card/face/3/3", {700, 400}), last}, hidden, seen);
        EXPECT_EQ(hidden, (std::vector<bool>{c.hidden, false, false})) << c.what;
    }
}

}  // namespace
}  // namespace tallowby::draw_rules
