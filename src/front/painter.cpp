/*
 * Turns a draw list into calls on the drawing backend, either for the whole table or only for the
 * regions that differ from the list drawn last. draw() settles that first, tells the backend what
 * to fill, then walks the list in order and hands each item that is left to draw_item(). Pictures
 * come from the sprite cache, which calls back into this class to make and drop textures. Every
 * position and pixel size rests on the view, so set_view() has to come before naming, measuring or
 * drawing.
 */
#include "front/painter.h"

#include <algorithm>
#include <cmath>

namespace tallowby::front {

namespace {

// Beyond this share of the table changed, drawing it all costs no more.
constexpr float kMostOfTheTable = 0.6f;
constexpr std::size_t kMostRegions = 6;

// Bit 0 mirrors left to right and bit 1 top to bottom, so an item flipped both ways gives 3.
int flips(const DrawItem& item) { return (item.flip_x ? 1 : 0) | (item.flip_y ? 2 : 0); }

}  // namespace

// The painter and the glyph callback both hold the backend by reference, so it must outlive the
// painter.
Painter::Painter(DrawBackend& backend, Log& log, std::string who)
    : backend_(backend),
      sprites_(*this, [&backend](const std::string& text, int px) { return backend.glyph_mask(text, px); }, log,
               std::move(who)) {}

// Textures go back through drop(), so the cache is emptied while this object and its backend
// reference are still whole.
Painter::~Painter() { sprites_.clear(); }

SpriteCache::Texture Painter::make(const art::Image& image) { return backend_.make_picture(image); }

void Painter::drop(SpriteCache::Texture texture) { backend_.drop_picture(texture); }

SpriteCache::Texture Painter::make_named(const std::string& name, Vec2 layout_size, float pixels_per_unit, int w,
                                         int h) {
    return backend_.make_named_picture(name, layout_size, pixels_per_unit, w, h);
}

void Painter::set_view(const View& view) {
    // Compared before view_ is replaced. A view that only moves the table keeps its scale, and the
    // backend is not told.
    if (view.scale != view_.scale) backend_.rescaled();
    sprites_.set_scale(view.scale);
    view_ = view;
    // Even with the same scale the offset may differ, so the last frame's pixels can't be built
    // upon.
    drawn_valid_ = false;
}

void Painter::advance_effects(const DrawList& list, double dt) {
    const auto fw = std::find_if(list.begin(), list.end(), [](const DrawItem& item) {
        return item.kind == DrawItem::Kind::effect && item.name == kFireworksEffect;
    });
    // The first fireworks item in the list steers the effect; with none, its particles are
    // dropped.
    if (fw == list.end())
        fireworks_.reset();
    else
        fireworks_.update(dt, fw->centre, fw->size);
}

// Only the centre is in table units; w and h are already pixels. With scale 2 and offset (10, 0),
// centre (50, 50) becomes (110, 100), and a 40 by 60 box starts at (90, 70).
PixelRect Painter::pixel_rect(Vec2 centre, float w, float h) const {
    const Vec2 c = view_.to_pixels(centre);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

void Painter::draw_picture(const DrawItem& item) {
    const SpriteCache::Entry& e = sprites_.get(item.name, item.layout_size);
    if (!e.texture) return;
    // The picture is made for the node's own size; the item's scale
    // stretches it (a card's flip, a button's pulse). One made for another
    // size (a step of a size animation) is stretched to the node.
    const float w = static_cast<float>(sprites_.pixels(item.layout_size.x)) * item.scale.x;
    const float h = static_cast<float>(sprites_.pixels(item.layout_size.y)) * item.scale.y;
    PixelRect r = pixel_rect(item.centre, w, h);
    // Flips don't count here: a mirrored picture still maps pixel to pixel.
    const bool plain = item.rotation == 0 && item.scale.x == 1 && item.scale.y == 1;
    if (plain) {
        // Whole pixels keep a picture drawn at its own size sharp.
        r.x = std::round(r.x);
        r.y = std::round(r.y);
    }
    // The last argument claims full cover only for an opaque picture in a solid colour, neither
    // turned nor stretched.
    backend_.draw_picture(e.texture, r, item.rotation, flips(item), item.color,
                          e.opaque && item.color.a >= 1 && plain);
}

// Measures with the backend's own text widths, so the fit matches what that backend will draw.
int Painter::fitted_pixels(const DrawItem& item) {
    return draw_rules::fitted_text_pixels(
        item, view_.scale, [this](const std::string& line, int size) { return backend_.text_width(line, size); });
}

void Painter::draw_text(const DrawItem& item) {
    const int px = fitted_pixels(item);
    // The width's stretch relative to the height's: scale (0.5, 1) gives 0.5, while (2, 2) gives
    // 1. A zero height would divide by zero, hence the fallback.
    const float squeeze = item.scale.y > 0 ? item.scale.x / item.scale.y : 1;
    backend_.draw_text(item.name, px, view_.to_pixels(item.centre), squeeze, item.rotation, flips(item), item.color);
}

void Painter::draw_fireworks() {
    for (const Particle& p : fireworks_.particles()) {
        const float b = FireworksEffect::brightness(p);
        if (b <= 0.01f) continue;
        const float size = FireworksEffect::spark_size(p) * view_.scale;
        // Brightness travels as the alpha, so a spark fades without changing its colour.
        backend_.draw_spark(view_.to_pixels(p.position), size, {p.colour.r, p.colour.g, p.colour.b, b});
    }
}

void Painter::draw_item(const DrawItem& item) {
    switch (item.kind) {
        case DrawItem::Kind::picture:
            // A picture without a name is a plain rectangle of the item's current size; it
            // bypasses the sprite cache.
            if (item.name.empty())
                backend_.fill_rect(pixel_rect(item.centre, item.size.x * view_.scale, item.size.y * view_.scale),
                                   item.color);
            else
                draw_picture(item);
            break;
        case DrawItem::Kind::text: draw_text(item); break;
        case DrawItem::Kind::effect:
            if (item.name == kFireworksEffect) draw_fireworks();
            break;
    }
}

void Painter::name_pictures(const DrawList& list) {
    for (const DrawItem& item : list)
        if (item.kind == DrawItem::Kind::picture && !item.name.empty()) name_picture(item.name, item.layout_size);
}

void Painter::measure_texts(const DrawList& list) {
    for (const DrawItem& item : list)
        if (item.kind == DrawItem::Kind::text) (void)fitted_pixels(item);
}

void Painter::name_picture(const std::string& name, Vec2 layout_size) {
    // Called for its effect on the cache; the entry itself isn't needed yet.
    if (backend_.makes_named_pictures()) sprites_.get(name, layout_size);
}

void Painter::draw(const DrawList& list, bool whole) {
    // Comes before the felt lookup below, which already asks the cache for a picture of this
    // frame.
    sprites_.begin_frame();
    const Vec2 table = view_.table;
    // The parts that changed, unless everything is drawn again.
    std::vector<draw_rules::Box> regions;
    if (!whole && drawn_valid_ && backend_.keeps_last_frame()) {
        regions = draw_rules::changed_regions(drawn_, list, table, kMostRegions);
        float area = 0;
        for (const auto& r : regions) area += r.area();
        // On a 100 by 100 table, regions adding up to more than 6000 square units switch to a
        // whole frame.
        if (area > kMostOfTheTable * table.x * table.y) whole = true;
    } else {
        whole = true;
    }
    FrameStart frame;
    frame.table = {std::floor(view_.offset.x), std::floor(view_.offset.y), std::ceil(table.x * view_.scale),
                   std::ceil(table.y * view_.scale)};
    frame.surround = draw_rules::kBarColour;
    // The table's own opaque felt fills it: only the surround needs painting.
    const bool felt_covers = !list.empty() && draw_rules::spans_canvas(list.front(), table) &&
                             sprites_.get(list.front().name, list.front().layout_size).opaque;
    // A partial frame fills nothing, because the pixels outside its regions must survive from the
    // last frame.
    frame.fill = !whole ? FrameStart::Fill::nothing
                 : felt_covers ? FrameStart::Fill::outside_table
                               : FrameStart::Fill::everything;
    damage_.clear();
    if (!whole) {
        for (const auto& r : regions) {
            // Whole pixels, so the edges of a region are drawn as they were.
            const Vec2 lo = view_.to_pixels({r.x0, r.y0}), hi = view_.to_pixels({r.x1, r.y1});
            // Rounded outwards: an edge from 10.3 to 20.2 becomes 10 to 21, a width of 11.
            const float x0 = std::floor(lo.x), y0 = std::floor(lo.y);
            damage_.push_back({x0, y0, std::ceil(hi.x) - x0, std::ceil(hi.y) - y0});
        }
        frame.damage = damage_;
    }
    backend_.begin_frame(frame);
    draw_rules::mark_covered_repeats(list, hidden_, seen_);
    items_drawn_ = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (hidden_[i]) continue;
        const DrawItem& item = list[i];
        // Unchanged items that touch a region are drawn again too, in list order, so whatever lies
        // under or over a changed item is restored.
        if (!whole) {
            const auto b = draw_rules::item_bounds(item, table);
            if (std::none_of(regions.begin(), regions.end(), [&](const auto& r) { return r.overlaps(b); })) continue;
        }
        ++items_drawn_;
        draw_item(item);
    }
    backend_.end_frame();
    // Kept after whole frames as well, since the next partial frame is compared with this list.
    drawn_ = list;
    drawn_valid_ = true;
}

}  // namespace tallowby::front
