#pragma once
// The drawing table (front/draw_backend.h) on the page's canvas, through the
// page's functions of js_bridge.h: pictures kept on the page by id, texts
// measured (once per text and size, kept here) and drawn in the site's
// font, the sparks added by their colour.
// The canvas keeps its pixels between frames, so a frame draws only what
// changed. A frame's drawing is written into one buffer of numbers (and one
// of its texts) and handed to the page once, at its end (the layout is in
// js_bridge.h, read by page/canvas.js). Where the page's drawing worker has
// the art code, pictures are handed over by name and size and drawn there
// when first used.

#include <string>
#include <unordered_map>
#include <vector>

#include "front/draw_backend.h"

namespace tallowby {

class CanvasBackend final : public front::DrawBackend {
public:
    CanvasBackend();
    bool keeps_last_frame() const override { return true; }
    void begin_frame(const front::FrameStart& frame) override;
    void end_frame() override;
    Picture make_picture(const art::Image& image) override;
    void drop_picture(Picture picture) override;
    bool makes_named_pictures() const override { return named_pictures_; }
    Picture make_named_picture(const std::string& name, Vec2 layout_size, float pixels_per_unit, int w,
                               int h) override;
    void draw_picture(Picture picture, const front::PixelRect& rect, float degrees, int flip, Color tint,
                      bool opaque) override;
    void fill_rect(const front::PixelRect& rect, Color colour) override;
    int text_width(const std::string& line, int px) override;
    art::Mask glyph_mask(const std::string& text, int px) override;
    void draw_text(const std::string& text, int px, Vec2 centre, float squeeze, float degrees, int flip,
                   Color colour) override;
    void draw_spark(Vec2 centre, float size, Color colour) override;

private:
    void op(std::initializer_list<float> values) { ops_.insert(ops_.end(), values); }
    std::vector<float> ops_;
    static constexpr std::size_t kMostWidths = 2000;
    std::unordered_map<std::string, int> widths_;  // "px|text" -> its width, as the page measured it
    std::string texts_;  // the frame's texts, each ended by a zero byte
    int text_count_ = 0;
    bool named_pictures_ = false;  // the drawing worker draws the pictures
};

}  // namespace tallowby
