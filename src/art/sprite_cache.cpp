/*
 * Looks pictures up by name and pixel size, and on a miss either lends a near size or has one made
 * and stores it. The frame counter advanced by begin_frame() drives both the wait for a size to
 * settle and the ageing of entries, so it must be called once per frame before get(). References
 * from get() point into the map and last until a sweep or clear() removes the entry.
 */
#include "art/sprite_cache.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/log.h"

namespace tallowby {

namespace {

constexpr std::uint64_t kSweepEvery = 600;         // frames
constexpr std::uint64_t kSpriteUnusedFor = 36000;  // frames: pictures are dear to make

std::string sprite_key(const std::string& name, int w, int h) {
    return name + '|' + std::to_string(w) + 'x' + std::to_string(h);
}

}  // namespace

SpriteCache::SpriteCache(Backend& backend, art::GlyphSource glyphs, Log& log, std::string who)
    : backend_(backend), glyphs_(std::move(glyphs)), log_(log), who_(std::move(who)) {}

// Names already logged as unknown are kept, so a change of scale doesn't log them again.
void SpriteCache::clear() {
    for (auto& [k, e] : sprites_)
        if (e.texture) backend_.drop(e.texture);
    sprites_.clear();
    latest_.clear();
    requested_.clear();
}

void SpriteCache::set_scale(float pixels_per_unit) {
    // Keys hold no scale: 50 units at scale 2 and 100 units at scale 1 both give 100 pixels, yet
    // are drawn with different arguments.
    if (pixels_per_unit != scale_) clear();
    scale_ = pixels_per_unit;
}

void SpriteCache::begin_frame() {
    ++frame_;
    refine_pending_ = false;
    if (frame_ % kSweepEvery == 0) sweep();
}

int SpriteCache::pixels(float layout_units) const {
    // Rounds up and never gives 0: 33.2 units at scale 1.5 is 49.8, so 50 pixels.
    return std::max(1, static_cast<int>(std::ceil(std::max(layout_units, 1.0f) * scale_)));
}

const SpriteCache::Entry& SpriteCache::get(const std::string& name, Vec2 layout_size) {
    const int w = pixels(layout_size.x), h = pixels(layout_size.y);
    const std::string key = sprite_key(name, w, h);
    auto it = sprites_.find(key);
    if (it == sprites_.end()) {
        // Zero means never asked. A size first asked for in frame 10 is held in frame 11, but not
        // if next asked for in frame 12.
        const bool held = requested_[key] + 1 >= frame_ && requested_[key] != 0;
        requested_[key] = frame_;
        if (auto alt = latest_.find(name); !held && alt != latest_.end()) {
            if (auto e = sprites_.find(alt->second); e != sprites_.end()) {
                const float rw = static_cast<float>(e->second.w) / static_cast<float>(w);
                const float rh = static_cast<float>(e->second.h) / static_cast<float>(h);
                // A texture 100 wide stands in for 120 (0.83) but not for 140 (0.71), which is
                // made at once.
                if (rw > 0.75f && rw < 1.33f && rh > 0.75f && rh < 1.33f) {
                    refine_pending_ = true;
                    e->second.last_used = frame_;
                    return e->second;
                }
            }
        }
        const auto start = std::chrono::steady_clock::now();
        Entry e;
        if (backend_.makes_named()) {
            // An invisible picture is stored with texture 0, so later calls find it without
            // drawing again.
            if (!art::sprite_invisible(name)) e.texture = backend_.make_named(name, layout_size, scale_, w, h);
            e.w = w;
            e.h = h;
            e.opaque = art::sprite_opaque(name);
        } else {
            const art::Sprite drawn = art::draw_sprite(name, layout_size, scale_, glyphs_);
            if (!drawn.invisible) e.texture = backend_.make(drawn.image);
            e.w = drawn.image.width();
            e.h = drawn.image.height();
            e.opaque = drawn.opaque;
            if (!drawn.known && unknown_logged_.insert(name).second)
                log_.line(who_ + ": no picture named \"" + name + "\"; drawing a placeholder");
        }
        art_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++sprites_made;
        it = sprites_.emplace(key, e).first;
        latest_[name] = key;
        requested_.erase(key);
    }
    it->second.last_used = frame_;
    return it->second;
}

void SpriteCache::sweep() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (frame_ - it->second.last_used > kSpriteUnusedFor) {
            if (it->second.texture) backend_.drop(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the loop above, since it tests which keys survived.
    std::erase_if(latest_, [this](const auto& l) { return !sprites_.count(l.second); });
    std::erase_if(requested_, [this](const auto& r) { return frame_ - r.second > kSweepEvery; });
}

}  // namespace tallowby
