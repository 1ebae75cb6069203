#pragma once
// Builds "GameScene": every node, component and scene value of the table.

#include <string>

namespace tallowby {

class Engine;
class Node;
struct DealLibrary;

inline constexpr const char* kGameScene = "GameScene";

// The fixed name of card slot n ("card_00" to "card_51").
std::string card_node_name(int slot);

void build_game_scene(Engine& engine, Node& root, const DealLibrary& deals);

// Registers the builder; the deal sets are read on the first build and kept
// for the rest of the run.
void register_game_scene(Engine& engine);

}  // namespace tallowby
