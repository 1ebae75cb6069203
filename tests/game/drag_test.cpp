// Dragging: which cards lift (and take their run along), what a lift does,
// the put-back of refused drops, drags while a tap move holds the table, and
// the save and win check that end every drag.

#include "table_fixture.h"

namespace tallowby::test {
namespace {

class DragTest : public TableTest {
protected:
    std::vector<Vec3> places(const std::vector<int>& cards) {
        std::vector<Vec3> out;
        for (int code : cards) out.push_back(card(code).node().world_position());
        return out;
    }
    // Nothing about the table changed and nothing was heard.
    void expect_untouched(const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(take_sounds().empty());
        EXPECT_FALSE(gm().isLocked);
        EXPECT_FALSE(gm().isStart);
        EXPECT_TRUE(moving().empty());
        EXPECT_EQ(GameManager::move_number, 0);
        EXPECT_EQ(undo_depth(), 0u);
    }
};

TEST_F(DragTest, LiftPlaysTheSoundStartsTheClockAndTakesTheRunAlong) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{405, 313, 212, 111}, 1};
    arrange(a);
    take_sounds();
    hold(313);
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"playcard"});
    EXPECT_TRUE(gm().isStart);
    EXPECT_TRUE(gm().isLocked);
    EXPECT_EQ(moving(), std::vector<int>{313});
    EXPECT_EQ(codes(pile_cards(card(313).node())), (std::vector<int>{212, 111}));
    EXPECT_EQ(pile(play(0)), std::vector<int>{405});
    lift_finger();
}

// A refused run comes back at once, its cards in their order and places.
TEST_F(DragTest, RefusedRunGoesBackInOrder) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{209, 108, 207, 106}, 1};
    a.plays[2] = {{410}, 0};
    arrange(a);
    const std::vector<int> column = {209, 108, 207, 106};
    const auto before = places(column);
    take_sounds();
    run("drag 108 p2");
    EXPECT_EQ(pile(play(0)), column);
    EXPECT_TRUE(pile_cards(card(108).node()).empty());
    EXPECT_TRUE(moving().empty());
    EXPECT_FALSE(gm().isLocked);
    EXPECT_EQ(take_sounds(), (std::vector<std::string>{"playcard", "playcard"}));
    run("settle");
    const auto after = places(column);
    for (std::size_t k = 0; k < column.size(); ++k) EXPECT_TRUE(same_point(after[k], before[k])) << column[k];
    EXPECT_EQ(pile(play(2)), std::vector<int>{410});
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_EQ(undo_depth(), 0u);
}

struct ImproperCase {
    const char* name;
    std::vector<int> column;  // all face up; the first card is dragged
};

class ImproperRunTest : public DragTest, public ::testing::WithParamInterface<ImproperCase> {};

// The black 9 on play zone 1 would take the 8 of hearts alone.
TEST_P(ImproperRunTest, DoesNotLift) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {GetParam().column, 0};
    a.plays[1] = {{409}, 0};
    arrange(a);
    take_sounds();
    run("drag 108 p1");
    run("settle");
    EXPECT_EQ(pile(play(0)), GetParam().column);
    EXPECT_EQ(pile(play(1)), std::vector<int>{409});
    expect_untouched(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Runs, ImproperRunTest,
                         ::testing::Values(ImproperCase{"SameColourAbove", {108, 307}},
                                           ImproperCase{"RankGapAbove", {108, 206}},
                                           ImproperCase{"RankUpAbove", {108, 209}},
                                           ImproperCase{"BrokenHigherUp", {108, 207, 305}}),
                         [](const ::testing::TestParamInfo<ImproperCase>& p) { return std::string(p.param.name); });

TEST_F(DragTest, CardsThatAreNotUpDoNotLift) {
    launch_on_deal(3);
    take_sounds();
    // A face-down column card (the 2 of hearts under the 8).
    run("drag 102 p0");
    run("settle");
    EXPECT_EQ(pile(play(1)), (std::vector<int>{102, 108}));
    expect_untouched("face down");

    // A stock card lies under the stock control, so only a direct call
    // reaches it; its end of drag must not unlock or save either.
    Draggable& stocked = *card(303).node().get_component<Draggable>();
    PointerEvent ev;
    ev.position = card(303).node().world_position().xy();
    stocked.on_begin_drag(ev);
    EXPECT_FALSE(stocked.holded);
    EXPECT_EQ(card(303).node().parent(), deck().parent_of_cards);
    stocked.on_end_drag(ev);
    EXPECT_EQ(stock().front(), 303);
    expect_untouched("stock");
    EXPECT_EQ(pref_int("isSaved"), -999);

    // A covered card of the fan.
    run("tap stock");
    run("settle");
    take_sounds();
    run("drag 304 p0");
    run("settle");
    EXPECT_EQ(waste(), (std::vector<int>{303, 304, 305}));
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_FALSE(gm().isLocked);
    EXPECT_TRUE(moving().empty());
    EXPECT_EQ(GameManager::move_number, 1);  // the draw
}

