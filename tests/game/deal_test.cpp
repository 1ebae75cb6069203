// Dealing: the layout of the seven columns and the stock, the pace of the
// deal and its flips, what a new game and a replay send and store, where the
// deal comes from (daily, solvable, random, replay) and the text deal files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/random.h"
#include "scene/game_scene.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

// Deal `index` of a test deal set, read straight from its file.
std::vector<int> set_deal(const std::string& set, int index) {
    std::ifstream in(std::string(TALLOWBY_TEST_DATA) + "/decks/" + set + ".txt");
    std::string line;
    // One line holds one deal, so index 3 reads four lines and keeps the last. A file that cannot
    // be opened fails the first read and throws as well.
    for (int i = 0; i <= index; ++i)
        if (!std::getline(in, line)) throw std::runtime_error("no deal " + std::to_string(index) + " in " + set);
    std::vector<int> out;
    std::istringstream words(line);
    for (int code; words >> code;) out.push_back(code);
    return out;
}

// The slots each column is dealt, bottom first: pass p gives one card to
// each of the columns p..6.
const std::vector<std::vector<std::size_t>> kColumnSlots = {
    {0}, {1, 7}, {2, 8, 13}, {3, 9, 14, 18}, {4, 10, 15, 19, 22}, {5, 11, 16, 20, 23, 25},
    {6, 12, 17, 21, 24, 26, 27}};

// Adds to the table fixture a count of the cards in the columns and a way to pick a deal source
// again without a new launch.
class DealTest : public TableTest {
protected:
    // Counts the column cards only, so it runs from 0 to 28 during a deal; the stock is left out.
    std::size_t dealt() {
        std::size_t n = 0;
        for (int c = 0; c < 7; ++c) n += pile(play(c)).size();
        return n;
    }
    // Sets the flags a new game leaves and picks the source again.
    void choose_again(std::int64_t tick) {
        // Both flags must be 0 here: with either one set, the setter keeps the deal it already has
        // and the tick has no effect.
        prefs().set_int("isSaved", 0);
        prefs().set_int("try_again", 0);
        session_.clock().set_tick(tick);
        deck().general_solvable_setter();
    }
    // The fallback text tells a key that was never written from one that holds an empty string.
    std::string text_pref(const std::string& key) { return prefs().get_text(key, "<none>"); }
};

TEST_F(DealTest, ColumnsAndStockAreDealtFromTheSlotsInOrder) {
    // A draw count of 3 deals from the GCSet2 sets and a draw count of 1 from the GCSet1 sets,
    // which is why the file read below is GCSet2_EASY.
    launch_on_deal(3, "EASY", 3);
    const std::vector<int> deal = set_deal("GCSet2_EASY", 3);
    ASSERT_EQ(slot_codes(), deal);
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        const auto cards = pile_cards(play(c).node());
        const auto& slots = kColumnSlots[static_cast<std::size_t>(c)];
        ASSERT_EQ(cards.size(), slots.size());
        for (std::size_t k = 0; k < slots.size(); ++k) {
            // Column 2, for example, must hold the deal's entries 2, 8 and 13 from the bottom up.
            EXPECT_EQ(cards[k]->code(), deal[slots[k]]);
            // Only the last card of a column is face up, so k + 1 must equal the column's size
            // exactly there.
            EXPECT_EQ(cards[k]->isEnable, k + 1 == slots.size());
            EXPECT_TRUE(cards[k]->isOnTable);
            EXPECT_TRUE(cards[k]->isTablePoint);
        }
        // The column keeps the rank and suit of its top card, so they must match the last slot
        // dealt to it.
        EXPECT_EQ(play(c).front_value_number, code_rank(deal[slots.back()]));
        EXPECT_EQ(play(c).front_value_sign, code_suit(deal[slots.back()]));
        EXPECT_EQ(cards.back()->image->sprite(), "card/mini/" + std::to_string(code_suit(deal[slots.back()])));
    }
    // The columns take 1 + 2 + ... + 7 = 28 cards; the remaining 24 form the stock in the order of
    // the file.
    const std::vector<int> rest(deal.begin() + 28, deal.end());
    EXPECT_EQ(stock(), rest);
    for (int code : rest) {
        EXPECT_FALSE(card(code).isEnable) << code;
        EXPECT_FALSE(card(code).isOnTable) << code;
        EXPECT_EQ(card(code).image->sprite(), "card/back/0") << code;
        EXPECT_FLOAT_EQ(card(code).node().scale().x, 1.0f) << code;
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(collector(i).empty());
}

