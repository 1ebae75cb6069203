#pragma once
// The dump is JSON, whose strings must be UTF-8; a store text or key can hold
// any bytes. Bytes that are not part of a well-formed UTF-8 sequence are
// written as the four characters \xHH, so the dump stays readable and says
// which bytes were there.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tallowby::sim {

// The text with every stray byte written as \xHH (lower-case hex); valid
// UTF-8 comes back unchanged.
std::string escape_invalid_utf8(std::string_view text);

// Applies escape_invalid_utf8 to every string and object key in `value`.
void escape_invalid_utf8(nlohmann::json& value);

}  // namespace tallowby::sim
