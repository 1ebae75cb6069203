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

// A file past the bound is refused by its size, before any of it is read:
// a 100 MB file costs nothing (it is sparse here, so making it is cheap too).
TEST_F(AssetsTest, RefusesAFileLargerThanTheBoundWithoutReadingIt) {
    const Assets assets(base / "data");
    struct Case {
        const char* name;
        std::uintmax_t size;
        std::uintmax_t bound;
        Assets::Failure failure;
    };
    const Case cases[] = {
        {"at the bound", 1000, 1000, Assets::Failure::none},
        {"one past the bound", 1001, 1000, Assets::Failure::too_large},
        {"100 MB under the default bound", 100u << 20, Assets::kMaxTextBytes, Assets::Failure::too_large},
        {"at the default bound", Assets::kMaxTextBytes, Assets::kMaxTextBytes, Assets::Failure::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = base / "data" / "big.txt";
        write(file, "x");
        fs::resize_file(file, c.size);
        Assets::Failure failure = Assets::Failure::unreadable;
        const auto text = assets.read_text("big.txt", c.bound, &failure);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(text.has_value(), c.failure == Assets::Failure::none);
        if (text) {
            EXPECT_EQ(text->size(), c.size);
        }
    }
    // Without a bound given, the default one applies.
    fs::resize_file(base / "data" / "big.txt", Assets::kMaxTextBytes + 1);
    EXPECT_EQ(assets.read_text("big.txt"), std::nullopt);
    Assets::Failure failure = Assets::Failure::none;
    EXPECT_EQ(assets.read_text("missing.txt", 10, &failure), std::nullopt);
    EXPECT_EQ(failure, Assets::Failure::unreadable);
}

}  // namespace
}  // namespace tallowby