// One card every 0.01 s: at 60 frames a second that is one a frame, 28
// frames for the columns; the stock is filled with the last one. The face-up
// cards flip while the deal goes on.
TEST_F(DealTest, OneCardIsPlacedPerFrameWhileTheFlipsRunAlongside) {
    // The replay is set up by hand because launch_on_deal returns with the table settled, when
    // there are no single frames of the deal left to watch.
    run("pref int draw_count 3");
    run("pref text try_again_draw_count 3");
    run("pref text try_again_diff EASY");
    run("pref text try_again_random_deck 0");
    run("pref text try_again_deal_set 2");
    run("pref int try_again 1");
    run("launch");
    std::vector<std::size_t> counts;
    // Forty frames leave room for the 28 cards and for some frames before the first one falls.
    for (int f = 0; f < 40; ++f) {
        run("frames 1");
        counts.push_back(dealt());
        if (dealt() < 28) {
            EXPECT_TRUE(stock().empty()) << "frame " << f;
        }
        // True just in the frame where the count goes from 27 to 28, so the checks inside see the
        // moment the deal ends.
        if (dealt() == 28 && counts.size() >= 2 && counts[counts.size() - 2] == 27) {
            EXPECT_EQ(stock().size(), 24u);
            // The first card, dealt 0.45 s ago, shows its face; the last one
            // is up but its flip has only begun.
            EXPECT_EQ(card(101).image->sprite(), "card/mini/1");
            EXPECT_TRUE(card(302).isEnable);
            EXPECT_EQ(card(302).image->sprite(), "card/back/0");
        }
    }
    // The frame of the first card is searched for rather than fixed; from there each of the 28
    // counts must be one higher than the last.
    const auto first = std::find(counts.begin(), counts.end(), 1u);
    ASSERT_NE(first, counts.end());
    for (std::size_t k = 0; k < 28; ++k)
        ASSERT_EQ(*(first + static_cast<std::ptrdiff_t>(k)), k + 1) << "frame " << (first - counts.begin()) + k;
    EXPECT_EQ(counts.back(), 28u);
    run("settle");
    EXPECT_EQ(card(302).image->sprite(), "card/mini/3");
}

// At 4 ms frames the same pace is a card every third frame.
TEST_F(DealTest, DealPaceIsAHundredthOfASecondPerCard) {
    launch_on_deal(3);  // settled; now deal again at a faster frame rate
    // Leaving and launching again replays the same deal, this time stepped by hand instead of in
    // frames of a sixtieth of a second.
    run("quit");
    run("launch");
    std::vector<int> placed_at;
    std::size_t last = dealt();
    // Nothing may be on the columns before the first step, or the first placement would be missed
    // and fewer than 28 recorded.
    ASSERT_EQ(last, 0u);
    for (int step = 0; step < 200 && last < 28; ++step) {
        engine().step(0.004);
        if (dealt() != last) {
            EXPECT_EQ(dealt(), last + 1) << "step " << step;
            last = dealt();
            placed_at.push_back(step);
        }
    }
    ASSERT_EQ(placed_at.size(), 28u);
    // Two steps make 8 ms, short of the 10 ms pace, and three make 12 ms. The gap is 3 every time,
    // so the extra 2 ms is not carried over; if it were, some gaps would be 2.
    for (std::size_t k = 1; k < placed_at.size(); ++k) EXPECT_EQ(placed_at[k] - placed_at[k - 1], 3) << k;
}

