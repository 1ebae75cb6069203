#pragma once
// The tallowby program's command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallowby {

struct AppOptions {
    std::optional<std::filesystem::path> store;   // the preference store file
    std::optional<std::filesystem::path> data;    // the read-only data folder
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> font;
    int shot_w = 1080, shot_h = 1920;
    std::optional<std::pair<int, int>> window_size;
    int quit_after_frames = 0;  // 0: until the window is closed
    bool help = false;
    bool verbose = false;  // the diagnostic log on stderr too
};

struct ParsedOptions {
    AppOptions options;
    std::string error;  // empty when the line was understood
};

ParsedOptions parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace tallowby
