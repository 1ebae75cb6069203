// Undo of card moves: the flight back, the uncovered card turned down again,
// the counters, the saves, the undo control and quick successive presses.
// (Draws and turn-overs are undone in stock_waste_test.cpp.)

#include <functional>

#include "table_check.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

class UndoTest : public TableTest {
protected:
    // Presses undo and steps until `code` lies in `home` again; returns the
    // number of frames after the press's own frame, or -1 after 60 frames.
    int press_undo_until_in(int code, DropZone* home) {
        run("press undo");
        for (int f = 1; f <= 60; ++f) {
            run("frames 1");
            if (home ? GameManager::zone_of(card(code).node().parent()) == home
                     : card(code).node().parent() == deck().parent_of_cards)
                return f;
        }
        return -1;
    }
    // One card's place in the snapshot: its play zone (or -1) and height.
    std::pair<int, int> saved_play_place(int code) {
        return {card_pref("!collector:", code), card_pref("!collector_index:", code)};
    }
};

TEST_F(UndoTest, RunGoesBackOnItsColumnAndTheUncoveredCardTurnsDownAgain) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{110, 209, 108}, 1};
    a.plays[1] = {{310}, 0};
    arrange(a);
    gm().update_score(20);
    run("drag 209 p1");
    run("settle");
    ASSERT_EQ(pile(play(1)), (std::vector<int>{310, 209, 108}));
    ASSERT_TRUE(card(110).isEnable);
    const int score = gm().score;
    const int moves = GameManager::move_number;
    const int undos = pref_int("undo_number", 0);
    ASSERT_EQ(saved_play_place(209), (std::pair<int, int>{1, 2}));

    run("press undo");
    // While the card is on its way the store keeps the table from before
    // the step, its score included: a snapshot never pairs the lower score
    // with the card still in its old place.
    int in_flight = 0, landed_after = -1;
    for (int f = 1; f <= 30 && landed_after < 0; ++f) {
        run("frames 1");
        if (moving() == std::vector<int>{209}) {
            ++in_flight;
            EXPECT_EQ(pref_int("saved_score"), score);
            EXPECT_EQ(saved_play_place(209), (std::pair<int, int>{1, 2}));
        }
        if (card(209).node().parent() == &play(0).node()) landed_after = f;
    }
    // Two frames to find its place, then 0.1 s of flight.
    EXPECT_GE(in_flight, 5);
    EXPECT_GE(landed_after, 7);
    EXPECT_LE(landed_after, 10);
    run("settle");
    EXPECT_EQ(pile(play(0)), (std::vector<int>{110, 209, 108}));
    EXPECT_EQ(pile(play(1)), std::vector<int>{310});
    EXPECT_FALSE(card(110).isEnable);
    EXPECT_EQ(card(110).image->sprite(), "card/back/0");
    EXPECT_EQ(play(0).front_value_number, 8);
    EXPECT_EQ(play(0).front_value_sign, 1);
    EXPECT_EQ(play(1).front_value_number, 10);
    EXPECT_EQ(play(1).front_value_sign, 3);
    EXPECT_EQ(gm().score, score - 2);
    EXPECT_EQ(GameManager::move_number, moves);
    EXPECT_EQ(pref_int("undo_number", 0), undos + 1);
    // The landing saved the card back where it came from, face down below
    // it, with the step's score.
    EXPECT_EQ(pref_int("saved_score"), score - 2);
    EXPECT_EQ(saved_play_place(209), (std::pair<int, int>{0, 2}));
    EXPECT_EQ(saved_play_place(108), (std::pair<int, int>{0, 3}));
    EXPECT_EQ(card_pref("enable:", 110), 0);
    EXPECT_EQ(undo_depth(), 0u);
    EXPECT_FALSE(undo_usable());
}

TEST_F(UndoTest, CollectedCardComesBackFaceUpOnItsColumn) {
    launch_on_deal(3);
    run("tap 201");
    run("settle");
    ASSERT_EQ(pile(collector(0)), std::vector<int>{201});
    ASSERT_TRUE(card(109).isEnable);
    ASSERT_GT(press_undo_until_in(201, &play(2)), 0);
    run("settle");
    EXPECT_EQ(pile(play(2)), (std::vector<int>{103, 109, 201}));
    EXPECT_TRUE(card(201).isEnable);
    EXPECT_FALSE(card(109).isEnable);
    EXPECT_TRUE(pile(collector(0)).empty());
    EXPECT_TRUE(collector(0).empty());
    EXPECT_EQ(play(2).front_value_number, 1);
    EXPECT_EQ(GameManager::move_number, 1);
}

