#pragma once
// How the win and statistics panels write their figures.

#include <cstdint>
#include <optional>
#include <string>

namespace tallowby {

// "hh:mm:ss" like the table's clock, except that the hours go past 23.
std::string duration_text(std::int64_t seconds);
// The number, or "-" when there is none yet.
std::string count_text(std::optional<std::int32_t> value);

}  // namespace tallowby
