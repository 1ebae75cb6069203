#include "app/sdl_draw.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "art/art.h"
#include "art/draw_rules.h"
#include "app/sdl_text.h"
#include "platform/log.h"

namespace tallowby {

namespace {

constexpr std::uint64_t kSweepEvery = 600;     // frames
constexpr std::uint64_t kTextUnusedFor = 600;  // frames: the clock's old seconds go

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

namespace {

std::vector<Uint32> argb_pixels(const art::Image& image) {
    const auto bytes = image.to_rgba8();
    std::vector<Uint32> pixels(bytes.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<Uint32>(bytes[i * 4 + 3]) << 24 | static_cast<Uint32>(bytes[i * 4]) << 16 |
                    static_cast<Uint32>(bytes[i * 4 + 1]) << 8 | static_cast<Uint32>(bytes[i * 4 + 2]);
    return pixels;
}

}  // namespace

SDL_Surface* make_surface(const art::Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width(), image.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const auto pixels = argb_pixels(image);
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

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, FontSet& fonts, Log& log)
    : renderer_(renderer), fonts_(fonts),
      sprites_(*this, [&fonts](const std::string& s, int px) { return fonts.mask(s, px); }, log, "window") {
    // The spark: a soft round dot, added onto the table by its colour.
    art::Image dot(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 16) / 16, dy = (static_cast<float>(y) + 0.5f - 16) / 16;
            const float r2 = dx * dx + dy * dy;
            if (r2 >= 1) continue;
            const float a = std::min(1.0f, 1.3f * std::exp(-r2 * 3.0f) * (1 - r2));
            const float premul[4] = {a, a, a, a};
            dot.blend(x, y, premul, 1);
        }
    spark_ = make_texture(renderer_, dot);
    if (spark_) SDL_SetTextureBlendMode(spark_, SDL_BLENDMODE_ADD);
}

SdlDrawer::~SdlDrawer() {
    sprites_.clear();
    clear_texts();
    if (spark_) SDL_DestroyTexture(spark_);
}

SpriteCache::Texture SdlDrawer::make(const art::Image& image) {
    return reinterpret_cast<SpriteCache::Texture>(make_texture(renderer_, image));
}

void SdlDrawer::drop(SpriteCache::Texture texture) { SDL_DestroyTexture(reinterpret_cast<SDL_Texture*>(texture)); }

const SdlDrawer::Stats& SdlDrawer::stats() const {
    stats_.sprites_made = sprites_.sprites_made;
    stats_.art_ms = sprites_.art_ms;
    return stats_;
}

void SdlDrawer::clear_texts() {
    for (auto& [k, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    texts_.clear();
}

void SdlDrawer::set_letterbox(const Letterbox& box) {
    if (box.scale != box_.scale) clear_texts();
    sprites_.set_scale(box.scale);
    box_ = box;
}

const SdlDrawer::Entry* SdlDrawer::text(const std::string& s, int pixel_size, Color colour) {
    const SDL_Color c{byte(colour.r), byte(colour.g), byte(colour.b), 255};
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
        ++stats_.texts_made;
        it = texts_.emplace(key, e).first;
    }
    it->second.last_used = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void SdlDrawer::draw_picture(const DrawItem& item) {
    const SpriteCache::Entry& e = sprites_.get(item.name, item.layout_size);
    auto* texture = reinterpret_cast<SDL_Texture*>(e.texture);
    if (!texture) return;
    // The texture is made for the node's own size; the item's scale stretches
    // it (a card's flip, a button's pulse). A texture of another size (see
    // sprite()) is stretched to the node.
    const float want_w = std::ceil(std::max(item.layout_size.x, 1.0f) * box_.scale);
    const float want_h = std::ceil(std::max(item.layout_size.y, 1.0f) * box_.scale);
    const float w = (static_cast<float>(e.w) == want_w ? static_cast<float>(e.w) : want_w) * item.scale.x;
    const float h = (static_cast<float>(e.h) == want_h ? static_cast<float>(e.h) : want_h) * item.scale.y;
    const Vec2 c = box_.to_pixels(item.centre);
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    const bool plain = item.rotation == 0 && item.scale.x == 1 && item.scale.y == 1;
    if (plain) {
        // Whole pixels keep a picture drawn at its own size sharp.
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
    }
    SDL_SetTextureColorMod(texture, byte(item.color.r), byte(item.color.g), byte(item.color.b));
    SDL_SetTextureAlphaMod(texture, byte(item.color.a));
    SDL_SetTextureBlendMode(texture, e.opaque && item.color.a >= 1 && plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int flip = (item.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (item.flip_y ? SDL_FLIP_VERTICAL : 0);
    if (item.rotation == 0 && flip == 0)
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, item.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlDrawer::draw_rectangle(const DrawItem& item) {
    const Vec2 c = box_.to_pixels(item.centre);
    const float w = item.size.x * box_.scale, h = item.size.y * box_.scale;
    const SDL_FRect r{c.x - w / 2, c.y - h / 2, w, h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, byte(item.color.r), byte(item.color.g), byte(item.color.b), byte(item.color.a));
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlDrawer::draw_text(const DrawItem& item) {
    const int px = draw_rules::fitted_text_pixels(item, box_.scale, [this](const std::string& line, int size) {
        int tw = 0, th = 0;
        TTF_Font* font = fonts_.at(size);
        return font && TTF_SizeUTF8(font, line.c_str(), &tw, &th) == 0 ? tw : 0;
    });
    const Entry* e = text(item.name, px, item.color);
    if (!e) return;
    const float squeeze = item.scale.y > 0 ? item.scale.x / item.scale.y : 1;
    const float w = static_cast<float>(e->w) * squeeze, h = static_cast<float>(e->h);
    const Vec2 c = box_.to_pixels(item.centre);
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    if (item.rotation == 0 && squeeze == 1) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
    }
    SDL_SetTextureAlphaMod(e->texture, byte(item.color.a));
    const int flip = (item.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (item.flip_y ? SDL_FLIP_VERTICAL : 0);
    if (item.rotation == 0 && flip == 0)
        SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, item.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlDrawer::advance_effects(const DrawList& list, double dt) {
    const DrawItem* fw = nullptr;
    for (const DrawItem& item : list)
        if (item.kind == DrawItem::Kind::effect && item.name == kFireworksEffect) fw = &item;
    if (!fw) {
        fireworks_.reset();
        return;
    }
    fireworks_centre_ = fw->centre;
    fireworks_size_ = fw->size;
    fireworks_.update(dt, fw->centre, fw->size);
}

void SdlDrawer::draw_fireworks() {
    if (!spark_) return;
    for (const Particle& p : fireworks_.particles()) {
        const float b = FireworksEffect::brightness(p);
        if (b <= 0.01f) continue;
        const float size = FireworksEffect::spark_size(p) * box_.scale;
        const Vec2 c = box_.to_pixels(p.position);
        const SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
        SDL_SetTextureColorMod(spark_, byte(p.colour.r), byte(p.colour.g), byte(p.colour.b));
        SDL_SetTextureAlphaMod(spark_, byte(b));
        SDL_RenderCopyF(renderer_, spark_, nullptr, &dst);
    }
}

void SdlDrawer::draw(const DrawList& list) {
    ++frame_;
    sprites_.begin_frame();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, byte(draw_rules::kBarColour.r), byte(draw_rules::kBarColour.g),
                           byte(draw_rules::kBarColour.b), 255);
    const SDL_Rect clip{static_cast<int>(std::floor(box_.offset.x)), static_cast<int>(std::floor(box_.offset.y)),
                        static_cast<int>(std::ceil(box_.canvas.x * box_.scale)),
                        static_cast<int>(std::ceil(box_.canvas.y * box_.scale))};
    if (!list.empty() && covers_canvas(list.front())) {
        // The table's own opaque background fills the canvas: only the bars
        // beside it need clearing, which saves a pass over every pixel. They
        // reach a pixel into the canvas, so rounding leaves no seam.
        const SDL_Rect bars[4] = {{0, 0, box_.out_w, clip.y + 1},
                                  {0, clip.y + clip.h - 1, box_.out_w, box_.out_h - clip.y - clip.h + 1},
                                  {0, clip.y, clip.x + 1, clip.h},
                                  {clip.x + clip.w - 1, clip.y, box_.out_w - clip.x - clip.w + 1, clip.h}};
        for (const SDL_Rect& r : bars)
            if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer_, &r);
    } else {
        SDL_RenderClear(renderer_);
    }
    // Nothing strays onto the bars beside the canvas.
    SDL_RenderSetClipRect(renderer_, &clip);
    draw_rules::mark_covered_repeats(list, hidden_, seen_);
    stats_.items_drawn = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DrawItem& item = list[i];
        if (hidden_[i]) continue;
        ++stats_.items_drawn;
        switch (item.kind) {
            case DrawItem::Kind::picture:
                if (item.name.empty())
                    draw_rectangle(item);
                else
                    draw_picture(item);
                break;
            case DrawItem::Kind::text: draw_text(item); break;
            case DrawItem::Kind::effect:
                if (item.name == kFireworksEffect) draw_fireworks();
                break;
        }
    }
    if (frame_ % kSweepEvery == 0) sweep_texts();
}

bool SdlDrawer::covers_canvas(const DrawItem& item) {
    return draw_rules::spans_canvas(item, box_.canvas) && sprites_.get(item.name, item.layout_size).opaque;
}

void SdlDrawer::sweep_texts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.last_used > kTextUnusedFor) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tallowby
