#include "platform/assets.h"

#include <fstream>

namespace tallowby {

std::optional<std::string> Assets::read_text(const std::string& relative_path, std::uintmax_t max_bytes,
                                             Failure* why) const {
    Failure ignored = Failure::none;
    Failure& failure = why ? *why : ignored;
    failure = Failure::unreadable;
    const std::filesystem::path rel(relative_path);
    if (rel.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // A folder opens as a stream that reads as empty; it is not a text.
    std::error_code error;
    const std::filesystem::path file = root_ / rel;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    if (size > max_bytes) {
        failure = Failure::too_large;
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in pieces up to the bound, in case the file grew since.
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    char piece[64 * 1024];
    while (in && text.size() <= max_bytes) {
        in.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    if (text.size() > max_bytes) {
        failure = Failure::too_large;
        return std::nullopt;
    }
    failure = Failure::none;
    return text;
}

}  // namespace tallowby