TEST_F(UndoTest, WastePlayReturnsOnTopOfTheFanAndCountsAMoveWhenItLands) {
    launch_on_deal(3);
    run("tap stock");
    run("settle");
    run("tap 305");  // onto the black 6 of play zone 3
    run("settle");
    ASSERT_EQ(pile(play(3)).back(), 305);
    ASSERT_EQ(GameManager::move_number, 2);
    const int score = gm().score;

    run("press undo");
    EXPECT_EQ(GameManager::move_number, 2);
    EXPECT_EQ(gm().score, score - 2);
    run("settle");
    EXPECT_EQ(GameManager::move_number, 3);
    EXPECT_EQ(waste(), (std::vector<int>{303, 304, 305}));
    for (int i = 0; i < 3; ++i) {
        const Card& c = card(303 + i);
        EXPECT_TRUE(same_point(c.node().world_position(), slot(i))) << 303 + i;
        EXPECT_EQ(c.isEnable, i == 2) << 303 + i;
    }
    EXPECT_FALSE(card(305).isOnTable);
    EXPECT_EQ(card(305).node().parent(), deck().parent_of_cards);
    EXPECT_EQ(pile(play(3)), (std::vector<int>{104, 110, 202, 206}));
    EXPECT_EQ(play(3).front_value_number, 6);
    // The landing's save holds the card in the waste and the move it counted.
    EXPECT_EQ(pref_int("saved_move"), 3);
    EXPECT_EQ(card_pref("stack:", 305), -1);
    EXPECT_EQ(card_pref("!collector:", 305), -1);
    EXPECT_EQ(card_pref("temp_stack_index:", 305), 2);
    // It can be played again.
    run("tap 305");
    run("settle");
    EXPECT_EQ(pile(play(3)).back(), 305);
}

TEST_F(UndoTest, ControlIsUsableExactlyWhileThereIsSomethingToTakeBack) {
    launch_on_deal(3);
    EXPECT_FALSE(undo_usable());
    run("tap 101");
    run("settle");
    EXPECT_TRUE(undo_usable());
    run("press undo");
    EXPECT_FALSE(undo_usable());
    run("settle");
    const int score = gm().score;
    const int undos = pref_int("undo_number", 0);
    run("press undo");  // refused by the control itself
    run("settle");
    EXPECT_EQ(gm().score, score);
    EXPECT_EQ(pref_int("undo_number", 0), undos);
    run("tap stock");
    run("settle");
    EXPECT_TRUE(undo_usable());
    run("press undo");
    run("settle");
    EXPECT_FALSE(undo_usable());
    run("tap 101");
    run("settle");
    EXPECT_TRUE(undo_usable());
}

TEST_F(UndoTest, QuickPressesTakeBackTheNewestFirst) {
    launch_on_deal(3);
    const auto dealt = session_.dump();
    // Five moves that build on each other: two aces up, a king into the
    // emptied column (turning a card), a draw and a play from it.
    for (const char* line : {"tap 101", "tap 201", "tap 213", "tap stock", "tap 305"}) {
        run(line);
        run("settle");
    }
    ASSERT_EQ(pile(play(0)), std::vector<int>{213});
    ASSERT_EQ(pile(play(3)).back(), 305);
    const int score = gm().score;
    for (int i = 0; i < 5; ++i) run("press undo");
    run("settle");

    for (int j = 0; j < 7; ++j) {
        SCOPED_TRACE("play zone " + std::to_string(j));
        const auto now = pile_cards(play(j).node());
        const auto& then = dealt["plays"][static_cast<std::size_t>(j)];
        ASSERT_EQ(now.size(), then.size());
        for (std::size_t k = 0; k < now.size(); ++k) {
            EXPECT_EQ(now[k]->code(), then[k]["code"].get<int>());
            EXPECT_EQ(now[k]->isEnable, then[k]["enable"].get<bool>());
        }
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pile(collector(i)).empty());
    EXPECT_TRUE(waste().empty());
    ASSERT_EQ(stock().size(), 24u);
    EXPECT_EQ(stock().front(), 303);
    EXPECT_EQ(stock()[2], 305);
    EXPECT_EQ(gm().score, score - 10);
    // Five moves, one counted by the undone draw, one by the waste card's return.
    EXPECT_EQ(GameManager::move_number, 7);
    EXPECT_EQ(undo_depth(), 0u);
    EXPECT_TRUE(moving().empty());
}

