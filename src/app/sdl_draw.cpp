/*
 * Carries out drawing commands on an SDL renderer, for a window or for an offscreen surface. A
 * frame runs from begin_frame, which paints the surround and clips to the table, through the draw
 * calls to end_frame. Pictures are textures handed out to the caller, while rendered texts are
 * cached here and dropped once they have gone unused for a while. Every texture belongs to the
 * renderer given at construction, so that renderer must outlive the backend.
 */
#include "app/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/sdl_text.h"

namespace tallowby {

namespace {

constexpr std::uint64_t kSweepEvery = 600;     // frames
constexpr std::uint64_t kTextUnusedFor = 600;  // frames: the clock's old seconds go

// Clamps first, so an overbright colour cannot wrap around: 1.2 gives 255, and 0.5 gives 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::vector<Uint32> argb_pixels(const art::Image& image) {
    const auto bytes = image.to_rgba8();
    std::vector<Uint32> pixels(bytes.size() / 4);
    // Shifting builds each pixel as a 32-bit value, which is how SDL defines ARGB8888, so the
    // result does not depend on the machine's byte order.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<Uint32>(bytes[i * 4 + 3]) << 24 | static_cast<Uint32>(bytes[i * 4]) << 16 |
                    static_cast<Uint32>(bytes[i * 4 + 1]) << 8 | static_cast<Uint32>(bytes[i * 4 + 2]);
    return pixels;
}

SDL_FRect frect(const front::PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

// The caller owns the surface and frees it; null means SDL could not make one.
SDL_Surface* make_surface(const art::Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width(), image.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const auto pixels = argb_pixels(image);
    // Copied row by row because a surface's pitch may be wider than its pixels.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()),
                    static_cast<std::size_t>(image.width()) * 4);
    return s;
}

SDL_Texture* make_texture(SDL_Renderer* renderer, const art::Image& image) {
    const auto pixels = argb_pixels(image);
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width(),
                                       image.height());
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), image.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SdlBackend::SdlBackend(SDL_Renderer* renderer, FontSet& fonts, Output output)
    : renderer_(renderer), fonts_(fonts), output_(output) {
    // The spark: a soft round dot, added onto the table by its colour.
    art::Image dot(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Measures from the pixel's middle, so the dot is symmetric: columns 0 and 31 give
            // -0.97 and 0.97.
            const float dx = (static_cast<float>(x) + 0.5f - 16) / 16, dy = (static_cast<float>(y) + 0.5f - 16) / 16;
            const float r2 = dx * dx + dy * dy;
            if (r2 >= 1) continue;
            // The factor 1.3 is cut off at 1, which gives a solid core; (1 - r2) brings the rim
            // down to exactly 0. Halfway, at r2 = 0.5, the value is about 0.15.
            const float a = std::min(1.0f, 1.3f * std::exp(-r2 * 3.0f) * (1 - r2));
            const float premul[4] = {a, a, a, a};
            dot.blend(x, y, premul, 1);
        }
    spark_ = make_texture(renderer_, dot);
    // Replaces the blend mode set by make_texture, so overlapping sparks brighten each other.
    if (spark_) SDL_SetTextureBlendMode(spark_, SDL_BLENDMODE_ADD);
}

SdlBackend::~SdlBackend() {
    clear_texts();
    if (spark_) SDL_DestroyTexture(spark_);
}

// The handle is the texture pointer itself. The destructor does not free pictures, so each one has
// to come back through drop_picture.
front::DrawBackend::Picture SdlBackend::make_picture(const art::Image& image) {
    return reinterpret_cast<Picture>(make_texture(renderer_, image));
}

void SdlBackend::drop_picture(Picture picture) { SDL_DestroyTexture(reinterpret_cast<SDL_Texture*>(picture)); }

