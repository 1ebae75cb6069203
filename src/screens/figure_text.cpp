/*
 * Formats durations and optional counts as text for display.
 */
#include "screens/figure_text.h"

#include <algorithm>
#include <cstdio>

namespace tallowby {

std::string duration_text(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    char buf[32];
    // Minutes and seconds wrap at 60 but hours do not: 90061 seconds gives 25:01:01.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

std::string count_text(std::optional<std::int32_t> value) { return value ? std::to_string(*value) : "-"; }

}  // namespace tallowby
