// The stock and the waste fan: draws in both modes, turn-overs and their
// penalties, the fan after a play from the waste and after its undo, and the
// undo of draws and turn-overs.

#include "table_fixture.h"

namespace tallowby::test {
namespace {

// Plays the stock and the waste by taps and undos and checks the piles, the look and place of each
// card, the score, the move count and the undo records. A test launches a game with a draw count,
// usually lays out its own cards with arrange, and lets each action settle before it looks, since
// positions and scales are compared exactly. Card codes are suit times 100 plus rank, so 308 is
// the eight of suit 3. The front of the stock is drawn next and the back of the waste is its top
// card. The expected temp_index follows the last filled fan slot in draw three and stays at 2 in
// draw one.
class StockWasteTest : public TableTest {
protected:
    // Each waste card from `fan` lies on slot 0, 1, ... at full size; only
    // the last can be played.
    void expect_fan(const std::vector<int>& fan) {
        // The list runs from the lowest shown card to the top one. An empty list checks nothing,
        // so tests of an empty waste ask waste() as well.
        for (std::size_t i = 0; i < fan.size(); ++i) {
            const Card& c = card(fan[i]);
            SCOPED_TRACE("fan card " + std::to_string(fan[i]));
            EXPECT_TRUE(same_point(c.node().world_position(), slot(static_cast<int>(i))));
            EXPECT_FLOAT_EQ(c.node().scale().x, 1.0f);
            // The flag must be off on covered cards too, not just on for the top one; otherwise a
            // card could be taken from under another.
            EXPECT_EQ(c.isEnable, i + 1 == fan.size());
        }
    }
    // Shrunk to nothing: such a card cannot be hit, whatever its flag says.
    void expect_hidden(const std::vector<int>& hidden) {
        for (int code : hidden) {
            SCOPED_TRACE("hidden waste card " + std::to_string(code));
            EXPECT_FLOAT_EQ(card(code).node().scale().x, 0.0f);
        }
    }
    void tap_and_settle(const std::string& what) {
        run("tap " + what);
        run("settle");
    }
    void undo_and_settle() {
        run("press undo");
        run("settle");
    }
};

TEST_F(StockWasteTest, DrawThreeFansThreeCardsAndShrinksTheOlderOnes) {
    launch_on_deal(3);
    // Taking the sounds empties the list, so the later check sees the draw's own sound without
    // those of the launch.
    take_sounds();
    tap_and_settle("stock");
    EXPECT_EQ(waste(), (std::vector<int>{303, 304, 305}));
    expect_fan({303, 304, 305});
    EXPECT_EQ(gm().temp_index, 2);
    // The deal leaves 24 cards in the stock: 24 - 3 = 21.
    EXPECT_EQ(stock().size(), 21u);
    EXPECT_EQ(stock().front(), 306);
    EXPECT_EQ(GameManager::move_number, 1);
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"draw"});
    EXPECT_TRUE(gm().isStart);
    EXPECT_TRUE(undo_usable());
    // Stops the test when there is no record, because back() on an empty container is undefined.
    ASSERT_EQ(undo_depth(), 1u);
    EXPECT_TRUE(GameManager::undoProporties.back()->isDraw);
    EXPECT_EQ(stock_picture(), "card/back/0");

