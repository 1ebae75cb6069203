/*
 * Pins the opening deal of an unshuffled deck, the layout other table tests build on.
 */
#include "table_fixture.h"

namespace tallowby::test {
namespace {

TEST_F(TableTest, OrderedDeckDealsTheKnownFaceUpCards) {
    launch_on_deal(3);
    // Rows are dealt across: 101 to 107 first, then 108 starts row two at column 1 and 201 row
    // three at column 2.
    const std::vector<int> face_up = {101, 108, 201, 206, 210, 213, 302};
    for (int c = 0; c < 7; ++c) {
        const auto cards = pile_cards(play(c).node());
        ASSERT_EQ(cards.size(), static_cast<std::size_t>(c + 1));
        for (std::size_t k = 0; k < cards.size(); ++k) EXPECT_EQ(cards[k]->isEnable, k + 1 == cards.size());
        EXPECT_EQ(cards.back()->code(), face_up[static_cast<std::size_t>(c)]);
    }
    std::vector<int> stock = codes(gm().stack);
    // 52 cards less the 28 in the columns.
    ASSERT_EQ(stock.size(), 24u);
    EXPECT_EQ(stock.front(), 303);
    EXPECT_EQ(stock.back(), 413);
}

}  // namespace
}  // namespace tallowby::test
