// Tap to move: which zone a tapped card goes to, the refusals and their
// shake, the taps that do nothing, and taps while the table is busy.

#include "table_fixture.h"

namespace tallowby::test {
namespace {

struct TapCase {
    const char* name;
    int draw;
    Arrangement table;
    int draws_first;            // stock taps before the tap
    int tapped;
    const char* zone;           // where the card ends up; "" = refused
    std::vector<int> zone_pile;  // that zone afterwards, or the card's own pile when refused
};

class TapTargetTest : public TableTest, public ::testing::WithParamInterface<TapCase> {
protected:
    DropZone& zone(const std::string& z) { return z[0] == 'c' ? collector(z[1] - '0') : play(z[1] - '0'); }
    DropZone* zone_holding(int code) { return GameManager::zone_of(card(code).node().parent()); }
};

TEST_P(TapTargetTest, GoesToTheFirstZoneThatTakesIt) {
    const TapCase& c = GetParam();
    launch_on_deal(c.draw);
    arrange(c.table);
    for (int i = 0; i < c.draws_first; ++i) {
        run("tap stock");
        run("settle");
    }
    DropZone* before = zone_holding(c.tapped);
    const int moves = GameManager::move_number;
    take_sounds();
    run("tap " + std::to_string(c.tapped));
    run("settle");
    if (std::string(c.zone).empty()) {
        EXPECT_EQ(zone_holding(c.tapped), before);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(pile(*before), c.zone_pile);
        EXPECT_EQ(GameManager::move_number, moves);
        EXPECT_EQ(take_sounds(), (std::vector<std::string>{"error", "playcard"}));
    } else {
        EXPECT_EQ(zone_holding(c.tapped), &zone(c.zone));
        EXPECT_EQ(pile(zone(c.zone)), c.zone_pile);
        EXPECT_EQ(GameManager::move_number, moves + 1);
    }
    EXPECT_FALSE(gm().isLocked);
    EXPECT_TRUE(moving().empty());
}

Arrangement table_of(std::array<std::vector<int>, 4> collectors, std::vector<std::pair<int, Pile>> plays,
                     std::vector<int> stock_cards = {}) {
    Arrangement a;
    a.collectors = std::move(collectors);
    for (auto& [j, p] : plays) a.plays[static_cast<std::size_t>(j)] = std::move(p);
    a.stock = std::move(stock_cards);
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TapTargetTest,
    ::testing::Values(
        // 2 of hearts fits collector 0 and the black 3 of play zone 0.
        TapCase{"CollectorBeforePlayZone", 3, table_of({{{101}, {}, {}, {}}}, {{0, {{203}}}, {1, {{102}}}}), 0, 102,
                "c0", {101, 102}},
        TapCase{"AceToFirstEmptyCollector", 3, table_of({{{101}, {}, {}, {}}}, {{0, {{201}}}}), 0, 201, "c1", {201}},
        TapCase{"FirstOfTwoPlayZones", 3, table_of({}, {{0, {{308}}}, {2, {{209}}}, {5, {{409}}}}), 0, 308, "p2",
                {209, 308}},
        TapCase{"KingToFirstEmptyPlayZone", 3,
                table_of({}, {{0, {{105}}}, {2, {{106}}}, {4, {{301, 313}, 1}}, {5, {{107}}}, {6, {{108}}}}), 0, 313,
                "p1", {313}},
        TapCase{"KingFromTheWasteToFirstEmptyPlayZone", 1,
                table_of({}, {{0, {{105}}}, {2, {{106}}}, {3, {{107}}}}, {213}), 1, 213, "p1", {213}},
        // The 2 of hearts carries the ace of spades: collector 0 would take
        // the 2 alone, the black 3 takes the pair.
        TapCase{"CardWithCardsAboveOnlyToPlayZones", 3, table_of({{{101}, {}, {}, {}}}, {{0, {{102, 201}}}, {3, {{403}}}}),
                0, 102, "p3", {403, 102, 201}},
        TapCase{"CardWithCardsAboveAndNoPlayZoneRefused", 3, table_of({{{101}, {}, {}, {}}}, {{0, {{102, 201}}}}), 0,
                102, "", {102, 201}},
        // 9 of hearts under a 7 of diamonds: the black 10 would take the 9
        // alone, but not this run.
        TapCase{"ImproperRunAboveRefused", 3, table_of({}, {{0, {{109, 307}}}, {1, {{210}}}}), 0, 109, "", {109, 307}}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return std::string(p.param.name); });

class TapTest : public TableTest {};

TEST_F(TapTest, RefusalShakesSidewaysHoldsTheTableThenPutsTheCardBack) {
    launch_on_deal(3);
    // Every card face up, the stock empty: the put-back's win check offers the
    // automatic finish, which shows that the check ran.
    Arrangement a;
    a.collectors = {suit_run(1, 1, 7), suit_run(2, 1, 13), suit_run(3, 1, 13), suit_run(4, 1, 13)};
    a.plays[0].cards = {109};
    a.plays[1].cards = {108};
    a.plays[2].cards = {110};
    a.plays[3].cards = {111};
    a.plays[4].cards = {112};
    a.plays[5].cards = {113};
    arrange(a);
    Node& n = card(109).node();
    const Vec3 rest = n.world_position();
    take_sounds();

    run("tap 109");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"error"});
    EXPECT_TRUE(gm().isLocked);
    float widest = 0;
    // 0.2 s of shaking: eleven frames in, the table is still held.
    for (int f = 0; f < 11; ++f) {
        run("frames 1");
        EXPECT_TRUE(gm().isLocked) << "frame " << f;
        // Sideways: the shake's direction varies by a few degrees at most.
        EXPECT_LE(std::abs(n.world_position().y - rest.y), 2.0f) << "frame " << f;
        widest = std::max(widest, std::abs(n.world_position().x - rest.x));
    }
    EXPECT_GT(widest, 5.0f);
    EXPECT_EQ(moving(), std::vector<int>{109});
    run("frames 4");
    EXPECT_FALSE(gm().isLocked);
    EXPECT_EQ(pile(play(0)), std::vector<int>{109});
    EXPECT_TRUE(moving().empty());
    EXPECT_TRUE(same_point(n.world_position(), rest));
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"playcard"});
    EXPECT_TRUE(gm().auto_complete->shown());
    EXPECT_EQ(pref_int("isSaved"), 1);
    EXPECT_EQ(card_pref("!collector:", 109), 0);
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_EQ(undo_depth(), 0u);
    // The refused tap was the first action: the clock runs.
    EXPECT_TRUE(gm().isStart);
}

