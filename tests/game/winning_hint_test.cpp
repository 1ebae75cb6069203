// The hint that always answers: the table's own hint when it proposes a card,
// otherwise the first move of a winning line from the solver, or words when
// no line wins from here (with the undo steps back to a winnable game). It
// never proposes a move that is not legal, and moves, counts and saves nothing.

#include "moves/winning_hint.h"
#include "scene/keyboard.h"
#include "screens_fixture.h"
#include "solver/card.h"
#include "solver/solver.h"

namespace tallowby::test {
namespace {

class WinningHintTest : public ScreensTest {
public:
    HintAnswer ask() {
        WinningHint::instance->budget_seconds = 5;  // generous: the test is no timing test
        run("press hint");
        run("frames 1");
        return WinningHint::instance->last;
    }
    solver::Verdict verdict_here() {
        solver::Options o;
        o.draw_count = gm().draw_count;
        return solver::solve(winning_hint::layout_of(gm()), o).verdict;
    }
    // The last hearts, and every other suit collected: a stock of `stock`
    // and the rest of the hearts above their collector as `columns` says.
    Arrangement hearts_endgame(int collected_to, std::array<Pile, 7> columns, std::vector<int> stock) {
        Arrangement a;
        a.collectors = {suit_run(1, 1, collected_to), suit_run(2, 1, 13), suit_run(3, 1, 13), suit_run(4, 1, 13)};
        a.plays = std::move(columns);
        a.stock = std::move(stock);
        return a;
    }
    // A table of a winning line of a shuffled deal (draw three), winnable;
    // moving the seven of spades with the six on it from column 1 onto the
    // eight of column 5 turns up the queen of diamonds and loses it: then no
    // column card can move, so the table's own hint has nothing to show.
    Arrangement before_the_fatal_move() {
        Arrangement a;
        a.plays[0] = {{112}, 0};
        a.plays[1] = {{312, 407, 106}, 1};
        a.plays[2] = {{111, 103}, 1};
        a.plays[3] = {{209, 309, 412, 408, 307}, 3};
        a.plays[4] = {{101, 102, 207, 205, 110}, 4};
        a.plays[5] = {{302, 206, 305, 202, 311, 308}, 5};
        a.plays[6] = {{208, 306, 410, 204, 409, 105, 210}, 6};
        a.collectors = {std::vector<int>{401, 402, 403}, std::vector<int>{}, std::vector<int>{}, std::vector<int>{}};
        a.stock = {404, 203, 108, 113, 405, 212, 411, 107, 104, 313, 304, 109, 303, 213, 301, 413, 406, 211, 201, 310};
        return a;
    }
    // That table, the fatal move, then a draw: lost two moves after a
    // winnable table.
    void make_the_fatal_move() {
        arrange(before_the_fatal_move());
        run("moves 407>p5");
        run("settle");
        run("tap stock");
        run("settle");
    }
    // A lost table on which no card can move: the 8 of hearts lies on both
    // black nines and on the 5 of hearts, and every column ends in a red
    // card that no other top takes, over four face-down cards. The other
    // cards are the stock.
    void lay_out_lost_table() { lay_out_table({{209, 409, 105, 108}, 3}, {}, {}); }
    // The same kind of table with column 0 and the stock's first cards as given.
    // `buried` go face down first.
    void lay_out_table(Pile first_column, std::vector<int> stock_first, std::vector<int> buried) {
        Arrangement a;
        a.plays[0] = std::move(first_column);
        const int tops[6] = {112, 113, 303, 305, 307, 312};
        std::set<int> used = {112, 113, 303, 305, 307, 312};
        for (int code : a.plays[0].cards) used.insert(code);
        for (int code : stock_first) used.insert(code);
        std::vector<int> rest = buried;
        for (int code : buried) used.insert(code);
        for (int s = 1; s <= 4; ++s)
            for (int r = 1; r <= 13; ++r)
                if (!used.count(s * 100 + r)) rest.push_back(s * 100 + r);
        std::size_t k = 0;
        for (int c = 1; c < 7; ++c) {
            Pile& p = a.plays[static_cast<std::size_t>(c)];
            for (int d = 0; d < 4; ++d) p.cards.push_back(rest[k++]);
            p.cards.push_back(tops[c - 1]);
            p.face_down = 4;
        }
        a.stock = std::move(stock_first);
        a.stock.insert(a.stock.end(), rest.begin() + static_cast<std::ptrdiff_t>(k), rest.end());
        arrange(a);
    }
};

struct Position {
    const char* name;
    std::function<void(WinningHintTest&)> lay_out;
    HintAnswer::Kind kind;
    int card;
    const char* zone;
    const char* words;
};

class HintPositionTest : public WinningHintTest, public ::testing::WithParamInterface<Position> {};

TEST_P(HintPositionTest, AnswersAsTheTableStands) {
    launch_on_deal(3);
    GetParam().lay_out(*this);
    const auto before = session_.dump();
    const HintAnswer a = ask();
    EXPECT_EQ(hint_kind_name(a.kind), std::string(hint_kind_name(GetParam().kind)));
    EXPECT_EQ(a.card, GetParam().card);
    EXPECT_EQ(a.zone, GetParam().zone);
    EXPECT_EQ(a.words, GetParam().words);
    const auto after = session_.dump();
    // Nothing moved, counted or saved.
    for (const char* part : {"stock", "waste", "collectors", "plays", "score", "moves", "prefs"})
        EXPECT_EQ(after[part], before[part]) << part;
    if (!a.words.empty()) {
        EXPECT_EQ(after["hint"]["words"], a.words);
    }
    // A move shown is legal: made by hand it lands where the hint said.
    if (a.kind == HintAnswer::Kind::move) {
        run("settle");
        run("moves " + std::to_string(a.card) + ">" + a.zone);
    }
    if (a.kind == HintAnswer::Kind::stock) {
        EXPECT_GT(gm().stack.size() + gm().temp_stack.size(), 0u);
        EXPECT_GT(scene_node("stock_light").get_component<Picture>()->opacity(), 0.4f);
    }
}

// As the browser asks: a share of each frame until the answer is there,
// the same answer, shown only then; the table's own hint still at once.
TEST_P(HintPositionTest, AnswersTheSameAQuestionSpreadOverFrames) {
    struct Share {
        Share() { WinningHint::frame_share_seconds = 1e-9; }  // one search turn a frame
        ~Share() { WinningHint::frame_share_seconds = 0; }
    } share;
    launch_on_deal(3);
    GetParam().lay_out(*this);
    WinningHint::instance->budget_seconds = 5;
    run("press hint");
    int frames = 0;
    while (WinningHint::instance->last.kind == HintAnswer::Kind::none && frames < 2000) {
        EXPECT_TRUE(session_.dump()["hint"]["words"].is_null() || session_.dump()["hint"]["words"] == "");
        run("frames 1");
        ++frames;
    }
    const HintAnswer& a = WinningHint::instance->last;
    EXPECT_EQ(hint_kind_name(a.kind), std::string(hint_kind_name(GetParam().kind)));
    EXPECT_EQ(a.card, GetParam().card);
    EXPECT_EQ(a.zone, GetParam().zone);
    EXPECT_EQ(a.words, GetParam().words);
    if (!a.words.empty()) {
        EXPECT_EQ(session_.dump()["hint"]["words"], a.words);
    }
    if (GetParam().kind == HintAnswer::Kind::table_hint) {
        EXPECT_EQ(frames, 0);
    }
    // Three tables to ask about (now and before each draw), one a frame.
    if (std::string(GetParam().name) == "ALostTableAfterDrawsSaysSoToo") {
        EXPECT_EQ(frames, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, HintPositionTest,
    ::testing::Values(
        // The ordered deal: the ace of hearts goes home; the table's hint says so.
        Position{"TheTablesHintFirst", [](WinningHintTest&) {}, HintAnswer::Kind::table_hint, 0, "", ""},
        // The queen lies on the jack, the king under both cannot go home: the
        // jack in the stock is the way, so the stock is lit.
        Position{"TheStockWhenNoCardOnTheTableCanMove",
                 [](WinningHintTest& table) { table.arrange(table.hearts_endgame(10, {Pile{{113, 112}, 0}}, {111})); },
                 HintAnswer::Kind::stock, 0, "", ""},
        // Drawn, the jack is the waste's top: it goes home, its zone lit.
        Position{"TheWastesTopCardWithItsZone",
                 [](WinningHintTest& table) {
                     table.arrange(table.hearts_endgame(10, {Pile{{113, 112}, 0}}, {111}));
                     table.run("tap stock");
                     table.run("settle");
                 },
                 HintAnswer::Kind::move, 111, "c0", ""},
        // Lost, with no move to take back.
        Position{"ALostTableSaysSo", [](WinningHintTest& table) { table.lay_out_lost_table(); },
                 HintAnswer::Kind::lost, 0, "", "This game can no longer be won"},
        // Lost, and the draws before it cannot make it winnable again.
        Position{"ALostTableAfterDrawsSaysSoToo",
                 [](WinningHintTest& table) {
                     table.lay_out_lost_table();
                     table.run("tap stock");
                     table.run("settle");
                     table.run("tap stock");
                     table.run("settle");
                 },
                 HintAnswer::Kind::lost, 0, "", "This game can no longer be won"},
        // Lost two moves after a winnable table: undo both.
        Position{"LostTwoMovesAfterAWinnableTable", [](WinningHintTest& table) { table.make_the_fatal_move(); },
                 HintAnswer::Kind::undo_back, 0, "",
                 "No way to win from here: undo 2 moves to get back to a winnable game"}),
    [](const ::testing::TestParamInfo<Position>& p) { return std::string(p.param.name); });

// The undo count of the lost table, checked against the solver from each
// table on the way: winnable before the fatal move, lost after it and after
// the draw; two undo presses reach the winnable one.
TEST_F(WinningHintTest, TheUndoCountIsTheWayBackToTheLastWinnableTable) {
    launch_on_deal(3);
    arrange(before_the_fatal_move());
    EXPECT_EQ(verdict_here(), solver::Verdict::winnable);
    run("moves 407>p5");
    run("settle");
    ASSERT_EQ(pile(play(5)), (std::vector<int>{302, 206, 305, 202, 311, 308, 407, 106}));
    EXPECT_EQ(verdict_here(), solver::Verdict::unwinnable);
    run("tap stock");
    run("settle");
    EXPECT_EQ(verdict_here(), solver::Verdict::unwinnable);
    const HintAnswer a = ask();
    ASSERT_EQ(a.kind, HintAnswer::Kind::undo_back);
    EXPECT_EQ(a.undo_steps, 2);
    run("settle");
    run("press undo");
    run("settle");
    EXPECT_EQ(verdict_here(), solver::Verdict::unwinnable);
    run("press undo");
    run("settle");
    EXPECT_EQ(pile(play(1)), (std::vector<int>{312, 407, 106}));
    EXPECT_EQ(verdict_here(), solver::Verdict::winnable);
}

// Undo's steps taken back on the solver's table give the table undo leaves:
// the reading of each earlier position that the undo count rests on.
TEST_F(WinningHintTest, EachUndoStepTakenBackOnTheLayoutIsTheTableUndoLeaves) {
    launch_on_deal(3);
    // Moves of every kind: to a collector, a king into an emptied column with
    // a card turned up, draws, a play from the waste, a turn-over.
    std::vector<std::string> lines = {"tap 101", "tap 201", "tap 213", "tap stock", "tap 305"};
    for (int i = 0; i < 8; ++i) lines.push_back("tap stock");
    for (const std::string& line : lines) {
        run(line);
        run("settle");
    }
    ASSERT_EQ(undo_depth(), lines.size());
    while (undo_depth() > 0) {
        const auto expected = winning_hint::undone(winning_hint::layout_of(gm()), *GameManager::undoProporties.back(),
                                                   gm().draw_count);
        ASSERT_TRUE(expected);
        run("press undo");
        run("settle");
        EXPECT_EQ(winning_hint::layout_of(gm()), *expected) << "after taking back to depth " << undo_depth();
    }
}

}  // namespace
}  // namespace tallowby::test
