#pragma once
// Where a search starts: a deal as dealt, or a game's table at any point.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "solver/position.h"
#include "solver/solver.h"

namespace tallowby::solver {

struct Start {
    // Column::down counts every card that cannot move yet: the face-down
    // cards, and above them the face-up cards under a top run that does not
    // fit on them.
    Position position;
    // How many of each column's cards lie face down (MoveGenerator's
    // 'face_down').
    std::array<std::uint8_t, kColumns> face_down{};
    // The game's collector zone of each suit, -1 while the suit has none.
    std::array<std::int8_t, kCollectors> zone_of_suit{-1, -1, -1, -1};
};

// The start of a layout that layout_error() accepts.
Start start_of(const Layout& layout);

}  // namespace tallowby::solver
