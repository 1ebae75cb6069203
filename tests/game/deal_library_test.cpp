// The four deal sets as the app reads them from its data folder.

#include "deal/deal_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "deal/deal_sets.h"
#include "driver/sim_session.h"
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

// With no deal set readable, each game is still a shuffled deck (not the
// same ordered one every time), said in the log; trying the deal again
// deals the same cards.
TEST(DealLibrary, WithoutAnyReadableSetEachGameIsAShuffledDeckAndAReplayTheSame) {
    test::TempDir dir;
    fs::create_directories(dir / "decks");
    std::ofstream(dir / "decks" / "GCSet1_EASY.txt") << "not a deal set";
    const auto deck_of = [](const nlohmann::json& d) {
        std::vector<int> codes;
        for (const auto& pile : d["plays"])
            for (const auto& c : pile) codes.push_back(c["code"].get<int>());
        for (const auto& c : d["stock"]) codes.push_back(c["code"].get<int>());
        return codes;
    };
    sim::SimSession session(sim::SessionOptions{std::nullopt, dir.path(), true});
    std::vector<std::vector<int>> decks;
    bool logged = false;
    for (const char* tick : {"1000", "2000"}) {
        ASSERT_FALSE(session.run_line(std::string("tick ") + tick));
        ASSERT_FALSE(session.run_line("launch"));
        session.settle();
        const nlohmann::json d = session.dump();
        for (const auto& line : d["log"])
            logged = logged || line.get<std::string>().find("dealing a shuffled deck") != std::string::npos;
        decks.push_back(deck_of(d));
        ASSERT_FALSE(session.run_line("press pause"));
        session.settle();
        ASSERT_FALSE(session.run_line(decks.size() == 1 ? "press new_game" : "press try_again"));
        session.settle();
        if (decks.size() == 2) decks.push_back(deck_of(session.dump()));
        session.quit();
    }
    EXPECT_TRUE(logged);
    std::vector<int> ordered;
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank) ordered.push_back(suit * 100 + rank);
    ASSERT_EQ(decks.size(), 3u);
    for (const auto& deck : decks) {
        ASSERT_EQ(deck.size(), 52u);
        std::vector<int> sorted = deck;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, ordered) << "not a whole deck";
    }
    EXPECT_NE(decks[0], decks[1]) << "two games, one deck";
    EXPECT_EQ(decks[1], decks[2]) << "a replay deals other cards";
}

}  // namespace
}  // namespace tallowby
