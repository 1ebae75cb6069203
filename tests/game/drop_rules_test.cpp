// Dropping a dragged card on a zone: the placement rule of collectors and
// play zones, what an accepted drop books (points, the undo record, the
// uncovered card, the zone's front values, the move), and the zone lights
// while a card is dragged over the zones.

#include "table_fixture.h"

namespace tallowby::test {
namespace {

struct Front {
    int colour, number, sign;
    friend bool operator==(Front, Front) = default;
    friend std::ostream& operator<<(std::ostream& os, Front f) {
        return os << "(" << f.colour << ", " << f.number << ", " << f.sign << ")";
    }
};

Front front_of(const DropZone& z) { return {z.front_value_color, z.front_value_number, z.front_value_sign}; }
Front front_of_code(int code) { return {code_suit(code) % 2, code_rank(code), code_suit(code)}; }
constexpr Front kEmpty{-1, -1, -1};

class DropTest : public TableTest {
protected:
    DropZone& zone(const std::string& z) { return z[0] == 'c' ? collector(z[1] - '0') : play(z[1] - '0'); }
    const UndoProporties& last_record() { return *GameManager::undoProporties.back(); }
    void drag(int code, const std::string& z) {
        run("drag " + std::to_string(code) + " " + z);
        run("settle");
    }
};

struct RuleCase {
    const char* name;
    std::array<std::vector<int>, 4> collectors;
    std::vector<std::pair<int, std::vector<int>>> plays;  // play zone, its cards (all face up)
    int dragged;
    const char* zone;
    bool accepted;
};

class DropRuleTest : public DropTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(DropRuleTest, ZoneTakesOnlyWhatItsRuleAllows) {
    const RuleCase& c = GetParam();
    launch_on_deal(3);
    Arrangement a;
    a.collectors = c.collectors;
    for (const auto& [j, cards] : c.plays) a.plays[static_cast<std::size_t>(j)].cards = cards;
    arrange(a);
    Node* source = card(c.dragged).node().parent();
    const std::vector<int> source_pile = codes(pile_cards(*source));
    const std::vector<int> target_pile = pile(zone(c.zone));
    const Front target_front = front_of(zone(c.zone));

    drag(c.dragged, c.zone);