TEST_F(UndoTest, QuickPressesUndoACardAndThenTheCardItLayOn) {
    launch_on_deal(3);
    Arrangement a;
    a.plays[0] = {{210}, 0};
    a.plays[1] = {{111, 109}, 1};
    a.plays[2] = {{208}, 0};
    arrange(a);
    run("moves 109>p0 208>p0");
    ASSERT_EQ(pile(play(0)), (std::vector<int>{210, 109, 208}));
    run("press undo");
    run("press undo");
    run("settle");
    EXPECT_EQ(pile(play(0)), std::vector<int>{210});
    EXPECT_EQ(pile(play(1)), (std::vector<int>{111, 109}));
    EXPECT_EQ(pile(play(2)), std::vector<int>{208});
    EXPECT_FALSE(card(111).isEnable);
    EXPECT_TRUE(card(109).isEnable);
    EXPECT_EQ(play(0).front_value_number, 10);
    EXPECT_EQ(play(1).front_value_number, 9);
    EXPECT_EQ(play(2).front_value_number, 8);
    EXPECT_TRUE(moving().empty());
}

TEST_F(UndoTest, PressDuringTheMovesOwnFlightTakesItBackOnceItHasLanded) {
    launch_on_deal(3);
    run("tap 101");
    ASSERT_TRUE(gm().isLocked);
    run("press undo");
    run("settle");
    EXPECT_EQ(pile(play(0)), std::vector<int>{101});
    EXPECT_TRUE(pile(collector(0)).empty());
    EXPECT_TRUE(collector(0).empty());
    EXPECT_EQ(play(0).front_value_number, 1);
    EXPECT_EQ(undo_depth(), 0u);
}

TEST_F(UndoTest, StockTapWhileAWasteCardFliesBackDoesNothing) {
    launch_on_deal(3);
    run("tap stock");
    run("settle");
    run("tap 305");
    run("settle");
    run("press undo");
    run("tap stock");
    run("settle");
    EXPECT_EQ(waste(), (std::vector<int>{303, 304, 305}));
    EXPECT_EQ(stock().front(), 306);
    EXPECT_EQ(GameManager::move_number, 3);
    EXPECT_EQ(undo_depth(), 1u);
    // The draw's own undo still finds its three cards.
    run("press undo");
    run("settle");
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(stock().size(), 24u);
    EXPECT_EQ(stock().front(), 303);
}

// Magic lays a hidden card on top of its column, over the cards an earlier
// move brought there. The undo of that move takes back the cards the move
// carried and no others: the magic card stays on the column, on the card
// below them.
struct MagicThenUndo {
    const char* name;
    Arrangement table;
    const char* move;  // a drag line; afterwards magic has one candidate
    std::vector<std::pair<std::string, std::vector<int>>> after_undo;  // zone, pile
    friend void PrintTo(const MagicThenUndo& c, std::ostream* os) { *os << c.name; }
};

std::vector<MagicThenUndo> magic_then_undo_cases() {
    std::vector<MagicThenUndo> out;
    {
        // The two of spades comes down from its collector onto the three of
        // hearts, above the hidden nine.
        Arrangement a;
        a.collectors[0] = {201, 202};
        a.plays[0] = {{109, 303}, 1};
        out.push_back({"ACardFromACollector", a, "drag 202 p0", {{"c0", {201, 202}}, {"p0", {303, 109}}}});
    }
    {
        // A run of two onto the nine of spades, above the hidden ten; the
        // run's own column is left empty.
        Arrangement a;
        a.plays[0] = {{110, 209}, 1};
        a.plays[1] = {{308, 207}, 0};
        out.push_back({"ARunBetweenColumns", a, "drag 308 p0", {{"p0", {209, 110}}, {"p1", {308, 207}}}});
    }
    return out;
}

class MagicThenUndoTest : public UndoTest, public ::testing::WithParamInterface<MagicThenUndo> {};

TEST_P(MagicThenUndoTest, TheUndoTakesBackOnlyTheCardsItsMoveCarried) {
    const MagicThenUndo& c = GetParam();
    launch_on_deal(3);
    arrange(c.table);
    run(c.move);
    run("settle");
    deck().do_magic();
    run("settle");
    run("press undo");
    run("settle");

    for (const auto& [zone, cards] : c.after_undo) {
        DropZone& z = zone[0] == 'c' ? collector(zone[1] - '0') : play(zone[1] - '0');
        EXPECT_EQ(pile(z), cards) << zone;
        EXPECT_EQ(z.front_value_number, cards.back() % 100) << zone;
    }
    EXPECT_EQ(table_fault(gm(), deck()), "");
    // The saved table is one the next start resumes.
    const TableView before = view_of(gm());
    run("quit");
    launch_and_settle();
    EXPECT_TRUE(gm().isLoaded);
    EXPECT_EQ(view_of(gm()), before);
}

INSTANTIATE_TEST_SUITE_P(Moves, MagicThenUndoTest, ::testing::ValuesIn(magic_then_undo_cases()),
                         [](const ::testing::TestParamInfo<MagicThenUndo>& p) { return std::string(p.param.name); });

// --- the history kept with the saved game ------------------------------------------------

