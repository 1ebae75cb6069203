/*
 * Answers questions about draw items from their numbers alone: which pictures a later twin hides,
 * how small a text must be set, and whether a picture fills the canvas.
 */
#include "app/draw_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tallowby::draw_rules {

void mark_covered_repeats(const DrawList& list, std::vector<bool>& hidden, std::unordered_set<std::string>& seen) {
    hidden.assign(list.size(), false);
    seen.clear();
    // The last item is drawn on top, so walking backwards meets the copy that stays visible first;
    // every earlier match is then hidden.
    for (std::size_t i = list.size(); i-- > 0;) {
        const DrawItem& d = list[i];
        if (d.kind != DrawItem::Kind::picture || d.color.a < 1 || d.name.empty()) continue;
        char where[160];
        std::snprintf(where, sizeof where, "|%.3f,%.3f|%.3f,%.3f|%.3f,%.3f|%.3f|%d%d|%.3f,%.3f,%.3f", d.centre.x,
                      d.centre.y, d.size.x, d.size.y, d.layout_size.x, d.layout_size.y, d.rotation, d.flip_x, d.flip_y,
                      d.color.r, d.color.g, d.color.b);
        hidden[i] = !seen.insert(d.name + where).second;
    }
}

int fitted_text_pixels(const DrawItem& item, float pixels_per_unit,
                       const std::function<int(const std::string& line, int px)>& width_at) {
    int px = std::max(2, static_cast<int>(std::lround(item.font_size * pixels_per_unit)));
    if (item.layout_size.x <= 0) return px;
    const int tw = width_at(item.name.substr(0, item.name.find('\n')), px);
    const float room = item.layout_size.x * item.scale.y * pixels_per_unit;
    if (tw > 0 && static_cast<float>(tw) > room)
        px = std::max(2, static_cast<int>(static_cast<float>(px) * room / static_cast<float>(tw)));
    return px;
}

bool spans_canvas(const DrawItem& item, Vec2 canvas) {
    if (item.kind != DrawItem::Kind::picture || item.name.empty() || item.color.a < 1 || item.rotation != 0) return false;
    const Vec2 c = canvas * 0.5f;
    // Half a unit of slack absorbs layout rounding.
    if (std::abs(item.centre.x - c.x) > 0.5f || std::abs(item.centre.y - c.y) > 0.5f) return false;
    return item.size.x >= canvas.x && item.size.y >= canvas.y;
}

}  // namespace tallowby::draw_rules