// Until the stock is filled nothing can be played: neither the stock (still
// empty) nor a card already lying face up on its column.
TEST_F(DealTest, TheTableIsHeldUntilTheDealIsDone) {
    run("pref int try_again 1");
    run("pref text try_again_draw_count 3");
    run("pref text try_again_diff EASY");
    run("pref text try_again_random_deck 0");
    run("pref text try_again_deal_set 2");
    run("launch");
    // Six frames are enough for the first card to lie on column 0 but far too few for all 28.
    run("frames 6");
    ASSERT_EQ(pile(play(0)), std::vector<int>{101});
    ASSERT_LT(dealt(), 28u);
    EXPECT_TRUE(gm().isLocked);
    // Drops the sounds heard so far, so that the last sound check covers the two taps and the rest
    // of the deal.
    take_sounds();
    run("tap stock");
    run("tap 101");
    // The taps must have been dropped, not queued: after the deal has run out, the waste is empty
    // and no move, restart or undo step is counted.
    run("settle");
    EXPECT_FALSE(gm().isLocked);
    EXPECT_EQ(stock().size(), 24u);
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(stock_picture(), "card/back/0");
    EXPECT_EQ(pile(play(0)), std::vector<int>{101});
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_EQ(gm().deck_restart_counter, 0);
    EXPECT_EQ(undo_depth(), 0u);
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_EQ(prefs().get_int("try_!collector:card_00", -999), 0);  // the snapshot has it as dealt
}

TEST_F(DealTest, NewGameIsAnnouncedAndStoredForReplayWhichDealsTheSameCards) {
    run("tick 9000");  // deals HARD deal 93, a shuffled one
    run("launch");
    // Twenty frames place at most 20 of the 28 cards, so the deal is still running at the next
    // check.
    run("frames 20");
    EXPECT_EQ(pref_int("try_again"), -999) << "written at the end of the deal only";
    run("settle");
    EXPECT_EQ(progression_events(), (std::vector<std::pair<std::string, std::string>>{{"start", "1"}}));
    EXPECT_EQ(pref_int("try_again"), 1);
    const std::vector<int> dealt_codes = slot_codes();
    // A guard on the chosen tick: with an unshuffled deal, the comparison after the replay would
    // also pass if the replay fell back to the ordered deck.
    ASSERT_NE(dealt_codes, CardCreator::ordered_deck()) << "pick a tick that deals a shuffled deal";
    // The deal snapshot places every card as dealt.
    for (int c = 0; c < 7; ++c)
        for (std::size_t k = 0; k < kColumnSlots[static_cast<std::size_t>(c)].size(); ++k) {
            // Card nodes are named by slot, not by card code, so the stored keys follow the deal
            // order.
            const std::string name = card_node_name(static_cast<int>(kColumnSlots[static_cast<std::size_t>(c)][k]));
            EXPECT_EQ(prefs().get_int("try_!collector:" + name, -999), c) << name;
            // Places in a column are stored from 1: slot 7, the second card of column 1, is stored
            // as column 1, index 2. The stock below counts from 0, so slot 28 has index 0.
            EXPECT_EQ(prefs().get_int("try_!collector_index:" + name, -999), static_cast<int>(k) + 1) << name;
        }
    for (int n = 28; n < 52; ++n) {
        EXPECT_EQ(prefs().get_int("try_stack:" + card_node_name(n), -999), 1) << n;
        EXPECT_EQ(prefs().get_int("try_stack_index:" + card_node_name(n), -999), n - 28) << n;
    }

    // The first game left try_again at 1, so this launch replays its deal, and a replay sends no
    // start event.
    run("quit");
    launch_and_settle();
    EXPECT_TRUE(progression_events().empty());
    EXPECT_EQ(slot_codes(), dealt_codes);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(pile(play(c)).back(), dealt_codes[kColumnSlots[static_cast<std::size_t>(c)].back()]);
}

struct DailyCase {
    const char* date;
    int draw;
    int index;  // drawn from the date alone
};

class DailyDealTest : public DealTest, public ::testing::WithParamInterface<DailyCase> {};

