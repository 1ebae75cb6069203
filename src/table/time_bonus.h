#pragma once
// The points a won game earns for its speed: points::kTimeBonusNumerator / s
// for a game of s whole seconds, none for a game under one second.

#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "table/points.h"

namespace tallowby {

inline std::int32_t time_bonus(TimeSpan span) {
    if (!(span.total_seconds() > 0)) return 0;
    const auto s = static_cast<std::int64_t>(std::trunc(span.total_seconds()));
    return s > 0 ? static_cast<std::int32_t>(points::kTimeBonusNumerator / s) : 0;
}

}  // namespace tallowby
