/*
 * Draws the game's pictures from code: a name, a node size and a number of pixels per unit go in,
 * an image comes out. draw_sprite_rows does the choosing: frame_of settles the pixel size, a whole
 * image or a band of its rows is made, and the name picks the painter, with a marked placeholder
 * for names it does not know. draw_sprite asks it for all rows, and draw_sprite_bytes turns its
 * result into RGBA bytes, except for the felt, which it writes directly. Painters place things in
 * units measured from the picture's middle, y downwards. Positions come from the whole picture's
 * size even when a band is drawn, so that bands join without a seam.
 */
#include "art/art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "art/art_shapes.h"

namespace tallowby::art {

namespace {

using namespace palette;

constexpr float kPi = 3.14159265358979f;
// Shared by the cards, the empty slots and the zone's glow, so a card's corners match the place it
// lies in.
constexpr float kCardRadius = 13;
constexpr float kIndexSuitWidth = 18;
constexpr Vec2 kMiniSuitUnderRank{-55, -40};

// Four colours: clubs green and diamonds blue; hearts and spades keep theirs.
const Rgba clubs_green = hex(0x1E8A3A);
const Rgba diamonds_blue = hex(0x1F5FC4);

// Suits are numbered 1 hearts, 2 spades, 3 diamonds, 4 clubs. With `four` set, the two tests above
// the last line take clubs and diamonds out, and hearts and spades fall through to plain red and
// black.
Rgba suit_colour(int suit, bool four = false) {
    if (four && suit == 4) return clubs_green;
    if (four && suit == 3) return diamonds_blue;
    return is_red_suit(suit) ? red : black;
}

// "card/face/3/12" -> {"card", "face", "3", "12"}
std::vector<std::string> split(const std::string& name) {
    // Empty parts are kept: "card//3" gives three parts with an empty middle one, and a name
    // without a slash gives one part. The callers' tests on the number of parts rely on this.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = name.find('/', start);
        parts.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// A whole number 0..max written plainly, or -1.
int small_number(const std::string& text, int max) {
    // Two characters at most keep the value under 100, so the sum below cannot overflow. A leading
    // zero passes: "03" reads as 3.
    if (text.empty() || text.size() > 2) return -1;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    // With a max of 13, "12" gives 12 while "14" gives -1, the same answer as for text that is no
    // number.
    return v <= max ? v : -1;
}

// Cuts a mask down to its ink, so a glyph can be centred by what shows.
Mask trimmed(const Mask& m) {
    // The box starts inside out, so the first pixel of ink sets all four sides, and x1 still at -1
    // afterwards means that no ink was found.
    int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
    // Alpha of 8 or less does not count as ink; otherwise a faint fringe on one side would widen
    // the box and push the glyph off centre.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.alpha[static_cast<std::size_t>(y * m.width + x)] > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // A blank mask, from a space for instance, comes back empty; its zero width ends the fitting
    // loop in text.
    if (x1 < 0) return {};
    Mask out{x1 - x0 + 1, y1 - y0 + 1, {}};
    out.alpha.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.alpha[static_cast<std::size_t>(y * out.width + x)] =
                m.alpha[static_cast<std::size_t>((y + y0) * m.width + (x + x0))];
    return out;
}

// Text whose ink is at most `max_w` × `max_h` design units, centred on `centre`.
void text(Painter& p, const GlyphSource& glyphs, const std::string& s, Vec2 centre, float max_w, float max_h,
          Rgba colour, bool half_turn = false) {
    // Without a glyph source the words are left out and the rest of the picture is still drawn.
    if (!glyphs) return;
    // The ink of capitals and digits is about 0.73 of the em.
    int px = std::max(4, static_cast<int>(std::lround(max_h / 0.73f * p.scale())));
    Mask m = trimmed(glyphs(s, px));
    // The first size is a guess from the height, and a wide word can overflow the box, so the text
    // is measured and drawn again smaller, three times at most. At scale 1 and max_h 26 the guess
    // is 36 pixels; if the ink is then 40 wide where 26 is allowed, `over` is 1.54 and the next
    // try uses 23. The size never grows here.
    for (int tries = 0; tries < 3 && m.width > 0; ++tries) {
        const float w = static_cast<float>(m.width) / p.scale(), h = static_cast<float>(m.height) / p.scale();
        const float over = std::max(w / max_w, h / max_h);
        // Two per cent over is accepted, since glyphs change size in whole pixels and chasing the
        // last fraction would cost another drawing.
        if (over <= 1.02f) break;
        // The cast rounds down, towards fitting. Four pixels is the floor, so in a tiny picture
        // the text may stay larger than its box.
        px = std::max(4, static_cast<int>(static_cast<float>(px) / over));
        m = trimmed(glyphs(s, px));
    }
    p.stamp(m, centre, colour, half_turn);
}

// --- cards -----------------------------------------------------------------------

Shape card_outline(Vec2 half, float inset = 0) {
    Shape s;
    // The corner radius shrinks with the inset so the inner line runs parallel to the card's edge:
    // an inset of 9 leaves a radius of 4. At 15 it would be -2, so it is held at 2.
    s.add(box({0, 0}, {half.x - inset, half.y - inset}, std::max(2.0f, kCardRadius - inset)));
    return s;
}

void card_face_base(Painter& p) {
    const Vec2 half{kCardWidth / 2, kCardHeight / 2};
    // Squaring t keeps the upper part of the card light: halfway down only a quarter of the shade
    // has been mixed in.
    p.fill_with(card_outline(half), [](Vec2 q) {
        const float t = std::clamp((q.y + kCardHeight / 2) / kCardHeight, 0.0f, 1.0f);
        return mix(face_light, face_shade, t * t);
    });
    Shape rim = card_outline(half, 0.9f);
    rim.outline(1.8f);
    p.fill(rim, face_border);
}

// The rank indexes the table unchecked, so it must be 0 to 13; draw_sprite_rows lets through 1 to
// 13. The empty entry at 0 makes the rank its own index.
const std::string& rank_text(int rank) {
    static const std::array<std::string, 14> kRanks = {"", "A", "2", "3", "4", "5", "6", "7",
                                                       "8", "9", "10", "J", "Q", "K"};
    return kRanks[static_cast<std::size_t>(rank)];
}

// The index, rank over suit, sits in the corner that stays in view both
// under the waste fan (the left 55 units) and in a column (the top 56): kept
// inside that corner, a covered card still says what it is.
void corner_indices(Painter& p, const GlyphSource& glyphs, int suit, int rank, bool four) {
    const Rgba c = suit_colour(suit, four);
    const Vec2 rank_at{-66, -100}, pip_at{-66, -75};
    // "10" gets a wider box, as its two digits would otherwise be shrunk to fit the width and look
    // smaller than the other ranks. At x -66, with the card's edge at -87, its 32 units span 5 to
    // 37 from the left, inside the 55 that stay in view under the fan.
    text(p, glyphs, rank_text(rank), rank_at, rank == 10 ? 32 : 26, 26, c);
    text(p, glyphs, rank_text(rank), Vec2{} - rank_at, rank == 10 ? 32 : 26, 26, c, true);
    p.fill(suit_shape(suit, pip_at, kIndexSuitWidth), c);
    // Turning about the card's middle, not the pip's own, carries the pip to the opposite corner
    // upside down.
    p.fill(suit_shape(suit, pip_at, kIndexSuitWidth).turned({0, 0}), c);
}

// The pips of 2-10: columns at x = ±33 and 0, rows from -80 to 80, clear
// of the corner indices. Pips below the middle are turned, as on a printed card.
std::vector<Vec2> pip_layout(int rank) {
    // T, Q1, Q3 and B are four rows about 53 apart, for the 9 and the 10. The single pips of the 7
    // and 8 at ±40 sit halfway between the rows at 0 and ±80, and those of the 10 at ±53 halfway
    // between its outer rows.
    constexpr float L = -33, R = 33, T = -80, B = 80, Q1 = -27, Q3 = 27;
    switch (rank) {
        case 2: return {{0, T}, {0, B}};
        case 3: return {{0, T}, {0, 0}, {0, B}};
        case 4: return {{L, T}, {R, T}, {L, B}, {R, B}};
        case 5: return {{L, T}, {R, T}, {0, 0}, {L, B}, {R, B}};
        case 6: return {{L, T}, {R, T}, {L, 0}, {R, 0}, {L, B}, {R, B}};
        case 7: return {{L, T}, {R, T}, {0, -40}, {L, 0}, {R, 0}, {L, B}, {R, B}};
        case 8: return {{L, T}, {R, T}, {0, -40}, {L, 0}, {R, 0}, {0, 40}, {L, B}, {R, B}};
        case 9: return {{L, T}, {R, T}, {L, Q1}, {R, Q1}, {0, 0}, {L, Q3}, {R, Q3}, {L, B}, {R, B}};
        case 10:
            return {{L, T}, {R, T}, {0, -53}, {L, Q1}, {R, Q1}, {L, Q3}, {R, Q3}, {0, 53}, {L, B}, {R, B}};
        // The ace and the court cards have no layout; face_card draws them before it asks for one.
        default: return {};
    }
}

// One half of a court figure (the upper one; the lower is the same turned).
void court_half(Painter& p, int suit, int rank, bool four) {
    // The figure stands on y = 0, the card's middle line, and rises to about -90. Parts are
    // painted from back to front, each covering what lies under it, so the order of the fills is
    // part of the drawing.
    const Rgba main = suit_colour(suit, four);
    // The accent goes by the suit's usual red or black, so choosing four colours changes the robe
    // but leaves the accent as it was.
    const Rgba accent = is_red_suit(suit) ? hex(0x2D5AA6) : hex(0xC0392B);
    const Rgba skin = hex(0xF4D5B8);
    const Rgba ink = hex(0x2A2A2A);
    const Rgba hair = rank == 13 ? hex(0xECECEC) : rank == 12 ? hex(0xE0B040) : hex(0x7A4A22);

    // Robe and shoulders, with a gold collar and a stripe of the accent colour.
    Shape robe;
    robe.add(polygon({{-44, 0}, {44, 0}, {36, -30}, {16, -40}, {-16, -40}, {-36, -30}}));
    p.fill(robe, main);
    Shape stripe;
    stripe.add(polygon({{-8, 0}, {8, 0}, {8, -36}, {-8, -36}}));
    p.fill(stripe, accent);
    Shape collar;
    collar.add(polygon({{-18, -40}, {18, -40}, {0, -24}}));
    p.fill(collar, gold);
    Shape trim;
    trim.add(segment({-44, -1}, {44, -1}, 3));
    p.fill(trim, gold);

    // Hair behind the head: long for the queen, short for the jack.
    if (rank == 12) {
        // This must come before the head, whose disc covers the middle of the hair and leaves it
        // showing at the sides and below.
        Shape h;
        h.add(ellipse({0, -56}, {19, 24}));
        p.fill(h, hair);
    }
    Shape head;
    head.add(circle({0, -56}, 13));
    p.fill(head, skin);
    Shape eyes;
    eyes.add(circle({-5, -58}, 1.6f)).add(circle({5, -58}, 1.6f));
    p.fill(eyes, ink);
    Shape mouth;
    mouth.add(segment({-3.5f, -50}, {3.5f, -50}, 1.4f));
    p.fill(mouth, hex(0xB5524A));

    if (rank == 13) {
        Shape beard;
        beard.add(polygon({{-13, -55}, {13, -55}, {8, -42}, {0, -38}, {-8, -42}}));
        // The beard is painted after the mouth and would hide it. The opening spans -53.5 to
        // -48.5, enough for the mouth's line at -50.
        beard.cut(ellipse({0, -51}, {5, 2.5f}));
        p.fill(beard, hair);
        Shape crown;
        crown.add(polygon({{-14, -68}, {14, -68}, {16, -84}, {8, -75}, {0, -88}, {-8, -75}, {-16, -84}}));
        p.fill(crown, gold);
        Shape jewels;
        jewels.add(circle({0, -73}, 2.2f));
        p.fill(jewels, accent);
        // A sword held upright at the side.
        Shape sword;
        sword.add(segment({32, -8}, {32, -80}, 4));
        sword.add(segment({25, -28}, {39, -28}, 3.5f));
        p.fill(sword, hex(0x9AA3AD));
    } else if (rank == 12) {
        Shape tiara;
        tiara.add(box({0, -69}, {13, 3}, 1.5f));
        tiara.add(circle({-9, -73}, 3.2f)).add(circle({0, -76}, 3.6f)).add(circle({9, -73}, 3.2f));
        p.fill(tiara, gold);
        // A flower on a stem.
        Shape stem;
        stem.add(segment({-32, -10}, {-32, -60}, 2.5f));
        p.fill(stem, hex(0x3B7D3A));
        Shape bloom;
        // Five petals 72 degrees apart on a circle of 5.5. With a radius of 4 neighbours overlap,
        // and the gap of 1.5 left in the middle is covered by the gold centre painted next.
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 72.0f * kPi / 180.0f;
            bloom.add(circle({-32 + 5.5f * std::cos(a), -64 + 5.5f * std::sin(a)}, 4));
        }
        p.fill(bloom, accent);
        Shape heart;
        heart.add(circle({-32, -64}, 3));
        p.fill(heart, gold);
    } else {
        // What is left is the jack, since face_card sends only ranks of 11 and up here.
        Shape cap;
        cap.add(polygon({{-16, -64}, {16, -64}, {20, -70}, {4, -80}, {-14, -76}}));
        p.fill(cap, accent);
        Shape band;
        band.add(segment({-16, -65}, {16, -65}, 3));
        p.fill(band, gold);
        Shape feather;
        feather.add(segment({14, -74}, {30, -88}, 3.5f));
        p.fill(feather, hex(0xE8E2D0));
        Shape fringe;
        fringe.add(polygon({{-13, -62}, {13, -62}, {12, -57}, {-12, -57}}));
        p.fill(fringe, hair);
        // A staff.
        Shape staff;
        staff.add(segment({-32, -6}, {-32, -74}, 3.5f));
        staff.add(circle({-32, -78}, 4.5f));
        p.fill(staff, gold);
    }
}

void court_card(Painter& p, const GlyphSource& glyphs, int suit, int rank, bool four) {
    card_face_base(p);
    corner_indices(p, glyphs, suit, rank, four);
    const Vec2 frame_half{52, 96};
    Shape frame;
    frame.add(box({0, 0}, frame_half, 6));
    p.fill(frame, with_alpha(suit_colour(suit, four), 0.07f));

    // Draw the upper half on its own image and lay it down twice: the lower
    // half is the same figure turned half round.
    Image half(p.image().width(), p.image().height());
    // The scratch image has all its rows even when the target is a band: rows below the middle are
    // taken from the rows above it, which the band may not hold.
    Painter hp(half, p.scale(), {static_cast<float>(half.width()) / 2, static_cast<float>(half.height()) / 2});
    court_half(hp, suit, rank, four);
    // Drawn on the scratch image, so the turned copy puts a matching pip in the opposite corner of
    // the frame.
    hp.fill(suit_shape(suit, {38, -80}, 16), suit_colour(suit, four));
    // Rows from -94 to 0 are copied. The figure is cut 2 units inside the frame at the top, and
    // what strays below the middle is dropped so it cannot overlap the turned half.
    const float lo = -frame_half.y + 2, hi = 0;
    const Vec2 origin{static_cast<float>(half.width()) / 2, static_cast<float>(half.height()) / 2};
    for (int y = 0; y < half.height(); ++y) {
        // Adding 0.5 measures from the pixel's middle, so rows at equal distances above and below
        // the centre are treated alike.
        const float dy = (static_cast<float>(y) + 0.5f - origin.y) / p.scale();
        if (dy < lo || dy > hi) continue;
        for (int x = 0; x < half.width(); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - origin.x) / p.scale();
            if (std::abs(dx) > frame_half.x - 2) continue;
            const Rgba c = half.at(x, y);
            if (c.a <= 0) continue;
            // The image gives back straight colours while blend takes premultiplied ones, so the
            // colour is multiplied by its alpha here. Without it, the soft edges would come out
            // too bright.
            const float premul[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
            if (p.image().keeps_row(y)) p.image().blend(x, y, premul, 1);
            // A half turn sends a pixel to the one as far from the opposite corner: in a 174 × 240
            // picture (10, 20) goes to (163, 219). The two rows are tested one by one because a
            // band may hold either without the other.
            const int tx = half.width() - 1 - x, ty = half.height() - 1 - y;
            if (p.image().keeps_row(ty)) p.image().blend(tx, ty, premul, 1);
        }
    }
    Shape divider;
    // Drawn after both halves, so the gold line covers the join where the two robes meet.
    divider.add(segment({-frame_half.x + 4, 0}, {frame_half.x - 4, 0}, 1.6f));
    p.fill(divider, gold);
    Shape border;
    border.add(box({0, 0}, frame_half, 6));
    // The frame's line comes last and lies over the tint and the figure; the fill of the same box
    // earlier had to come first.
    border.outline(2.2f);
    p.fill(border, gold);
}

void face_card(Painter& p, const GlyphSource& glyphs, int suit, int rank, bool four) {
    // From here on face_card knows the rank is 1 to 10, the ranks that need no frame.
    if (rank >= 11) {
        court_card(p, glyphs, suit, rank, four);
        return;
    }
    card_face_base(p);
    corner_indices(p, glyphs, suit, rank, four);
    const Rgba c = suit_colour(suit, four);
    if (rank == 1) {
        // The ace is one large pip, larger still for spades, and it stays upright.
        p.fill(suit_shape(suit, {0, 0}, suit == 2 ? 92 : 84), c);
        return;
    }
    for (Vec2 at : pip_layout(rank)) {
        Shape pip = suit_shape(suit, at, 30);
        // Each pip turns about its own centre, so it keeps its place. A pip in the middle row has
        // y = 0 and stays upright.
        p.fill(at.y > 0.5f ? pip.turned(at) : pip, c);
    }
}

void mini_face(Painter& p, int suit, bool four) {
    card_face_base(p);
    const Rgba c = suit_colour(suit, four);
    // The rank is the scene's own label in the top left corner, big. The
    // suit is shown twice beside it: top right, in view in a column, and
    // under the rank, in view under the waste fan.
    p.fill(suit_shape(suit, {50, -84}, 40), c);
    // Centred 32 units from the left edge and 30 wide, this pip spans 17 to 47, inside the 55
    // units that the waste fan leaves in view.
    p.fill(suit_shape(suit, kMiniSuitUnderRank, 30), c);
    p.fill(suit_shape(suit, {0, 36}, 104), c);
}

// --- backs -------------------------------------------------------------------------

float line_cover(float distance_units, float half_width_units, float scale) {
    // The distance past the line's edge is turned into pixels and becomes a ramp one pixel wide,
    // so lines stay equally crisp at any size. With a half width of 1 and a scale of 2, a distance
    // of 1 gives half cover and 1.25 gives none.
    return std::clamp(0.5f - (distance_units - half_width_units) * scale, 0.0f, 1.0f);
}

float frac(float v) { return v - std::floor(v); }

Rgba back_pattern(int theme, Vec2 q, float scale) {
    // The theme is an unchecked index into the colours; draw_sprite_rows passes 0 to 5. `q` is in
    // card units from the middle, so a pattern is centred on the card and does not depend on the
    // picture's size.
    const Rgba base = backs[theme];
    const Rgba light = mix(base, hex(0xFFFFFF), 0.22f);
    const Rgba dark = mix(base, hex(0x000000), 0.25f);
    switch (theme) {
        case 0: {  // a diamond lattice
            // u and v count periods of 18 along the two diagonals, with a line wherever the
            // fraction is 0.5. Dividing by 1.414 turns a difference in x + y into a distance
            // straight across the line: (9, 0) has u = 0.5 and lies on one, while (0, 0) is about
            // 6.4 from the nearest.
            const float u = (q.x + q.y) / 18.0f, v = (q.x - q.y) / 18.0f;
            const float d = std::min(std::abs(frac(u) - 0.5f), std::abs(frac(v) - 0.5f)) * 18.0f / 1.414f;
            return mix(base, light, line_cover(d, 1.0f, scale));
        }
        case 1: {  // rows of dots
            // The card is cut into squares of 14 with a dot in the middle of each, so one distance
            // to the square's own centre is enough.
            const float gx = frac(q.x / 14.0f) - 0.5f, gy = frac(q.y / 14.0f) - 0.5f;
            const float d = std::sqrt(gx * gx + gy * gy) * 14.0f;
            return mix(base, light, line_cover(d, 3.2f, scale) * 0.9f);
        }
        case 2: {  // diagonal stripes
            // 0.7 is close to 1 / 1.414, which makes the sum a distance across the stripes. It
            // runs from 0 to 6 within a period of 12, and the limit of 3 gives both colours the
            // same width.
            const float d = std::abs(frac((q.x * 0.7f + q.y * 0.7f) / 12.0f) - 0.5f) * 12.0f;
            return mix(dark, base, line_cover(d, 3.0f, scale));
        }
        case 3: {  // checked diamonds
            const float u = std::floor((q.x + q.y) / 20.0f), v = std::floor((q.x - q.y) / 20.0f);
            // The remainder of a negative odd number is -1, so the test is against 0 and not for
            // 1; otherwise the checks would go wrong left of or above the middle.
            const bool odd = static_cast<int>(u + v) % 2 != 0;
            return odd ? mix(base, light, 0.35f) : base;
        }
        case 4: {  // fish scales
            // Each row shows the lower part of circles centred on its top line. Odd rows move by
            // 8, half the spacing of 16, so a scale hangs below the gap between two others. The
            // radius of 9 is a little over half the spacing, which lets neighbouring arcs meet.
            const float row = std::floor(q.y / 12.0f);
            const float shift = static_cast<int>(row) % 2 == 0 ? 0.0f : 8.0f;
            const float cx = (std::floor((q.x + shift) / 16.0f) + 0.5f) * 16.0f - shift;
            const float cy = row * 12.0f;
            const float d = std::abs(std::sqrt((q.x - cx) * (q.x - cx) + (q.y - cy) * (q.y - cy)) - 9.0f);
            return mix(base, light, line_cover(d, 1.0f, scale));
        }
        default: {  // a fine gold grid on charcoal
            const float gx = std::abs(frac(q.x / 10.0f) - 0.5f) * 10.0f;
            const float gy = std::abs(frac(q.y / 10.0f) - 0.5f) * 10.0f;
            // gx is 5 on a grid line, so 5 - gx is the distance from it. Taking the larger cover
            // of the two directions keeps crossings as bright as the lines themselves.
            const float cover = std::max(line_cover(5.0f - gx, 0.5f, scale), line_cover(5.0f - gy, 0.5f, scale));
            return mix(base, mix(base, gold, 0.45f), cover);
        }
    }
}

void card_back(Painter& p, int theme) {
    const Vec2 half{kCardWidth / 2, kCardHeight / 2};
    p.fill(card_outline(half), back_border);
    Shape rim = card_outline(half, 0.9f);
    rim.outline(1.8f);
    p.fill(rim, face_border);
    const float s = p.scale();
    // The inset of 9 leaves a plain border round the pattern. The scale goes along because the
    // pattern softens its own lines by pixels.
    p.fill_with(card_outline(half, 9), [theme, s](Vec2 q) { return back_pattern(theme, q, s); });
    Shape inner = card_outline(half, 15);
    inner.outline(1.6f);
    p.fill(inner, with_alpha(hex(0xFFFFFF), 0.55f));
    // The medallion in the middle.
    const Rgba base = backs[theme];
    Shape medal;
    medal.add(circle({0, 0}, 30));
    // A solid disc hides the pattern, so the star stands on a calm ground; it has to follow the
    // pattern and precede the ring and the star.
    p.fill(medal, mix(base, hex(0x000000), 0.2f));
    Shape ring;
    ring.add(circle({0, 0}, 30));
    ring.outline(3);
    p.fill(ring, theme == 5 ? gold : with_alpha(hex(0xFFFFFF), 0.8f));
    p.fill(star_shape({0, 0}, 19, 8, 4, -90), theme == 5 ? gold : with_alpha(hex(0xFFFFFF), 0.85f));
}

// --- the table --------------------------------------------------------------------------

// The felt's colour at each pixel of rows [y0, y1) of a w × h table, handed
// to put(x, y, premul) row by row: a gradient from the middle out to the
// edges with a fine grain, as woven cloth has, every pixel opaque. The
// terms of a column and of a row are worked out once, and the grain's 256
// factors before any pixel: the same float operations, in the same order,
// as working each pixel out whole, so the same colours to the bit.
template <class Put>
void felt_rows(int w, int h, int y0, int y1, Put&& put) {
    // Width and height are those of the whole table even when few rows are asked for; with a
    // band's own height each band would get a gradient of its own.
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    std::vector<float> across(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / fw - 0.5f;
        across[static_cast<std::size_t>(x)] = u * u * 1.6f;
    }
    // The factors run from 0.975 to 1.025, so the grain lightens or darkens a pixel by 2.5 per
    // cent at most.
    std::array<float, 256> grain_factor{};
    for (std::size_t i = 0; i < grain_factor.size(); ++i) {
        const float grain = static_cast<float>(i) / 255.0f - 0.5f;
        grain_factor[i] = 1.0f + grain * 0.05f;
    }
    // mix(felt_centre, felt_edge, t), its differences taken once.
    const float dr = felt_edge.r - felt_centre.r, dg = felt_edge.g - felt_centre.g, db = felt_edge.b - felt_centre.b;
    for (int y = y0; y < y1; ++y) {
        // The brightest point lies 42 per cent of the way down, a little above the middle.
        const float v = (static_cast<float>(y) + 0.5f) / fh - 0.42f;
        const float down = v * v;
        // The grain is a hash of the pixel's column and row, not a random number, so a pixel gets
        // the same grain however the table is split into bands. Unsigned arithmetic wraps round,
        // which the mixing below depends on.
        const std::uint32_t hy = static_cast<std::uint32_t>(y) * 0xd8163841u;
        for (int x = 0; x < w; ++x) {
            // At the side edge, level with the brightest point, the sum is 0.25 × 1.6 = 0.4, r is
            // about 0.95 and t 0.9, nearly the full edge colour. In the lower corners r would pass
            // 1 and is capped there.
            const float r = std::min(1.0f, std::sqrt(across[static_cast<std::size_t>(x)] + down) * 1.5f);
            const float t = r * r;
            std::uint32_t hash = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ hy;
            hash ^= hash >> 13;
            hash *= 0x5bd1e995u;
            hash ^= hash >> 15;
            // The lowest eight bits pick one of the 256 factors, so the index cannot leave the
            // table.
            const float k = grain_factor[hash & 0xFF];
            const float premul[4] = {(felt_centre.r + dr * t) * k, (felt_centre.g + dg * t) * k,
                                     (felt_centre.b + db * t) * k, 1};
            put(x, y, premul);
        }
    }
}

void felt(Image& img) {
    // Pixels are set and not blended, since each is opaque and whatever was there is replaced.
    felt_rows(img.width(), img.height(), img.first_row(), img.end_row(),
              [&img](int x, int y, const float (&premul)[4]) { img.set(x, y, premul); });
}

// An empty card place: a darkened rounded slot with a light rim.
void slot_outline(Painter& p, Vec2 size, float shade, float rim_light) {
    // `shade` and `rim_light` are the alphas of black and white laid over whatever is behind, so
    // the slot takes on the colour of the felt.
    const Vec2 half = size * 0.5f;
    Shape fill;
    fill.add(box({0, 0}, {half.x - 2, half.y - 2}, kCardRadius));
    p.fill(fill, with_alpha(hex(0x000000), shade));
    Shape rim = fill;
    rim.outline(3);
    p.fill(rim, with_alpha(hex(0xFFFFFF), rim_light));
}

void zone_base(Painter& p, Vec2 size, const GlyphSource& glyphs, bool collector) {
    slot_outline(p, size, 0.16f, 0.32f);
    // The letter is white at 28 per cent and at most 0.3 of the height, so it reads as a mark on
    // the felt and not as a card.
    if (collector) text(p, glyphs, "A", {0, 0}, size.x * 0.5f, size.y * 0.3f, with_alpha(hex(0xFFFFFF), 0.28f));
}

void empty_stock(Painter& p, Vec2 size) {
    const Vec2 half = size * 0.5f;
    slot_outline(p, size, 0.18f, 0.4f);
    // Turn the waste over: a circular arrow.
    const float r = std::min(half.x, half.y) * 0.42f;
    const Rgba c = with_alpha(hex(0xFFFFFF), 0.75f);
    // The ring runs clockwise from its start; the head carries on from its
    // end along the ring's tangent.
    const float from = -60, to = 210, head = r * 0.5f;
    // Angles grow clockwise because y runs downwards. For a slot of 174 × 240 the ring's radius is
    // about 36.5 and the head's length about 18.
    p.fill(arc_shape({0, 0}, r, r * 0.22f, from, to), c);
    // 210 degrees is the upper left of the ring, at (-0.87r, -0.5r). The tangent there, 300
    // degrees, points up and to the right. The tip lies one head's length further on, which sets
    // the base of the head on the end of the ring.
    const Vec2 end{r * std::cos(to * kPi / 180), r * std::sin(to * kPi / 180)};
    const float dir = to + 90;
    const Vec2 tip = end + Vec2{std::cos(dir * kPi / 180), std::sin(dir * kPi / 180)} * head;
    p.fill(arrow_head(tip, dir, head, r * 0.62f), c);
}

void zone_light(Image& img, float scale) {
    // A soft glow hugging the rim of the zone, inside it.
    const float w = static_cast<float>(img.width()) / scale, h = static_cast<float>(img.height()) / scale;
    Shape edge;
    edge.add(box({0, 0}, {w / 2 - 4, h / 2 - 4}, kCardRadius));
    const Rgba glow = hex(0xFFE58A);
    for (int y = img.first_row(); y < img.end_row(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Vec2 q{(static_cast<float>(x) + 0.5f) / scale - w / 2, (static_cast<float>(y) + 0.5f) / scale - h / 2};
            const float d = edge.distance(q);
            // The glow is 0.85 on the rim and falls off on both sides, to about 0.07 at 10 units.
            // Inside, it is kept at 0.2 or more so the whole zone looks lit.
            float a = 0.85f * std::exp(-(d * d) / 40.0f);
            if (d < 0) a = std::max(a, 0.2f);
            // An alpha this small is about one step of 255, so the pixel is left clear.
            if (a < 0.004f) continue;
            const float premul[4] = {glow.r * a, glow.g * a, glow.b * a, a};
            img.blend(x, y, premul, 1);
        }
}

// --- buttons ----------------------------------------------------------------------------------

void round_button(Painter& p, Vec2 size) {
    // draw_sprite_rows hands icon this same 0.46 of the shorter side as its `r`; the two must
    // change together or the signs will not fit their discs.
    const float r = std::min(size.x, size.y) * 0.46f;
    Shape disc;
    disc.add(circle({0, 0}, r));
    p.fill(disc, with_alpha(hex(0x0B2A1B), 0.45f));
    Shape rim;
    rim.add(circle({0, 0}, r - 1.5f));
    rim.outline(3);
    p.fill(rim, with_alpha(hex(0xFFFFFF), 0.45f));
}

// All sizes are fractions of `r`, so a sign scales with its disc. A new sign needs a branch here,
// its name in the list in draw_sprite_rows, and an entry in known_sprite_names.
void icon(Painter& p, const std::string& what, float r, const GlyphSource& glyphs) {
    const Rgba c = hex(0xFFFFFF);
    const float w = r * 0.13f;  // stroke width
    if (what == "undo") {
        // A ring turning back on itself: the head leaves the ring's start
        // along its tangent, against the clock.
        const float ring = r * 0.42f, start = 205, head = r * 0.3f;
        // The end is written as 470 and not 110 so that it stays above the start; the ring covers
        // 265 degrees and leaves a gap for the head.
        p.fill(arc_shape({0, 0}, ring, w, start, 470), c);
        const float a = start * kPi / 180;
        const Vec2 from{ring * std::cos(a), ring * std::sin(a)};
        const float dir = start - 90;
        const Vec2 tip = from + Vec2{std::cos(dir * kPi / 180), std::sin(dir * kPi / 180)} * head;
        p.fill(arrow_head(tip, dir, head, r * 0.4f), c);
    } else if (what == "redo") {
        // The undo ring mirrored: it turns forward, with the clock.
        const float ring = r * 0.42f, start = -25, head = r * 0.3f;
        // Mirroring an angle takes it from 180: the undo ring's 205 becomes -25 and its 470
        // becomes -290, so the ends change places.
        p.fill(arc_shape({0, 0}, ring, w, -290, start), c);
        const float a = start * kPi / 180;
        const Vec2 from{ring * std::cos(a), ring * std::sin(a)};
        const float dir = start + 90;
        const Vec2 tip = from + Vec2{std::cos(dir * kPi / 180), std::sin(dir * kPi / 180)} * head;
        p.fill(arrow_head(tip, dir, head, r * 0.4f), c);
    } else if (what == "hint") {
        Shape bulb;
        bulb.add(circle({0, -r * 0.14f}, r * 0.36f));
        bulb.add(polygon({{-r * 0.2f, r * 0.1f}, {r * 0.2f, r * 0.1f}, {r * 0.16f, r * 0.36f}, {-r * 0.16f, r * 0.36f}}));
        p.fill(bulb, c);
        Shape base;
        base.add(box({0, r * 0.45f}, {r * 0.15f, r * 0.05f}, r * 0.03f));
        base.add(box({0, r * 0.57f}, {r * 0.11f, r * 0.04f}, r * 0.03f));
        p.fill(base, c);
    } else if (what == "magic") {
        Shape wand;
        wand.add(segment({-r * 0.5f, r * 0.5f}, {r * 0.12f, -r * 0.12f}, w * 1.1f));
        p.fill(wand, c);
        // Painted after the wand so that the star covers its tip.
        p.fill(star_shape({r * 0.24f, -r * 0.26f}, r * 0.34f, r * 0.14f, 5), hex(0xFFD55A));
        p.fill(star_shape({-r * 0.32f, -r * 0.42f}, r * 0.12f, r * 0.05f, 4), c);
    } else if (what == "shuffle") {
        Shape lines;
        lines.add(segment({-r * 0.55f, -r * 0.3f}, {r * 0.35f, r * 0.3f}, w));
        lines.add(segment({-r * 0.55f, r * 0.3f}, {r * 0.35f, -r * 0.3f}, w));
        p.fill(lines, c);
        // The head's base is at 0.62 - 0.3 = 0.32 of r while the lines run on to 0.35, so the two
        // overlap and no gap shows.
        p.fill(arrow_head({r * 0.62f, r * 0.3f}, 0, r * 0.3f, r * 0.36f), c);
        p.fill(arrow_head({r * 0.62f, -r * 0.3f}, 0, r * 0.3f, r * 0.36f), c);
    } else if (what == "settings") {
        Shape gear;
        gear.add(circle({0, 0}, r * 0.4f));
        for (int i = 0; i < 8; ++i) {
            // Square-cut teeth, a little narrower at the tip.
            const float a = static_cast<float>(i) * kPi / 4;
            // d points outwards along the tooth and n across it. The tooth starts at 0.32, inside
            // the disc's radius of 0.4, and therefore joins it; the first has its corners at
            // (0.32, ±0.12) and (0.56, ±0.09) of r.
            const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
            const float in = r * 0.32f, out = r * 0.56f, wi = r * 0.12f, wo = r * 0.09f;
            gear.add(polygon({d * in + n * wi, d * out + n * wo, d * out - n * wo, d * in - n * wi}));
        }
        gear.cut(circle({0, 0}, r * 0.17f));
        p.fill(gear, c);
    } else if (what == "pause") {
        Shape bars;
        bars.add(box({-r * 0.18f, 0}, {r * 0.09f, r * 0.36f}, r * 0.04f));
        bars.add(box({r * 0.18f, 0}, {r * 0.09f, r * 0.36f}, r * 0.04f));
        p.fill(bars, c);
    } else if (what == "sound_on" || what == "sound_off") {
        Shape spk;
        spk.add(polygon({{-r * 0.55f, -r * 0.16f}, {-r * 0.3f, -r * 0.16f}, {r * 0.02f, -r * 0.42f},
                         {r * 0.02f, r * 0.42f}, {-r * 0.3f, r * 0.16f}, {-r * 0.55f, r * 0.16f}}));
        p.fill(spk, c);
        if (what == "sound_on") {
            // Two arcs round the speaker's mouth, from 50 degrees above to 50 below the level
            // line, facing right.
            p.fill(arc_shape({r * 0.02f, 0}, r * 0.25f, w * 0.8f, -50, 50), c);
            p.fill(arc_shape({r * 0.02f, 0}, r * 0.47f, w * 0.8f, -50, 50), c);
        } else {
            Shape x;
            x.add(segment({r * 0.2f, -r * 0.2f}, {r * 0.6f, r * 0.2f}, w));
            x.add(segment({r * 0.2f, r * 0.2f}, {r * 0.6f, -r * 0.2f}, w));
            p.fill(x, c);
        }
    } else if (what == "notif_on" || what == "notif_off") {
        Shape bell;
        bell.add(ellipse({0, -r * 0.08f}, {r * 0.3f, r * 0.38f}));
        bell.add(polygon({{-r * 0.3f, -r * 0.05f}, {r * 0.3f, -r * 0.05f}, {r * 0.46f, r * 0.32f}, {-r * 0.46f, r * 0.32f}}));
        bell.add(circle({0, r * 0.42f}, r * 0.1f));
        bell.add(circle({0, -r * 0.5f}, r * 0.07f));
        p.fill(bell, c);
        if (what == "notif_off") {
            // A wider dark line goes under the white one; without its dark margins the white slash
            // would vanish into the white bell.
            Shape slash;
            slash.add(segment({-r * 0.55f, -r * 0.55f}, {r * 0.55f, r * 0.55f}, w * 1.8f));
            p.fill(slash, hex(0x0B2A1B, 0.9f));
            Shape line;
            line.add(segment({-r * 0.55f, -r * 0.55f}, {r * 0.55f, r * 0.55f}, w * 0.9f));
            p.fill(line, c);
        }
    } else if (what == "stats") {
        // A bar chart: three bars rising left to right on a base line.
        Shape bars;
        const float base = r * 0.42f, bar = r * 0.11f;
        // y runs downwards, so a smaller top is a taller bar: with the base at 0.42 the heights
        // are 0.37, 0.62 and 0.87 of r.
        const float tops[3] = {r * 0.05f, -r * 0.2f, -r * 0.45f};
        for (int i = 0; i < 3; ++i) {
            const float x = (static_cast<float>(i) - 1) * r * 0.32f, top = tops[i];
            // A box takes its centre and half its size, hence the halves of the sum and of the
            // difference.
            bars.add(box({x, (top + base) / 2}, {bar, (base - top) / 2}, r * 0.03f));
        }
        bars.add(box({0, base + w * 0.5f}, {r * 0.55f, w * 0.5f}, 0));
        p.fill(bars, c);
    } else if (what == "calendar") {
        // A sheet of a calendar: a frame, its top bar and a few days.
        Shape frame;
        frame.add(box({0, r * 0.06f}, {r * 0.44f, r * 0.38f}, r * 0.06f));
        frame.outline(w * 0.8f);
        p.fill(frame, c);
        Shape top;
        top.add(box({0, -r * 0.26f}, {r * 0.44f, r * 0.08f}, r * 0.03f));
        // Six days in two rows of three: i % 3 picks the column and i < 3 the upper row.
        for (int i = 0; i < 6; ++i)
            top.add(box({(static_cast<float>(i % 3) - 1) * r * 0.24f, r * (i < 3 ? 0.02f : 0.2f)}, {r * 0.06f, r * 0.05f}, 0));
        p.fill(top, c);
    } else if (what == "more") {
        // Three dots in a row: more choices.
        Shape dots;
        for (int i = -1; i <= 1; ++i) dots.add(circle({static_cast<float>(i) * r * 0.34f, 0}, r * 0.11f));
        p.fill(dots, c);
    } else if (what == "close") {
        Shape x;
        x.add(segment({-r * 0.3f, -r * 0.3f}, {r * 0.3f, r * 0.3f}, w * 1.2f));
        x.add(segment({-r * 0.3f, r * 0.3f}, {r * 0.3f, -r * 0.3f}, w * 1.2f));
        p.fill(x, c);
    } else {
        // All the names in the list in draw_sprite_rows have a branch above, so this mark shows up
        // when one is added there without a drawing here.
        text(p, glyphs, "?", {0, 0}, r, r, c);
    }
}

void pill_button(Painter& p, Vec2 size, const GlyphSource& glyphs, const std::string& label) {
    const Vec2 half = size * 0.5f;
    Shape pill;
    // The radius equals half the box's height, so on a button wider than it is high the ends are
    // half circles.
    pill.add(box({0, 0}, {half.x - 3, half.y - 3}, half.y - 3));
    const float h = size.y;
    p.fill_with(pill, [h](Vec2 q) {
        // q.y runs from -h / 2 to h / 2, which this turns into 0 at the top and 1 at the bottom.
        return mix(hex(0xFFD25C), hex(0xEF8F1C), std::clamp(q.y / h + 0.5f, 0.0f, 1.0f));
    });
    Shape rim = pill;
    rim.outline(3);
    p.fill(rim, hex(0xB9650F));
    text(p, glyphs, label, {0, 0}, size.x * 0.8f, size.y * 0.3f, hex(0x5A2E05));
}

// The darkening panel behind the menus: it covers its whole node, edge to
// edge with square corners, so no felt shows where it meets the screen's
// edges (the scene tints it dark).
void panel(Painter& p, Vec2 size) {
    const Vec2 half = size * 0.5f;
    Shape body;
    // One unit more on each side pushes the shape's soft edge outwards, so the outermost pixels
    // are not left partly covered.
    body.add(box({0, 0}, {half.x + 1, half.y + 1}, 0));
    const float h = size.y;
    p.fill_with(body, [h](Vec2 q) { return mix(hex(0xFDFBF6), hex(0xEEE6D6), std::clamp(q.y / h + 0.5f, 0.0f, 1.0f)); });
}

void highlight(Image& img, float scale) {
    const float w = static_cast<float>(img.width()) / scale, h = static_cast<float>(img.height()) / scale;
    Shape edge;
    // The radius is 20, or a quarter of the shorter side on a small node: one 40 units high gets
    // 10.
    edge.add(box({0, 0}, {w / 2 - 6, h / 2 - 6}, std::min(20.0f, std::min(w, h) / 4)));
    const Rgba glow = hex(0xFFC928);
    for (int y = img.first_row(); y < img.end_row(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Vec2 q{(static_cast<float>(x) + 0.5f) / scale - w / 2, (static_cast<float>(y) + 0.5f) / scale - h / 2};
            const float d = std::abs(edge.distance(q));
            const float a = std::max(std::clamp(0.5f - (d - 2.5f) * scale, 0.0f, 1.0f), 0.6f * std::exp(-d * d / 18.0f));
            if (a < 0.004f) continue;
            const float premul[4] = {glow.r * a, glow.g * a, glow.b * a, a};
            img.blend(x, y, premul, 1);
        }
}

void flare(Image& img, float scale) {
    // Rays round a bright middle, fading outwards.
    const float w = static_cast<float>(img.width()) / scale, h = static_cast<float>(img.height()) / scale;
    const float radius = std::min(w, h) / 2;
    const Rgba c = hex(0xFFF1B8);
    for (int y = img.first_row(); y < img.end_row(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float qx = (static_cast<float>(x) + 0.5f) / scale - w / 2, qy = (static_cast<float>(y) + 0.5f) / scale - h / 2;
            const float r = std::sqrt(qx * qx + qy * qy) / radius;
            if (r >= 1) continue;
            const float angle = std::atan2(qy, qx);
            // The cosine peaks 12 times in a full turn, every 30 degrees, and the eighth power
            // narrows the peaks into rays: 7.5 degrees off a ray's middle only 0.06 is left.
            const float ray = std::pow(std::abs(std::cos(angle * 6.0f)), 8.0f);
            // The light reaches zero at the radius, so skipping the pixels beyond it leaves no
            // visible circle.
            const float fade = (1 - r) * (1 - r);
            const float a = std::clamp((0.55f * ray + 0.35f * std::exp(-r * r * 12.0f)) * fade, 0.0f, 1.0f);
            const float premul[4] = {c.r * a, c.g * a, c.b * a, a};
            img.blend(x, y, premul, 1);
        }
}

void placeholder(Painter& p, Vec2 size) {
    const Vec2 half = size * 0.5f;
    Shape body;
    // A node of one unit would give a negative half size here, so the box is kept at 1 or more;
    // the radius follows the shorter side.
    body.add(box({0, 0}, {std::max(1.0f, half.x - 1), std::max(1.0f, half.y - 1)}, std::min(12.0f, std::min(half.x, half.y) / 3)));
    p.fill(body, hex(0x8A9099, 0.55f));
    Shape rim = body;
    rim.outline(2);
    p.fill(rim, hex(0xD5D9DF, 0.8f));
}

// The corners' radius of a house advert's and a menu's sheet.
constexpr float kSheetRadius = 28;

void banner(Painter& p, Vec2 size, bool sheet) {
    const Vec2 half = size * 0.5f;
    Shape body;
    // sprite_alike_within reports this same radius for both sheets. A sheet with wider corners, or
    // with a colour that changes from left to right, would break the narrow pictures made from
    // that answer.
    body.add(box({0, 0}, half, sheet ? kSheetRadius : 0));
    const float h = size.y;
    p.fill_with(body, [h, sheet](Vec2 q) {
        const float t = std::clamp(q.y / h + 0.5f, 0.0f, 1.0f);
        // The sheets let 3 per cent of the background through, which is why sprite_opaque names
        // the banner and not them.
        return sheet ? mix(hex(0x233A6B, 0.97f), hex(0x101B33, 0.97f), t) : mix(hex(0x2B4C8C), hex(0x1A2E57), t);
    });
}

}  // namespace

bool is_red_suit(int suit) { return suit == 1 || suit == 3; }

// Answered from the name alone, so it can be asked without drawing; draw_sprite_rows takes its
// `opaque` mark from here. A picture with round corners or see-through colours must not be listed.
bool sprite_opaque(const std::string& name) { return name == "table/felt" || name == "ads/banner"; }

bool sprite_invisible(const std::string& name) { return name == "zone/area"; }

float sprite_alike_within(const std::string& name) {
    // A sheet's colour changes only from top to bottom; its rounded corners
    // are its only columns unlike the rest.
    return name == "ads/sheet" || name == "ui/sheet" ? kSheetRadius : 0;
}

Sprite draw_sprite(const std::string& name, Vec2 layout_size, float pixels_per_unit, const GlyphSource& glyphs) {
    // The largest int is at least any height, so draw_sprite_rows takes this as a request for the
    // whole picture.
    return draw_sprite_rows(name, layout_size, pixels_per_unit, glyphs, 0, std::numeric_limits<int>::max());
}

namespace {
// A picture's node size and pixels per unit as drawn (never nothing), and
// its size in pixels.
struct Frame {
    Vec2 size;
    float ppu;
    // The size times ppu, rounded up, so the last column or row may be partly uncovered: 10.2
    // units at 1.5 make 15.3 and therefore 16 pixels.
    int w, h;
};
Frame frame_of(Vec2 layout_size, float pixels_per_unit) {
    Frame f;
    // These floors keep zero or negative input from producing an empty image or a division by zero
    // in the painters.
    f.ppu = std::max(pixels_per_unit, 0.01f);
    f.size = {std::max(layout_size.x, 1.0f), std::max(layout_size.y, 1.0f)};
    f.w = std::max(1, static_cast<int>(std::ceil(f.size.x * f.ppu)));
    f.h = std::max(1, static_cast<int>(std::ceil(f.size.y * f.ppu)));
    return f;
}
}  // namespace

// Gives a narrower width at which a sheet can be drawn and then stretched, since its middle
// columns are all alike. Zero sides in the answer mean that the picture has to be drawn at its
// full width.
NarrowSprite narrow_sprite(const std::string& name, float layout_width, float pixels_per_unit) {
    const Frame f = frame_of({layout_width, 1}, pixels_per_unit);
    const float within = sprite_alike_within(name);
    if (within <= 0) return {f.size.x, f.w, 0};
    // The columns the corners touch, and one alike column more, on either side.
    const int sides = static_cast<int>(std::ceil(within * f.ppu)) + 1;
    // Both sides and two alike columns between them. At 2 pixels per unit the radius of 28 gives
    // 57 columns a side and 116 in all, in place of 800 for a sheet 400 units wide.
    const int w = 2 * sides + 2;
    // A picture this small gains nothing, so it keeps its full width.
    if (w >= f.w) return {f.size.x, f.w, 0};
    // The same part of its last pixel left uncovered as the whole picture
    // leaves, so both are drawn from the same place in their pixels.
    const float uncovered = static_cast<float>(f.w) - f.size.x * f.ppu;
    // A sheet of 300.3 units at 2 pixels per unit fills 600.6 of its 601 pixels, so 0.4 is left
    // uncovered and the narrow width is (116 - 0.4) / 2 = 57.8. Float rounding could put the
    // product just over w, and frame_of would then round up to one column more; the loop steps the
    // width down until it does not.
    float narrow = (static_cast<float>(w) - uncovered) / f.ppu;
    while (std::ceil(narrow * f.ppu) > static_cast<float>(w)) narrow = std::nextafter(narrow, 0.0f);
    return {narrow, w, sides};
}

// Gives the rows asked for as RGBA bytes, top row first. Apart from the felt, pictures are drawn
// by draw_sprite_rows and converted afterwards.
SpriteBytes draw_sprite_bytes(const std::string& name, Vec2 layout_size, float pixels_per_unit, const GlyphSource& glyphs,
                              int first_row, int rows) {
    SpriteBytes out;
    if (name == "table/felt") {
        // Opaque, so its premultiplied colours are its straight ones: the
        // bytes are written as they are worked out.
        const Frame f = frame_of(layout_size, pixels_per_unit);
        out.width = f.w;
        out.height = f.h;
        // A band reaching outside the picture is cut to it: with a height of 100, 20 rows from row
        // 90 become 10. It may end up with no rows at all, and the loop then writes nothing.
        out.first_row = std::clamp(first_row, 0, f.h);
        out.rows = std::clamp(rows, 0, f.h - out.first_row);
        // The factors are widened before they are multiplied, so a large table does not overflow
        // an int.
        out.rgba.resize(static_cast<std::size_t>(f.w) * static_cast<std::size_t>(out.rows) * 4);
        std::uint8_t* const bytes = out.rgba.data();
        const std::size_t row_bytes = static_cast<std::size_t>(f.w) * 4;
        const int y0 = out.first_row;
        felt_rows(f.w, f.h, y0, y0 + out.rows, [bytes, row_bytes, y0](int x, int y, const float (&premul)[4]) {
            // felt_rows counts rows from the top of the whole table while the buffer starts at the
            // band's first row, hence y - y0.
            std::uint8_t* p = bytes + static_cast<std::size_t>(y - y0) * row_bytes + static_cast<std::size_t>(x) * 4;
            p[0] = unit_byte(premul[0]);
            p[1] = unit_byte(premul[1]);
            p[2] = unit_byte(premul[2]);
            p[3] = 255;
        });
        return out;
    }
    const Sprite s = draw_sprite_rows(name, layout_size, pixels_per_unit, glyphs, first_row, rows);
    out.width = s.image.width();
    out.height = s.image.height();
    out.first_row = s.image.first_row();
    out.rows = s.image.end_row() - s.image.first_row();
    out.known = s.known;
    out.rgba = s.image.to_rgba8();
    return out;
}

// Finds the painter for a name. A branch returns once it has drawn; a card name with a bad number
// does not, and falls through to the placeholder at the end.
Sprite draw_sprite_rows(const std::string& name, Vec2 layout_size, float pixels_per_unit, const GlyphSource& glyphs,
                        int first_row, int rows) {
    const Frame f = frame_of(layout_size, pixels_per_unit);
    const Vec2 size = f.size;
    const float ppu = f.ppu;
    const int w = f.w, h = f.h;
    Sprite out;
    // A band keeps the full width and height as its measures and differs in the rows it holds, so
    // the painters below work the same way for both.
    out.image = first_row <= 0 && rows >= h ? Image(w, h) : Image::band(w, h, first_row, rows);
    const auto parts = split(name);
    const auto is = [&](std::size_t i, const char* s) { return parts.size() > i && parts[i] == s; };

    // Cards are designed on a 174 × 240 frame and fitted to the node.
    const float card_ppu = ppu * std::min(size.x / kCardWidth, size.y / kCardHeight);
    // Two painters share the image. `card` is scaled by the tighter of the two sides, so a node of
    // 87 × 120 draws the card design at half size, while `fit` works in the node's own units for
    // pictures that fill it.
    Painter card = Painter::centred(out.image, card_ppu);
    Painter fit = Painter::centred(out.image, ppu);

    // "face4" and "mini4" are the same faces in four colours.
    if (is(0, "card") && (is(1, "face") || is(1, "face4")) && parts.size() == 4) {
        // Suits run from 1 to 4 and ranks from 1 to 13; zero passes small_number and is turned
        // away by the test below.
        const int suit = small_number(parts[2], 4), rank = small_number(parts[3], 13);
        if (suit >= 1 && rank >= 1) {
            face_card(card, glyphs, suit, rank, is(1, "face4"));
            return out;
        }
    } else if (is(0, "card") && (is(1, "mini") || is(1, "mini4")) && parts.size() == 3) {
        if (const int suit = small_number(parts[2], 4); suit >= 1) {
            mini_face(card, suit, is(1, "mini4"));
            return out;
        }
    } else if (is(0, "card") && is(1, "back") && parts.size() == 3) {
        // Themes start at 0, so unlike suits the test lets 0 through. The 5 must stay in step with
        // the cases of back_pattern and with known_sprite_names.
        if (const int theme = small_number(parts[2], 5); theme >= 0) {
            card_back(card, theme);
            return out;
        }
    } else if (name == "card/empty") {
        empty_stock(fit, size);
        return out;
    } else if (sprite_invisible(name)) {
        // The image stays blank but the name counts as known, so no placeholder appears.
        out.invisible = true;
        return out;
    } else if (name == "zone/base/play" || name == "zone/base/collector") {
        zone_base(fit, size, glyphs, name == "zone/base/collector");
        return out;
    } else if (name == "zone/light") {
        zone_light(out.image, ppu);
        return out;
    } else if (name == "table/felt") {
        felt(out.image);
        out.opaque = sprite_opaque(name);
        return out;
    } else if (name == "ui/auto_complete") {
        pill_button(fit, size, glyphs, "AUTO COMPLETE");
        return out;
    } else if (name == "ui/day") {
        // A day of the calendar: a dark rounded slot.
        slot_outline(fit, size, 0.25f, 0.35f);
        return out;
    } else if (name == "ui/panel") {
        panel(fit, size);
        return out;
    } else if (name == "ui/highlight") {
        highlight(out.image, ppu);
        return out;
    } else if (name == "ui/flare") {
        flare(out.image, ppu);
        return out;
    } else if (name == "ui/sheet") {
        // The menus' sheets: the house adverts' deep blue, nearly opaque.
        banner(fit, size, true);
        return out;
    } else if (const char* word = menu_word(name)) {
        pill_button(fit, size, glyphs, word);
        return out;
    } else if (name == "ads/banner" || name == "ads/sheet") {
        banner(fit, size, name == "ads/sheet");
        out.opaque = sprite_opaque(name);
        return out;
    } else if (is(0, "ui") && parts.size() == 2) {
        static const char* kIcons[] = {"undo",     "redo",     "hint",      "magic",    "shuffle",  "settings", "pause",
                                       "sound_on", "sound_off", "notif_on", "notif_off", "close",    "stats", "more", "calendar"};
        // At 100 × 50 the width passes 80 and the word is drawn; at 60 × 50 it does not, and the
        // round button with a cross is used.
        if (parts[1] == "close" && size.x > size.y * 1.6f) {
            // A wide close control is a button with its word on it.
            pill_button(fit, size, glyphs, "CLOSE");
            return out;
        }
        for (const char* icon_name : kIcons)
            if (parts[1] == icon_name) {
                // The disc goes first, as the sign is painted on top of it.
                round_button(fit, size);
                icon(fit, parts[1], std::min(size.x, size.y) * 0.46f, glyphs);
                return out;
            }
    }
    // Reached by unknown names and by known families with a wrong number or too many parts; the
    // caller can tell from `known`.
    out.known = false;
    placeholder(fit, size);
    return out;
}

namespace {
// The menus' worded buttons, by picture name.
const std::pair<const char*, const char*> kMenuWords[] = {
    {"ui/option_mini", "MINI"},           {"ui/option_full", "CLASSIC"},
    {"ui/option_draw1", "DRAW 1"},        {"ui/option_draw3", "DRAW 3"},
    {"ui/new_game", "NEW GAME"},          {"ui/new_solvable_game", "SOLVABLE GAME"},
    {"ui/new_daily_game", "DAILY CHALLENGE"}, {"ui/try_again", "TRY AGAIN"},
    {"ui/resume", "RESUME"},              {"ui/rate_yes", "RATE NOW"},
    {"ui/rate_later", "LATER"},           {"ui/rate_never", "NEVER"},
    {"ui/option_on", "ON"},               {"ui/option_off", "OFF"},
    {"ui/option_normal", "NORMAL"},       {"ui/option_fast", "FAST"},
    {"ui/option_still", "OFF"},           {"ui/reset", "RESET"},
    {"ui/yes", "YES"},                    {"ui/no", "CANCEL"},
    {"ui/show_me", "SHOW ME"}};
}  // namespace

const char* menu_word(const std::string& name) {
    // Null doubles as the answer "not a menu button", which draw_sprite_rows uses to move on to
    // its next test. The words are constants, so the pointer stays valid.
    for (const auto& [sprite, word] : kMenuWords)
        if (name == sprite) return word;
    return nullptr;
}

std::vector<std::string> known_sprite_names() {
    // Kept by hand apart from the menu words, so a picture added to draw_sprite_rows has to be
    // added here too.
    std::vector<std::string> names;
    // Each suit gives 13 faces in two colourings and two mini faces, 28 names, so 112 for the
    // four.
    for (int s = 1; s <= 4; ++s) {
        for (int r = 1; r <= 13; ++r) {
            names.push_back("card/face/" + std::to_string(s) + "/" + std::to_string(r));
            names.push_back("card/face4/" + std::to_string(s) + "/" + std::to_string(r));
        }
        names.push_back("card/mini/" + std::to_string(s));
        names.push_back("card/mini4/" + std::to_string(s));
    }
    for (int b = 0; b < 6; ++b) names.push_back("card/back/" + std::to_string(b));
    for (const char* n : {"card/empty", "zone/base/play", "zone/base/collector", "zone/area", "zone/light",
                          "table/felt", "ui/undo", "ui/redo", "ui/auto_complete", "ui/hint", "ui/magic", "ui/shuffle",
                          "ui/settings", "ui/pause", "ui/panel", "ui/sound_on", "ui/sound_off", "ui/notif_on",
                          "ui/notif_off", "ui/highlight", "ui/flare", "ui/close", "ads/banner", "ads/sheet",
                          "ui/sheet", "ui/stats", "ui/more", "ui/calendar", "ui/day"})
        names.emplace_back(n);
    // The words come from the same table menu_word reads, so a new menu button is listed here
    // without further work.
    for (const auto& [sprite, word] : kMenuWords) names.emplace_back(sprite);
    return names;
}

}  // namespace tallowby::art
