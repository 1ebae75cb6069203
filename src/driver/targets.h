#pragma once
// Finding what a finger would touch: a card by its code, a zone by its
// driver name (c0-c3 collectors, p0-p6 play zones), and a table point where
// a node (or, with `whole_subtree`, anything of it) is the topmost target.

#include <optional>
#include <string>

#include "platform/math.h"

namespace tallowby {
class Engine;
class Node;
}  // namespace tallowby

namespace tallowby::driver {

Node* card_node(int code);
// Null for a name that is not c0-c3 or p0-p6.
Node* zone_node(const std::string& zone);
std::optional<Vec2> topmost_point(const Engine& engine, const Node& target, bool whole_subtree);

}  // namespace tallowby::driver
