#include "web/canvas_backend.h"

#include <cstdlib>
#include <vector>

#include "web/js_bridge.h"

namespace tallowby {

void CanvasBackend::begin_frame(const front::FrameStart& frame) {
    using Fill = front::FrameStart::Fill;
    const int fill = frame.fill == Fill::nothing ? 0 : frame.fill == Fill::outside_table ? 1 : 2;
    const front::PixelRect& t = frame.table;
    twjs_begin_frame(t.x, t.y, t.w, t.h, frame.surround.r, frame.surround.g, frame.surround.b, fill);
    if (frame.fill == Fill::nothing) {
        std::vector<float> rects;
        rects.reserve(frame.damage.size() * 4);
        for (const front::PixelRect& r : frame.damage) rects.insert(rects.end(), {r.x, r.y, r.w, r.h});
        twjs_damage(rects.data(), static_cast<int>(frame.damage.size()));
    }
}

void CanvasBackend::end_frame() { twjs_end_frame(); }

front::DrawBackend::Picture CanvasBackend::make_picture(const art::Image& image) {
    const auto bytes = image.to_rgba8();
    return static_cast<Picture>(twjs_image_make(image.width(), image.height(), bytes.data()));
}

void CanvasBackend::drop_picture(Picture picture) { twjs_image_drop(static_cast<int>(picture)); }

void CanvasBackend::draw_picture(Picture picture, const front::PixelRect& rect, float degrees, int flip, Color tint,
                                 bool /*opaque*/) {
    twjs_image_draw(static_cast<int>(picture), rect.x + rect.w / 2, rect.y + rect.h / 2, rect.w, rect.h, degrees,
                    flip, tint.r, tint.g, tint.b, tint.a);
}

void CanvasBackend::fill_rect(const front::PixelRect& rect, Color c) {
    twjs_fill_rect(rect.x, rect.y, rect.w, rect.h, c.r, c.g, c.b, c.a);
}

int CanvasBackend::text_width(const std::string& line, int px) { return twjs_text_width(line.c_str(), px); }

art::Mask CanvasBackend::glyph_mask(const std::string& text, int px) {
    art::Mask m;
    int w = 0, h = 0;
    std::uint8_t* bytes = twjs_glyph_mask(text.c_str(), px, &w, &h);
    if (!bytes) return m;
    m.width = w;
    m.height = h;
    m.alpha.assign(bytes, bytes + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::free(bytes);
    return m;
}

void CanvasBackend::draw_text(const std::string& text, int px, Vec2 centre, float squeeze, float degrees, int flip,
                              Color c) {
    twjs_text_draw(text.c_str(), px, centre.x, centre.y, squeeze, degrees, flip, c.r, c.g, c.b, c.a);
}

void CanvasBackend::draw_spark(Vec2 centre, float size, Color c) {
    twjs_spark(centre.x, centre.y, size, c.r, c.g, c.b, c.a);
}

}  // namespace tallowby
