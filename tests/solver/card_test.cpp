/*
 * Checks the numbering of cards and tableau slots and the text form of a deal. The ordered deck is
 * the common base: its text is parsed back, and is cut or extended to make the lines that parsing
 * must refuse.
 */
#include <gtest/gtest.h>

#include <set>

#include "solver/card.h"

namespace tallowby::solver {
namespace {

// Pass d deals one card to each column from d to 6, so the passes start at slots 0, 7, 13, 18, 22,
// 25 and 27, and a card's slot is that start + (c - d). Column 6 in pass 2 gets 13 + 4 = 17.
TEST(Card, SlotsFollowThePassOrder) {
    // Face-up card of each column: the slot it receives in pass c.
    const int face_up[kColumns] = {0, 7, 13, 18, 22, 25, 27};
    for (int c = 0; c < kColumns; ++c) EXPECT_EQ(slot_of(c, c), face_up[c]) << "column " << c;
    // Pass 0 goes left to right; column 6 gets one slot from every pass.
    for (int c = 0; c < kColumns; ++c) EXPECT_EQ(slot_of(c, 0), c);
    const int column6[7] = {6, 12, 17, 21, 24, 26, 27};
    for (int d = 0; d < 7; ++d) EXPECT_EQ(slot_of(6, d), column6[d]);
    // Every slot 0..27 is used exactly once.
    std::set<int> slots;
    for (int c = 0; c < kColumns; ++c)
        for (int d = 0; d <= c; ++d) slots.insert(slot_of(c, d));
    // The set drops duplicates, so 28 entries from 1 + 2 + ... + 7 calls mean that no slot was
    // given twice.
    EXPECT_EQ(slots.size(), 28u);
    EXPECT_EQ(*slots.rbegin(), 27);
}

// A code is suit * 100 + rank, with 13 ranks to a suit: index 13 is 201, and index 51 = 3 * 13 +
// 12 is 413. Suits 1 and 3 are red.
TEST(Card, CodesAndIndicesRoundTrip) {
    const Deal deck = ordered_deck();
    EXPECT_EQ(deck[0], 101);
    EXPECT_EQ(deck[12], 113);
    EXPECT_EQ(deck[13], 201);
    EXPECT_EQ(deck[51], 413);
    for (int i = 0; i < kCards; ++i) EXPECT_EQ(index_of(code_of(i)), i);
    EXPECT_TRUE(is_red(101));
    EXPECT_FALSE(is_red(201));
    EXPECT_TRUE(is_red(313));
    EXPECT_FALSE(is_red(413));
}

TEST(Card, ShuffleIsADeckAndDependsOnTheSeed) {
    const Deal a = shuffled_deal(1), b = shuffled_deal(1), c = shuffled_deal(2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    std::string error;
    // Parsing refuses missing and repeated cards, so success proves a full deck.
    EXPECT_TRUE(parse_deal(format_deal(a), &error)) << error;
}

TEST(Card, ParsesAndFormatsACompleteDeck) {
    const Deal deck = ordered_deck();
    const std::string line = format_deal(deck);
    EXPECT_EQ(line.substr(0, 12), "101 102 103 ");
    EXPECT_EQ(line.back(), '3');
    std::string error;
    const auto parsed = parse_deal(line, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(*parsed, deck);
    EXPECT_TRUE(canonical_line(line));
    // The canonical form is stricter than parsing: one space between codes and none at the end.
    EXPECT_FALSE(canonical_line(line + " "));
    EXPECT_FALSE(canonical_line("101  " + line.substr(4)));
    // The game's text file form (a space after every code) parses too.
    std::string spaced;
    for (int code : deck) spaced += std::to_string(code) + ' ';
    EXPECT_TRUE(parse_deal(spaced, &error)) << error;
}

TEST(Card, RefusesWhatIsNotACompleteDeck) {
    const std::string good = format_deal(ordered_deck());
    // Removes the last four characters, " 413", so most cases below add a single bad card to 51
    // good ones. The repeat case swaps 413 for a second 101, keeping 52 codes so that the count
    // alone can't reveal it.
    const std::string without_last = good.substr(0, good.size() - 4);
    struct Case {
        const char* what;
        std::string line;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "0 cards"},
        {"51 cards", without_last, "51 cards"},
        {"53 cards", good + " 101", "101 appears more than once"},
        {"a repeat", "101 " + good.substr(4, good.size() - 8) + " 101", "101 appears more than once"},
        {"rank 14", without_last + " 114", "'114'"},
        {"rank 0", without_last + " 400", "'400'"},
        {"suit 5", without_last + " 501", "'501'"},
        {"not a number", without_last + " K", "'K'"},
        {"trailing junk", without_last + " 413x", "'413x'"},
        {"negative", without_last + " -413", "'-413'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_deal(c.line, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace tallowby::solver
