#pragma once
// What the shared frame loop (front/frame_loop.h) asks of the game it runs.
// The game implements it once (scene/table_game.h); every front end hands
// the same one to its loop.

#include <string>
#include <vector>

#include "front/surface.h"

namespace tallowby {
class Engine;
}

namespace tallowby::front {

class Game {
public:
    virtual ~Game() = default;
    virtual Engine& engine() = 0;
    // The surface is new: the first one, or a new size or density. The game
    // lays its table out for it and says where the table now lies on it.
    // The loop makes this call and no one else.
    virtual View surface_changed(const Surface& surface) = 0;
    // At the frame boundary, before the engine steps: input the front end
    // gathered that acts as a tap would (the keys).
    virtual void before_step() {}

    // A picture the first frame draws, by its name and layout size.
    struct EarlyPicture {
        std::string name;
        Vec2 layout_size;
    };
    // The pictures of the first frame the game knows as soon as it is told
    // its surface, before its scene is made: a backend that draws pictures
    // itself may begin on them while the scene is still being made.
    virtual std::vector<EarlyPicture> early_pictures() const { return {}; }
};

}  // namespace tallowby::front
