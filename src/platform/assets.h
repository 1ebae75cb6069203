#pragma once
// Reads whole text files from the app's read-only data folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tallowby {

class Assets {
public:
    // No text the game reads is near this size: a deal set of 1000 deals is
    // about 200 KB. A larger file is refused before any of it is read.
    static constexpr std::uintmax_t kMaxTextBytes = 4u << 20;

    enum class Failure { none, unreadable, too_large };

    explicit Assets(std::filesystem::path root) : root_(std::move(root)) {}
    // The file's text, or nothing when it cannot be read or is larger than
    // `max_bytes`; `why` (when given) says which. Only relative paths that
    // stay inside the data folder are read.
    std::optional<std::string> read_text(const std::string& relative_path, std::uintmax_t max_bytes = kMaxTextBytes,
                                         Failure* why = nullptr) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace tallowby