TEST_F(TapTest, TapsOnCardsThatCannotBePlayedDoNothing) {
    launch_on_deal(3);
    take_sounds();
    // A face-down card of a column.
    run("tap 102");
    EXPECT_FALSE(gm().isLocked);
    EXPECT_FALSE(gm().isStart);
    EXPECT_TRUE(moving().empty());
    EXPECT_EQ(pile(play(1)), (std::vector<int>{102, 108}));
    // A card still in the stock: the stock control lies over it, so only a
    // direct call reaches it.
    card(306).node().get_component<Draggable>()->OnPointerClick_non_event();
    EXPECT_FALSE(gm().isLocked);
    EXPECT_FALSE(gm().isStart);
    EXPECT_EQ(stock().front(), 303);
    EXPECT_TRUE(take_sounds().empty());

    // A covered card of the fan.
    run("tap stock");
    run("settle");
    take_sounds();
    run("tap 304");
    EXPECT_FALSE(gm().isLocked);
    EXPECT_TRUE(moving().empty());
    EXPECT_EQ(waste(), (std::vector<int>{303, 304, 305}));
    run("settle");
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_EQ(GameManager::move_number, 1);
}

// The stock is ignored while a waste card flies to its zone: until it lands
// the card is still the waste's top, and a draw would shrink it away with the
// older waste cards, deal the fan from under it and book a draw between the
// play and its landing.
TEST_F(TapTest, AStockTapWhileAWasteCardFliesToItsZoneIsIgnored) {
    launch_on_deal(3);
    for (const char* line : {"tap 101", "tap 201", "tap 213", "tap stock"}) {
        run(line);
        run("settle");
    }
    ASSERT_EQ(waste(), (std::vector<int>{303, 304, 305}));
    const auto moves = GameManager::move_number;
    const auto records = undo_depth();
    run("tap 305");
    ASSERT_TRUE(gm().isLocked);
    run("frames 3");
    run("tap stock");
    run("settle");
    EXPECT_EQ(pile(play(3)).back(), 305);
    EXPECT_FLOAT_EQ(card(305).node().scale().x, 1.0f);
    EXPECT_EQ(waste(), (std::vector<int>{303, 304}));
    EXPECT_TRUE(card(304).isEnable);
    EXPECT_EQ(stock().front(), 306);
    EXPECT_EQ(GameManager::move_number, moves + 1);
    EXPECT_EQ(undo_depth(), records + 1);
}

