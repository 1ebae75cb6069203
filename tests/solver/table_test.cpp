#include <gtest/gtest.h>

#include "fixtures.h"
#include "solver/table.h"

namespace tallowby::solver {
namespace {

std::vector<int> codes(const std::vector<TableCard>& column) {
    std::vector<int> out;
    for (const auto& c : column) out.push_back(c.code);
    return out;
}

TEST(Table, OrderedDeckLayout) {
    const Table t(ordered_deck(), 3);
    const int face_up[kColumns] = {101, 108, 201, 206, 210, 213, 302};
    for (int c = 0; c < kColumns; ++c) {
        const auto& col = t.column(c);
        ASSERT_EQ(col.size(), static_cast<std::size_t>(c + 1));
        EXPECT_EQ(col.back().code, face_up[c]);
        EXPECT_TRUE(col.back().face_up);
        for (int d = 0; d < c; ++d) EXPECT_FALSE(col[static_cast<std::size_t>(d)].face_up);
    }
    EXPECT_EQ(codes(t.column(6)), (std::vector<int>{107, 113, 205, 209, 212, 301, 302}));
    ASSERT_EQ(t.stock().size(), 24u);
    EXPECT_EQ(t.stock().front(), 303);
    EXPECT_EQ(t.stock().back(), 413);
    EXPECT_TRUE(t.waste().empty());
}

TEST(Table, DrawThreeAndTurnOverKeepTheOrder) {
    Table t(ordered_deck(), 3);
    ASSERT_TRUE(t.press());
    EXPECT_EQ(t.waste(), (std::vector<int>{303, 304, 305}));  // 305 on top
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(t.press());
    EXPECT_TRUE(t.stock().empty());
    EXPECT_EQ(t.waste().back(), 413);
    // The turn-over puts the first drawn card at the front again.
    ASSERT_TRUE(t.press());
    EXPECT_TRUE(t.waste().empty());
    EXPECT_EQ(t.stock().front(), 303);
    EXPECT_EQ(t.stock().back(), 413);
    ASSERT_TRUE(t.press());
    EXPECT_EQ(t.waste().back(), 305);
}

TEST(Table, ShortLastDrawAndDrawOne) {
    // Taking the 305 leaves 23 cards: the eighth draw of three takes two.
    Table t(testing::stairs_deal(3), 3);
    ASSERT_FALSE(t.apply("s"));
    ASSERT_FALSE(t.apply("101>c0"));
    for (int i = 0; i < 7; ++i) ASSERT_FALSE(t.apply("s"));
    EXPECT_EQ(t.stock().size(), 0u);
    EXPECT_EQ(t.waste().size(), 23u);
    Table one(ordered_deck(), 1);
    ASSERT_TRUE(one.press());
    EXPECT_EQ(one.waste(), std::vector<int>{303});
    EXPECT_EQ(one.stock().front(), 304);
}

TEST(Table, PressWithBothEmptyIsRefused) {
    Table t(testing::stairs_deal(1), 1);
    for (int rank = 1; rank <= 6; ++rank)
        for (int suit = 1; suit <= 4; ++suit) {
            ASSERT_FALSE(t.apply("s"));
            const int code = suit * 100 + rank;
            ASSERT_EQ(t.collector_for(code), suit - 1);
            ASSERT_FALSE(t.apply(std::to_string(code) + ">c" + std::to_string(suit - 1)));
        }
    EXPECT_TRUE(t.stock().empty());
    EXPECT_TRUE(t.waste().empty());
    EXPECT_FALSE(t.press());
    EXPECT_TRUE(t.apply("s").has_value());
}

TEST(Table, MovesFollowTheRules) {
    Table t(ordered_deck(), 3);
    // An Ace goes to the first empty collector, and the next Ace to the next.
    EXPECT_EQ(t.collector_for(101), 0);
    EXPECT_EQ(t.collector_for(102), -1);
    EXPECT_FALSE(t.apply("101>c0"));
    EXPECT_EQ(t.collector_for(201), 1);
    EXPECT_EQ(t.collector_for(102), 0);
    EXPECT_FALSE(t.apply("201>c1"));
    // Column 2 turned up its next card.
    EXPECT_TRUE(t.column(2).back().face_up);
    EXPECT_EQ(t.column(2).back().code, 109);

    struct Refused {
        const char* token;
        const char* why;
    };
    const Refused refused[] = {
        {"102>c0", "face down"},          {"212>p0", "face down"},
        {"108>p1", "onto its own column"}, {"302>c2", "no Ace of that suit up"},
        {"210>p0", "only a King fills an empty column"},
        {"206>p2", "black on black"},     {"109>c0", "not the next card"},
        {"305>p0", "not the waste top"},  {"213>c4", "no collector 4"},
        {"213>p7", "no play zone 7"},     {"213p0", "malformed"},
        {"x>p0", "malformed"},            {"", "empty"},
    };
    for (const Refused& r : refused) EXPECT_TRUE(t.apply(r.token).has_value()) << r.token << ": " << r.why;

    EXPECT_FALSE(t.apply("213>p0"));  // a King into the empty column
    EXPECT_EQ(t.column(5).back().code, 211);
    EXPECT_TRUE(t.column(5).back().face_up);
    // A collector's front card may come back down: the black Ace onto the red two.
    EXPECT_FALSE(t.apply("201>p6"));
    EXPECT_EQ(t.column(6).back().code, 201);
    EXPECT_EQ(t.collector_for(201), 1);  // the lowest empty collector again
    EXPECT_TRUE(t.collector(1).empty());
    // A run of two moves together, and only the top card goes home.
    EXPECT_TRUE(t.apply("302>c1").has_value());  // 302 is not on top
    EXPECT_FALSE(t.apply("201>c1"));
    EXPECT_TRUE(t.apply("109>p3").has_value());  // red 9 on a black 6
    // Draw: 303 304 305 then play the waste top onto a column or collector.
    EXPECT_FALSE(t.apply("s"));
    EXPECT_EQ(t.waste().back(), 305);
    EXPECT_TRUE(t.apply("304>p0").has_value());  // under the waste top
}

TEST(Table, RunsMoveWithTheCardsAboveThem) {
    // Stairs deal, draw one: send the Aces to fives up, then lay the first
    // six from the stock on a black seven and move the two together.
    Table t(testing::stairs_deal(1), 1);
    ASSERT_EQ(t.column(6).back().code, 407);
    ASSERT_EQ(t.column(4).back().code, 308);
    for (int rank = 1; rank <= 5; ++rank)
        for (int suit = 1; suit <= 4; ++suit) {
            ASSERT_FALSE(t.apply("s"));
            ASSERT_FALSE(t.apply(std::to_string(suit * 100 + rank) + ">c" + std::to_string(suit - 1)));
        }
    ASSERT_FALSE(t.apply("s"));
    ASSERT_EQ(t.waste().back(), 106);
    ASSERT_FALSE(t.apply("106>p6"));
    EXPECT_TRUE(t.proper_run(6, t.column(6).size() - 2));
    EXPECT_TRUE(t.apply("407>c3").has_value());  // a run cannot go onto a collector
    EXPECT_TRUE(t.apply("407>p6").has_value());  // nor onto its own column
    const std::size_t below = t.column(6).size() - 2;
    ASSERT_FALSE(t.apply("407>p4"));
    EXPECT_EQ(t.column(4).back().code, 106);
    EXPECT_EQ(t.column(4)[t.column(4).size() - 2].code, 407);
    ASSERT_EQ(t.column(6).size(), below);
    EXPECT_TRUE(t.column(6).back().face_up);  // the card under the run turned up
    EXPECT_FALSE(t.apply("106>c0"));
}

TEST(Table, ReplayInsistsOnThePlayersCollector) {
    const Deal deck = ordered_deck();
    const ReplayResult short_line = replay(deck, 3, "101>c0 201>c1");
    EXPECT_TRUE(short_line.legal);
    EXPECT_FALSE(short_line.won);
    const ReplayResult wrong = replay(deck, 3, "101>c1");
    EXPECT_FALSE(wrong.legal);
    EXPECT_NE(wrong.error.find("collector 0"), std::string::npos) << wrong.error;
    const ReplayResult bad = replay(deck, 3, "101>c0  201>c1");
    EXPECT_FALSE(bad.legal);
    EXPECT_NE(bad.error.find("empty token"), std::string::npos) << bad.error;
}

}  // namespace
}  // namespace tallowby::solver