// On deal 0 in draw three, one step of every kind: an ace off an emptied
// column, an ace that uncovers a card, a draw, a play from the waste, a king
// into the emptied column (uncovering a card) and a nine onto a ten.
constexpr const char* kEveryKindOfStep[] = {"tap 101", "tap 201", "tap stock", "tap 305", "tap 213", "tap 109"};

struct AfterUndo {
    TableView table;
    std::vector<int> waste;
    std::size_t depth;
    friend bool operator==(const AfterUndo&, const AfterUndo&) = default;
    friend std::ostream& operator<<(std::ostream& os, const AfterUndo& a) {
        os << a.table << "waste:";
        for (int c : a.waste) os << " " << c;
        return os << "\ndepth " << a.depth << "\n";
    }
};

// Plays the steps, relaunches when asked, then undoes them all and notes the
// table after each undo.
std::vector<AfterUndo> undo_everything(bool relaunch) {
    TableDriver d(false);
    d.launch_on_deal(3);
    for (const char* line : kEveryKindOfStep) {
        d.run(line);
        d.run("settle");
    }
    const std::size_t depth = d.undo_depth();
    EXPECT_EQ(depth, std::size(kEveryKindOfStep));
    if (relaunch) {
        d.run("quit");
        d.launch_and_settle();
        EXPECT_TRUE(d.gm().isLoaded);
        EXPECT_EQ(d.undo_depth(), depth);
        EXPECT_TRUE(d.undo_usable());
    }
    std::vector<AfterUndo> out;
    for (std::size_t i = 0; i < depth; ++i) {
        d.run("press undo");
        d.run("settle");
        out.push_back({view_of(d.gm()), d.waste(), d.undo_depth()});
        EXPECT_EQ(table_fault(d.gm(), d.deck()), "") << "after undo " << i + 1;
    }
    EXPECT_FALSE(d.undo_usable());
    return out;
}

TEST(UndoAfterRelaunchTest, EveryStepIsTakenBackAsItWouldHaveBeenWithoutTheRelaunch) {
    const std::vector<AfterUndo> straight = undo_everything(false);
    const std::vector<AfterUndo> relaunched = undo_everything(true);
    ASSERT_EQ(relaunched.size(), straight.size());
    for (std::size_t i = 0; i < straight.size(); ++i) EXPECT_EQ(relaunched[i], straight[i]) << "undo " << i + 1;
}

// A history is read back only onto the table it was saved with, and whole.
struct KeptHistory {
    const char* name;
    std::function<std::string(const std::string& earlier, const std::string& saved)> text;
    std::size_t depth_after_resume;
    friend void PrintTo(const KeptHistory& h, std::ostream* os) { *os << h.name; }
};

class KeptHistoryTest : public UndoTest, public ::testing::WithParamInterface<KeptHistory> {};

TEST_P(KeptHistoryTest, ComesBackOnlyWithItsOwnTable) {
    launch_on_deal(3);
    run("tap 101");
    run("settle");
    const std::string earlier = prefs().get_text("saved_undo", "");
    run("tap 201");
    run("settle");
    const std::string saved = prefs().get_text("saved_undo", "");
    TableView table = view_of(gm());
    table.undo_depth = GetParam().depth_after_resume;
    run("quit");
    prefs().set_text("saved_undo", GetParam().text(earlier, saved));
    launch_and_settle();

    ASSERT_TRUE(gm().isLoaded);
    EXPECT_EQ(view_of(gm()), table) << "the table resumes whatever its history";
    // What is there to take back is taken back soundly.
    while (undo_depth() > 0) {
        run("press undo");
        run("settle");
    }
    EXPECT_EQ(table_fault(gm(), deck()), "");
}

std::string with_char_changed(std::string text, std::size_t from_end) {
    char& c = text[text.size() - 1 - from_end];
    c = c == '1' ? '2' : '1';
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KeptHistoryTest,
    ::testing::Values(
        KeptHistory{"AsSaved", [](const std::string&, const std::string& s) { return s; }, 2},
        // An older version of the game saved the table after the second ace
        // over a history that ends on the first.
        KeptHistory{"SavedWithAnEarlierTable", [](const std::string& e, const std::string&) { return e; }, 0},
        KeptHistory{"ARecordChanged", [](const std::string&, const std::string& s) { return with_char_changed(s, 3); }, 0},
        KeptHistory{"TheSealChanged",
                    [](const std::string&, const std::string& s) { return with_char_changed(s, s.size() - 1); }, 0},
        KeptHistory{"NotAHistory", [](const std::string&, const std::string&) { return std::string("m 0 11 p0 - -"); },
                    0},
        KeptHistory{"Empty", [](const std::string&, const std::string&) { return std::string(); }, 0}),
    [](const ::testing::TestParamInfo<KeptHistory>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tallowby::test
