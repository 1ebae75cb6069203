#include "scene/store_notice.h"

#include <algorithm>

namespace tallowby {

void StoreNotice::add_to(DrawList& list, bool keeping, Vec2 canvas) {
    if (keeping) return;
    const Vec2 centre{canvas.x / 2, canvas.y - 306};
    const Vec2 size{std::min(canvas.x, layout::canvas_w) - 80, 110};
    DrawItem backdrop;
    backdrop.kind = DrawItem::Kind::picture;  // no name: a plain rectangle
    backdrop.centre = centre;
    backdrop.size = backdrop.layout_size = size;
    backdrop.color = {0.08f, 0.08f, 0.08f, 0.85f};
    list.push_back(backdrop);

    DrawItem text;
    text.kind = DrawItem::Kind::text;
    text.name = kText;
    text.centre = centre;
    text.size = text.layout_size = {size.x - 40, size.y};
    text.color = {1, 0.92f, 0.6f, 1};
    text.font_size = 44;
    list.push_back(std::move(text));
}

}  // namespace tallowby