    EXPECT_TRUE(moving().empty());
    EXPECT_FALSE(gm().isLocked);
    if (c.accepted) {
        EXPECT_EQ(card(c.dragged).node().parent(), &zone(c.zone).node());
        EXPECT_EQ(GameManager::move_number, 1);
        EXPECT_EQ(undo_depth(), 1u);
        EXPECT_EQ(front_of(zone(c.zone)), front_of_code(c.dragged));
    } else {
        EXPECT_EQ(card(c.dragged).node().parent(), source);
        EXPECT_EQ(codes(pile_cards(*source)), source_pile);
        if (&zone(c.zone).node() != source) {
            EXPECT_EQ(pile(zone(c.zone)), target_pile);
            EXPECT_EQ(front_of(zone(c.zone)), target_front);
        }
        EXPECT_EQ(GameManager::move_number, 0);
        EXPECT_EQ(undo_depth(), 0u);
        EXPECT_EQ(gm().score, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DropRuleTest,
    ::testing::Values(
        RuleCase{"AceOnEmptyCollector", {}, {{0, {101}}}, 101, "c0", true},
        RuleCase{"TwoOnEmptyCollector", {}, {{0, {102}}}, 102, "c0", false},
        RuleCase{"NextOfTheSuitOnCollector", {{{101}, {}, {}, {}}}, {{0, {102}}}, 102, "c0", true},
        RuleCase{"SameColourOtherSuitOnCollector", {{{101}, {}, {}, {}}}, {{0, {302}}}, 302, "c0", false},
        RuleCase{"SkippedRankOnCollector", {{{101}, {}, {}, {}}}, {{0, {103}}}, 103, "c0", false},
        // The 2 of hearts would fit, but it carries the ace of spades.
        RuleCase{"RunOnCollector", {{{101}, {}, {}, {}}}, {{0, {102, 201}}}, 102, "c0", false},
        RuleCase{"KingOnEmptyPlayZone", {}, {{0, {313}}}, 313, "p1", true},
        RuleCase{"QueenOnEmptyPlayZone", {}, {{0, {212}}}, 212, "p1", false},
        RuleCase{"RedOnBlackOneHigher", {}, {{0, {307}}, {1, {208}}}, 307, "p1", true},
        RuleCase{"BlackOnRedOneHigher", {}, {{0, {407}}, {1, {308}}}, 407, "p1", true},
        RuleCase{"RedOnRed", {}, {{0, {307}}, {1, {108}}}, 307, "p1", false},
        RuleCase{"TwoRanksLower", {}, {{0, {306}}, {1, {208}}}, 306, "p1", false},
        RuleCase{"OneRankHigher", {}, {{0, {209}}, {1, {108}}}, 209, "p1", false},
        RuleCase{"AceOnEmptyPlayZone", {}, {{0, {101}}}, 101, "p1", false},
        RuleCase{"OwnPlayPile", {}, {{0, {209, 108}}}, 108, "p0", false},
        RuleCase{"OwnCollector", {{{101, 102}, {}, {}, {}}}, {}, 102, "c0", false},
        RuleCase{"LoneKingOnItsOwnEmptiedPile", {}, {{0, {313}}}, 313, "p0", false}),
    [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

TEST_F(DropTest, KingWithItsRunOffAFaceDownCard) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{405, 313, 212, 111}, 1};
    a.plays[2] = {{410}, 0};
    arrange(a);

    run("drag 313 p1");
    // Booked as it lands; the uncovered card is up at once but still shows
    // its back until the middle of its flip.
    EXPECT_EQ(pile(play(1)), (std::vector<int>{313, 212, 111}));
    EXPECT_EQ(front_of(play(1)), front_of_code(111));
    EXPECT_TRUE(card(405).isEnable);
    EXPECT_EQ(card(405).image->sprite(), "card/back/0");
    ASSERT_EQ(undo_depth(), 1u);
    const UndoProporties& r = last_record();
    EXPECT_EQ(r.card, &card(313));
    EXPECT_FALSE(r.isDraw);
    EXPECT_TRUE(r.isEnabled);
    EXPECT_TRUE(r.isOnTable);
    EXPECT_EQ(r.belong, &play(0).node());
    ASSERT_NE(r.undo, nullptr);
    EXPECT_EQ(r.undo->card, &card(405));
    EXPECT_FALSE(r.undo->isEnabled);
    EXPECT_TRUE(r.undo->isOnTable);
    EXPECT_EQ(r.undo->belong, &play(0).node());
    EXPECT_TRUE(undo_usable());

    run("settle");
    EXPECT_EQ(card(405).image->sprite(), "card/mini/4");
    EXPECT_EQ(front_of(play(0)), front_of_code(405));
    EXPECT_EQ(gm().score, 5);  // the turned card; the king was dealt
    EXPECT_EQ(GameManager::move_number, 1);
    EXPECT_EQ(gm().move_text->text(), "1");

    // The run's top card decides what the zone takes next: a black 10 fits
    // the jack, where the king would have refused it.
    drag(410, "p1");
    EXPECT_EQ(pile(play(1)), (std::vector<int>{313, 212, 111, 410}));
}

// The booking itself gives the zone the run top's values. (A drag or a tap
// saves within the same call, and the save reads the fronts back from the
// piles, so only the booking shows what it wrote.)
TEST_F(DropTest, BookingAKingWithItsRunGivesTheZoneTheRunTop) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{405, 313, 212, 111}, 1};
    arrange(a);
    hold(313);
    ASSERT_EQ(moving(), std::vector<int>{313});
    play(1).OnDropHelp(card(313).node().get_component<Draggable>());
    EXPECT_EQ(front_of(play(1)), front_of_code(111));
    EXPECT_EQ(front_of(play(0)), front_of_code(405));
    lift_finger();
    run("settle");
    EXPECT_EQ(pile(play(1)), (std::vector<int>{313, 212, 111}));
    EXPECT_EQ(GameManager::move_number, 1);
}

TEST_F(DropTest, MovingAZonesOnlyCardEmptiesItWithoutAnInnerRecord) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{108}, 0};
    a.plays[1] = {{209}, 0};
    arrange(a);
    drag(108, "p1");
    EXPECT_EQ(front_of(play(0)), kEmpty);
    EXPECT_EQ(front_of(play(1)), front_of_code(108));
    ASSERT_EQ(undo_depth(), 1u);
    EXPECT_EQ(last_record().card, &card(108));
    EXPECT_EQ(last_record().belong, &play(0).node());
    EXPECT_EQ(last_record().undo, nullptr);
    EXPECT_EQ(gm().score, 0);

