// The game snapshot: what save_game writes per card, the resume through a
// real quit and launch on SQLite, and snapshots that do not describe a table
// falling back to a replay of the deal.

#include "table_fixture.h"

namespace tallowby::test {
namespace {

// On deal 0 in draw three: a draw, 305 onto the 6 of spades, a draw, both
// aces up (the second turns the 9 of hearts). Ends with a card move, so the
// last action saved.
constexpr const char* kOpening[] = {"tap stock", "tap 305", "tap stock", "tap 101", "tap 201"};

class SnapshotTest : public TableTest {
protected:
    explicit SnapshotTest(bool memory_store = true) : TableTest(memory_store) {}
    void play_opening() {
        for (const char* line : kOpening) {
            run(line);
            run("settle");
        }
    }
    struct Face {
        int code;
        bool up;
        friend bool operator==(const Face&, const Face&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Face& f) { return os << f.code << (f.up ? "+" : "-"); }
    };
    std::vector<Face> faces(DropZone& z) {
        std::vector<Face> out;
        for (const Card* c : pile_cards(z.node())) out.push_back({c->code(), c->isEnable});
        return out;
    }
};

struct SavedCard {
    int code;
    std::vector<std::pair<const char*, int>> keys;
};

TEST_F(SnapshotTest, SaveWritesEveryCardsPlaceAndTheGameCounters) {
    launch_on_deal(3);
    play_opening();
    ASSERT_EQ(waste(), (std::vector<int>{303, 304, 306, 307, 308}));
    const SavedCard cards[] = {
        {101, {{"collector:", 0}, {"!collector:", -1}, {"collector_index:", 1}, {"enable:", 0}}},
        {201, {{"collector:", 1}, {"!collector:", -1}, {"collector_index:", 1}, {"enable:", 0}}},
        {103, {{"collector:", -1}, {"!collector:", 2}, {"!collector_index:", 1}, {"enable:", 0}}},
        {109, {{"collector:", -1}, {"!collector:", 2}, {"!collector_index:", 2}, {"enable:", 1}}},
        {305, {{"collector:", -1}, {"!collector:", 3}, {"!collector_index:", 5}, {"enable:", 1}}},
        {309, {{"collector:", -1}, {"!collector:", -1}, {"stack:", 1}, {"stack_index:", 0}, {"enable:", 0}}},
        {413, {{"stack:", 1}, {"stack_index:", 17}, {"enable:", 0}}},
        {303, {{"collector:", -1}, {"!collector:", -1}, {"stack:", -1}, {"temp_stack_index:", 0}, {"enable:", 0}}},
        {308, {{"stack:", -1}, {"temp_stack_index:", 4}, {"enable:", 0}}},
    };
    for (const SavedCard& c : cards)
        for (const auto& [family, value] : c.keys)
            EXPECT_EQ(card_pref(family, c.code), value) << family << card(c.code).node().name() << " (" << c.code << ")";
    EXPECT_EQ(pref_int("saved_move"), 5);
    EXPECT_EQ(pref_int("saved_score"), gm().score);
    EXPECT_FLOAT_EQ(prefs().get_float("time_sec", -1), static_cast<float>(gm().total_sec));
    EXPECT_FLOAT_EQ(prefs().get_float("time_min", -1), static_cast<float>(gm().total_min));
    EXPECT_FLOAT_EQ(prefs().get_float("time_hour", -1), static_cast<float>(gm().total_hour));
    EXPECT_GT(gm().total_sec, 0.5);
    EXPECT_EQ(pref_int("isSaved"), 1);
}

class DurableSnapshotTest : public SnapshotTest {
protected:
    DurableSnapshotTest() : SnapshotTest(false) {}
};

TEST_F(DurableSnapshotTest, ResumeAfterQuitRestoresTheTableTheCountersAndTheClock) {
    launch_on_deal(3);
    play_opening();
    run("wait 7");
    run("tap 109");  // onto the 10 of spades, turning the 3 of hearts: saves the clock too
    run("settle");
    std::array<std::vector<Face>, 7> plays_before;
    for (int j = 0; j < 7; ++j) plays_before[static_cast<std::size_t>(j)] = faces(play(j));
    const std::vector<int> expected_stock = stock();
    const std::vector<int> expected_waste = waste();
    ASSERT_FALSE(expected_waste.empty());
    const std::size_t depth = undo_depth();
    const int score = gm().score;
    const int moves = GameManager::move_number;
    const float saved_seconds = prefs().get_float("time_sec", -1);
    ASSERT_GE(saved_seconds, 7.0f);
    run("quit");

    run("launch");
    run("frames 1");
    ASSERT_TRUE(gm().isLoaded);
    EXPECT_EQ(stock(), expected_stock);
    EXPECT_EQ(waste(), expected_waste);
    const Vec3 stock_at = gm().draw_button->node().world_position();
    for (const Card* c : gm().stack) {
        SCOPED_TRACE("stock card " + std::to_string(c->code()));
        EXPECT_FALSE(c->isEnable);
        EXPECT_FALSE(c->isOnTable);
        EXPECT_EQ(c->image->sprite(), "card/back/0");
        EXPECT_TRUE(same_point(c->node().world_position(), stock_at));
    }
    EXPECT_EQ(pile(collector(0)), std::vector<int>{101});
    EXPECT_EQ(pile(collector(1)), std::vector<int>{201});
    EXPECT_TRUE(pile(collector(2)).empty());
    for (int j = 0; j < 7; ++j) EXPECT_EQ(faces(play(j)), plays_before[static_cast<std::size_t>(j)]) << "play zone " << j;
    EXPECT_EQ(play(3).front_value_number, 5);
    EXPECT_EQ(collector(1).front_value_sign, 2);
    EXPECT_EQ(gm().score, score);
    EXPECT_EQ(gm().score_text->text(), std::to_string(score));
    EXPECT_EQ(GameManager::move_number, moves);
    EXPECT_EQ(gm().move_text->text(), std::to_string(moves));
    EXPECT_EQ(time_label(), TimeSpan{saved_seconds}.format_hms());
    EXPECT_EQ(undo_depth(), depth);
    for (const Card* c : deck().cards) {
        SCOPED_TRACE("card " + std::to_string(c->code()));
        EXPECT_EQ(c->isTablePoint, GameManager::zone_of(c->node().parent()) != nullptr);
        EXPECT_FALSE(c->isFoundationPoint);
        EXPECT_FALSE(c->isTurnedPoint);
    }
    // The faces were laid without flips: a flip would be half-way now.
    run("frames 3");
    for (int j = 0; j < 7; ++j)
        for (const Card* c : pile_cards(play(j).node())) EXPECT_FLOAT_EQ(c->node().scale().x, 1.0f) << c->code();

    // The clock counts on, and the stock draws on from where it was.
    run("wait 2.5");
    EXPECT_EQ(time_label(), TimeSpan{saved_seconds + 2}.format_hms());
    run("tap stock");
    run("settle");
    std::vector<int> drawn = expected_waste;
    drawn.insert(drawn.end(), expected_stock.begin(), expected_stock.begin() + 3);
    EXPECT_EQ(waste(), drawn);
    EXPECT_EQ(GameManager::move_number, moves + 1);
}

// The stock, the waste with its fan and what a press of the stock depends
// on, as the table shows them.
struct StockState {
    struct WasteCard {
        int code;
        bool playable;
        bool shown;   // on a slot at full size, not shrunk away
        Vec3 at;      // where a shown card lies
        // A card shrunk away under the fan is out of every finger's reach:
        // only where it is in the waste counts.
        friend bool operator==(const WasteCard& a, const WasteCard& b) {
            return a.code == b.code && a.shown == b.shown &&
                   (!a.shown || (a.playable == b.playable && std::abs(a.at.x - b.at.x) < 0.01f &&
                                 std::abs(a.at.y - b.at.y) < 0.01f));
        }
    };
    std::vector<int> stock;
    std::vector<WasteCard> waste;
    std::vector<int> drawn_over;  // the shown cards, from the one drawn lowest to the one on top
    std::string stock_picture;
    int draw_count, temp_index, turn_overs, score, moves;
    friend bool operator==(const StockState&, const StockState&) = default;
    friend std::ostream& operator<<(std::ostream& os, const StockState& s) {
        os << "stock:";
        for (int c : s.stock) os << " " << c;
        os << "\nwaste:";
        for (const WasteCard& w : s.waste) os << " " << w.code << (w.shown ? (w.playable ? "@*" : "@") : "");
        os << "\ndrawn over:";
        for (int c : s.drawn_over) os << " " << c;
        return os << "\npicture " << s.stock_picture << ", draw " << s.draw_count << ", temp_index " << s.temp_index
                  << ", turn-overs " << s.turn_overs << ", score " << s.score << ", moves " << s.moves << "\n";
    }
};

class StockResumeTest : public DurableSnapshotTest,
                        public ::testing::WithParamInterface<std::pair<int, std::vector<std::string>>> {
protected:
    StockState stock_state() {
        StockState s;
        s.stock = stock();
        std::vector<std::pair<std::size_t, int>> order;
        for (const Card* c : gm().temp_stack) {
            const bool shown = c->node().scale().x > 0.5f;
            s.waste.push_back({c->code(), c->isEnable, shown, c->node().world_position()});
            if (shown) order.emplace_back(c->node().sibling_index(), c->code());
        }
        std::sort(order.begin(), order.end());
        for (const auto& [place, code] : order) s.drawn_over.push_back(code);
        s.stock_picture = stock_picture();
        s.draw_count = gm().draw_count;
        s.temp_index = gm().temp_index;
        s.turn_overs = gm().deck_restart_counter;
        s.score = gm().score;
        s.moves = GameManager::move_number;
        return s;
    }
};

// Draws and turn-overs are kept as they happen: quitting after them gives
// back the waste and its fan, the score, the move count and the turn-overs
// that decide what the next turn-over costs.
TEST_P(StockResumeTest, TheStockAndTheWasteComeBackAsTheyWere) {
    const auto& [draw, lines] = GetParam();
    launch_on_deal(draw);
    for (const std::string& line : lines) {
        run(line);
        run("settle");
    }
    const StockState before = stock_state();
    run("quit");
    run("launch");
    run("settle");
    ASSERT_TRUE(gm().isLoaded);
    EXPECT_EQ(stock_state(), before);
}

std::vector<std::string> taps_of_the_stock(int n, std::vector<std::string> before = {}) {
    for (int i = 0; i < n; ++i) before.push_back("tap stock");
    return before;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, StockResumeTest,
    ::testing::Values(
        // Two aces up (25 points), the stock drawn through and turned over
        // for 80, two more draws.
        std::pair{1, taps_of_the_stock(24 + 1 + 2, {"tap 101", "tap 201"})},
        // Three turn-overs in draw three (the third costs 20), and a draw.
        std::pair{3, taps_of_the_stock(3 * (8 + 1) + 1, {"tap 101", "tap 201"})},
        // A play from the fan leaves two cards on it.
        std::pair{3, std::vector<std::string>{"tap stock", "tap 305"}},
        // After a play and a turn-over the last draw finds two cards: the
        // fan holds those two over a waste of 23.
        std::pair{3, taps_of_the_stock(7 + 1 + 8, {"tap stock", "tap 305"})},
        // Undone draws are kept as well.
        std::pair{3, std::vector<std::string>{"tap stock", "tap stock", "press undo"}}));

struct Corruption {
    const char* name;
    const char* type;    // pref type
    const char* family;  // key family
    int code;            // whose key
    const char* value;
    friend void PrintTo(const Corruption& c, std::ostream* os) {
        *os << c.family << c.code << " = " << c.type << " " << c.value;
    }
};

class CorruptSnapshotTest : public SnapshotTest, public ::testing::WithParamInterface<Corruption> {};

TEST_P(CorruptSnapshotTest, IsNotRestoredAndTheDealIsPlayedAgain) {
    const Corruption& c = GetParam();
    launch_on_deal(3);
    const auto dealt = session_.dump();
    play_opening();
    const std::string key = c.family + card(c.code).node().name();
    run("quit");
    run(std::string("pref ") + c.type + " " + key + " " + c.value);
    launch_and_settle();

    EXPECT_FALSE(gm().isLoaded);
    for (int j = 0; j < 7; ++j) {
        SCOPED_TRACE("play zone " + std::to_string(j));
        const auto now = faces(play(j));
        const auto& then = dealt["plays"][static_cast<std::size_t>(j)];
        ASSERT_EQ(now.size(), then.size());
        for (std::size_t k = 0; k < now.size(); ++k)
            EXPECT_EQ(now[k], (Face{then[k]["code"].get<int>(), then[k]["enable"].get<bool>()}));
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pile(collector(i)).empty());
    ASSERT_EQ(stock().size(), 24u);
    EXPECT_EQ(stock().front(), 303);
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(gm().score, 0);
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_EQ(time_label(), "00:00:00");
    EXPECT_FALSE(gm().isStart);
    // A playable table.
    run("tap 101");
    run("settle");
    EXPECT_EQ(pile(collector(0)), std::vector<int>{101});
}

INSTANTIATE_TEST_SUITE_P(
    Edits, CorruptSnapshotTest,
    ::testing::Values(Corruption{"CollectorIndexOutOfRange", "int", "collector:", 101, "4"},
                      Corruption{"NegativeCollectorIndex", "int", "collector:", 101, "-2"},
                      Corruption{"PlayZoneIndexOutOfRange", "int", "!collector:", 305, "7"},
                      Corruption{"PlaceClaimedTwice", "int", "!collector_index:", 109, "1"},
                      Corruption{"GapInAColumn", "int", "!collector_index:", 305, "7"},
                      Corruption{"StockPlaceClaimedTwice", "int", "stack_index:", 310, "0"},
                      Corruption{"WastePlaceClaimedTwice", "int", "temp_stack_index:", 304, "0"},
                      Corruption{"NeitherStockNorWaste", "int", "stack:", 309, "0"},
                      Corruption{"FaceNeitherUpNorDown", "int", "enable:", 109, "2"},
                      // A key of another type reads as missing.
                      Corruption{"MissingStockPlace", "text", "stack_index:", 309, "x"},
                      Corruption{"MissingCollectorKey", "text", "collector:", 201, "x"},
                      Corruption{"MissingFace", "text", "enable:", 305, "x"}),
    [](const ::testing::TestParamInfo<Corruption>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tallowby::test
