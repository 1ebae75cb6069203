#include "platform/draw_list.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/node.h"

namespace tallowby {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTiny = 1e-4f;

// The world frame of a node, carried down the walk so each node costs one
// step instead of a climb to the root.
struct Frame {
    Vec2 position;
    Vec2 scale{1, 1};
    float rotation = 0;
    // A turn about y (x) shows the node edge-on by the cosine of the angle:
    // the flat table's view of a picture spinning in depth.
    Vec2 tilt{1, 1};
    // A control that cannot be used is drawn dimmed, with everything on it.
    bool dimmed = false;
};

// What a control that cannot be used looks like: the usual button
// transition's tint, multiplied into the picture's own colour.
constexpr Color kDisabledTint{0.784f, 0.784f, 0.784f, 0.502f};

Color tinted(Color c, bool dimmed) {
    if (!dimmed) return c;
    return {c.r * kDisabledTint.r, c.g * kDisabledTint.g, c.b * kDisabledTint.b, c.a * kDisabledTint.a};
}

bool unusable_control(const Node& n) {
    const Button* b = n.graphic() ? n.get_component<Button>() : nullptr;
    return b && !b->interactable();
}

Frame child_frame(const Frame& parent, const Node& n) {
    const Vec3 lp = n.local_position();
    const Vec3 ls = n.scale();
    const Vec3 lr = n.rotation();
    Frame f;
    f.position = parent.position + rotate({lp.x * parent.scale.x, lp.y * parent.scale.y}, parent.rotation);
    f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    f.rotation = parent.rotation + lr.z;
    f.tilt = {parent.tilt.x * std::abs(std::cos(lr.y * kPi / 180.0f)),
              parent.tilt.y * std::abs(std::cos(lr.x * kPi / 180.0f))};
    f.dimmed = parent.dimmed;
    return f;
}

DrawItem item_for(const Node& n, const Frame& f, DrawItem::Kind kind) {
    DrawItem item;
    item.kind = kind;
    item.centre = f.position;
    item.scale = {std::abs(f.scale.x) * f.tilt.x, std::abs(f.scale.y) * f.tilt.y};
    item.layout_size = n.size();
    item.size = {std::abs(n.size().x) * item.scale.x, std::abs(n.size().y) * item.scale.y};
    item.rotation = f.rotation;
    item.flip_x = f.scale.x < 0;
    item.flip_y = f.scale.y < 0;
    return item;
}

void visit(const Node& n, const Frame& parent, bool is_root, DrawList& out) {
    if (!n.shown_self() || n.destroyed()) return;
    Frame f = is_root ? Frame{n.local_position().xy(), {n.scale().x, n.scale().y}, n.rotation().z, {1, 1}}
                      : child_frame(parent, n);
    f.dimmed = f.dimmed || unusable_control(n);
    // A node squeezed to nothing in one direction takes its subtree with it:
    // every world scale below is a product with this one.
    if (std::abs(f.scale.x) * f.tilt.x < kTiny || std::abs(f.scale.y) * f.tilt.y < kTiny) return;

    const Graphic* g = n.graphic();
    if (g && !g->removed() && g->enabled() && g->opacity() > 0.0f) {
        if (const auto* picture = dynamic_cast<const Picture*>(g)) {
            DrawItem item = item_for(n, f, DrawItem::Kind::picture);
            item.name = picture->sprite();
            item.color = tinted(picture->color(), f.dimmed);
            if (item.size.x > kTiny && item.size.y > kTiny) out.push_back(std::move(item));
        } else if (const auto* label = dynamic_cast<const TextLabel*>(g)) {
            if (!label->text().empty()) {
                DrawItem item = item_for(n, f, DrawItem::Kind::text);
                item.name = label->text();
                item.color = tinted(label->color(), f.dimmed);
                item.font_size = label->font_size() * item.scale.y;
                out.push_back(std::move(item));
            }
        } else if (const auto* effect = dynamic_cast<const Effect*>(g)) {
            DrawItem item = item_for(n, f, DrawItem::Kind::effect);
            item.name = effect->name();
            out.push_back(std::move(item));
        }
    }
    for (std::size_t i = 0; i < n.child_count(); ++i) visit(*n.child(i), f, false, out);
}

}  // namespace

void build_draw_list(const Engine& engine, DrawList& out) {
    out.clear();
    // From the engine's roots (the scene's, then the one of the nodes kept
    // across loads), in the order the engine walks them, so the draw walk
    // can prune hidden subtrees and carry the frames down.
    if (const Node* scene = engine.scene_root()) visit(*scene, Frame{}, true, out);
    visit(engine.kept_root(), Frame{}, true, out);
}

DrawList build_draw_list(const Engine& engine) {
    DrawList out;
    build_draw_list(engine, out);
    return out;
}

}  // namespace tallowby