// While a tapped card flies, the table is held: a drag neither lifts nor, at
// its end, lets go of the tap's hold.
TEST_F(DragTest, DragDuringATapMoveDoesNothingAndKeepsTheHold) {
    launch_on_deal(3);
    run("tap 101");
    ASSERT_TRUE(gm().isLocked);
    take_sounds();
    run("drag 201 c1");
    ASSERT_EQ(moving(), std::vector<int>{101}) << "the tap's flight must still be under way";
    EXPECT_TRUE(gm().isLocked);
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_EQ(pile(play(2)), (std::vector<int>{103, 109, 201}));
    EXPECT_FALSE(card(201).node().get_component<Draggable>()->holded);
    run("settle");
    EXPECT_FALSE(gm().isLocked);
    EXPECT_EQ(pile(collector(0)), std::vector<int>{101});
    EXPECT_TRUE(pile(collector(1)).empty());
    EXPECT_EQ(GameManager::move_number, 1);
    // At rest, the same drag works.
    run("drag 201 c1");
    run("settle");
    EXPECT_EQ(pile(collector(1)), std::vector<int>{201});
}

struct EndCase {
    const char* name;
    const char* drag;    // the driver's drag arguments
    const char* family;  // where the snapshot then places the jack of clubs
    int place;
};

class DragEndTest : public DragTest, public ::testing::WithParamInterface<EndCase> {};

// Every card up and the stock empty: a win check offers the automatic finish,
// which shows that the check ran.
TEST_P(DragEndTest, EveryLiftedDragSavesAndRunsTheWinCheck) {
    launch_on_deal(3);
    Arrangement a;
    a.collectors = {suit_run(1, 1, 13), suit_run(2, 1, 13), suit_run(3, 1, 13), suit_run(4, 1, 10)};
    a.plays[0].cards = {413};
    a.plays[1].cards = {412};
    a.plays[2].cards = {411};
    arrange(a);
    ASSERT_TRUE(stock().empty());
    ASSERT_FALSE(gm().auto_complete->shown());
    run("pref int isSaved 0");
    run(std::string("drag ") + GetParam().drag);
    run("settle");
    EXPECT_TRUE(gm().auto_complete->shown());
    EXPECT_EQ(pref_int("isSaved"), 1);
    EXPECT_EQ(card_pref(GetParam().family, 411), GetParam().place);  // the snapshot is of this table
    EXPECT_FALSE(gm().isLocked);
}

INSTANTIATE_TEST_SUITE_P(Ends, DragEndTest,
                         ::testing::Values(EndCase{"RefusedByAZone", "411 p0", "!collector:", 2},
                                           EndCase{"DroppedOffTheZones", "411 60 2300", "!collector:", 2},
                                           EndCase{"Accepted", "411 c3", "collector:", 3}),
                         [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

class WastePutBackTest : public DragTest, public ::testing::WithParamInterface<int> {};

TEST_P(WastePutBackTest, RefusedWasteCardGoesBackOntoItsSlot) {
    const int draw = GetParam();
    launch_on_deal(draw);
    run("tap stock");
    run("settle");
    const int top = waste().back();
    const std::vector<int> fan = waste();
    const int slot_index = draw == 3 ? 2 : 0;
    ASSERT_TRUE(same_point(card(top).node().world_position(), slot(slot_index)));
    run("drag " + std::to_string(top) + " p0");  // the ace of hearts takes nothing
    EXPECT_EQ(card(top).node().parent(), deck().parent_of_cards);
    EXPECT_TRUE(same_point(card(top).node().world_position(), slot(slot_index)));
    run("settle");
    EXPECT_EQ(waste(), fan);
    EXPECT_TRUE(card(top).isEnable);
    EXPECT_FALSE(card(top).isOnTable);
    EXPECT_TRUE(same_point(card(top).node().world_position(), slot(slot_index)));
    EXPECT_EQ(GameManager::move_number, 1);
}

INSTANTIATE_TEST_SUITE_P(Draws, WastePutBackTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& p) { return "Draw" + std::to_string(p.param); });

}  // namespace
}  // namespace tallowby::test
