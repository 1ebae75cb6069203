#pragma once
// Executes a draw list on the page's canvas, the way the window's drawer
// does on SDL: pictures made by our art code at the canvas's resolution and
// kept on the page, texts drawn by the canvas in the site's font and fitted
// to their nodes, the fireworks as added sparks.

#include <string>
#include <unordered_set>
#include <vector>

#include "art/fireworks_fx.h"
#include "art/letterbox.h"
#include "art/sprite_cache.h"
#include "platform/draw_list.h"

namespace tallowby {

class Log;

class CanvasDrawer : private SpriteCache::Backend {
public:
    explicit CanvasDrawer(Log& log);
    ~CanvasDrawer() override;
    CanvasDrawer(const CanvasDrawer&) = delete;
    CanvasDrawer& operator=(const CanvasDrawer&) = delete;

    // Where the canvas of the table goes on the page's canvas, in device
    // pixels. A new scale lets the pictures go; they are made again.
    void set_letterbox(const Letterbox& box);
    const Letterbox& letterbox() const { return box_; }

    void advance_effects(const DrawList& list, double dt);
    bool effects_running() const { return !fireworks_.particles().empty(); }
    // Draws the list: only what changed since the list drawn last, unless
    // `whole` (a new size, pictures made afresh) or the fireworks fly.
    void draw(const DrawList& list, bool whole);
    bool refine_pending() const { return sprites_.refine_pending(); }

    int sprites_made() const { return sprites_.sprites_made; }
    double art_ms() const { return sprites_.art_ms; }

private:
    SpriteCache::Texture make(const art::Image& image) override;
    void drop(SpriteCache::Texture texture) override;
    void draw_picture(const DrawItem& item);
    void draw_text(const DrawItem& item);
    void draw_fireworks();

    Letterbox box_;
    SpriteCache sprites_;
    FireworksEffect fireworks_;
    std::vector<bool> hidden_;
    std::unordered_set<std::string> seen_;
    DrawList drawn_;  // the list on the canvas now
    bool drawn_valid_ = false;
    std::vector<float> rects_;
};

}  // namespace tallowby
