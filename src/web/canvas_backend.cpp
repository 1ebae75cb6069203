/*
 * Gathers a frame's drawing into a buffer of numbers and a buffer of texts, and passes both to the
 * page in one call when the frame ends. Starting a frame empties the buffers, so drawing belongs
 * between begin_frame and end_frame. Making or dropping pictures and measuring text bypass the
 * buffers and call the page at once. Each op is a code followed by its values in a fixed order,
 * which the page's reader has to match.
 */
#include "web/canvas_backend.h"

#include "art/art.h"
#include "web/js_bridge.h"
#include "web/page_glyphs.h"

namespace tallowby {

CanvasBackend::CanvasBackend() : named_pictures_(twjs_pictures_named() != 0) {}

void CanvasBackend::begin_frame(const front::FrameStart& frame) {
    using Fill = front::FrameStart::Fill;
    const float fill = frame.fill == Fill::nothing ? 0 : frame.fill == Fill::outside_table ? 1 : 2;
    const front::PixelRect& t = frame.table;
    ops_.clear();
    texts_.clear();
    text_count_ = 0;
    op({kOpBegin, t.x, t.y, t.w, t.h, frame.surround.r, frame.surround.g, frame.surround.b, fill});
    if (frame.fill == Fill::nothing) {
        // The count comes first because the rectangles follow as bare numbers without a code: two
        // of them give the count 2 and then eight values.
        op({kOpDamage, static_cast<float>(frame.damage.size())});
        for (const front::PixelRect& r : frame.damage) op({r.x, r.y, r.w, r.h});
    }
}

void CanvasBackend::end_frame() {
    twjs_frame(ops_.data(), static_cast<int>(ops_.size()), texts_.data(), static_cast<int>(texts_.size()));
}

front::DrawBackend::Picture CanvasBackend::make_picture(const art::Image& image) {
    const auto bytes = image.to_rgba8();
    return static_cast<Picture>(twjs_image_make(image.width(), image.height(), bytes.data()));
}

front::DrawBackend::Picture CanvasBackend::make_named_picture(const std::string& name, Vec2 layout_size,
                                                              float pixels_per_unit, int w, int h) {
    // A sheet as wide as the canvas is kept a few dozen pixels wide, its
    // middle stretched when it is drawn.
    const art::NarrowSprite narrow = art::narrow_sprite(name, layout_size.x, pixels_per_unit);
    // The narrow form is used only when it saves width; otherwise the picture is made at its full
    // size, with 0 for the sides.
    if (narrow.sides > 0 && narrow.w < w)
        return static_cast<Picture>(twjs_picture_named(name.c_str(), narrow.layout_width, layout_size.y,
                                                       pixels_per_unit, narrow.w, h, narrow.sides));
    return static_cast<Picture>(
        twjs_picture_named(name.c_str(), layout_size.x, layout_size.y, pixels_per_unit, w, h, 0));
}

void CanvasBackend::drop_picture(Picture picture) { twjs_image_drop(static_cast<int>(picture)); }

void CanvasBackend::draw_picture(Picture picture, const front::PixelRect& rect, float degrees, int flip, Color tint,
                                 bool /*opaque*/) {
    // The place is sent as the rectangle's centre, unlike fill_rect, which sends the corner: x 10
    // with width 100 goes out as 60.
    op({kOpPicture, static_cast<float>(picture), rect.x + rect.w / 2, rect.y + rect.h / 2, rect.w, rect.h, degrees,
        static_cast<float>(flip), tint.r, tint.g, tint.b, tint.a});
}

void CanvasBackend::fill_rect(const front::PixelRect& rect, Color c) {
    op({kOpFill, rect.x, rect.y, rect.w, rect.h, c.r, c.g, c.b, c.a});
}

int CanvasBackend::text_width(const std::string& line, int px) {
    // Each text and size is measured by the page once; the clock's seconds
    // add a text each, so the widths start again once there are many.
    std::string key = std::to_string(px);
    // The bar keeps size and text apart: size 1 with "23" is "1|23", size 12 with "3" is "12|3".
    key.push_back('|');
    key += line;
    if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
    // Clearing before the insert keeps the map at kMostWidths entries or fewer; a cleared text is
    // simply measured again when next asked for.
    if (widths_.size() >= kMostWidths) widths_.clear();
    const int w = twjs_text_width(line.c_str(), px);
    widths_.emplace(std::move(key), w);
    return w;
}

art::Mask CanvasBackend::glyph_mask(const std::string& text, int px) { return page_glyph_mask(text, px); }

void CanvasBackend::draw_text(const std::string& text, int px, Vec2 centre, float squeeze, float degrees, int flip,
                              Color c) {
    // The op carries the text's index in the frame, not the text itself. Text and op must be added
    // together, since the index is the count of texts before it: the first is 0, the next 1.
    texts_.append(text).push_back('\0');
    op({kOpText, static_cast<float>(text_count_++), static_cast<float>(px), centre.x, centre.y, squeeze, degrees,
        static_cast<float>(flip), c.r, c.g, c.b, c.a});
}

void CanvasBackend::draw_spark(Vec2 centre, float size, Color c) {
    op({kOpSpark, centre.x, centre.y, size, c.r, c.g, c.b, c.a});
}

}  // namespace tallowby
