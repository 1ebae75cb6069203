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

// Where the set files are absent (the browser's site carries only the
// seeds), every deal of the four shipped sets is rebuilt from the seeds, in
// order, card for card; the set files win where they are present; absent
// both, the set is empty and said so.
TEST(DealLibrary, ASetFileAbsentIsRebuiltExactlyFromTheSeeds) {
    const fs::path assets(TALLOWBY_ASSETS);
    Log full_log;
    const DealLibrary full = DealLibrary::load(Assets(assets), full_log);
    EXPECT_TRUE(full_log.take_lines().empty());

    test::TempDir dir;
    fs::create_directories(dir / "decks");
    fs::copy_file(assets / "decks" / kSeedsFile, dir / "decks" / kSeedsFile);
    fs::copy_file(assets / "decks" / "retired_v1.txt", dir / "decks" / "retired_v1.txt");
    Log log;
    const DealLibrary compact = DealLibrary::load(Assets(dir.path()), log);
    EXPECT_TRUE(log.take_lines().empty());
    for (std::size_t s = 0; s < 4; ++s) {
        ASSERT_EQ(full.sets[s]->LevelCount(), 1000) << "set " << s;
        ASSERT_EQ(compact.sets[s]->LevelCount(), 1000) << "set " << s;
        EXPECT_EQ(compact.sets[s]->name, full.sets[s]->name);
        for (std::int32_t k = 0; k < 1000; ++k)
            ASSERT_EQ(*compact.sets[s]->GetLevelConstructSet(k)->cardData, *full.sets[s]->GetLevelConstructSet(k)->cardData)
                << "set " << s << " deal " << k;
    }

    // A set file beside the seeds is what is read; a seeds file missing a
    // set leaves that set empty, with a line naming its file.
    std::ofstream(dir / "decks" / "GCSet1_EASY.txt") << "101 102 103 104 105 106 107 108 109 110 111 112 113 "
                                                        "201 202 203 204 205 206 207 208 209 210 211 212 213 "
                                                        "301 302 303 304 305 306 307 308 309 310 311 312 313 "
                                                        "401 402 403 404 405 406 407 408 409 410 411 412 413\n";
    std::string seeds;
    {
        std::ifstream in(dir / "decks" / kSeedsFile);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("GCSet2_HARD ", 0) != 0) seeds += line + '\n';
    }
    std::ofstream(dir / "decks" / kSeedsFile, std::ios::trunc) << seeds;
    const DealLibrary mixed = DealLibrary::load(Assets(dir.path()), log);
    const auto lines = log.take_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("decks/GCSet2_HARD.txt"), std::string::npos) << lines[0];
    EXPECT_EQ(mixed.sets[0]->LevelCount(), 1);
    EXPECT_EQ(*mixed.sets[1]->GetLevelConstructSet(7)->cardData, *full.sets[1]->GetLevelConstructSet(7)->cardData);
    EXPECT_EQ(mixed.sets[3]->LevelCount(), 0);
}

// Read a part a step (the seeds, a set each, then the retired versions),
// from the seeds as the browser reads them, the library is the one read at
// once: six steps, the last answering that nothing remains, and none after.
TEST(DealLibrary, ReadAPartAtATimeItIsTheLibraryReadAtOnce) {
    const fs::path assets(TALLOWBY_ASSETS);
    test::TempDir dir;
    fs::create_directories(dir / "decks");
    fs::copy_file(assets / "decks" / kSeedsFile, dir / "decks" / kSeedsFile);
    fs::copy_file(assets / "decks" / "retired_v1.txt", dir / "decks" / "retired_v1.txt");
    Log log;
    const Assets data(dir.path());
    const DealLibrary whole = DealLibrary::load(data, log);
    DealLibraryLoader loader(data, log);
    std::vector<bool> answers;
    for (int i = 0; i < 8; ++i) answers.push_back(loader.step());
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, true, false, false, false}));
    EXPECT_TRUE(loader.done());
    const DealLibrary stepped = loader.take();
    EXPECT_TRUE(log.take_lines().empty());
    for (std::size_t s = 0; s < 4; ++s) {
        ASSERT_TRUE(stepped.sets[s]) << "set " << s;
        ASSERT_EQ(stepped.sets[s]->LevelCount(), whole.sets[s]->LevelCount()) << "set " << s;
        EXPECT_EQ(stepped.sets[s]->name, whole.sets[s]->name);
        for (std::int32_t k : {0, 499, 999})
            EXPECT_EQ(*stepped.sets[s]->GetLevelConstructSet(k)->cardData, *whole.sets[s]->GetLevelConstructSet(k)->cardData)
                << "set " << s << " deal " << k;
    }
    ASSERT_EQ(stepped.retired.size(), whole.retired.size());
    ASSERT_EQ(stepped.retired.count(kFirstDealSetVersion), 1u);
    EXPECT_EQ(stepped.retired.at(kFirstDealSetVersion)->deal(2, 17), whole.retired.at(kFirstDealSetVersion)->deal(2, 17));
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