    tap_and_settle("stock");
    expect_fan({306, 307, 308});
    expect_hidden({303, 304, 305});
    // The older cards went to the bottom of the stock-and-waste area, under
    // every card that is still shown there.
    std::set<std::size_t> places;
    // A set is compared because the order among the three shrunken cards does not matter, just
    // that they fill the three lowest places.
    for (int code : {303, 304, 305}) places.insert(card(code).node().sibling_index());
    EXPECT_EQ(places, (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(GameManager::move_number, 2);
    EXPECT_EQ(undo_depth(), 2u);
}

TEST_F(StockWasteTest, DrawOneUsesSlotZeroAndLeavesTheTempIndex) {
    launch_on_deal(1);
    tap_and_settle("stock");
    expect_fan({303});
    // Draw one does not move the index: it keeps the value 2 although the card lies on slot 0.
    EXPECT_EQ(gm().temp_index, 2);
    tap_and_settle("stock");
    expect_fan({304});
    expect_hidden({303});
    EXPECT_EQ(gm().temp_index, 2);
    EXPECT_EQ(stock().size(), 22u);
}

struct ShortStock {
    int draw;
    std::vector<int> stock_cards;
    // How many cards from the front of stock_cards reach the waste; it must not exceed their
    // number, since the test builds a range of that length.
    std::size_t drawn;
    bool empty_picture;
    int temp_index;
};

class ShortStockTest : public StockWasteTest, public ::testing::WithParamInterface<ShortStock> {};

TEST_P(ShortStockTest, DrawsWhatIsLeftAndShowsTheEmptyPictureWhenNoFullDrawRemains) {
    const ShortStock& c = GetParam();
    launch_on_deal(c.draw);
    // Replaces the dealt stock, so the number of cards left is exactly the case's own.
    arrange(with_stock(c.stock_cards));
    tap_and_settle("stock");
    const std::vector<int> drawn(c.stock_cards.begin(), c.stock_cards.begin() + static_cast<long>(c.drawn));
    EXPECT_EQ(waste(), drawn);
    expect_fan(drawn);
    EXPECT_EQ(stock_picture(), c.empty_picture ? "card/empty" : "card/back/0");
    EXPECT_EQ(gm().temp_index, c.temp_index);
}

// The picture depends on whether any card is left, not on whether a full draw is: four cards in
// draw three leave one, and the back stays. The index is the number drawn less one in draw three,
// so two cards give 1.
INSTANTIATE_TEST_SUITE_P(Stocks, ShortStockTest,
                         ::testing::Values(ShortStock{3, {113, 213}, 2, true, 1},
                                           ShortStock{3, {113, 213, 313}, 3, true, 2},
                                           ShortStock{3, {113, 213, 313, 413}, 3, false, 2},
                                           ShortStock{1, {113}, 1, true, 2},
                                           ShortStock{1, {113, 213}, 1, false, 2}));

struct TurnOvers {
    int draw;
    int taps_to_empty;            // draws that empty a stock of two
    std::vector<int> scores;      // after each turn-over, from a score of 200
};

class TurnOverTest : public StockWasteTest, public ::testing::WithParamInterface<TurnOvers> {};

// Empties the stock and turns it over again and again in one game, because the charge can depend
// on how many turn-overs came before.
TEST_P(TurnOverTest, TurnsTheWasteOverInOrderAndChargesThePenalty) {
    const TurnOvers& c = GetParam();
    launch_on_deal(c.draw);
    arrange(with_stock({113, 213}));
    gm().update_score(200);
    for (std::size_t k = 0; k < c.scores.size(); ++k) {
        SCOPED_TRACE("turn-over " + std::to_string(k + 1));
        for (int t = 0; t < c.taps_to_empty; ++t) tap_and_settle("stock");
        // These three must hold before the next tap, or that tap would be one more draw and not a
        // turn-over.
        ASSERT_EQ(waste(), (std::vector<int>{113, 213}));
        ASSERT_TRUE(stock().empty());
        ASSERT_EQ(stock_picture(), "card/empty");
        const int moves_before = GameManager::move_number;
        tap_and_settle("stock");
        // The waste goes back without being reversed: the card drawn first is again the first to
        // be drawn.
        EXPECT_EQ(stock(), (std::vector<int>{113, 213}));
        EXPECT_TRUE(waste().empty());
        EXPECT_EQ(stock_picture(), "card/back/0");
        EXPECT_EQ(gm().deck_restart_counter, static_cast<int>(k + 1));
        EXPECT_EQ(gm().score, c.scores[k]);
        // A turn-over counts as one move, like a draw.
        EXPECT_EQ(GameManager::move_number, moves_before + 1);
        for (int code : {113, 213})
            EXPECT_TRUE(same_point(card(code).node().world_position(), gm().draw_button->node().world_position()));
    }
    // Every turn-over is a draw record of its own.
    EXPECT_EQ(undo_depth(), c.scores.size() * static_cast<std::size_t>(c.taps_to_empty + 1));
}

// In draw one each turn-over costs 80 and the score stops at 0: 200, 120, 40, then 0 where 40 - 80
// would be negative. In draw three the first two are free and later ones cost 20. The records come
// to 4 * (2 + 1) = 12 and 5 * (1 + 1) = 10.
INSTANTIATE_TEST_SUITE_P(Modes, TurnOverTest,
                         ::testing::Values(TurnOvers{1, 2, {120, 40, 0, 0}},
                                           TurnOvers{3, 1, {200, 200, 180, 160, 140}}));

// With nothing to draw and nothing to turn over, the tap must leave both piles empty and not reach
// for a first card.
TEST_F(StockWasteTest, BothPilesEmptyShowTheEmptyPicture) {
    launch_on_deal(1);
    arrange(with_stock({}));
    tap_and_settle("stock");
    EXPECT_TRUE(stock().empty());
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(stock_picture(), "card/empty");
}

// A black nine in play zone 0 takes the red eight, the black seven and the red
// six of the stock in turn; every other card waits behind them in the stock.
Arrangement descending_stock(std::vector<int> first) {
    Arrangement a;
    a.plays[0].cards = {209};
    a.stock = std::move(first);
    return a;
}

// After each play the fan is the last three cards of the waste, moved up by one slot, so an older
// card that was shrunk must grow again at slot 0.
TEST_F(StockWasteTest, PlayingFromAFullFanBringsTheCoveredCardsBack) {
    launch_on_deal(3);
    // a..f = 401 402 403 106 207 308
    arrange(descending_stock({401, 402, 403, 106, 207, 308}));
    tap_and_settle("stock");
    tap_and_settle("stock");
    expect_fan({106, 207, 308});

    tap_and_settle("308");
    ASSERT_EQ(pile(play(0)), (std::vector<int>{209, 308}));
    EXPECT_EQ(waste(), (std::vector<int>{401, 402, 403, 106, 207}));
    expect_fan({403, 106, 207});
    expect_hidden({401, 402});
    // The index stays at 2 because the waste still holds at least three cards: five after this
    // play, four after the next.
    EXPECT_EQ(gm().temp_index, 2);

    tap_and_settle("207");
    ASSERT_EQ(pile(play(0)), (std::vector<int>{209, 308, 207}));
    expect_fan({402, 403, 106});
    expect_hidden({401});
    EXPECT_EQ(gm().temp_index, 2);
    // The stock is untouched by the fan's shuffling.
    EXPECT_EQ(stock().size(), 52u - 7u);
}

// Here no older card waits behind the fan, so each play shortens it and the index follows: 2, 1,
// 0. The undos run in reverse order, so 207 returns before 308.
TEST_F(StockWasteTest, ShortFanShrinksAndGrowsBackWithPlaysAndUndos) {
    launch_on_deal(3);
    arrange(descending_stock({106, 207, 308}));
    tap_and_settle("stock");
    expect_fan({106, 207, 308});

    tap_and_settle("308");
    expect_fan({106, 207});
    EXPECT_EQ(gm().temp_index, 1);
    tap_and_settle("207");
    expect_fan({106});
    EXPECT_EQ(gm().temp_index, 0);

    // The undos bring each card back on top of the fan, in its slot.
    undo_and_settle();
    EXPECT_EQ(waste(), (std::vector<int>{106, 207}));
    expect_fan({106, 207});
    EXPECT_EQ(gm().temp_index, 1);
    undo_and_settle();
    EXPECT_EQ(waste(), (std::vector<int>{106, 207, 308}));
    expect_fan({106, 207, 308});
    EXPECT_EQ(gm().temp_index, 2);
    EXPECT_EQ(pile(play(0)), (std::vector<int>{209}));
}

// The waste is emptied completely first, so the undo has no shown card to place the returning one
// beside. It must start at slot 0 with index 0 and count up from there.
TEST_F(StockWasteTest, FanRefillsFromSlotZeroAfterTheWasteWasPlayedEmpty) {
    launch_on_deal(3);
    arrange(descending_stock({106, 207, 308}));
    tap_and_settle("stock");
    tap_and_settle("308");
    tap_and_settle("207");
    tap_and_settle("106");
    ASSERT_TRUE(waste().empty());

    undo_and_settle();
    EXPECT_EQ(waste(), (std::vector<int>{106}));
    expect_fan({106});
    EXPECT_EQ(gm().temp_index, 0);
    undo_and_settle();
    expect_fan({106, 207});
    EXPECT_EQ(gm().temp_index, 1);
}

// With one card shown, playing it brings the next older card to slot 0 at full size. The undo puts
// 308 back there and must shrink 207 again, or two cards would share the slot.
TEST_F(StockWasteTest, DrawOneFanAfterPlayAndUndo) {
    launch_on_deal(1);
    arrange(descending_stock({106, 207, 308}));
    for (int i = 0; i < 3; ++i) tap_and_settle("stock");
    tap_and_settle("308");
    expect_fan({207});
    expect_hidden({106});
    EXPECT_EQ(gm().temp_index, 2);
    undo_and_settle();
    EXPECT_EQ(waste(), (std::vector<int>{106, 207, 308}));
    expect_fan({308});
    expect_hidden({106, 207});
}

struct DrawUndo {
    // The first names the front of the stock after the undo, in order; the second names the cards
    // that stay in the waste, which are those of the first draw.
    int draw;
    std::vector<int> back_on_stock, fan;
};

class DrawUndoTest : public StockWasteTest, public ::testing::WithParamInterface<DrawUndo> {};

TEST_P(DrawUndoTest, PutsTheCardsBackFaceDownAndReopensTheFan) {
    const DrawUndo& c = GetParam();
    launch_on_deal(c.draw);
    gm().update_score(50);
    // Starts the counter above zero, so the check for 5 shows that an undo adds to the stored
    // number.
    prefs().set_int("undo_number", 4);
    tap_and_settle("stock");
    tap_and_settle("stock");
    undo_and_settle();
    const auto s = stock();
    // Two draws were made and one is taken back, so the stock lacks just the cards of one draw: 24
    // - 3 = 21 or 24 - 1 = 23.
    ASSERT_EQ(s.size(), 24u - c.fan.size());
    // The cards return in their old order, so drawing again would bring the same ones.
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + static_cast<long>(c.back_on_stock.size())), c.back_on_stock);
    for (int code : c.back_on_stock) {
        SCOPED_TRACE("back on the stock: " + std::to_string(code));
        EXPECT_FALSE(card(code).isEnable);
        EXPECT_EQ(card(code).image->sprite(), "card/back/0");
        EXPECT_TRUE(same_point(card(code).node().world_position(), gm().draw_button->node().world_position()));
    }
    EXPECT_EQ(waste(), c.fan);
    expect_fan(c.fan);
    // The undo counts as a move itself: two draws and one undo make 3. It also costs 2 points,
    // which takes the score from 50 to 48.
    EXPECT_EQ(GameManager::move_number, 3);
    EXPECT_EQ(gm().score, 48);
    EXPECT_EQ(pref_int("undo_number"), 5);
    EXPECT_EQ(undo_depth(), 1u);
    EXPECT_EQ(stock_picture(), "card/back/0");
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawUndoTest,
                         ::testing::Values(DrawUndo{3, {306, 307, 308}, {303, 304, 305}},
                                           DrawUndo{1, {304}, {303}}));

