/*
 * Works out, from draw lists alone, which pictures need no drawing, how large a text should be and
 * which parts of the canvas changed between two lists. Nothing is kept between calls; scratch
 * space and text measuring come from the caller. Finding changes is the longest path: items are
 * hashed and paired between the lists, unpaired or reordered ones become boxes through
 * item_bounds(), and the boxes are clipped, merged and limited in number.
 */
#include "art/draw_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace tallowby::draw_rules {

void mark_covered_repeats(const DrawList& list, std::vector<bool>& hidden, std::unordered_set<std::string>& seen) {
    hidden.assign(list.size(), false);
    seen.clear();
    // Walks from the last item drawn to the first, so the copy on top is met first and stays
    // visible while earlier equal ones are hidden.
    for (std::size_t i = list.size(); i-- > 0;) {
        const DrawItem& d = list[i];
        // Skipped items keep their false flag and never enter `seen`, so a translucent picture
        // neither hides another nor is hidden.
        if (d.kind != DrawItem::Kind::picture || d.color.a < 1 || d.name.empty()) continue;
        // The name, then where and how it is drawn to a thousandth, as bytes
        // (no formatting: this runs for every picture of every frame).
        const float values[] = {d.centre.x,      d.centre.y,      d.size.x,  d.size.y,  d.layout_size.x,
                                d.layout_size.y, d.rotation,      d.color.r, d.color.g, d.color.b};
        // One slot more than the values, for the two flips packed into bits 0 and 1.
        std::int64_t where[std::size(values) + 1];
        for (std::size_t v = 0; v < std::size(values); ++v)
            where[v] = std::llround(static_cast<double>(values[v]) * 1000.0);
        where[std::size(values)] = (d.flip_x ? 1 : 0) | (d.flip_y ? 2 : 0);
        std::string key = d.name;
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(where), sizeof where);
        // insert() reports false when the key is already there, meaning an equal picture is drawn
        // later.
        hidden[i] = !seen.insert(std::move(key)).second;
    }
}

int fitted_text_pixels(const DrawItem& item, float pixels_per_unit,
                       const std::function<int(const std::string& line, int px)>& width_at) {
    int px = std::max(2, static_cast<int>(std::lround(item.font_size * pixels_per_unit)));
    if (item.layout_size.x <= 0) return px;
    // Only the first line is measured; without a line break find() gives npos and substr() takes
    // the whole text.
    const int tw = width_at(item.name.substr(0, item.name.find('\n')), px);
    const float room = item.layout_size.x * item.scale.y * pixels_per_unit;
    if (tw > 0 && static_cast<float>(tw) > room)
        px = std::max(2, static_cast<int>(static_cast<float>(px) * room / static_cast<float>(tw)));
    return px;
}

bool spans_canvas(const DrawItem& item, Vec2 canvas) {
    if (item.kind != DrawItem::Kind::picture || item.name.empty() || item.color.a < 1 || item.rotation != 0) return false;
    const Vec2 c = canvas * 0.5f;
    // Up to half a unit off centre still counts as centred on each axis.
    if (std::abs(item.centre.x - c.x) > 0.5f || std::abs(item.centre.y - c.y) > 0.5f) return false;
    return item.size.x >= canvas.x && item.size.y >= canvas.y;
}

