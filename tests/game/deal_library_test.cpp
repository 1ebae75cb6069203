// The four deal sets as the app reads them from its data folder.

#include "deal/deal_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "deal/deal_sets.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;

// A set file far larger than any set is refused with one line naming it,
// before it is read; the other sets load as usual.
TEST(DealLibrary, ASetFileLargerThanTheBoundIsRefusedUnread) {
    test::TempDir dir;
    fs::create_directories(dir / "decks");
    for (const char* name : {"GCSet1_EASY", "GCSet1_HARD", "GCSet2_EASY", "GCSet2_HARD"})
        fs::copy_file(fs::path(TALLOWBY_TEST_DATA) / "decks" / (std::string(name) + ".txt"),
                      dir / "decks" / (std::string(name) + ".txt"));
    fs::copy_file(fs::path(TALLOWBY_TEST_DATA) / "decks" / "retired_v1.txt", dir / "decks" / "retired_v1.txt");
    // 100 MB of a file (sparse, so cheap to make).
    fs::resize_file(dir / "decks" / "GCSet2_HARD.txt", 100u << 20);

    Log log;
    const DealLibrary library = DealLibrary::load(Assets(dir.path()), log);
    const auto lines = log.take_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("decks/GCSet2_HARD.txt"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::to_string(DealLibrary::kMaxDealSetBytes)), std::string::npos) << lines[0];
    EXPECT_EQ(library.sets[3]->LevelCount(), 0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_GT(library.sets[i]->LevelCount(), 0) << "set " << i;
}

}  // namespace
}  // namespace tallowby
