// The game snapshot names card slots; "saved_cards" says which cards the
// slots held. A resume whose slots now hold other cards (a replay source
// that names another deal, a deal set that changed) or whose places make no
// reachable table falls back to dealing the replay source's deal from its
// start, as a snapshot that fails its checks does. Snapshots written before
// the key existed are still resumed.

#include <filesystem>
#include <fstream>
#include <functional>

#include "../support/temp_dir.h"
#include "table_check.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

std::string codes_text(const std::vector<int>& codes) {
    std::string out;
    for (int c : codes) out += (out.empty() ? "" : " ") + std::to_string(c);
    return out;
}

class SnapshotCardsTest : public TableTest {
protected:
    SnapshotCardsTest() : TableTest(true) {}
    // A saved game on deal `index` of the draw-three easy test set: the
    // stock shuffled, which saves (and changes no zone).
    void saved_game_on_deal(int index) {
        launch_on_deal(3, "EASY", index);
        gm().shuffle_cards();
        run("settle");
        ASSERT_EQ(pref_int("isSaved"), 1);
    }
    // The launch fell back: the replay source's deal, dealt from its start.
    void expect_dealt_again() {
        EXPECT_FALSE(gm().isLoaded);
        EXPECT_EQ(table_fault(gm(), deck()), "");
        EXPECT_EQ(view_of(gm()), dealt_view(slot_codes(), gm().draw_count));
    }
};

TEST_F(SnapshotCardsTest, EverySaveRecordsTheCardsOfTheSlots) {
    saved_game_on_deal(1);
    EXPECT_EQ(prefs().get_text("saved_cards", ""), codes_text(slot_codes()));
    EXPECT_NE(slot_codes(), CardCreator::ordered_deck());
}

struct Edit {
    const char* name;
    std::function<void(PreferenceStore&)> apply;
    friend void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }
};

class ReplaySourceEditTest : public SnapshotCardsTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(ReplaySourceEditTest, NamingAnotherDealDealsItFromItsStart) {
    saved_game_on_deal(1);
    const std::vector<int> saved_with = slot_codes();
    run("quit");
    GetParam().apply(prefs());
    launch_and_settle();
    ASSERT_NE(slot_codes(), saved_with) << "the edit should name another deal";
    expect_dealt_again();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ReplaySourceEditTest,
    ::testing::Values(
        Edit{"AnotherIndex", [](PreferenceStore& p) { p.set_text("try_again_random_deck", "2"); }},
        // Five deals in a test set: 5 wraps onto deal 0.
        Edit{"IndexThatWraps", [](PreferenceStore& p) { p.set_text("try_again_random_deck", "5"); }},
        // An int under a text key reads as the text default, "0".
        Edit{"IntWhereTheIndexTextBelongs", [](PreferenceStore& p) { p.set_int("try_again_random_deck", 1); }},
        Edit{"EmptyDifficulty", [](PreferenceStore& p) { p.set_text("try_again_diff", ""); }},
        Edit{"OtherDrawCount", [](PreferenceStore& p) { p.set_text("try_again_draw_count", "1"); }}),
    [](const ::testing::TestParamInfo<Edit>& p) { return std::string(p.param.name); });

class SavedCardsEditTest : public SnapshotCardsTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(SavedCardsEditTest, CardsThatDoNotMatchTheSlotsAreNotResumed) {
    saved_game_on_deal(1);
    run("quit");
    GetParam().apply(prefs());
    launch_and_settle();
    expect_dealt_again();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SavedCardsEditTest,
    ::testing::Values(Edit{"FirstTwoCardsSwapped",
                           [](PreferenceStore& p) {
                               const std::string codes = p.get_text("saved_cards", "");
                               const std::size_t a = codes.find(' '), b = codes.find(' ', a + 1);
                               p.set_text("saved_cards",
                                          codes.substr(a + 1, b - a - 1) + " " + codes.substr(0, a) + codes.substr(b));
                           }},
                      Edit{"TheOrderedDeck", [](PreferenceStore& p) { p.set_text("saved_cards", codes_text(CardCreator::ordered_deck())); }},
                      Edit{"NotCodesAtAll", [](PreferenceStore& p) { p.set_text("saved_cards", "x"); }},
                      Edit{"AnIntInstead", [](PreferenceStore& p) { p.set_int("saved_cards", 101); }},
                      Edit{"AFloatInstead", [](PreferenceStore& p) { p.set_float("saved_cards", 1.0f); }}),
    [](const ::testing::TestParamInfo<Edit>& p) { return std::string(p.param.name); });