    // The emptied zone now takes a king and nothing else.
    Arrangement b;
    b.plays[1] = {{108}, 0};
    b.plays[2] = {{413}, 0};
    arrange(b);
    drag(108, "p0");
    EXPECT_EQ(card(108).node().parent(), &play(1).node());
    drag(413, "p0");
    EXPECT_EQ(card(413).node().parent(), &play(0).node());
}

// Uncovering a card earns its points once, whether it was face down or, as
// here, dealt face up.
TEST_F(DropTest, UncoveringAFaceUpCardEarnsOncePerCard) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{410, 309}, 0};
    a.plays[1] = {{210}, 0};
    arrange(a);
    const std::pair<const char*, int> steps[] = {{"p1", 5}, {"p0", 10}, {"p1", 10}, {"p0", 10}};
    for (const auto& [to, score] : steps) {
        drag(309, to);
        EXPECT_EQ(card(309).node().parent(), &zone(to).node());
        EXPECT_EQ(gm().score, score) << "after the move to " << to;
    }
    EXPECT_EQ(GameManager::move_number, 4);
    EXPECT_TRUE(card(410).isTurnedPoint);
    EXPECT_TRUE(card(210).isTurnedPoint);
}

TEST_F(DropTest, TakingACardBackOffACollectorUncoversTheOneBelow) {
    launch_on_deal(3);
    Arrangement a;
    a.collectors[0] = {101, 102};
    a.plays[0] = {{203}, 0};
    arrange(a);

    drag(102, "p0");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{203, 102}));
    EXPECT_EQ(front_of(collector(0)), front_of_code(101));
    ASSERT_NE(last_record().undo, nullptr);
    EXPECT_EQ(last_record().undo->card, &card(101));
    EXPECT_TRUE(last_record().undo->isEnabled);
    EXPECT_EQ(last_record().belong, &collector(0).node());
    EXPECT_EQ(gm().score, 5);

    // Back on the collector: collected before, so no points for that; the
    // 3 of spades it uncovers earns its own.
    drag(102, "c0");
    EXPECT_EQ(pile(collector(0)), (std::vector<int>{101, 102}));
    EXPECT_EQ(gm().score, 10);
    drag(102, "p0");
    EXPECT_EQ(gm().score, 10);
}

// A card that came from the stock has neither point: each is earned on its
// first arrival only. (The queen of clubs is a stock card of the deal.)
TEST_F(DropTest, ArrivalPointsAreEarnedOnTheFirstArrivalOnly) {
    launch_on_deal(1);
    Arrangement a;
    a.collectors[1] = suit_run(4, 1, 11);
    a.plays[0] = {{313}, 0};
    a.stock = {412};
    arrange(a);
    ASSERT_FALSE(card(412).isTablePoint);
    run("tap stock");
    run("settle");
    ASSERT_EQ(waste(), std::vector<int>{412});
    ASSERT_NE(card(412).node().preferred_height(), gm().prefHeight);

    drag(412, "p0");
    EXPECT_EQ(gm().score, 5);
    // A play zone lays its cards out at the table's card height.
    EXPECT_FLOAT_EQ(card(412).node().preferred_height(), gm().prefHeight);
    // From the waste: a record without an inner one, for a card that was not
    // on the table.
    EXPECT_EQ(last_record().card, &card(412));
    EXPECT_TRUE(last_record().isEnabled);
    EXPECT_FALSE(last_record().isOnTable);
    EXPECT_EQ(last_record().belong, deck().parent_of_cards);
    EXPECT_EQ(last_record().undo, nullptr);
    EXPECT_TRUE(waste().empty());

    const std::pair<const char*, int> steps[] = {
        {"c1", 20},  // +10 collected, +5 for the king it uncovers
        {"p0", 25},  // +5 for the jack it uncovers
        {"c1", 25},
        {"p0", 25}};
    for (const auto& [to, score] : steps) {
        drag(412, to);
        EXPECT_EQ(card(412).node().parent(), &zone(to).node());
        EXPECT_EQ(gm().score, score) << "after the move to " << to;
    }
}

