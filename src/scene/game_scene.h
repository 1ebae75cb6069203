#pragma once
// Builds "GameScene": every node, component and scene value of the table.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/surface.h"

namespace tallowby {

class Engine;
class Node;
struct DealLibrary;

inline constexpr const char* kGameScene = "GameScene";

// The fixed name of card slot n ("card_00" to "card_51").
std::string card_node_name(int slot);

// The build of the table laid out for the engine's surface, in stages, each
// adding to what the one before made (the deal sets asked for by the last);
// a scene stepped in parts may stop between them.
std::vector<SceneBuilder> game_scene_stages(std::function<const DealLibrary&()> deals);

// The one way the size of a front end's surface reaches the game: the
// canvas takes the surface's shape and the table is laid out for it at once
// (cards in the air land where their zones are now), and every table built
// later is laid out for it too. Nothing of the game changes.
void set_surface(Engine& engine, const Surface& surface);

// Registers the builder; the deal sets are read on the first build and kept
// for the rest of the run. The answer reads them ahead of that build, a part
// a call, true while parts remain (a front end that starts in short tasks
// calls it once a task); whatever it has not read the first build reads.
std::function<bool()> register_game_scene(Engine& engine);

}  // namespace tallowby
