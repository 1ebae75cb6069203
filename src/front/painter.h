#pragma once
// Executes a draw list on a front end's drawing table (front/draw_backend.h):
// the one place that turns draw items into pictures, rectangles, texts and
// sparks. It keeps the pictures made by our art code at the surface's
// resolution (art/sprite_cache), fits texts to their nodes and leaves out
// pictures covered by themselves (art/draw_rules), moves the fireworks, and
// on a surface that keeps its last frame draws only the parts that changed.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "art/draw_rules.h"
#include "art/fireworks_fx.h"
#include "art/sprite_cache.h"
#include "front/draw_backend.h"
#include "front/surface.h"
#include "platform/draw_list.h"

namespace tallowby {
class Log;
}

namespace tallowby::front {

class Painter : private SpriteCache::Backend {
public:
    // `who` names the front end in the log's lines about pictures.
    Painter(DrawBackend& backend, Log& log, std::string who);
    ~Painter() override;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Where the table lies on the surface. A new scale lets the pictures go;
    // they are made again at the new resolution. The next frame is whole.
    void set_view(const View& view);
    const View& view() const { return view_; }

    // Moves the effects in the list on by `dt` seconds; an effect that is not
    // in the list is reset, so it starts afresh when it shows again.
    void advance_effects(const DrawList& list, double dt);
    // True while an effect is moving: every frame differs then.
    bool effects_running() const { return !fireworks_.particles().empty(); }

    // Draws the list: on a surface that keeps its last frame only what
    // changed since the list drawn last, unless `whole`.
    void draw(const DrawList& list, bool whole = true);
    // Names the pictures the list draws, ahead of drawing it, to a backend
    // that draws them itself (makes_named_pictures), so it may start on them
    // while the game is still starting; nothing for any other backend.
    void name_pictures(const DrawList& list);
    // The same for one picture, by its name and layout size.
    void name_picture(const std::string& name, Vec2 layout_size);
    // Fits the list's texts to their nodes as drawing them would, measuring
    // them on the backend ahead of the first frame (a backend that keeps its
    // widths then has them: the first frame measures only what changed).
    void measure_texts(const DrawList& list);

    // True when this frame drew a picture stretched from another size of it
    // (its node's size is changing); the next frame makes it at its own size
    // once the size holds, so it must be drawn.
    bool refine_pending() const { return sprites_.refine_pending(); }

    struct Stats {
        int sprites_made = 0;
        double art_ms = 0;    // time spent drawing pictures
        int items_drawn = 0;  // in the last frame, after covered ones are left out
    };
    Stats stats() const { return {sprites_.sprites_made, sprites_.art_ms, items_drawn_}; }
    std::size_t pictures_kept() const { return sprites_.size(); }

private:
    SpriteCache::Texture make(const art::Image& image) override;
    void drop(SpriteCache::Texture texture) override;
    SpriteCache::Texture make_named(const std::string& name, Vec2 layout_size, float pixels_per_unit, int w,
                                    int h) override;
    bool makes_named() const override { return backend_.makes_named_pictures(); }
    void draw_item(const DrawItem& item);
    void draw_picture(const DrawItem& item);
    void draw_text(const DrawItem& item);
    // The pixel size a text item is drawn at, fitted to its node.
    int fitted_pixels(const DrawItem& item);
    void draw_fireworks();
    PixelRect pixel_rect(Vec2 centre, float w, float h) const;

    DrawBackend& backend_;
    View view_;
    SpriteCache sprites_;
    FireworksEffect fireworks_;
    std::vector<bool> hidden_;  // per item of the list being drawn
    std::unordered_set<std::string> seen_;
    DrawList drawn_;  // the list on the surface now
    bool drawn_valid_ = false;
    std::vector<PixelRect> damage_;
    int items_drawn_ = 0;
};

}  // namespace tallowby::front