TEST_P(DailyDealTest, SameDateGivesTheSameHardDealOnEveryRun) {
    const DailyCase& c = GetParam();
    const std::string set = c.draw == 1 ? "GCSet1_HARD" : "GCSet2_HARD";
    // Only the draw-one case sets the count; the others rely on 3 being used when nothing is
    // stored.
    if (c.draw == 1) run("pref int draw_count 1");
    // Two runs on the same date, at other times of day and ticks.
    const std::pair<const char*, const char*> runs[] = {{"T07:30:00", "1234"}, {"T23:59:59", "987654321"}};
    for (const auto& [time, tick] : runs) {
        SCOPED_TRACE(time);
        // All three flags are set again for each run, because the run before cleared
        // daily_challenge and its finished deal set try_again to 1, which would turn the second
        // run into a replay.
        run("pref int daily_challenge 1");
        run("pref int try_again 0");
        run("pref int isSaved 0");
        run(std::string("clock ") + c.date + time);
        run(std::string("tick ") + tick);
        launch_and_settle();
        // The index is stored as drawn and reduced only when the deal is looked up: 343 is stored
        // as 343 and deals entry 343 % 5 = 3 of the set.
        EXPECT_EQ(text_pref("try_again_random_deck"), std::to_string(c.index));
        EXPECT_EQ(text_pref("try_again_diff"), "HARD");
        EXPECT_EQ(text_pref("try_again_draw_count"), std::to_string(c.draw));
        // Choosing the daily deal uses the flag up, so the next new game is an ordinary one.
        EXPECT_EQ(pref_int("daily_challenge"), 0);
        EXPECT_EQ(slot_codes(), set_deal(set, c.index % 5));
        run("quit");
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, DailyDealTest,
                         ::testing::Values(DailyCase{"2026-01-01", 3, 343}, DailyCase{"2026-03-14", 3, 113},
                                           DailyCase{"2026-12-31", 3, 36}, DailyCase{"2028-02-29", 1, 951}),
                         [](const ::testing::TestParamInfo<DailyCase>& p) {
                             // Test names may not contain dashes, so 2026-01-01 with draw 3
                             // becomes On20260101Draw3.
                             std::string n = p.param.date;
                             std::erase(n, '-');
                             return "On" + n + "Draw" + std::to_string(p.param.draw);
                         });

TEST_F(DealTest, SolvableDealIsEasyAndSeededWithTheTick) {
    launch_on_deal(1);
    // Set once for both ticks: unlike the daily flag, this one is still in force after a deal has
    // been chosen.
    prefs().set_int("isSolvable", 1);
    for (std::int64_t tick : {77, 123456789}) {
        SCOPED_TRACE(tick);
        choose_again(tick);
        // Repeats the draw with a generator of its own. It matches only if the index is the first
        // number taken after seeding with the tick.
        const int index = Random(tick).range(0, 1000);
        EXPECT_EQ(text_pref("try_again_random_deck"), std::to_string(index));
        EXPECT_EQ(text_pref("try_again_diff"), "EASY");
        EXPECT_EQ(text_pref("try_again_draw_count"), "1");
        EXPECT_EQ(deck().card_representations, set_deal("GCSet1_EASY", index % 5));
    }
}

TEST_F(DealTest, DailyFlagComesBeforeTheSolvableOne) {
    launch_on_deal(3);
    prefs().set_int("isSolvable", 1);
    // The value 2 shows that the flag need not be exactly 1 to count.
    prefs().set_int("daily_challenge", 2);
    choose_again(42);
    // HARD can only come from the daily branch here, since the solvable one gives EASY.
    EXPECT_EQ(text_pref("try_again_diff"), "HARD");
    EXPECT_EQ(pref_int("daily_challenge"), 0);
}

// Four new games in ten are hard; the draw comes from the generator as the
// previous deal's seeding left it.
TEST_F(DealTest, PlainNewGamesAreHardFourTimesInTen) {
    launch_on_deal(3);
    int hard = 0;
    const int games = 1000;
    for (int i = 0; i < games; ++i) {
        // The step between ticks gives each game a different seed, and the fixed start makes the
        // run repeatable.
        choose_again(1000 + 7919 * static_cast<std::int64_t>(i));
        const std::string diff = text_pref("try_again_diff");
        ASSERT_TRUE(diff == "HARD" || diff == "EASY") << diff;
        const auto& set = diff == "HARD" ? "GCSet2_HARD" : "GCSet2_EASY";
        ASSERT_EQ(deck().card_representations, set_deal(set, std::stoi(text_pref("try_again_random_deck")) % 5));
        hard += diff == "HARD";
    }
    // About 400 hard games are expected, with a spread of roughly 15 if the draws are independent,
    // so the limits of 300 and 500 leave ample room on both sides.
    EXPECT_GT(hard, games * 30 / 100);
    EXPECT_LT(hard, games * 50 / 100);
}

class PendingGameTest : public DealTest, public ::testing::WithParamInterface<const char*> {};

// A saved game or a replay keeps the deal it names, whatever flags are up.
TEST_P(PendingGameTest, LeavesTheDealSourceAlone) {
    launch_on_deal(3, "EASY", 2);
    const auto deal = deck().card_representations;
    // Both flags are cleared first so that only the one under test holds the deal back.
    prefs().set_int("isSaved", 0);
    prefs().set_int("try_again", 0);
    prefs().set_int(GetParam(), 1);
    prefs().set_int("daily_challenge", 1);
    prefs().set_int("isSolvable", 1);
    session_.clock().set_tick(99999);
    deck().general_solvable_setter();
    EXPECT_EQ(deck().card_representations, deal);
    // The daily flag is not used up either, so it still waits for the next new game.
    EXPECT_EQ(pref_int("daily_challenge"), 1);
    EXPECT_EQ(text_pref("try_again_random_deck"), "2");
    EXPECT_EQ(text_pref("try_again_diff"), "EASY");
}

INSTANTIATE_TEST_SUITE_P(Flags, PendingGameTest, ::testing::Values("isSaved", "try_again"));

// A stored index and the entry it must deal from a set of five: 7 gives 7 % 5 = 2, and 5, the
// first index past the end, gives 0.
struct WrapCase {
    const char* diff;
    int index, dealt;
};

class WrapTest : public DealTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, IndexBeyondTheSetWrapsIntoIt) {
    const WrapCase& c = GetParam();
    launch_on_deal(3, c.diff, c.index);
    EXPECT_EQ(slot_codes(), set_deal(std::string("GCSet2_") + c.diff, c.dealt));
    // No start event means the wrapped index was accepted as a replay and not replaced by a new
    // game.
    EXPECT_TRUE(progression_events().empty());
}

