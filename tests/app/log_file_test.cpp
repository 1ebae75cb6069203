// The window's log file: lines with their time, bounded by rotation.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/log_file.h"
#include "../support/temp_dir.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFile, AppendsStampedLinesAndKeepsWhatWasThere) {
    test::TempDir dir;
    const fs::path file = dir.path() / "tallowby.log";
    {
        LogFile log(file);
        log.write("first");
    }
    LogFile again(file);
    again.write("second");
    const std::string text = read(file);
    const auto first = text.find(" first\n"), second = text.find(" second\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    // "YYYY-MM-DD HH:MM:SS " before each line.
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[13], ':');
}

TEST(LogFile, PassingTheLimitStartsAFreshFileAndKeepsOneOld) {
    test::TempDir dir;
    const fs::path file = dir.path() / "tallowby.log";
    constexpr std::uintmax_t kLimit = 2000;
    LogFile log(file, kLimit);
    for (int i = 0; i < 500; ++i) log.write("line " + std::to_string(i));
    ASSERT_TRUE(fs::exists(log.previous_path()));
    EXPECT_LE(fs::file_size(file), kLimit);
    EXPECT_LE(fs::file_size(log.previous_path()), kLimit);
    // The newest line is in the current file, the ones just before it in
    // the old one, and the first ones are gone: two files' worth at most.
    EXPECT_NE(read(file).find(" line 499\n"), std::string::npos);
    EXPECT_EQ(read(log.previous_path()).find(" line 499\n"), std::string::npos);
    EXPECT_EQ((read(file) + read(log.previous_path())).find(" line 0\n"), std::string::npos);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u);
}

TEST(LogFile, AFolderThatCannotBeWrittenDropsTheLines) {
    test::TempDir dir;
    LogFile log(dir.path() / "missing" / "tallowby.log");
    EXPECT_FALSE(log.is_open());
    log.write("nowhere");  // no crash, nothing made
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace tallowby
