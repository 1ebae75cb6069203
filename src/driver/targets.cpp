/*
 * Turns the names a script uses for cards and zones into scene nodes, and finds a point on a node
 * where the engine's own hit test would land on it.
 */
#include "driver/targets.h"

#include "platform/engine.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::driver {

namespace {
constexpr float kSampleStep = 10.0f;  // table units between the points tried
}  // namespace

Node* card_node(int code) {
    if (!CardCreator::instance) return nullptr;
    for (Card* c : CardCreator::instance->cards)
        if (c->code() == code) return &c->node();
    return nullptr;
}

Node* zone_node(const std::string& zone) {
    const GameManager* gm = GameManager::instance;
    // The digit test admits more than exists; the list's size decides. With seven play zones, p7
    // passes here and gets null below.
    if (!gm || zone.size() != 2 || (zone[0] != 'c' && zone[0] != 'p') || zone[1] < '0' || zone[1] > '9') return nullptr;
    const auto i = static_cast<std::size_t>(zone[1] - '0');
    const auto& list = zone[0] == 'c' ? gm->collector_zone : gm->play_zone;
    return i < list.size() ? &list[i]->node() : nullptr;
}

std::optional<Vec2> topmost_point(const Engine& engine, const Node& target, bool whole_subtree) {
    const Vec2 size = target.size();
    // Tries the centres of 10-unit cells: a width of 40 gives x = -15, -5, 5, 15. A side of 5
    // units or less yields no points, hence no result.
    for (float y = -size.y / 2 + kSampleStep / 2; y < size.y / 2; y += kSampleStep)
        for (float x = -size.x / 2 + kSampleStep / 2; x < size.x / 2; x += kSampleStep) {
            const Vec2 p = target.to_world({x, y});
            const Node* hit = engine.events().hit(p);
            if (hit && (hit == &target || (whole_subtree && hit->is_descendant_of(target)))) return p;
        }
    return std::nullopt;
}

}  // namespace tallowby::driver
