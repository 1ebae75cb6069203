#pragma once
// The drawing table (front/draw_backend.h) on an SDL renderer: a texture
// per picture, texts through SDL_ttf cached by text, size and colour, the
// sparks as one soft dot added by its colour. The window (accelerated,
// presenting each frame) and the screenshot (the software renderer on a
// surface) draw with it; the shared painter decides what to draw.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

#include "art/raster.h"
#include "front/draw_backend.h"

namespace tallowby {

class FontSet;

class SdlBackend final : public front::DrawBackend {
public:
    enum class Output {
        window,   // end_frame presents
        surface,  // end_frame only finishes the drawing (a picture to save)
    };
    SdlBackend(SDL_Renderer* renderer, FontSet& fonts, Output output);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void begin_frame(const front::FrameStart& frame) override;
    void end_frame() override;
    void rescaled() override { clear_texts(); }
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

    std::size_t texts_kept() const { return texts_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t last_used = 0;
    };
    const Entry* text(const std::string& s, int pixel_size, Color colour);
    void copy(SDL_Texture* texture, const SDL_FRect& dst, float degrees, int flip);
    void sweep_texts();
    void clear_texts();

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    Output output_;
    std::map<std::string, Entry> texts_;
    SDL_Texture* spark_ = nullptr;
    std::uint64_t frame_ = 0;
};

// Converts one of our images into a texture (straight alpha, ARGB8888).
SDL_Texture* make_texture(SDL_Renderer* renderer, const art::Image& image);
// The same as a surface (the window's icon); the caller frees it.
SDL_Surface* make_surface(const art::Image& image);

}  // namespace tallowby
