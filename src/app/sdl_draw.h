#pragma once
// Executes a draw list on an SDL renderer: a texture per picture, made by
// our art code the first time it is needed at the window's resolution; text
// through SDL_ttf, cached by text, size and colour; the fireworks as sparks.
// The same code draws the window (accelerated) and the screenshot (the
// software renderer on a surface).

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "art/fireworks_fx.h"
#include "art/letterbox.h"
#include "art/raster.h"
#include "art/sprite_cache.h"
#include "platform/draw_list.h"

namespace tallowby {

class FontSet;
class Log;

class SdlDrawer : private SpriteCache::Backend {
public:
    SdlDrawer(SDL_Renderer* renderer, FontSet& fonts, Log& log);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Where the canvas goes on the output. A new scale drops the pictures,
    // which are then drawn again at the new resolution.
    void set_letterbox(const Letterbox& box);
    const Letterbox& letterbox() const { return box_; }

    // Moves the effects in the list on by `dt` seconds; an effect that is not
    // in the list is reset, so it starts afresh when it shows again.
    void advance_effects(const DrawList& list, double dt);
    // True while an effect is moving: every frame differs then.
    bool effects_running() const { return !fireworks_.particles().empty(); }

    // Clears the output and draws the list.
    void draw(const DrawList& list);

    // True when this frame drew a picture stretched from another size of it
    // (its node's size is changing); the next frame makes it at its own size
    // once the size holds, so it must be drawn.
    bool refine_pending() const { return sprites_.refine_pending(); }

    struct Stats {
        int sprites_made = 0;
        double art_ms = 0;  // time spent drawing pictures
        int texts_made = 0;
        int items_drawn = 0;  // in the last frame, after covered ones are left out
    };
    const Stats& stats() const;
    std::size_t cached_textures() const { return sprites_.size() + texts_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t last_used = 0;
    };
    SpriteCache::Texture make(const art::Image& image) override;
    void drop(SpriteCache::Texture texture) override;
    const Entry* text(const std::string& s, int pixel_size, Color colour);
    void draw_picture(const DrawItem& item);
    void draw_rectangle(const DrawItem& item);
    void draw_text(const DrawItem& item);
    void draw_fireworks();
    bool covers_canvas(const DrawItem& item);
    void sweep_texts();
    void clear_texts();

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    Letterbox box_;
    SpriteCache sprites_;
    std::map<std::string, Entry> texts_;
    std::vector<bool> hidden_;          // per item of the list being drawn
    std::unordered_set<std::string> seen_;
    SDL_Texture* spark_ = nullptr;
    FireworksEffect fireworks_;
    Vec2 fireworks_centre_, fireworks_size_;
    std::uint64_t frame_ = 0;
    mutable Stats stats_;
};

// Converts one of our images into a texture (straight alpha, ARGB8888).
SDL_Texture* make_texture(SDL_Renderer* renderer, const art::Image& image);
// The same as a surface (the window's icon); the caller frees it.
SDL_Surface* make_surface(const art::Image& image);

}  // namespace tallowby
