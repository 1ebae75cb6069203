#pragma once
// The points of the score, in one table. The score never goes below 0
// (GameManager::update_score).

#include <cstdint>

namespace tallowby::points {

// A card's first arrival on a collector.
inline constexpr std::int32_t kOntoCollector = 10;
// A card's first arrival on a column (the dealt cards have had theirs).
inline constexpr std::int32_t kOntoColumn = 5;
// A face-down column card turned up for the first time.
inline constexpr std::int32_t kCardTurnedUp = 5;
// Every undo step.
inline constexpr std::int32_t kUndoStep = -2;
// Turning the waste over: each time in draw-one; in draw-three from the
// third turn-over of a game on.
inline constexpr std::int32_t kTurnOverDrawOne = -80;
inline constexpr std::int32_t kTurnOverDrawThree = -20;
inline constexpr std::int32_t kFreeTurnOversDrawThree = 2;
// A won game earns this many points divided by its length in whole seconds.
inline constexpr std::int64_t kTimeBonusNumerator = 700000;

// What the turn-over numbered `turn_over` (from 1) of a game costs.
inline std::int32_t turn_over(std::int32_t draw_count, std::int32_t number) {
    if (draw_count == 1) return kTurnOverDrawOne;
    return number > kFreeTurnOversDrawThree ? kTurnOverDrawThree : 0;
}

}  // namespace tallowby::points
