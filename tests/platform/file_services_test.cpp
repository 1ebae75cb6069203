// The window's analytics file, kept bounded by rotation.

#include "platform/file_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list rather than an error, so callers check for
// emptiness themselves.
std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(FileAnalytics, RotatesSoTheFileNeverPassesItsBoundAndKeepsTheNewestEvents) {
    test::TempDir dir;
    const fs::path file = dir / "analytics.jsonl";
    constexpr std::uintmax_t kBound = 400;
    // A file left by an earlier run counts towards the bound.
    std::ofstream(file) << std::string(300, 'x') << "\n";
    Log log;
    {
        // The inner scope destroys the writer before the files are measured and read.
        FileAnalytics analytics(file, log, kBound);
        for (int i = 0; i < 100; ++i) analytics.progression("start", std::to_string(i));
    }
    EXPECT_TRUE(log.take_lines().empty());
    EXPECT_LE(fs::file_size(file), kBound);
    // Stops the test here if nothing was rotated, since file_size throws on a missing file.
    ASSERT_TRUE(fs::exists(file.string() + ".1"));
    EXPECT_LE(fs::file_size(file.string() + ".1"), kBound);
    std::vector<std::string> names;
    // Listing the whole directory also catches a leftover under a name the test does not expect.
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "only the file and one older file are kept";

    // The two files hold the newest events, in order, ending with the last.
    std::vector<std::string> kept = lines_of(file.string() + ".1");
    for (const auto& line : lines_of(file)) kept.push_back(line);
    ASSERT_FALSE(kept.empty());
    // With 7 lines kept, first is 93 and the lines must name 93 to 99. The quotes in the search
    // keep 9 from matching 99, and the old line of x's would fail it.
    const int first = 100 - static_cast<int>(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_NE(kept[i].find("\"name\":\"" + std::to_string(first + static_cast<int>(i)) + "\""), std::string::npos)
            << kept[i];
    // Rotating only when the next line would pass 400 leaves over 300 bytes, provided a line takes
    // under 100.
    EXPECT_GT(fs::file_size(file.string() + ".1"), kBound - 100) << "rotated before the file was full";
}

}  // namespace
}  // namespace tallowby
