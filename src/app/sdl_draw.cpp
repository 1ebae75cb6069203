#include "app/sdl_draw.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/art.h"
#include "app/sdl_text.h"
#include "platform/log.h"

namespace tallowby {

namespace {

constexpr std::uint64_t kSweepEvery = 600;        // frames
constexpr std::uint64_t kTextUnusedFor = 600;     // frames: the clock's old seconds go
constexpr std::uint64_t kSpriteUnusedFor = 36000;  // frames: pictures are dear to make

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::string sprite_key(const std::string& name, int w, int h) {
    return name + '|' + std::to_string(w) + 'x' + std::to_string(h);
}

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
    : renderer_(renderer), fonts_(fonts), log_(log) {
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
    clear_cache();
    if (spark_) SDL_DestroyTexture(spark_);
}

void SdlDrawer::clear_cache() {
    for (auto& [k, e] : sprites_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [k, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    sprites_.clear();
    texts_.clear();
    latest_.clear();
    requested_.clear();
}

void SdlDrawer::set_letterbox(const Letterbox& box) {
    if (box.scale != box_.scale) clear_cache();
    box_ = box;
}

const SdlDrawer::Entry& SdlDrawer::sprite(const std::string& name, Vec2 layout_size) {
    const int w = std::max(1, static_cast<int>(std::ceil(std::max(layout_size.x, 1.0f) * box_.scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(std::max(layout_size.y, 1.0f) * box_.scale)));
    const std::string key = sprite_key(name, w, h);
    auto it = sprites_.find(key);
    if (it == sprites_.end()) {
        // A size that was not asked for in the last frame may be one step of
        // a size animation: stretch the picture's newest texture when it is
        // close, and make this size only if it is asked for again.
        const bool held = requested_[key] + 1 >= frame_ && requested_[key] != 0;
        requested_[key] = frame_;
        if (auto alt = latest_.find(name); !held && alt != latest_.end()) {
            if (auto e = sprites_.find(alt->second); e != sprites_.end()) {
                const float rw = static_cast<float>(e->second.w) / static_cast<float>(w);
                const float rh = static_cast<float>(e->second.h) / static_cast<float>(h);
                if (rw > 0.75f && rw < 1.33f && rh > 0.75f && rh < 1.33f) {
                    refine_pending_ = true;
                    e->second.last_used = frame_;
                    return e->second;
                }
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const art::Sprite drawn = art::draw_sprite(name, layout_size, box_.scale, [this](const std::string& s, int px) {
            return fonts_.mask(s, px);
        });
        Entry e;
        if (!drawn.invisible) e.texture = make_texture(renderer_, drawn.image);
        e.w = drawn.image.width();
        e.h = drawn.image.height();
        e.opaque = drawn.opaque;
        if (!drawn.known && unknown_logged_.insert(name).second)
            log_.line("window: no picture named \"" + name + "\"; drawing a placeholder");
        stats_.art_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++stats_.sprites_made;
        it = sprites_.emplace(key, e).first;
        latest_[name] = key;
        requested_.erase(key);
    }
    it->second.last_used = frame_;
    return it->second;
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
    const Entry& e = sprite(item.name, item.layout_size);
    if (!e.texture) return;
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
    SDL_SetTextureColorMod(e.texture, byte(item.color.r), byte(item.color.g), byte(item.color.b));
    SDL_SetTextureAlphaMod(e.texture, byte(item.color.a));
    SDL_SetTextureBlendMode(e.texture, e.opaque && item.color.a >= 1 && plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int flip = (item.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (item.flip_y ? SDL_FLIP_VERTICAL : 0);
    if (item.rotation == 0 && flip == 0)
        SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, e.texture, nullptr, &dst, item.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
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
    int px = std::max(2, static_cast<int>(std::lround(item.font_size * box_.scale)));
    // Text wider than its node shrinks to fit, as a phone's labels do.
    if (TTF_Font* font = fonts_.at(px); font && item.layout_size.x > 0) {
        int tw = 0, th = 0;
        const std::string first_line = item.name.substr(0, item.name.find('\n'));
        if (TTF_SizeUTF8(font, first_line.c_str(), &tw, &th) == 0) {
            const float room = item.layout_size.x * item.scale.y * box_.scale;
            if (static_cast<float>(tw) > room && tw > 0)
                px = std::max(2, static_cast<int>(static_cast<float>(px) * room / static_cast<float>(tw)));
        }
    }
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
        if (item.kind == DrawItem::Kind::effect && item.name == kFireworksNode) fw = &item;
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
        const float size = p.size * box_.scale * (p.kind == Particle::Kind::rocket ? 1.3f : 1.0f) * 1.6f;
        const Vec2 c = box_.to_pixels(p.position);
        const SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
        SDL_SetTextureColorMod(spark_, byte(p.colour.r), byte(p.colour.g), byte(p.colour.b));
        SDL_SetTextureAlphaMod(spark_, byte(b));
        SDL_RenderCopyF(renderer_, spark_, nullptr, &dst);
    }
}

void SdlDrawer::draw(const DrawList& list) {
    ++frame_;
    refine_pending_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0x0C, 0x2B, 0x1D, 255);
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
    mark_hidden(list);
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
                if (item.name == kFireworksNode) draw_fireworks();
                break;
        }
    }
    if (frame_ % kSweepEvery == 0) sweep();
}

bool SdlDrawer::covers_canvas(const DrawItem& item) {
    if (item.kind != DrawItem::Kind::picture || item.name.empty() || item.color.a < 1 || item.rotation != 0) return false;
    const Vec2 c = box_.canvas * 0.5f;
    if (std::abs(item.centre.x - c.x) > 0.5f || std::abs(item.centre.y - c.y) > 0.5f) return false;
    if (item.size.x < box_.canvas.x || item.size.y < box_.canvas.y) return false;
    return sprite(item.name, item.layout_size).opaque;
}

void SdlDrawer::mark_hidden(const DrawList& list) {
    // A picture drawn again later in exactly the same place, size, turn and
    // colour, fully opaque, covers itself pixel for pixel: the stock's cards
    // under the stock's own back. Only the last of them is drawn.
    hidden_.assign(list.size(), false);
    seen_.clear();
    for (std::size_t i = list.size(); i-- > 0;) {
        const DrawItem& d = list[i];
        if (d.kind != DrawItem::Kind::picture || d.color.a < 1 || d.name.empty()) continue;
        char where[160];
        std::snprintf(where, sizeof where, "|%.3f,%.3f|%.3f,%.3f|%.3f,%.3f|%.3f|%d%d|%.3f,%.3f,%.3f", d.centre.x,
                      d.centre.y, d.size.x, d.size.y, d.layout_size.x, d.layout_size.y, d.rotation, d.flip_x, d.flip_y,
                      d.color.r, d.color.g, d.color.b);
        hidden_[i] = !seen_.insert(d.name + where).second;
    }
}

void SdlDrawer::sweep() {
    const auto drop = [this](std::map<std::string, Entry>& cache, std::uint64_t unused_for) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame_ - it->second.last_used > unused_for) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop(texts_, kTextUnusedFor);
    drop(sprites_, kSpriteUnusedFor);
    std::erase_if(latest_, [this](const auto& l) { return !sprites_.count(l.second); });
    std::erase_if(requested_, [this](const auto& r) { return frame_ - r.second > kSweepEvery; });
}

}  // namespace tallowby
