// The deal sets' version in the replay source: a game stored from an older
// version of the sets is dealt its own cards from the retired sets, a
// version the build does not hold is said to be gone, and every new deal
// records the version it came from.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "deal/deal_library.h"
#include "deal/deal_sets.h"
#include "deal/retired_sets.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "screens_fixture.h"
#include "support/temp_dir.h"

namespace tallowby::test {
namespace {

std::vector<std::int32_t> test_set_deal(const std::string& set, int index) {
    std::ifstream in(std::string(TALLOWBY_TEST_DATA) + "/decks/" + set + ".txt");
    std::string line;
    for (int i = 0; i <= index; ++i) std::getline(in, line);
    std::vector<std::int32_t> out;
    std::istringstream words(line);
    for (int code; words >> code;) out.push_back(code);
    return out;
}

// The deal sets as version 1 shipped them: every sample deal is rebuilt by
// the shipped retired file exactly, so a game stored then gets its cards.
TEST(RetiredDealSets, TheShippedFileRebuildsTheFirstVersionsDeals) {
    Log log;
    const DealLibrary library = DealLibrary::load(Assets(TALLOWBY_ASSETS), log);
    ASSERT_EQ(library.retired.count(1), 1u);
    const RetiredDealSets& v1 = *library.retired.at(1);
    const char* names[4] = {"GCSet1_EASY", "GCSet1_HARD", "GCSet2_EASY", "GCSet2_HARD"};
    for (int set = 0; set < 4; ++set) EXPECT_EQ(v1.count(set), 1000) << names[set];

    std::ifstream samples(std::string(TALLOWBY_TEST_DATA) + "/v1_samples.txt");
    int checked = 0;
    for (std::string line; std::getline(samples, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name;
        int index = 0;
        words >> name >> index;
        std::vector<std::int32_t> expected;
        for (int code; words >> code;) expected.push_back(code);
        const int set = static_cast<int>(std::find(names, names + 4, name) - names);
        ASSERT_LT(set, 4) << line;
        EXPECT_EQ(v1.deal(set, index), expected) << name << " " << index;
        ++checked;
    }
    EXPECT_EQ(checked, 16);
    EXPECT_TRUE(log.take_lines().empty());
}

TEST(RetiredDealSets, LinesThatAreNotASetNameABaseAndNumbersAreReportedAndLeftOut) {
    std::vector<std::string> problems;
    const auto sets = RetiredDealSets::parse(
        "GCSet1_EASY 100 0 1 2\n"
        "GCSet9_EASY 100 0 1\n"    // no such set
        "GCSet1_HARD\n"            // no base
        "GCSet2_EASY 100 4 -1\n"   // a negative number
        "GCSet2_HARD 100 4 x5\n"   // not a number
        "\n"
        "GCSet2_HARD 7 3\r\n",     // a line of a file written on another system
        &problems);
    EXPECT_EQ(problems, (std::vector<std::string>{"line 2: names no deal set",
                                                  "line 3: is not a set name, a base and deal numbers",
                                                  "line 4: is not a set name, a base and deal numbers",
                                                  "line 5: is not a set name, a base and deal numbers"}));
    EXPECT_EQ(sets.count(0), 3);
    EXPECT_EQ(sets.count(1), 0);
    EXPECT_EQ(sets.count(2), 0);
    EXPECT_EQ(sets.deal(0, 2), seeded_deck(102));
    EXPECT_EQ(sets.deal(3, 0), seeded_deck(10));
    for (const auto& [set, index] : std::vector<std::pair<int, int>>{{0, 3}, {0, -1}, {1, 0}, {4, 0}, {-1, 0}})
        EXPECT_FALSE(sets.deal(set, index)) << set << " " << index;
}

TEST(RetiredDealSets, ASeededDeckIsACompleteDeckAndTheSameForTheSameSeed) {
    const auto a = seeded_deck(81044889000009);
    EXPECT_TRUE(is_complete_deck(a));
    EXPECT_EQ(a, seeded_deck(81044889000009));
    EXPECT_NE(a, seeded_deck(81044889000010));
}

class DealSetVersionTest : public ScreensTest {
protected:
    void replay_source(const std::string& draw, const std::string& diff, const std::string& index) {
        run("pref int draw_count " + draw);
        run("pref text try_again_draw_count " + draw);
        run("pref text try_again_diff " + diff);
        run("pref text try_again_random_deck " + index);
    }
    std::string note_shown() {
        const Node& n = scene_node("daily_date");
        return n.shown() ? n.get_component<TextLabel>()->text() : "";
    }
    std::string text_pref(const std::string& key) { return prefs().get_text(key, "<none>"); }
};

struct OldSource {
    const char* name;
    const char* version;  // nullptr: the key was never written
    const char* draw;
    const char* diff;
    int index;
    std::int64_t seed;  // of the deal in tests/data/decks/retired_v1.txt
};

class OldSourceTest : public DealSetVersionTest, public ::testing::WithParamInterface<OldSource> {};

// A replay source from before versions were kept, or one naming version 1,
// deals the first version's deal, and leaves the source as it was.
TEST_P(OldSourceTest, IsDealtFromTheRetiredSets) {
    const OldSource& c = GetParam();
    replay_source(c.draw, c.diff, std::to_string(c.index));
    if (c.version) run(std::string("pref text try_again_deal_set ") + c.version);
    run("pref int try_again 1");
    launch_and_settle();
    EXPECT_EQ(slot_codes(), seeded_deck(c.seed));
    EXPECT_EQ(text_pref("try_again_deal_set"), c.version ? c.version : "<none>");
    EXPECT_EQ(text_pref("try_again_random_deck"), std::to_string(c.index));
    EXPECT_EQ(note_shown(), "");
}

INSTANTIATE_TEST_SUITE_P(Sources, OldSourceTest,
                         ::testing::Values(OldSource{"Unversioned", nullptr, "1", "EASY", 2, 1002},
                                           OldSource{"UnversionedHardDrawThree", nullptr, "3", "HARD", 4, 4004},
                                           OldSource{"VersionOne", "1", "3", "EASY", 0, 3000},
                                           OldSource{"VersionOneHard", "1", "1", "HARD", 3, 2003}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A saved game of the first version resumes on its own cards: the snapshot
// taken then lays out exactly the cards the retired set gives again.
TEST_F(DealSetVersionTest, ASavedGameOfTheFirstVersionResumesOnItsCards) {
    replay_source("1", "EASY", "1");
    run("pref int try_again 1");
    launch_and_settle();
    ASSERT_EQ(slot_codes(), seeded_deck(1001));
    run("tap stock");
    run("settle");
    // A card lifted and put back: the game is saved.
    run("drag " + std::to_string(pile(play(0)).back()) + " 60 2300");
    run("settle");
    ASSERT_EQ(pref_int("isSaved"), 1);
    ASSERT_EQ(gm().move_number, 1);
    run("quit");
    run("launch");
    run("settle");
    EXPECT_EQ(slot_codes(), seeded_deck(1001));
    EXPECT_EQ(gm().move_number, 1) << "resumed, not dealt again";
}

TEST_F(DealSetVersionTest, TheCurrentVersionIsDealtFromTheShippedSets) {
    replay_source("3", "EASY", "2");
    run("pref text try_again_deal_set " + std::to_string(kDealSetVersion));
    run("pref int try_again 1");
    launch_and_settle();
    EXPECT_EQ(slot_codes(), test_set_deal("GCSet2_EASY", 2));
}

// A version this build does not hold (a newer build's, or damage) gets a
// new deal, said plainly on the table, never another deal under its name.
TEST_F(DealSetVersionTest, AVersionNotHeldIsSaidToBeGoneAndANewDealIsDealt) {
    for (const char* version : {"9", "0", "two", ""}) {
        SCOPED_TRACE(std::string("version '") + version + "'");
        replay_source("1", "EASY", "2");
        prefs().set_text("try_again_deal_set", version);
        prefs().set_int("try_again", 1);
        prefs().set_int("isSaved", 1);
        session_.log().take_lines();
        launch_and_settle();
        EXPECT_EQ(note_shown(), CardCreator::kLostDealNote);
        EXPECT_EQ(text_pref("try_again_deal_set"), std::to_string(kDealSetVersion)) << "the new deal's own source";
        EXPECT_EQ(pref_int("isSaved"), 0);
        const auto lines = session_.log().take_lines();
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("is not in this build") != std::string::npos; }),
                  lines.end());
        run("quit");
    }
}

// A retired set that could not be read leaves its games gone, not replaced.
TEST(DealSetVersion, AMissingRetiredFileIsReportedAndLeavesItsVersionOut) {
    TempDir dir;
    std::filesystem::create_directories(dir / "decks");
    Log log;
    const DealLibrary library = DealLibrary::load(Assets(dir.path()), log);
    EXPECT_TRUE(library.retired.empty());
    const auto lines = log.take_lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("decks/retired_v1.txt") != std::string::npos; }),
              lines.end());
}

TEST_F(DealSetVersionTest, EveryNewDealRecordsTheVersionOfItsSet) {
    run("pref text try_again_deal_set 1");
    launch_and_settle();
    EXPECT_EQ(text_pref("try_again_deal_set"), std::to_string(kDealSetVersion));
    EXPECT_EQ(note_shown(), "");
}

}  // namespace
}  // namespace tallowby::test

