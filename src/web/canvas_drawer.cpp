/*
 * Puts a draw list on the page's canvas, repainting only the regions that differ from the list
 * drawn last when that is worth it. draw() decides between a partial and a whole frame, then walks
 * the items in list order and hands each to the picture, text or fireworks step. Pictures come
 * from the sprite cache, which uses this object as its backend. set_letterbox() supplies the scale
 * and offset that turn table units into device pixels, and makes the next draw() a whole one.
 * Fireworks move only in advance_effects(); drawing just reads their particles.
 */
#include "web/canvas_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art/art.h"
#include "art/draw_rules.h"
#include "web/js_bridge.h"

namespace tallowby {

namespace {

// Beyond this share of the table changed, drawing it all costs no more.
constexpr float kMostOfTheTable = 0.6f;
constexpr std::size_t kMostRegions = 6;

art::Mask glyphs(const std::string& text, int px) {
    art::Mask m;
    int w = 0, h = 0;
    std::uint8_t* bytes = twjs_glyph_mask(text.c_str(), px, &w, &h);
    if (!bytes) return m;
    m.width = w;
    m.height = h;
    m.alpha.assign(bytes, bytes + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::free(bytes);
    return m;
}

// Two bits, so an item mirrored both ways gives 3.
int flips(const DrawItem& item) { return (item.flip_x ? 1 : 0) | (item.flip_y ? 2 : 0); }

}  // namespace

CanvasDrawer::CanvasDrawer(Log& log) : sprites_(*this, glyphs, log, "web") {}

// Emptied here, while this object, the cache's backend, is still whole.
CanvasDrawer::~CanvasDrawer() { sprites_.clear(); }

SpriteCache::Texture CanvasDrawer::make(const art::Image& image) {
    // These bytes live only until the function returns, so the page has to copy them during the
    // call.
    const auto bytes = image.to_rgba8();
    return static_cast<SpriteCache::Texture>(twjs_image_make(image.width(), image.height(), bytes.data()));
}

void CanvasDrawer::drop(SpriteCache::Texture texture) { twjs_image_drop(static_cast<int>(texture)); }

void CanvasDrawer::set_letterbox(const Letterbox& box) {
    sprites_.set_scale(box.scale);
    box_ = box;
    // The last list was placed with the old scale and offset, so comparing against it would leave
    // stale pixels on the canvas.
    drawn_valid_ = false;
}

// The first fireworks item in the list drives the sparks. A list without one resets them, so none
// linger after the item has gone.
void CanvasDrawer::advance_effects(const DrawList& list, double dt) {
    const auto fw = std::find_if(list.begin(), list.end(), [](const DrawItem& item) {
        return item.kind == DrawItem::Kind::effect && item.name == kFireworksEffect;
    });
    if (fw == list.end())
        fireworks_.reset();
    else
        fireworks_.update(dt, fw->centre, fw->size);
}

void CanvasDrawer::draw_picture(const DrawItem& item) {
    const SpriteCache::Entry& e = sprites_.get(item.name, item.layout_size);
    if (!e.texture) return;
    // Made for the node's own size, stretched by the item's scale (a card's
    // flip, a button's pulse), like the window's textures.
    const float w = static_cast<float>(sprites_.pixels(item.layout_size.x)) * item.scale.x;
    const float h = static_cast<float>(sprites_.pixels(item.layout_size.y)) * item.scale.y;
    Vec2 c = box_.to_pixels(item.centre);
    // The left and top edges are rounded, not the centre: with w 101 and c.x 200.3 the edge 149.8
    // goes to 150 and the centre to 200.5. A turned or stretched picture keeps its exact centre.
    if (item.rotation == 0 && item.scale.x == 1 && item.scale.y == 1) {
        // Whole pixels keep a picture drawn at its own size sharp.
        c = {std::round(c.x - w / 2) + w / 2, std::round(c.y - h / 2) + h / 2};
    }
    twjs_image_draw(static_cast<int>(e.texture), c.x, c.y, w, h, item.rotation, flips(item), item.color.r,
                    item.color.g, item.color.b, item.color.a);
}

void CanvasDrawer::draw_text(const DrawItem& item) {
    const int px = draw_rules::fitted_text_pixels(
        item, box_.scale, [](const std::string& line, int size) { return twjs_text_width(line.c_str(), size); });
    // The width's scale relative to the height's: 0.5 by 1 gives 0.5, half as wide. A height scale
    // of zero or less gives 1, which avoids dividing by zero.
    const float squeeze = item.scale.y > 0 ? item.scale.x / item.scale.y : 1;
    const Vec2 c = box_.to_pixels(item.centre);
    twjs_text_draw(item.name.c_str(), px, c.x, c.y, squeeze, item.rotation, flips(item), item.color.r, item.color.g,
                   item.color.b, item.color.a);
}

void CanvasDrawer::draw_fireworks() {
    for (const Particle& p : fireworks_.particles()) {
        const float b = FireworksEffect::brightness(p);
        // Sparks at one hundredth of full brightness or less are skipped; for the rest the
        // brightness goes in as the opacity.
        if (b <= 0.01f) continue;
        const float size = FireworksEffect::spark_size(p) * box_.scale;
        const Vec2 c = box_.to_pixels(p.position);
        twjs_spark(c.x, c.y, size, p.colour.r, p.colour.g, p.colour.b, b);
    }
}

void CanvasDrawer::draw(const DrawList& list, bool whole) {
    sprites_.begin_frame();
    const float clip_x = std::floor(box_.offset.x), clip_y = std::floor(box_.offset.y);
    const float clip_w = std::ceil(box_.canvas.x * box_.scale), clip_h = std::ceil(box_.canvas.y * box_.scale);
    // The parts that changed, unless everything is drawn again.
    std::vector<draw_rules::Box> regions;
    if (!whole && drawn_valid_) {
        regions = draw_rules::changed_regions(drawn_, list, box_.canvas, kMostRegions);
        float area = 0;
        for (const auto& r : regions) area += r.area();
        // The areas are summed in table units, before scaling. On a table of 100 × 200, regions
        // adding up to 12,500 exceed the limit of about 12,000 and the whole table is drawn;
        // 11,000 stays partial.
        if (area > kMostOfTheTable * box_.canvas.x * box_.canvas.y) whole = true;
    } else {
        whole = true;
    }
    // The table's own opaque felt fills the canvas: only the bars beside it
    // need filling.
    const bool felt_covers = !list.empty() && draw_rules::spans_canvas(list.front(), box_.canvas) &&
                             sprites_.get(list.front().name, list.front().layout_size).opaque;
    const Color bar = draw_rules::kBarColour;
    // A partial frame fills no bars, since they still stand from the last whole one. A whole frame
    // fills only outside the table when an opaque first item covers it, and everything otherwise,
    // so that nothing old shows through.
    twjs_begin_frame(clip_x, clip_y, clip_w, clip_h, bar.r, bar.g, bar.b, !whole ? 0 : felt_covers ? 1 : 2);
    if (!whole) {
        rects_.clear();
        for (const auto& r : regions) {
            // Whole pixels, so the edges of a region are drawn as they were.
            const Vec2 lo = box_.to_pixels({r.x0, r.y0}), hi = box_.to_pixels({r.x1, r.y1});
            // Rounded outwards: a region from 10.6 to 20.2 starts at 10 and is 11 wide, ending at
            // 21.
            const float x0 = std::floor(lo.x), y0 = std::floor(lo.y);
            rects_.insert(rects_.end(), {x0, y0, std::ceil(hi.x) - x0, std::ceil(hi.y) - y0});
        }
        twjs_damage(rects_.data(), static_cast<int>(regions.size()));
    }
    // hidden_ is read by list index in the loop below, so it has to be filled from this same list
    // first.
    draw_rules::mark_covered_repeats(list, hidden_, seen_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (hidden_[i]) continue;
        const DrawItem& item = list[i];
        if (!whole) {
            const auto b = draw_rules::item_bounds(item, box_.canvas);
            // Unchanged items are drawn too where they touch a region, because what lies under and
            // over the change is repainted there. With no regions this skips every item, so an
            // unchanged list draws nothing.
            if (std::none_of(regions.begin(), regions.end(), [&](const auto& r) { return r.overlaps(b); })) continue;
        }
        switch (item.kind) {
            case DrawItem::Kind::picture:
                // A picture without a name is a plain rectangle in the item's colour; its rotation
                // and flip play no part.
                if (item.name.empty()) {
                    const Vec2 c = box_.to_pixels(item.centre);
                    const float w = item.size.x * box_.scale, h = item.size.y * box_.scale;
                    twjs_fill_rect(c.x - w / 2, c.y - h / 2, w, h, item.color.r, item.color.g, item.color.b,
                                   item.color.a);
                } else {
                    draw_picture(item);
                }
                break;
            case DrawItem::Kind::text: draw_text(item); break;
            case DrawItem::Kind::effect:
                if (item.name == kFireworksEffect) draw_fireworks();
                break;
        }
    }
    twjs_end_frame();
    // Kept for the next call to compare with, so it has to match what was just drawn.
    drawn_ = list;
    drawn_valid_ = true;
}

}  // namespace tallowby