TEST_F(StockWasteTest, UndoOfATurnOverRestoresTheWasteButNotThePenalty) {
    launch_on_deal(1);
    arrange(with_stock({113, 213}));
    gm().update_score(200);
    // Two taps draw 113 and 213, the third turns the waste over and charges 80.
    for (int t = 0; t < 3; ++t) tap_and_settle("stock");
    ASSERT_EQ(gm().score, 120);
    undo_and_settle();
    EXPECT_EQ(waste(), (std::vector<int>{113, 213}));
    EXPECT_TRUE(stock().empty());
    EXPECT_EQ(stock_picture(), "card/empty");
    expect_fan({213});
    expect_hidden({113});
    // The 80 points stay lost and the undo takes its own 2: 200 - 80 - 2 = 118. The moves are
    // three taps plus the undo.
    EXPECT_EQ(gm().score, 118);
    EXPECT_EQ(GameManager::move_number, 4);
}

// Draw three with the waste 310 311 and a stock of one, 409; 307 and 409
// can go up, 311 onto the black queen, 310 onto the black jack.
Arrangement short_last_draw() {
    Arrangement a;
    // Two suits are complete, suit 3 ends at six and suit 4 at eight, so 307 and 409 are the next
    // cards up. With eight cards in the play zones and four in the stock this makes 40 + 8 + 4 =
    // 52, and no other card is left to join the stock.
    a.collectors = {suit_run(1, 1, 13), suit_run(2, 1, 13), suit_run(3, 1, 6), suit_run(4, 1, 8)};
    a.plays[0] = {{413, 312}, 0};
    a.plays[1] = {{313, 412}, 0};
    a.plays[2] = {{411}, 0};
    a.plays[3] = {{410, 309}, 0};
    a.plays[4] = {{308}, 0};
    a.stock = {310, 311, 307, 409};
    return a;
}

