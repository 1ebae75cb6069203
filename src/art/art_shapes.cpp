/*
 * Builds the outlines of suit symbols, stars, arcs and arrow heads as polygons and circles
 * gathered in a Shape. Suits are laid out in a unit space around the origin and moved to their
 * centre and width in one last step, while the other shapes compute their points directly in the
 * caller's coordinates. Y grows downwards throughout, so increasing angles turn clockwise.
 */
#include "art/art_shapes.h"

#include <cmath>

namespace tallowby::art {

namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 polar(Vec2 c, float r, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// The classic heart curve, 1 unit wide, its middle at the origin, point down.
std::vector<Vec2> heart_outline(bool point_up) {
    std::vector<Vec2> pts;
    constexpr int kSteps = 72;
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / kSteps;
        const float s = std::sin(t);
        const float x = 16 * s * s * s;
        // The leading minus turns the curve over for a downward y axis: t = 0 gives -5, the notch,
        // and t = pi gives 17, the point.
        const float y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        // x spans -16 to 16, so dividing by 32 makes the width 1. Subtracting 2.5 centres the
        // height, as y runs from about -12 to 17.
        Vec2 p{x / 32.0f, (y - 2.5f) / 32.0f};
        if (point_up) p.y = -p.y;
        pts.push_back(p);
    }
    return pts;
}

}  // namespace

Shape suit_shape(int suit, Vec2 centre, float width) {
    Shape s;
    switch (suit) {
        case 1: s.add(polygon(heart_outline(false))); break;
        case 2: {
            std::vector<Vec2> body = heart_outline(true);
            // Lifts the upturned heart to leave room below for the stem, whose foot is at y = 0.5.
            for (Vec2& p : body) p = Vec2{p.x, p.y - 0.1f} * 1.02f;
            s.add(polygon(std::move(body)));
            s.add(polygon({{-0.05f, 0.08f}, {0.05f, 0.08f}, {0.08f, 0.3f}, {0.2f, 0.5f}, {-0.2f, 0.5f}, {-0.08f, 0.3f}}));
            break;
        }
        case 3: s.add(polygon({{0, -0.56f}, {0.22f, -0.28f}, {0.42f, 0}, {0.22f, 0.28f}, {0, 0.56f},
                               {-0.22f, 0.28f}, {-0.42f, 0}, {-0.22f, -0.28f}}));
            break;
        // Any suit other than 1 to 3 also ends up here and draws as clubs.
        default:
            s.add(circle({0, -0.25f}, 0.225f));
            s.add(circle({-0.255f, 0.1f}, 0.225f));
            s.add(circle({0.255f, 0.1f}, 0.225f));
            s.add(circle({0, 0.02f}, 0.14f));
            s.add(polygon({{-0.05f, 0.1f}, {0.05f, 0.1f}, {0.08f, 0.32f}, {0.2f, 0.5f}, {-0.2f, 0.5f}, {-0.08f, 0.32f}}));
            break;
    }
    return s.placed(centre, width);
}

Shape star_shape(Vec2 centre, float outer, float inner, int points, float turn_degrees) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, half a tip's spacing apart: 5 points give 10 vertices at 36
        // degree steps.
        const float a = turn_degrees + 180.0f * static_cast<float>(i) / static_cast<float>(points);
        pts.push_back(polar(centre, i % 2 == 0 ? outer : inner, a));
    }
    Shape s;
    s.add(polygon(std::move(pts)));
    return s;
}

Shape arc_shape(Vec2 centre, float radius, float width, float from_degrees, float to_degrees) {
    // The ring as a band of quads along the arc: one polygon, any span.
    std::vector<Vec2> pts;
    // About one step per 6 degrees, but at least 8: a 90 degree span takes 15 steps, a 30 degree
    // one 8.
    const int steps = std::max(8, static_cast<int>(std::abs(to_degrees - from_degrees) / 6));
    for (int i = 0; i <= steps; ++i)
        pts.push_back(polar(centre, radius + width / 2,
                            from_degrees + (to_degrees - from_degrees) * static_cast<float>(i) / static_cast<float>(steps)));
    // The inner edge runs backwards so that the outline continues from the outer edge's end
    // without crossing itself.
    for (int i = steps; i >= 0; --i)
        pts.push_back(polar(centre, radius - width / 2,
                            from_degrees + (to_degrees - from_degrees) * static_cast<float>(i) / static_cast<float>(steps)));
    Shape s;
    s.add(polygon(std::move(pts)));
    return s;
}

Shape arrow_head(Vec2 tip, float direction_degrees, float length, float width) {
    // With tip (10, 0), direction 0, length 4 and width 2, the base centre is (6, 0) and its
    // corners (6, -1) and (6, 1).
    const Vec2 back = polar(tip, length, direction_degrees + 180);
    const Vec2 left = polar(back, width / 2, direction_degrees - 90);
    const Vec2 right = polar(back, width / 2, direction_degrees + 90);
    Shape s;
    s.add(polygon({tip, right, left}));
    return s;
}

}  // namespace tallowby::art