INSTANTIATE_TEST_SUITE_P(Indices, WrapTest,
                         ::testing::Values(WrapCase{"EASY", 7, 2}, WrapCase{"EASY", 1004, 4},
                                           WrapCase{"HARD", 5, 0}, WrapCase{"HARD", 999, 4}));

// A stored deal source with one unusable part. A draw count must be 1 or 3 and an index must be a
// plain number, so "4a" is refused despite its leading digit.
struct BadSourceCase {
    const char* name;
    const char* flag;  // isSaved or try_again
    const char* draw;
    const char* index;
};

class BadReplaySourceTest : public DealTest, public ::testing::WithParamInterface<BadSourceCase> {};

TEST_P(BadReplaySourceTest, DealsANewGameInstead) {
    const BadSourceCase& c = GetParam();
    prefs().set_int(c.flag, 1);
    prefs().set_text("try_again_draw_count", c.draw);
    prefs().set_text("try_again_diff", "EASY");
    prefs().set_text("try_again_random_deck", c.index);
    launch_and_settle();
    // The start event is the sign of a new game, as a replay would send none.
    EXPECT_EQ(progression_events(), (std::vector<std::pair<std::string, std::string>>{{"start", "1"}}));
    // The new game names its own deal.
    EXPECT_EQ(text_pref("try_again_draw_count"), "3");
    const std::string index = text_pref("try_again_random_deck");
    const std::string diff = text_pref("try_again_diff");
    // The index and difficulty are read back because the new game picks them itself; what lies on
    // the table must agree with what was stored.
    EXPECT_EQ(slot_codes(), set_deal("GCSet2_" + diff, std::stoi(index) % 5));
    EXPECT_EQ(dealt(), 28u);
    EXPECT_EQ(pref_int("try_again"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BadReplaySourceTest,
    ::testing::Values(BadSourceCase{"DrawCountTwo", "try_again", "2", "1"},
                      BadSourceCase{"DrawCountInWords", "try_again", "three", "1"},
                      BadSourceCase{"IndexWithLetters", "try_again", "3", "4a"},
                      BadSourceCase{"IndexWithASpace", "try_again", "1", "1 2"},
                      BadSourceCase{"IndexWithALeadingSpace", "try_again", "3", " 1"},
                      BadSourceCase{"EmptyIndex", "try_again", "3", ""},
                      BadSourceCase{"EmptyDrawCount", "try_again", "", "1"},
                      BadSourceCase{"SavedGameWithBadDrawCount", "isSaved", "0", "1"}),
    [](const ::testing::TestParamInfo<BadSourceCase>& p) { return std::string(p.param.name); });

// --- text deal files ---------------------------------------------------------------

class TempDataDir {
protected:
    TempDataDir() {
        // mkdtemp writes the unique name over the six X's in this string, so it must be
        // modifiable, and the path is taken from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "tallowby-deals-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        data_dir_ = pattern;
        std::filesystem::create_directories(data_dir_ / "GAMES");
    }
    ~TempDataDir() {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(data_dir_, ec);
    }
    std::filesystem::path data_dir_;
};

// The order of the bases matters: they are built left to right, so the folder exists before
// TableTest is given its path, and it is removed only after TableTest is gone.
class DealFileTest : protected TempDataDir, public TableTest {
protected:
    DealFileTest() : TableTest(sim::SessionOptions{std::nullopt, data_dir_, true}) {}
    // Binary mode keeps line ends as given. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(data_dir_ / "GAMES" / name, std::ios::binary) << text;
    }
};

std::vector<int> reversed_deck() {
    auto d = CardCreator::ordered_deck();
    std::reverse(d.begin(), d.end());
    return d;
}

// Without final_space the last code has no space behind it, which is the difference the reader is
// tested on.
std::string joined(const std::vector<int>& codes, bool final_space) {
    std::string out;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        out += std::to_string(codes[i]);
        if (final_space || i + 1 < codes.size()) out += ' ';
    }
    return out;
}

