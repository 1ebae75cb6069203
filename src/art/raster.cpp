/*
 * Describes shapes by signed distance, negative inside and positive outside, and paints coverage
 * masks into a float image. A shape is an ordered list of primitives that add or cut, and
 * distance() folds them into one value in that order. Moving or scaling a shape maps its
 * primitives and leaves the original unchanged. Pixels hold colour multiplied by alpha until at()
 * or to_rgba8() divides it out again. An image may hold only a band of rows while still using the
 * full picture's coordinates.
 */
#include "art/raster.h"

#include <cmath>
#include <limits>

namespace tallowby::art {

namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

float polygon_distance(const std::vector<Vec2>& v, Vec2 p) {
    const std::size_t n = v.size();
    // Fewer than three points enclose nothing; the huge distance makes an added polygon vanish and
    // a cut one remove nothing.
    if (n < 3) return std::numeric_limits<float>::max();
    // Distances stay squared through the loop, so only one square root is needed at the end.
    float d = dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // `j` trails `i` and starts at the last point, so the closing edge is included without
    // repeating the first point.
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const float t = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        const Vec2 b = w - e * t;
        d = std::min(d, dot(b, b));
        // Crossings of a ray to the right decide inside or out, whatever the winding.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each crossing flips the sign, so an odd number leaves it negative, which is inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float primitive_distance(const Primitive& q, Vec2 p) {
    switch (q.type) {
        case Primitive::Type::circle: return (p - q.a).length() - q.r;
        case Primitive::Type::ellipse: {
            // Distance in the ellipse's stretched frame, brought back by the
            // local stretch: exact on the rim, which is all the edge needs.
            const Vec2 d = p - q.a;
            const Vec2 u{d.x / q.b.x, d.y / q.b.y};
            const float k0 = u.length();
            // At the centre the gradient below is zero and gives no direction, so the answer is
            // the shorter radius, the true distance to the rim.
            if (k0 < 1e-6f) return -std::min(q.b.x, q.b.y);
            const Vec2 g{u.x / q.b.x, u.y / q.b.y};
            // With radii 2 and 1 and the point (3, 0): k0 is 1.5 and g has length 0.75, giving 1.5
            // * 0.5 / 0.75 = 1, the true distance along the axis.
            return k0 * (k0 - 1.0f) / std::max(g.length(), 1e-6f);
        }
        case Primitive::Type::box: {
            const Vec2 d = p - q.a;
            // Measures to a box shrunk by the corner radius, then takes the radius off again to
            // round the corners. With half size 10, radius 2 and a point 13 to the right, qd.x is
            // 5 and the result is 3.
            const Vec2 qd{std::abs(d.x) - q.b.x + q.r, std::abs(d.y) - q.b.y + q.r};
            const Vec2 outside{std::max(qd.x, 0.0f), std::max(qd.y, 0.0f)};
            return outside.length() + std::min(std::max(qd.x, qd.y), 0.0f) - q.r;
        }
        case Primitive::Type::polygon: return polygon_distance(q.points, p);
        case Primitive::Type::segment: {
            const Vec2 e = q.b - q.a, w = p - q.a;
            // The floor handles a segment whose ends coincide: `t` becomes 0 and the shape is a
            // round dot.
            const float t = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-12f), 0.0f, 1.0f);
            return (w - e * t).length() - q.r;
        }
    }
    return std::numeric_limits<float>::max();
}

void primitive_bounds(const Primitive& q, Vec2& lo, Vec2& hi) {
    switch (q.type) {
        case Primitive::Type::circle:
            lo = {q.a.x - q.r, q.a.y - q.r};
            hi = {q.a.x + q.r, q.a.y + q.r};
            return;
        case Primitive::Type::ellipse:
        case Primitive::Type::box:
            lo = q.a - q.b;
            hi = q.a + q.b;
            return;
        case Primitive::Type::segment:
            lo = {std::min(q.a.x, q.b.x) - q.r, std::min(q.a.y, q.b.y) - q.r};
            hi = {std::max(q.a.x, q.b.x) + q.r, std::max(q.a.y, q.b.y) + q.r};
            return;
        case Primitive::Type::polygon:
            lo = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
            // Starts inside out so that the first point sets both corners; a polygon without
            // points leaves it that way.
            hi = {-lo.x, -lo.y};
            for (Vec2 v : q.points) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
            }
            return;
    }
}