TEST_F(StockWasteTest, UndoOfAShortDrawReturnsAFullDrawCount) {
    // Waste w x, stock s: the draw takes s alone, but its undo returns three
    // cards, because a draw record does not know how many cards it drew.
    launch_on_deal(3);
    arrange(short_last_draw());
    // The test rests on exactly these four cards: the first draw takes three and leaves 409 alone.
    ASSERT_EQ(stock(), (std::vector<int>{310, 311, 307, 409}));
    tap_and_settle("stock");
    tap_and_settle("307");
    ASSERT_EQ(pile(collector(2)).back(), 307);
    ASSERT_EQ(waste(), (std::vector<int>{310, 311}));

    tap_and_settle("stock");
    EXPECT_EQ(waste(), (std::vector<int>{310, 311, 409}));
    expect_fan({409});
    expect_hidden({310, 311});
    // The short draw starts a new fan at slot 0 and hides the two older cards, so the index is 0
    // although the waste holds three.
    EXPECT_EQ(gm().temp_index, 0);
    EXPECT_EQ(stock_picture(), "card/empty");

    undo_and_settle();
    // The one card drawn and the two that lay in the waste before it return together, which leaves
    // the waste empty.
    EXPECT_EQ(stock(), (std::vector<int>{310, 311, 409}));
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(stock_picture(), "card/back/0");
    for (int code : {310, 311, 409}) EXPECT_FALSE(card(code).isEnable);
}

