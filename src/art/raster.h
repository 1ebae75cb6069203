#pragma once
// Our own rasteriser for the pictures drawn at start-up: shapes described by
// their signed distance (circles, boxes with round corners, polygons,
// strokes), filled with one pixel of anti-aliasing into a premultiplied
// RGBA image. It knows nothing of SDL, so it can be tested and timed alone.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tallowby::art {

// A colour with straight alpha, components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(Rgba, Rgba) = default;
};
// 0xRRGGBB with an opacity.
constexpr Rgba hex(std::uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}
// Inline: the paints of gradients call these for every pixel.
inline Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

// A component 0..1 as a byte: round(clamp(v, 0, 1) * 255), halves up, as
// std::lround has it. The float product is exact in a double and so is the
// half added, so truncating that rounds as lround does, without its call.
inline std::uint8_t unit_byte(float v) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5));
}

// An 8-bit coverage mask (glyphs of a text, for instance).
struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
};

// Premultiplied float RGBA, row by row from the top. An image may keep only
// a band of its rows (a large picture drawn a band at a time, so its floats
// never all exist at once): its size is still the whole picture's, and the
// drawing code leaves out the rows it does not keep. Every pixel's colour is
// its own, so a picture drawn in bands has the same bytes as one drawn whole.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    // Rows [first_row, first_row + rows) of a width × height picture
    // (clamped to the picture).
    static Image band(int width, int height, int first_row, int rows);
    int width() const { return width_; }
    int height() const { return height_; }
    // The rows kept: [first_row(), end_row()).
    int first_row() const { return first_row_; }
    int end_row() const { return first_row_ + rows_; }
    bool keeps_row(int y) const { return y >= first_row_ && y < first_row_ + rows_; }
    // Composites a premultiplied colour over pixel (x, y), scaled by
    // `coverage`; y is a row kept.
    void blend(int x, int y, const float (&premul)[4], float coverage) {
        float* p = &px_[(static_cast<std::size_t>(y - first_row_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
        const float k = 1.0f - premul[3] * coverage;
        p[0] = premul[0] * coverage + p[0] * k;
        p[1] = premul[1] * coverage + p[1] * k;
        p[2] = premul[2] * coverage + p[2] * k;
        p[3] = premul[3] * coverage + p[3] * k;
    }
    // Sets pixel (x, y) of a row kept to a premultiplied colour, whatever
    // was there (an opaque fill drawn first).
    void set(int x, int y, const float (&premul)[4]) {
        float* p = &px_[(static_cast<std::size_t>(y - first_row_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
        p[0] = premul[0];
        p[1] = premul[1];
        p[2] = premul[2];
        p[3] = premul[3];
    }
    // The colour of pixel (x, y) of a row kept, straight alpha.
    Rgba at(int x, int y) const;
    // Straight-alpha bytes R, G, B, A per pixel of the rows kept, for a texture.
    std::vector<std::uint8_t> to_rgba8() const;

private:
    int width_ = 0, height_ = 0;
    int first_row_ = 0, rows_ = 0;
    std::vector<float> px_;
};

// One piece of a shape. Points are in design units (the layout units of the
// picture's node, y down).
struct Primitive {
    enum class Type { circle, box, polygon, segment, ellipse };
    Type type = Type::circle;
    Vec2 a, b;            // circle/ellipse/box: centre and (box, ellipse) half size; segment: ends
    float r = 0;          // circle radius, box corner radius, segment half width
    std::vector<Vec2> points;  // polygon, any winding, may be concave
};

// Pieces joined (union) or cut away (subtract), in order.
class Shape {
public:
    Shape& add(Primitive p) { return push(std::move(p), false); }
    Shape& cut(Primitive p) { return push(std::move(p), true); }
    Shape& add(const Shape& other);
    // Turns the whole shape half round about `pivot` (the lower pips of a card).
    Shape turned(Vec2 pivot) const;
    // Moves and scales: p -> origin + p * s.
    Shape placed(Vec2 origin, float s) const;
    // Only the rim of the shape, `width` wide, centred on its edge.
    Shape& outline(float width) {
        outline_ = width;
        return *this;
    }

    float distance(Vec2 p) const;
    // Whether distance() never says more than the true distance to the
    // edge, inside or out, so a point that far from another is on the same
    // side of it: true of every piece but the ellipse, whose distance is
    // exact on its rim alone (joins and cuts keep it true).
    bool distance_is_a_bound() const;
    // Bounds in design units: min corner, max corner.
    void bounds(Vec2& lo, Vec2& hi) const;
    bool empty() const { return parts_.empty(); }

private:
    Shape& push(Primitive p, bool cut);
    struct Part {
        Primitive prim;
        bool cut = false;
    };
    std::vector<Part> parts_;
    float outline_ = 0;
};

Primitive circle(Vec2 centre, float radius);
Primitive ellipse(Vec2 centre, Vec2 radii);
Primitive box(Vec2 centre, Vec2 half_size, float corner_radius = 0);
Primitive polygon(std::vector<Vec2> points);
Primitive segment(Vec2 a, Vec2 b, float width);

// Draws shapes given in design units onto an image: pixel = design * scale +
// offset. Paints are either one colour or a function of the design point.
class Painter {
public:
    Painter(Image& image, float scale, Vec2 offset) : image_(image), scale_(scale), offset_(offset) {}
    // A painter whose design frame has its origin at the image's centre.
    static Painter centred(Image& image, float scale);

    void fill(const Shape& shape, Rgba colour);
    template <class Paint>
    void fill_with(const Shape& shape, Paint&& paint);
    // Composites a coverage mask whose centre sits at design point `centre`;
    // the mask is in pixels already.
    void stamp(const Mask& mask, Vec2 centre, Rgba colour, bool half_turn = false);

    float scale() const { return scale_; }
    Image& image() { return image_; }
    Vec2 to_design(float px, float py) const { return {(px - offset_.x) / scale_, (py - offset_.y) / scale_}; }

private:
    template <class Paint>
    void fill_impl(const Shape& shape, Paint&& paint);
    Image& image_;
    float scale_;
    Vec2 offset_;
};

template <class Paint>
void Painter::fill_with(const Shape& shape, Paint&& paint) {
    fill_impl(shape, paint);
}

template <class Paint>
void Painter::fill_impl(const Shape& shape, Paint&& paint) {
    if (shape.empty()) return;
    Vec2 lo, hi;
    shape.bounds(lo, hi);
    const int x0 = std::max(0, static_cast<int>(lo.x * scale_ + offset_.x) - 2);
    const int y0 = std::max(image_.first_row(), static_cast<int>(lo.y * scale_ + offset_.y) - 2);
    const int x1 = std::min(image_.width(), static_cast<int>(hi.x * scale_ + offset_.x) + 3);
    const int y1 = std::min(image_.end_row(), static_cast<int>(hi.y * scale_ + offset_.y) + 3);
    // A pixel's neighbour along the row is a pixel nearer or further, so
    // where the distance is a bound, a pixel d pixels outside has the next
    // d - 1/2 outside too (left alone, not asked), and one d pixels inside
    // has the next d - 1/2 wholly inside (covered, not asked). Half a pixel
    // more is kept as margin for rounding: the pixels drawn and their
    // coverage are those asking each one would give.
    const bool skips = shape.distance_is_a_bound();
    for (int y = y0; y < y1; ++y) {
        int inside_until = x0;  // pixels before this one are wholly inside
        for (int x = x0; x < x1;) {
            const Vec2 p = to_design(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float coverage = 1.0f;
            if (x >= inside_until) {
                const float d = shape.distance(p) * scale_;
                if (d >= 0.5f) {
                    x += skips && d >= 2.0f ? static_cast<int>(std::min(d - 1.0f, static_cast<float>(x1 - x))) : 1;
                    continue;
                }
                if (d > -0.5f) coverage = 0.5f - d;
                else if (skips && d <= -2.0f) inside_until = x + static_cast<int>(std::min(-d - 1.0f, static_cast<float>(x1 - x)));
            }
            const Rgba c = paint(p);
            const float premul[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
            image_.blend(x, y, premul, coverage);
            ++x;
        }
    }
}

}  // namespace tallowby::art
