// Reading text from the read-only data folder.

#include "platform/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tallowby {
namespace {

namespace fs = std::filesystem;

class AssetsTest : public ::testing::Test {
protected:
    AssetsTest() : base(fs::path(::testing::TempDir()) / ("tallowby_assets_" + std::to_string(::getpid()))) {
        fs::remove_all(base);
        fs::create_directories(base / "data" / "cards");
        write(base / "data" / "cards" / "deck.txt", kDeck);
        write(base / "data" / "empty.txt", "");
        write(base / "outside.txt", "not for the game");
    }
    ~AssetsTest() override { fs::remove_all(base); }

    static void write(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }

    static constexpr const char* kDeck = "A\xe2\x99\xa0 K\xe2\x99\xa5\r\nsecond line\n";
    fs::path base;
};

TEST_F(AssetsTest, ReadsAFileUnderTheRootExactly) {
    const Assets assets(base / "data");
    EXPECT_EQ(assets.read_text("cards/deck.txt"), std::string(kDeck));
    EXPECT_EQ(assets.read_text("./cards/deck.txt"), std::string(kDeck));
    EXPECT_EQ(assets.read_text("empty.txt"), std::string());  // empty, not missing
}

TEST_F(AssetsTest, ReadsNothingOutsideTheRootOrThatIsNotAFile) {
    const Assets assets(base / "data");
    const std::string cases[] = {
        (base / "data" / "cards" / "deck.txt").string(),  // absolute, even inside the root
        "../outside.txt",
        "cards/../../outside.txt",
        "cards/../cards/deck.txt",  // comes back inside, still refused
        "",
        "missing.txt",
        "cards",  // a folder
    };
    for (const std::string& path : cases) EXPECT_EQ(assets.read_text(path), std::nullopt) << path;
}

}  // namespace
}  // namespace tallowby