// Places that are each sound (in range, heights 1..n) but together no table
// the game can reach, on deal 0 after the opening of snapshot_test.cpp:
// column 3 is 104- 110- 202- 206+ 305+, collector 0 holds 101, collector 1 201.
struct PlaceEdit {
    const char* name;
    std::vector<std::pair<const char*, std::pair<int, int>>> writes;  // family, (card, value)
    friend void PrintTo(const PlaceEdit& e, std::ostream* os) { *os << e.name; }
};

class UnreachableTableTest : public SnapshotCardsTest, public ::testing::WithParamInterface<PlaceEdit> {};

TEST_P(UnreachableTableTest, IsNotResumed) {
    launch_on_deal(3);
    for (const char* l : {"tap stock", "tap 305", "tap stock", "tap 101", "tap 201"}) {
        run(l);
        run("settle");
    }
    ASSERT_EQ(pile(play(3)), (std::vector<int>{104, 110, 202, 206, 305}));
    std::vector<std::pair<std::string, int>> writes;
    for (const auto& [family, w] : GetParam().writes) writes.emplace_back(family + card(w.first).node().name(), w.second);
    run("quit");
    for (const auto& [key, value] : writes) prefs().set_int(key, value);
    launch_and_settle();
    expect_dealt_again();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UnreachableTableTest,
    ::testing::Values(PlaceEdit{"FaceDownAboveFaceUp", {{"enable:", {104, 1}}}},
                      PlaceEdit{"ColumnEndsFaceDown", {{"enable:", {305, 0}}}},
                      PlaceEdit{"TwoSuitsInACollector", {{"collector:", {201, 0}}, {"collector_index:", {201, 2}}}},
                      PlaceEdit{"CollectorNotFromTheAce",
                                {{"collector:", {201, 0}}, {"collector_index:", {201, 1}}, {"collector_index:", {101, 2}}}}),
    [](const ::testing::TestParamInfo<PlaceEdit>& p) { return std::string(p.param.name); });

TEST_F(SnapshotCardsTest, ASnapshotFromBeforeTheCardsWereRecordedIsResumed) {
    saved_game_on_deal(1);
    const TableView saved = view_of(gm());
    run("quit");
    // The same store without the key, as an older version left it.
    TableDriver older(true);
    for (const auto& [key, value] : prefs().all()) {
        if (key == "saved_cards") continue;
        std::visit([&, k = key](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) older.prefs().set_int(k, v);
            else if constexpr (std::is_same_v<V, float>) older.prefs().set_float(k, v);
            else older.prefs().set_text(k, v);
        }, value);
    }
    older.launch_and_settle();
    EXPECT_TRUE(older.gm().isLoaded);
    EXPECT_EQ(view_of(older.gm()), saved);
    // Its first save records the cards.
    EXPECT_EQ(older.prefs().get_text("saved_cards", ""), codes_text(older.slot_codes()));
}

TEST(SnapshotCardsOnDisk, ADealSetChangedSinceTheSaveDealsTheNewDealFromItsStart) {
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::copy(TALLOWBY_TEST_DATA, data, std::filesystem::copy_options::recursive);
    const sim::SessionOptions options{dir.file(), data, false};
    std::vector<int> saved_with;
    {
        TableDriver d(options);
        d.launch_on_deal(3, "EASY", 1);
        d.gm().shuffle_cards();
        d.run("settle");
        saved_with = d.slot_codes();
        d.run("quit");
    }
    // The set regenerated: deals 1 and 2 change places.
    const std::filesystem::path set = data / "decks" / "GCSet2_EASY.txt";
    std::vector<std::string> lines;
    {
        std::ifstream in(set);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    ASSERT_GE(lines.size(), 3u);
    std::swap(lines[1], lines[2]);
    {
        std::ofstream out(set, std::ios::trunc);
        for (const auto& l : lines) out << l << "\n";
    }
    TableDriver d(options);
    d.launch_and_settle();
    ASSERT_NE(d.slot_codes(), saved_with);
    EXPECT_FALSE(d.gm().isLoaded);
    EXPECT_EQ(table_fault(d.gm(), d.deck()), "");
    EXPECT_EQ(view_of(d.gm()), dealt_view(d.slot_codes(), d.gm().draw_count));
}

}  // namespace
}  // namespace tallowby::test
