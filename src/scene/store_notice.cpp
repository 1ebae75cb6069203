/*
 * Appends a dark rectangle and a line of text to a draw list while the store is not keeping. Two
 * of the forms choose the box, from the canvas size or from the arranger of the built table, and
 * hand on to the third, which makes the items. Nothing is remembered between calls, so a front end
 * asks again for each frame.
 */
#include "scene/store_notice.h"

#include <algorithm>

#include "platform/engine.h"
#include "scene/table_arranger.h"

namespace tallowby {

void StoreNotice::add_to(DrawList& list, bool keeping, Vec2 canvas) {
    // The box lies 251 to 361 units above the bottom edge, and is at most canvas_w less 80 wide.
    add_to(list, keeping, layout::Box{{canvas.x / 2, canvas.y - 306}, {std::min(canvas.x, layout::canvas_w) - 80, 110}});
}

void StoreNotice::add_to(DrawList& list, bool keeping, Engine& engine) {
    if (keeping) return;
    Node* root = engine.scene_root();
    const TableArranger* arranger = root ? TableArranger::of(*root) : nullptr;
    if (arranger) {
        add_to(list, keeping, arranger->current().notice);
    } else {
        add_to(list, keeping, engine.canvas_size());
    }
}

void StoreNotice::add_to(DrawList& list, bool keeping, const layout::Box& place) {
    if (keeping) return;
    DrawItem backdrop;
    backdrop.kind = DrawItem::Kind::picture;  // no name: a plain rectangle
    backdrop.centre = place.centre;
    backdrop.size = backdrop.layout_size = place.size;
    backdrop.color = {0.08f, 0.08f, 0.08f, 0.85f};
    list.push_back(backdrop);

    DrawItem text;
    text.kind = DrawItem::Kind::text;
    text.name = kText;
    text.centre = place.centre;
    text.size = text.layout_size = {place.size.x - 40, place.size.y};
    text.color = {1, 0.92f, 0.6f, 1};
    // One line of the place's height (a narrow place shrinks it further).
    text.font_size = std::min(44.0f, place.size.y * 0.8f);
    list.push_back(std::move(text));
}

}  // namespace tallowby
