#pragma once
// The pictures a front end has made, by name and pixel size, for whatever
// holds them on its side (an SDL texture, a canvas on the page).
//
// A picture is drawn by our art code the first time it is asked for at the
// output's resolution. A size not asked for in the frame before may be one
// step of a size animation: then the picture's newest texture is stretched
// when it is close, and the size is made only once it holds for two frames
// (refine_pending() tells the front end to draw that next frame). Textures
// not used for a long time are let go.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "art/art.h"
#include "platform/math.h"

namespace tallowby {

class Log;

class SpriteCache {
public:
    using Texture = std::uintptr_t;  // 0: none
    struct Entry {
        Texture texture = 0;
        int w = 0, h = 0;
        bool opaque = false;
        std::uint64_t last_used = 0;
    };
    // The front end's side of a texture.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual Texture make(const art::Image& image) = 0;
        virtual void drop(Texture texture) = 0;
        // A front end whose pictures are drawn elsewhere (the browser's
        // drawing worker runs the same art code) takes the name and size
        // instead of the drawn image: `w` × `h` pixels of the picture named
        // `name` for a node of `layout_size` units at `pixels_per_unit`.
        // Answers 0 when it draws them only from images.
        virtual Texture make_named(const std::string& /*name*/, Vec2 /*layout_size*/, float /*pixels_per_unit*/,
                                   int /*w*/, int /*h*/) {
            return 0;
        }
        virtual bool makes_named() const { return false; }
    };

    SpriteCache(Backend& backend, art::GlyphSource glyphs, Log& log, std::string who);
    ~SpriteCache() { clear(); }
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Output pixels per table unit; a new scale lets every texture go.
    void set_scale(float pixels_per_unit);
    float scale() const { return scale_; }
    // Starts a frame: counts it and, now and then, lets unused textures go.
    void begin_frame();
    // The texture for a picture of a node `layout_size` units big.
    const Entry& get(const std::string& name, Vec2 layout_size);
    // The pixel size a picture of `layout_size` is made at.
    int pixels(float layout_units) const;
    bool refine_pending() const { return refine_pending_; }
    std::size_t size() const { return sprites_.size(); }
    void clear();

    int sprites_made = 0;
    double art_ms = 0;  // time spent drawing pictures

private:
    void sweep();

    Backend& backend_;
    art::GlyphSource glyphs_;
    Log& log_;
    std::string who_;
    float scale_ = 1;
    std::map<std::string, Entry> sprites_;
    std::set<std::string> unknown_logged_;
    std::map<std::string, std::string> latest_;       // name -> key of its newest texture
    std::map<std::string, std::uint64_t> requested_;  // key -> last frame it was asked for
    bool refine_pending_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace tallowby