TEST_F(DropTest, DraggingAFaceDownCardOverAZoneThatWouldTakeItChangesNothing) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{113, 212}, 1};  // a proper run under a face-down king
    arrange(a);
    take_sounds();
    run("drag 113 p1");
    run("settle");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{113, 212}));
    EXPECT_FALSE(card(113).isEnable);
    EXPECT_EQ(card(113).image->sprite(), "card/back/0");
    EXPECT_TRUE(pile(play(1)).empty());
    EXPECT_EQ(front_of(play(1)), kEmpty);
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_EQ(undo_depth(), 0u);
    EXPECT_EQ(gm().score, 0);
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_FALSE(gm().isLocked);
    EXPECT_FALSE(gm().isStart);
    EXPECT_EQ(pref_int("isSaved"), -999);
}

// --- lights while dragging -------------------------------------------------------

struct HoverCase {
    const char* zone;
    int lit;  // the light at 0.5 afterwards, -1 for none
};

class HoverLightTest : public DropTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoverLightTest, OnlyPlayZonesLightUnderADraggedCard) {
    launch_on_deal(3);
    hold(108);
    ASSERT_EQ(moving(), std::vector<int>{108});
    hover(GetParam().zone);
    run("wait 0.4");
    const auto levels = light_levels();
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_FLOAT_EQ(levels[i], static_cast<int>(i) == GetParam().lit ? 0.5f : 0.0f) << "light " << i;
    lift_finger();
    run("wait 0.4");
    for (float level : light_levels()) EXPECT_FLOAT_EQ(level, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Zones, HoverLightTest,
                         ::testing::Values(HoverCase{"p0", 4}, HoverCase{"p3", 7}, HoverCase{"p6", 10},
                                           HoverCase{"c0", -1}, HoverCase{"c3", -1}),
                         [](const ::testing::TestParamInfo<HoverCase>& p) { return std::string(p.param.zone); });

TEST_F(DropTest, LeavingAPlayZoneForACollectorPutsTheLightOut) {
    launch_on_deal(3);
    hold(108);
    hover("p4");
    run("wait 0.4");
    ASSERT_FLOAT_EQ(light_levels()[8], 0.5f);
    hover("c2");
    run("wait 0.4");
    for (float level : light_levels()) EXPECT_FLOAT_EQ(level, 0.0f);
    lift_finger();
}

// A gesture on a card that did not lift is no drag: the king below the run
// is face down, and the empty zone it is carried over would take a king.
TEST_F(DropTest, AGestureWhoseLiftWasRefusedLightsNothing) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{113, 212}, 1};
    a.plays[3] = {{210}, 0};
    arrange(a);
    for (const char* z : {"p1", "p3"}) {
        SCOPED_TRACE(z);
        hold(113);
        ASSERT_TRUE(moving().empty());
        hover(z);
        run("wait 0.4");
        for (float level : light_levels()) EXPECT_FLOAT_EQ(level, 0.0f);
        lift_finger();
    }
    EXPECT_EQ(pile(play(0)), (std::vector<int>{113, 212}));
}

TEST_F(DropTest, APointerMovingWithoutADragLightsNothing) {
    launch_on_deal(3);
    const auto p = topmost_point(play(3).node());
    ASSERT_TRUE(p);
    engine().queue_pointer_move(2, {10, 10});
    run("frames 1");
    engine().queue_pointer_move(2, *p);
    run("frames 1");
    run("wait 0.4");
    for (float level : light_levels()) EXPECT_FLOAT_EQ(level, 0.0f);
}

}  // namespace
}  // namespace tallowby::test
