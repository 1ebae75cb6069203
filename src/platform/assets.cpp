#include "platform/assets.h"

#include <fstream>
#include <sstream>

namespace tallowby {

std::optional<std::string> Assets::read_text(const std::string& relative_path) const {
    const std::filesystem::path rel(relative_path);
    if (rel.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // A folder opens as a stream that reads as empty; it is not a text.
    std::error_code error;
    if (!std::filesystem::is_regular_file(root_ / rel, error)) return std::nullopt;
    std::ifstream in(root_ / rel, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace tallowby
