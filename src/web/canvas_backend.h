#pragma once
// The drawing table (front/draw_backend.h) on the page's canvas, through the
// page's functions of js_bridge.h: pictures kept on the page by id, texts
// measured and drawn in the site's font, the sparks added by their colour.
// The canvas keeps its pixels between frames, so a frame draws only what
// changed.

#include "front/draw_backend.h"

namespace tallowby {

class CanvasBackend final : public front::DrawBackend {
public:
    bool keeps_last_frame() const override { return true; }
    void begin_frame(const front::FrameStart& frame) override;
    void end_frame() override;
    Picture make_picture(const art::Image& image) override;
    void drop_picture(Picture picture) override;
    void draw_picture(Picture picture, const front::PixelRect& rect, float degrees, int flip, Color tint,
                      bool opaque) override;
    void fill_rect(const front::PixelRect& rect, Color colour) override;
    int text_width(const std::string& line, int px) override;
    art::Mask glyph_mask(const std::string& text, int px) override;
    void draw_text(const std::string& text, int px, Vec2 centre, float squeeze, float degrees, int flip,
                   Color colour) override;
    void draw_spark(Vec2 centre, float size, Color colour) override;
};

}  // namespace tallowby