// Takes the entries from `from` up to but not including `to`, so (2, 52) gives 50 codes.
std::vector<int> slice(const std::vector<int>& v, std::size_t from, std::size_t to) {
    return std::vector<int>(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to));
}

struct FileCase {
    const char* name;
    std::string text;
    bool read;
};

class DealFileCaseTest : public DealFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DealFileCaseTest, ReadsOnlyAFileOfFiftyTwoSpaceEndedCodes) {
    const FileCase& c = GetParam();
    launch_and_settle();
    const std::string file = std::string("GAMES/") + c.name + ".txt";
    write(std::string(c.name) + ".txt", c.text);
    // The deck starts out ordered while the good files hold it reversed, so a deal that was read
    // cannot be mistaken for one left alone.
    deck().card_representations = CardCreator::ordered_deck();
    // Discards what the launch logged, so the lines taken after the load belong to it alone.
    session_.log().take_lines();
    deck().load_from_path(file);
    const auto lines = session_.log().take_lines();
    if (c.read) {
        EXPECT_EQ(deck().card_representations, reversed_deck());
        EXPECT_TRUE(lines.empty());
    } else {
        // A refused file changes nothing in the deck and leaves one log line that names the file.
        EXPECT_EQ(deck().card_representations, CardCreator::ordered_deck());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    }
}

// Only pieces ended by a space count. That drops "999" or a new line after the last space, but
// without the final space it also drops the last code and leaves 51. In the non-integer case "4x2"
// stands in for the second code, so there are still 52 pieces and the count cannot be the reason
// for refusing it.
INSTANTIATE_TEST_SUITE_P(
    Files, DealFileCaseTest,
    ::testing::Values(FileCase{"EachCodeFollowedByASpace", joined(reversed_deck(), true), true},
                      FileCase{"PieceAfterTheLastSpaceDropped", joined(reversed_deck(), true) + "999", true},
                      FileCase{"EndingInANewLine", joined(reversed_deck(), true) + "\n", true},
                      FileCase{"WithoutTheFinalSpace", joined(reversed_deck(), false), false},
                      FileCase{"NonIntegerPiece", "413 4x2 " + joined(slice(reversed_deck(), 2, 52), true), false},
                      FileCase{"Short", joined(slice(reversed_deck(), 0, 51), true), false},
                      FileCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tallowby::test