namespace {

constexpr float kTextLineHeight = 1.25f;  // of the font size: the line box with room for the glyphs' overhang
constexpr float kPaintMargin = 2;          // table units beyond an item that smoothing may touch

template <class T>
void mix(std::uint64_t& h, const T& v) {
    // Zeroed first so that the bytes a smaller type does not fill are the same every time.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, std::min(sizeof v, sizeof bits));
    h = (h ^ bits) * 0x100000001B3ull;
}

// The hash only narrows the search in changed_regions(), which still compares items with ==. A
// field taken into == can be left out here at the cost of more collisions, but a field that ==
// ignores must not be added, or equal items would miss each other.
std::uint64_t item_hash(const DrawItem& d) {
    std::uint64_t h = std::hash<std::string>{}(d.name) ^ (static_cast<std::uint64_t>(d.kind) << 60);
    for (float v : {d.centre.x, d.centre.y, d.size.x, d.size.y, d.layout_size.x, d.layout_size.y, d.scale.x, d.scale.y,
                    d.rotation, d.color.r, d.color.g, d.color.b, d.color.a, d.font_size})
        mix(h, v);
    mix(h, static_cast<int>(d.flip_x) * 2 + static_cast<int>(d.flip_y));
    return h;
}

Box unite(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void merge_overlapping(std::vector<Box>& boxes) {
    // Starts over after each merge because the grown box may reach one already passed. On one row,
    // 0..10 misses 20..30, but after joining 8..22 it spans 0..22 and takes in 20..30 too. Each
    // merge removes a box, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].overlaps(boxes[j])) {
                    boxes[i] = unite(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
}

}  // namespace

Box item_bounds(const DrawItem& item, Vec2 canvas) {
    if (item.kind == DrawItem::Kind::effect) return {0, 0, canvas.x, canvas.y};
    Vec2 half = item.size * 0.5f;
    if (item.kind == DrawItem::Kind::text) {
        const auto lines = 1 + std::count(item.name.begin(), item.name.end(), '\n');
        // Two lines at font size 40 need a half height of 50, even when the item's own size is
        // smaller.
        half.y = std::max(half.y, item.font_size * kTextLineHeight * static_cast<float>(lines) * 0.5f);
        if (item.layout_size.x <= 0) half.x = canvas.x;
    }
    // Half the diagonal covers the item at any angle: a half size of 30 by 40 becomes 50 both
    // ways.
    if (item.rotation != 0) half.x = half.y = half.length();
    half = half + Vec2{kPaintMargin, kPaintMargin};
    return {item.centre.x - half.x, item.centre.y - half.y, item.centre.x + half.x, item.centre.y + half.y};
}

std::vector<Box> changed_regions(const DrawList& before, const DrawList& after, Vec2 canvas, std::size_t max_boxes) {
    // Each item of `before` by its value; an item of `after` that finds an
    // unused equal one is unchanged, unless it comes before an item it came
    // after (its place in the order changed).
    std::unordered_multimap<std::uint64_t, std::size_t> earlier;
    earlier.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) earlier.emplace(item_hash(before[i]), i);
    std::vector<bool> matched(before.size(), false);
    std::vector<Box> boxes;
    // The highest index in `before` matched so far; a later match below it has changed places.
    std::ptrdiff_t last = -1;
    for (const DrawItem& item : after) {
        const auto [lo, hi] = earlier.equal_range(item_hash(item));
        std::ptrdiff_t found = -1;
        // Takes the lowest unused index, so identical items pair up in drawing order and do not
        // look reordered.
        for (auto it = lo; it != hi; ++it)
            if (!matched[it->second] && before[it->second] == item && (found < 0 || static_cast<std::ptrdiff_t>(it->second) < found))
                found = static_cast<std::ptrdiff_t>(it->second);
        if (found >= 0) matched[static_cast<std::size_t>(found)] = true;
        // With A, B, C before and A, C, B after, the matches are 0, 2, 1, so only B adds a box. A
        // reordered item is equal in both lists, so one box covers it.
        if (found < 0 || found < last || item.kind == DrawItem::Kind::effect)
            boxes.push_back(item_bounds(item, canvas));
        if (found >= 0) last = std::max(last, found);
    }
    // What is left unmatched was removed or changed, and its old place must be repainted as well.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!matched[i] || before[i].kind == DrawItem::Kind::effect) boxes.push_back(item_bounds(before[i], canvas));
    const Box whole{0, 0, canvas.x, canvas.y};
    for (Box& b : boxes)
        b = {std::max(b.x0, whole.x0), std::max(b.y0, whole.y0), std::min(b.x1, whole.x1), std::min(b.y1, whole.y1)};
    // Clipping turns a box wholly outside the canvas inside out, which empty() detects. This comes
    // before merging so that such a box cannot stretch another.
    std::erase_if(boxes, [](const Box& b) { return b.empty(); });
    merge_overlapping(boxes);
    // Over the limit, everything collapses into one enclosing box, which may cover unchanged areas
    // but misses no change.
    if (boxes.size() > max_boxes) {
        Box all = boxes.front();
        for (const Box& b : boxes) all = unite(all, b);
        boxes = {all};
    }
    return boxes;
}

}  // namespace tallowby::draw_rules

