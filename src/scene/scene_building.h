#pragma once
// The small steps the scene's builders share: a point of the canvas in the
// root's frame, a child node with its place and size, a picture on a node,
// and a button made of a picture.

#include <string>

#include "platform/graphic.h"
#include "platform/node.h"
#include "scene/table_layout.h"

namespace tallowby::building {

// The height of a panel's buttons: 44 CSS pixels on the narrowest phone
// held upright (360 CSS pixels across the 1320-unit table).
inline constexpr float kButtonH = 162;

inline Node& make(Node& parent, const std::string& name, Vec3 position, Vec2 size) {
    Node& n = parent.add_child(name);
    n.set_local_position(position);
    n.set_size(size);
    return n;
}

inline Picture& picture(Node& n, const std::string& sprite, bool hits = true) {
    auto& p = n.add_component<Picture>();
    p.set_sprite(sprite);
    p.set_hit_target(hits);
    return p;
}

inline Button& button(Node& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& sprite) {
    Node& n = make(parent, name, position, size);
    picture(n, sprite);
    return n.add_component<Button>();
}

}  // namespace tallowby::building
