#pragma once
// Executes a draw list on an SDL renderer: a texture per picture, made by
// our art code the first time it is needed at the window's resolution; text
// through SDL_ttf, cached by text, size and colour; the fireworks as sparks.
// The same code draws the window (accelerated) and the screenshot (the
// software renderer on a surface).

#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/fireworks_fx.h"
#include "app/raster.h"
#include "app/letterbox.h"
#include "platform/draw_list.h"

namespace tallowby {

class FontSet;
class Log;

class SdlDrawer {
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
    bool refine_pending() const { return refine_pending_; }

    struct Stats {
        int sprites_made = 0;
        double art_ms = 0;  // time spent drawing pictures
        int texts_made = 0;
        int items_drawn = 0;  // in the last frame, after covered ones are left out
    };
    const Stats& stats() const { return stats_; }
    std::size_t cached_textures() const { return sprites_.size() + texts_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool opaque = false;
        std::uint64_t last_used = 0;
    };
    const Entry& sprite(const std::string& name, Vec2 layout_size);
    const Entry* text(const std::string& s, int pixel_size, Color colour);
    void draw_picture(const DrawItem& item);
    void draw_rectangle(const DrawItem& item);
    void draw_text(const DrawItem& item);
    void draw_fireworks();
    void mark_hidden(const DrawList& list);
    bool covers_canvas(const DrawItem& item);
    void sweep();
    void clear_cache();

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    Log& log_;
    Letterbox box_;
    std::map<std::string, Entry> sprites_;
    std::map<std::string, Entry> texts_;
    std::set<std::string> unknown_logged_;
    std::map<std::string, std::string> latest_;           // name -> key of its newest texture
    std::map<std::string, std::uint64_t> requested_;      // key -> last frame it was asked for
    bool refine_pending_ = false;
    std::vector<bool> hidden_;          // per item of the list being drawn
    std::unordered_set<std::string> seen_;
    SDL_Texture* spark_ = nullptr;
    FireworksEffect fireworks_;
    Vec2 fireworks_centre_, fireworks_size_;
    std::uint64_t frame_ = 0;
    Stats stats_;
};

// Converts one of our images into a texture (straight alpha, ARGB8888).
SDL_Texture* make_texture(SDL_Renderer* renderer, const art::Image& image);
// The same as a surface (the window's icon); the caller frees it.
SDL_Surface* make_surface(const art::Image& image);

}  // namespace tallowby