TEST_F(StockWasteTest, PlayingALoneDrawnCardShowsTheShortWasteUnderIt) {
    launch_on_deal(3);
    arrange(short_last_draw());
    tap_and_settle("stock");
    tap_and_settle("307");
    tap_and_settle("stock");
    expect_fan({409});
    expect_hidden({310, 311});

    // Playing the single shown card uncovers a waste of two, fewer than a full fan. Both must grow
    // back on slots 0 and 1, which gives index 1.
    tap_and_settle("409");
    ASSERT_EQ(pile(collector(3)).back(), 409);
    EXPECT_EQ(waste(), (std::vector<int>{310, 311}));
    expect_fan({310, 311});
    EXPECT_EQ(gm().temp_index, 1);
    // The top of the fan lies over the card under it and can be played.
    EXPECT_GT(card(311).node().sibling_index(), card(310).node().sibling_index());
    // The uncovered cards are played on to show that they really can be used: 311 goes onto 412 in
    // zone 1, then 310 onto 411 in zone 2.
    tap_and_settle("311");
    EXPECT_EQ(pile(play(1)).back(), 311);
    expect_fan({310});
    EXPECT_EQ(gm().temp_index, 0);
    tap_and_settle("310");
    EXPECT_EQ(pile(play(2)).back(), 310);
    EXPECT_TRUE(waste().empty());
}

TEST_F(StockWasteTest, ShufflesDrawCountsNoMoveNoSoundNoClockAndNoTurnOver) {
    launch_on_deal(1);
    arrange(with_stock({113, 213}));
    gm().update_score(200);
    take_sounds();
    // Calls draw_card directly with the flag set, as no tap does here. The same three steps made
    // by taps would count three moves and bring the score down to 120.
    for (int i = 0; i < 3; ++i) gm().draw_card(true);  // two draws and a turn-over
    run("settle");
    EXPECT_EQ(stock(), (std::vector<int>{113, 213}));
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_FALSE(gm().isStart);
    EXPECT_FALSE(undo_usable());
    EXPECT_EQ(gm().deck_restart_counter, 0);
    EXPECT_EQ(gm().score, 200);
    // Each still leaves its record.
    EXPECT_EQ(undo_depth(), 3u);
}

}  // namespace
}  // namespace tallowby::test