void SdlBackend::clear_texts() {
    for (auto& [k, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    texts_.clear();
}

void SdlBackend::begin_frame(const front::FrameStart& frame) {
    if (++frame_ % kSweepEvery == 0) sweep_texts();
    // The last frame's clip is still set and would keep the fills below off the surround.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, byte(frame.surround.r), byte(frame.surround.g), byte(frame.surround.b), 255);
    const SDL_Rect clip{static_cast<int>(frame.table.x), static_cast<int>(frame.table.y),
                        static_cast<int>(frame.table.w), static_cast<int>(frame.table.h)};
    if (frame.fill == front::FrameStart::Fill::outside_table) {
        // Only the surround needs painting, which saves a pass over every
        // pixel. It reaches a pixel into the table, so rounding leaves no seam.
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        // Top, bottom, left, right. With a 1000 wide output and a table from 100 to 900, the left
        // bar covers 0 to 101 and the right one 899 to 1000.
        const SDL_Rect bars[4] = {{0, 0, out_w, clip.y + 1},
                                  {0, clip.y + clip.h - 1, out_w, out_h - clip.y - clip.h + 1},
                                  {0, clip.y, clip.x + 1, clip.h},
                                  {clip.x + clip.w - 1, clip.y, out_w - clip.x - clip.w + 1, clip.h}};
        for (const SDL_Rect& r : bars)
            if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer_, &r);
    } else {
        // The renderer keeps no frame, so it is never asked for only a part.
        SDL_RenderClear(renderer_);
    }
    // Nothing strays off the table.
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlBackend::end_frame() {
    if (output_ == Output::window)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

void SdlBackend::copy(SDL_Texture* texture, const SDL_FRect& dst, float degrees, int flip) {
    // Bit 1 mirrors left to right and bit 2 top to bottom, so 3 does both.
    const int sdl_flip = (flip & 1 ? SDL_FLIP_HORIZONTAL : 0) | (flip & 2 ? SDL_FLIP_VERTICAL : 0);
    if (degrees == 0 && sdl_flip == 0)
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(sdl_flip));
}

void SdlBackend::draw_picture(Picture picture, const front::PixelRect& rect, float degrees, int flip, Color tint,
                              bool opaque) {
    auto* texture = reinterpret_cast<SDL_Texture*>(picture);
    // These settings stay on the texture after the draw, so all three are set each time; otherwise
    // a shared picture would keep its previous tint.
    SDL_SetTextureColorMod(texture, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(texture, byte(tint.a));
    // Opaque pictures overwrite what is below without mixing, so the flag must only be set when
    // the image has no see-through pixels.
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    copy(texture, frect(rect), degrees, flip);
}

void SdlBackend::fill_rect(const front::PixelRect& rect, Color colour) {
    const SDL_FRect r = frect(rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a));
    SDL_RenderFillRectF(renderer_, &r);
}

int SdlBackend::text_width(const std::string& line, int px) {
    int tw = 0, th = 0;
    TTF_Font* font = fonts_.at(px);
    // Returns 0 when the font or the measurement fails, which fitted_text_pixels takes as a reason
    // to leave the size alone.
    return font && TTF_SizeUTF8(font, line.c_str(), &tw, &th) == 0 ? tw : 0;
}

art::Mask SdlBackend::glyph_mask(const std::string& text, int px) { return fonts_.mask(text, px); }

// The entry stays the cache's own and is lost when a sweep or clear_texts removes it, so use it at
// once.
const SdlBackend::Entry* SdlBackend::text(const std::string& s, int pixel_size, Color colour) {
    const SDL_Color c{byte(colour.r), byte(colour.g), byte(colour.b), 255};
    // Alpha is left out of the key: a fading text keeps one texture and draw_text sets its alpha.
    // White "12" at 40 pixels becomes "12|40|255,255,255".
    const std::string key = s + '|' + std::to_string(pixel_size) + '|' + std::to_string(c.r) + ',' +
                            std::to_string(c.g) + ',' + std::to_string(c.b);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Entry e;
        if (SDL_Surface* surface = fonts_.render(s, pixel_size, c)) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            e.w = surface->w;
            e.h = surface->h;
            SDL_FreeSurface(surface);
            if (e.texture) {
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
            }
        }
        // A failed render is stored too, with no texture, so it is not tried again on every frame.
        it = texts_.emplace(key, e).first;
    }
    it->second.last_used = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void SdlBackend::draw_text(const std::string& s, int px, Vec2 centre, float squeeze, float degrees, int flip,
                           Color colour) {
    const Entry* e = text(s, px, colour);
    if (!e) return;
    const float w = static_cast<float>(e->w) * squeeze, h = static_cast<float>(e->h);
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    // An upright text at its natural width is moved to whole pixels, since linear filtering would
    // blur it between two. A text 33 wide centred on 100 starts at 84, not 83.5.
    if (degrees == 0 && squeeze == 1) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
    }
    SDL_SetTextureAlphaMod(e->texture, byte(colour.a));
    copy(e->texture, dst, degrees, flip);
}

void SdlBackend::draw_spark(Vec2 centre, float size, Color colour) {
    if (!spark_) return;
    const SDL_FRect dst{centre.x - size / 2, centre.y - size / 2, size, size};
    SDL_SetTextureColorMod(spark_, byte(colour.r), byte(colour.g), byte(colour.b));
    SDL_SetTextureAlphaMod(spark_, byte(colour.a));
    SDL_RenderCopyF(renderer_, spark_, nullptr, &dst);
}

void SdlBackend::sweep_texts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Sweeps come every 600 frames, so a text lasts somewhat longer than its limit: one last
        // used in frame 600 is kept at 1200 and dropped at 1800.
        if (frame_ - it->second.last_used > kTextUnusedFor) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tallowby
