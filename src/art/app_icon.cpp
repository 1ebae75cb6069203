#include "art/app_icon.h"

#include <algorithm>
#include <cmath>

namespace tallowby::art {

namespace {

// Composites `top` (straight alpha) over `base` with its top left at (x0, y0).
void place(Image& base, const Image& top, int x0, int y0) {
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) {
            const int bx = x0 + x, by = y0 + y;
            if (bx < 0 || by < 0 || bx >= base.width() || by >= base.height()) continue;
            const Rgba c = top.at(x, y);
            const float premul[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
            base.blend(bx, by, premul, 1);
        }
}

}  // namespace

Image app_icon(int pixels, bool maskable, const GlyphSource& glyphs) {
    const float n = static_cast<float>(pixels);
    Image icon(pixels, pixels);
    // The felt, cut to a rounded square unless the launcher masks it.
    const Sprite felt = draw_sprite("table/felt", {n, n}, 1, glyphs);
    const float corner = maskable ? 0 : n * 0.18f;
    Shape square;
    square.add({Primitive::Type::box, {n / 2, n / 2}, {n / 2, n / 2}, corner, {}});
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            const float inside = std::clamp(0.5f - square.distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), 0.0f, 1.0f);
            const Rgba c = felt.image.at(x, y);
            const float premul[4] = {c.r, c.g, c.b, 1};
            if (inside > 0) icon.blend(x, y, premul, inside);
        }
    // The card: three quarters of the height, or what fits the safe circle.
    const float card_h = n * (maskable ? 0.62f : 0.74f);
    const Sprite card = draw_sprite("card/face/1/1", {kCardWidth, kCardHeight}, card_h / kCardHeight, glyphs);
    place(icon, card.image, (pixels - card.image.width()) / 2, (pixels - card.image.height()) / 2);
    return icon;
}

}  // namespace tallowby::art