// `b` is a point only for a segment; for the other types it is a size, which must be scaled but
// not moved. Box and ellipse sizes stay aligned to the axes, so `fn` may shift, scale or turn by
// half, but not by other angles.
Primitive map_primitive(Primitive q, Vec2 (*fn)(Vec2, const void*), const void* ctx, float radius_scale) {
    q.a = fn(q.a, ctx);
    if (q.type == Primitive::Type::segment) q.b = fn(q.b, ctx);
    else q.b = q.b * radius_scale;
    q.r *= radius_scale;
    for (Vec2& v : q.points) v = fn(v, ctx);
    return q;
}

}  // namespace

Image::Image(int width, int height)
    : width_(width), height_(height), rows_(height),
      px_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0.0f) {}

// Keeps the full picture's width and height but stores only the rows asked for, clamped to the
// picture: for height 100, first row 90 and 20 rows, 10 are kept.
Image Image::band(int width, int height, int first_row, int rows) {
    Image out;
    out.width_ = width;
    out.height_ = height;
    out.first_row_ = std::clamp(first_row, 0, height);
    out.rows_ = std::clamp(rows, 0, height - out.first_row_);
    out.px_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(out.rows_) * 4, 0.0f);
    return out;
}

// `y` is a row of the full picture and must lie within the kept band; neither coordinate is
// checked.
Rgba Image::at(int x, int y) const {
    const float* p = &px_[(static_cast<std::size_t>(y - first_row_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// For a band the result holds only its own rows, starting at first_row_.
std::vector<std::uint8_t> Image::to_rgba8() const {
    std::vector<std::uint8_t> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        const float a = px_[i + 3];
        // Nothing drawn (or next to nothing): every byte rounds to 0.
        if (!(a > 1e-6f)) continue;
        // Divides the alpha out: a stored 0.25 at alpha 0.5 is a colour of 0.5.
        const float inv = 1.0f / a;
        out[i] = unit_byte(px_[i] * inv);
        out[i + 1] = unit_byte(px_[i + 1] * inv);
        out[i + 2] = unit_byte(px_[i + 2] * inv);
        out[i + 3] = unit_byte(a);
    }
    return out;
}

// --- shapes ---------------------------------------------------------------------

Primitive circle(Vec2 centre, float radius) { return {Primitive::Type::circle, centre, {}, radius, {}}; }
Primitive ellipse(Vec2 centre, Vec2 radii) { return {Primitive::Type::ellipse, centre, radii, 0, {}}; }
Primitive box(Vec2 centre, Vec2 half_size, float corner_radius) {
    // The radius is held to the shorter half side: a half size of 10 by 4 with radius 6 gets 4. A
    // larger one would push the straight sides of the box inwards.
    return {Primitive::Type::box, centre, half_size, std::min({corner_radius, half_size.x, half_size.y}), {}};
}
Primitive polygon(std::vector<Vec2> points) { return {Primitive::Type::polygon, {}, {}, 0, std::move(points)}; }
Primitive segment(Vec2 a, Vec2 b, float width) { return {Primitive::Type::segment, a, b, width / 2, {}}; }

Shape& Shape::push(Primitive p, bool cut) {
    parts_.push_back({std::move(p), cut});
    return *this;
}

// Copies the parts with their cut flags, which then also cut what this shape already holds. The
// other shape's outline width is not taken over.
Shape& Shape::add(const Shape& other) {
    for (const auto& part : other.parts_) parts_.push_back(part);
    return *this;
}

// A half turn about the pivot: round (5, 5), the point (7, 5) goes to (3, 5).
Shape Shape::turned(Vec2 pivot) const {
    Shape out = *this;
    const auto fn = [](Vec2 p, const void* ctx) {
        const Vec2 c = *static_cast<const Vec2*>(ctx);
        return Vec2{2 * c.x - p.x, 2 * c.y - p.y};
    };
    for (auto& part : out.parts_) part.prim = map_primitive(part.prim, fn, &pivot, 1.0f);
    return out;
}

Shape Shape::placed(Vec2 origin, float s) const {
    Shape out = *this;
    struct Ctx {
        Vec2 origin;
        float s;
    } ctx{origin, s};
    const auto fn = [](Vec2 p, const void* c) {
        const auto* k = static_cast<const Ctx*>(c);
        // Scales about the shape's own origin first and moves afterwards, so `origin` is in the
        // target's units.
        return k->origin + p * k->s;
    };
    for (auto& part : out.parts_) part.prim = map_primitive(part.prim, fn, &ctx, s);
    out.outline_ = outline_ * s;
    return out;
}

float Shape::distance(Vec2 p) const {
    float d = std::numeric_limits<float>::max();
    for (const auto& part : parts_) {
        const float e = primitive_distance(part.prim, p);
        // Order matters: a cut bites only into parts added before it, and a later add can fill the
        // hole again. A cut with nothing before it has no effect.
        d = part.cut ? std::max(d, -e) : std::min(d, e);
    }
    // An outline straddles the edge, half its width on each side. At width 4, a point 1 inside
    // gives 1 - 2 = -1 and is painted, while one 3 inside gives 1 and is not.
    return outline_ > 0 ? std::abs(d) - outline_ / 2 : d;
}

bool Shape::distance_is_a_bound() const {
    // The ellipse formula is exact only on the rim, so away from it the value may not be used to
    // skip over pixels.
    return std::none_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.prim.type == Primitive::Type::ellipse; });
}

void Shape::bounds(Vec2& lo, Vec2& hi) const {
    lo = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    hi = {-lo.x, -lo.y};
    for (const auto& part : parts_) {
        // Cuts only take away, so they cannot widen the bounds. A shape with no added part keeps
        // `lo` above `hi`.
        if (part.cut) continue;
        Vec2 a, b;
        primitive_bounds(part.prim, a, b);
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
    }
    lo = lo - Vec2{outline_, outline_};
    hi = hi + Vec2{outline_, outline_};
}

// --- painting --------------------------------------------------------------------

Painter Painter::centred(Image& image, float scale) {
    return Painter(image, scale, {static_cast<float>(image.width()) / 2, static_cast<float>(image.height()) / 2});
}

void Painter::fill(const Shape& shape, Rgba colour) {
    fill_impl(shape, [colour](Vec2) { return colour; });
}

void Painter::stamp(const Mask& mask, Vec2 centre, Rgba colour, bool half_turn) {
    const float premul[4] = {colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a};
    // The mask is copied pixel for pixel, never resized; scale_ affects only where its centre
    // lands. Rounding to whole pixels keeps its edges as sharp as they were made.
    const int ox = static_cast<int>(std::lround(centre.x * scale_ + offset_.x - static_cast<float>(mask.width) / 2));
    const int oy = static_cast<int>(std::lround(centre.y * scale_ + offset_.y - static_cast<float>(mask.height) / 2));
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) {
            const int x = ox + mx, y = oy + my;
            // Drops pixels beyond the sides and rows this band does not keep, so the same stamp
            // can be repeated on each band of a picture.
            if (x < 0 || x >= image_.width() || !image_.keeps_row(y)) continue;
            // A half turn reads the mask from the opposite corner: in a mask 10 wide, column 0
            // takes its value from column 9.
            const int sx = half_turn ? mask.width - 1 - mx : mx;
            const int sy = half_turn ? mask.height - 1 - my : my;
            const std::uint8_t a = mask.alpha[static_cast<std::size_t>(sy) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(sx)];
            if (a) image_.blend(x, y, premul, static_cast<float>(a) / 255.0f);
        }
}

}  // namespace tallowby::art
