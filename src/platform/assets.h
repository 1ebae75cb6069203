#pragma once
// Reads whole text files from the app's read-only data folder.

#include <filesystem>
#include <optional>
#include <string>

namespace tallowby {

class Assets {
public:
    explicit Assets(std::filesystem::path root) : root_(std::move(root)) {}
    // The file's text, or nothing when it cannot be read. Only relative paths
    // that stay inside the data folder are read.
    std::optional<std::string> read_text(const std::string& relative_path) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace tallowby