// A move holds the table from its own sequence: a scene torn down while a
// card flies lets go of it with the move, and the next table plays at once.
TEST_F(TapTest, ATableTornDownMidFlightLeavesTheNextOneFree) {
    launch_on_deal(3);
    run("tap 101");
    run("frames 2");
    ASSERT_TRUE(gm().isLocked);
    ASSERT_EQ(moving(), std::vector<int>{101});
    run("press pause");
    run("press try_again");
    run("settle");
    EXPECT_FALSE(gm().isLocked);
    EXPECT_TRUE(moving().empty());
    run("tap 101");
    run("settle");
    EXPECT_EQ(pile(collector(0)), std::vector<int>{101});
}

// A tap on a card while another move holds the table is kept, the newest
// one only, and made when the table is let go, as if made then.
TEST_F(TapTest, TapsWhileACardFliesOrShakesAreMadeOnceTheTableIsFree) {
    launch_on_deal(3);
    run("tap 101");  // flies to collector 0
    ASSERT_TRUE(gm().isLocked);
    run("tap 201");
    // Nothing moves before the ace has landed.
    EXPECT_EQ(pile(play(2)), (std::vector<int>{103, 109, 201}));
    run("settle");
    EXPECT_EQ(pile(collector(0)), std::vector<int>{101});
    EXPECT_EQ(pile(collector(1)), std::vector<int>{201});
    EXPECT_EQ(GameManager::move_number, 2);
    EXPECT_EQ(undo_depth(), 2u);

    run("tap 108");  // no zone takes the 8 of hearts: it shakes
    ASSERT_TRUE(gm().isLocked);
    run("frames 3");
    const Node* king_pile = card(213).node().parent();
    run("tap 213");  // kept, then replaced by the newer tap
    run("tap 109");
    run("settle");
    EXPECT_EQ(pile(play(1)), (std::vector<int>{102, 108}));
    EXPECT_EQ(pile(play(2)), std::vector<int>{103});
    EXPECT_NE(GameManager::zone_of(card(109).node().parent()), &play(2));
    EXPECT_EQ(card(213).node().parent(), king_pile);
    EXPECT_EQ(GameManager::move_number, 3);
}

// The field's example: the ace of clubs home, then the 6 of diamonds 60 or
// 150 ms later, while the ace is still in the air.
TEST_F(TapTest, ASecondTapJustAfterATapMoveIsNotLost) {
    for (const int delay_frames : {4, 9}) {
        SCOPED_TRACE(delay_frames);
        TableDriver t;
        t.launch_on_deal(3);
        Arrangement a;
        a.plays[0] = {{201}, 0};
        a.plays[1] = {{306}, 0};
        a.plays[2] = {{207}, 0};
        t.arrange(a);
        t.run("tap 201");
        t.run("frames " + std::to_string(delay_frames));
        ASSERT_TRUE(t.gm().isLocked);
        t.run("tap 306");
        t.run("settle");
        EXPECT_EQ(t.pile(t.collector(0)), std::vector<int>{201});
        EXPECT_EQ(t.pile(t.play(2)), (std::vector<int>{207, 306}));
        EXPECT_EQ(GameManager::move_number, 2);
        EXPECT_EQ(t.pref_int("saved_move"), 2);
    }
}

// The kept tap is made only while the game goes on: the move the table was
// waiting for may win it.
TEST_F(TapTest, AKeptTapIsDroppedWhenTheMoveItWaitedForWinsTheGame) {
    launch_on_deal(3);
    arrange(one_king_from_win(1));
    run("tap 113");
    run("tap 213");
    run("settle");
    EXPECT_TRUE(gm().isFinished);
    EXPECT_EQ(pile(collector(1)).size(), 13u);
    EXPECT_EQ(gm().kept_tap, nullptr);
}

}  // namespace
}  // namespace tallowby::test
