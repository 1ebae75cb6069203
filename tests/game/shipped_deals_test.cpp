// Whole games on the shipped deal sets: each deal is launched through the
// replay source as the game does it, its shipped solution is played with
// real taps and drags, and the game must be won; one game is also quit and
// launched again on a real SQLite store half-way through.
//
// The sets are read from the asset folder; TALLOWBY_SHIPPED_ASSETS names
// another one (say, a freshly generated candidate) to try the games on it.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "table_fixture.h"

namespace tallowby::test {
namespace {

constexpr int kDealsPerSet = 10;

struct SetInfo {
    const char* file;  // under decks/
    int draw;
    const char* diff;
};
constexpr SetInfo kShippedSets[] = {
    {"GCSet1_EASY", 1, "EASY"},
    {"GCSet1_HARD", 1, "HARD"},
    {"GCSet2_EASY", 3, "EASY"},
    {"GCSet2_HARD", 3, "HARD"},
};

std::string shipped_assets() {
    const char* other = std::getenv("TALLOWBY_SHIPPED_ASSETS");
    return other && *other ? other : TALLOWBY_ASSETS;
}

std::optional<std::vector<std::string>> read_lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A set's deals and their solutions, line by line.
struct ShippedSet {
    std::vector<std::string> deals, solutions;
    std::string missing;  // the file that could not be read, if any
};

ShippedSet read_set(const SetInfo& set) {
    ShippedSet s;
    const std::string base = shipped_assets() + "/decks/" + set.file;
    auto deals = read_lines(base + ".txt");
    auto solutions = read_lines(base + ".solutions.txt");
    if (!deals) s.missing = base + ".txt";
    else if (!solutions) s.missing = base + ".solutions.txt";
    else {
        s.deals = std::move(*deals);
        s.solutions = std::move(*solutions);
    }
    return s;
}

// The k-th of kDealsPerSet deals spread evenly over a set of n.
int spread_index(int k, std::size_t n) {
    return static_cast<int>(static_cast<std::size_t>(k) * (n - 1) / (kDealsPerSet - 1));
}

class ShippedGameTest : public TableTest {
protected:
    explicit ShippedGameTest(bool memory_store = true)
        : TableTest(sim::SessionOptions{std::nullopt, shipped_assets(), memory_store}) {}

    // Launches deal `index` of `set` and checks the table holds that deal.
    void launch_shipped(const SetInfo& set, const ShippedSet& s, int index) {
        launch_on_deal(set.draw, set.diff, index);
        std::vector<int> expected;
        for (const auto& w : words(s.deals[static_cast<std::size_t>(index)])) expected.push_back(std::stoi(w));
        ASSERT_EQ(deck().card_representations, expected) << set.file << " deal " << index << " was not dealt";
        ASSERT_EQ(gm().draw_count, set.draw);
    }
    void expect_won() {
        EXPECT_TRUE(gm().isFinished);
        EXPECT_TRUE(gm().fireworks->shown());
        EXPECT_EQ(pref_int("win_number", 0), 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pile(collector(i)).size(), 13u);
    }
};

class ShippedDealTest : public ShippedGameTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ShippedDealTest, ShippedSolutionWins) {
    const SetInfo& set = kShippedSets[std::get<0>(GetParam())];
    const ShippedSet s = read_set(set);
    if (!s.missing.empty()) GTEST_SKIP() << "no shipped deal set yet: " << s.missing << " is missing";
    ASSERT_GE(s.deals.size(), static_cast<std::size_t>(kDealsPerSet)) << set.file;
    ASSERT_EQ(s.solutions.size(), s.deals.size()) << set.file;
    const int index = spread_index(std::get<1>(GetParam()), s.deals.size());
    SCOPED_TRACE(std::string(set.file) + " deal " + std::to_string(index));

    launch_shipped(set, s, index);
    run("moves " + s.solutions[static_cast<std::size_t>(index)]);
    expect_won();
}

INSTANTIATE_TEST_SUITE_P(Sets, ShippedDealTest,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, kDealsPerSet)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& p) {
                             return std::string(kShippedSets[std::get<0>(p.param)].file) + "_" +
                                    std::to_string(std::get<1>(p.param));
                         });

class ShippedResumeTest : public ShippedGameTest {
protected:
    ShippedResumeTest() : ShippedGameTest(false) {}

    struct Face {
        int code;
        bool up;
        friend bool operator==(const Face&, const Face&) = default;
    };
    std::vector<Face> faces(DropZone& z) {
        std::vector<Face> out;
        for (const Card* c : pile_cards(z.node())) out.push_back({c->code(), c->isEnable});
        return out;
    }
    struct Table {
        std::array<std::vector<Face>, 11> zones;
        std::vector<int> stock;
        int score = 0, moves = 0;
    };
    Table table() {
        Table t;
        for (int i = 0; i < 4; ++i) t.zones[static_cast<std::size_t>(i)] = faces(collector(i));
        for (int j = 0; j < 7; ++j) t.zones[static_cast<std::size_t>(4 + j)] = faces(play(j));
        t.stock = stock();
        t.score = gm().score;
        t.moves = GameManager::move_number;
        return t;
    }
};

// A moment to quit: a card move past the first third of the solution that
// leaves the waste empty with cards still in the stock. The move saved the
// table, and with no waste the stock keeps its order across a resume.
bool quiet_moment(std::size_t t, const std::vector<std::string>& tokens) {
    const GameManager& gm = *GameManager::instance;
    return tokens[t] != "s" && t >= tokens.size() / 3 && gm.temp_stack.empty() && !gm.stack.empty();
}

// Plays the deal on a scratch game of its own and returns the first quiet
// moment, if there is one. No other game may be running meanwhile.
std::optional<std::size_t> scout(const SetInfo& set, int index, const std::vector<std::string>& tokens) {
    sim::SimSession scratch(sim::SessionOptions{std::nullopt, shipped_assets(), true});
    for (const std::string& line :
         {"pref int draw_count " + std::to_string(set.draw), "pref text try_again_draw_count " + std::to_string(set.draw),
          std::string("pref text try_again_diff ") + set.diff, "pref text try_again_random_deck " + std::to_string(index),
          std::string("pref text try_again_deal_set 2"), std::string("pref int try_again 1"), std::string("launch"), std::string("settle")})
        if (scratch.run_line(line)) return std::nullopt;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (scratch.run_line("moves " + tokens[t])) return std::nullopt;
        if (quiet_moment(t, tokens)) return t;
    }
    return std::nullopt;
}

TEST_F(ShippedResumeTest, QuitAndLaunchWithAnEmptyWasteResumesExactlyAndStillWins) {
    const SetInfo& set = kShippedSets[2];  // draw three: the fan and the stock order matter most
    const ShippedSet s = read_set(set);
    if (!s.missing.empty()) GTEST_SKIP() << "no shipped deal set yet: " << s.missing << " is missing";
    int index = -1;
    std::optional<std::size_t> moment;
    std::vector<std::string> tokens;
    for (int i = 0; i < static_cast<int>(std::min<std::size_t>(s.deals.size(), 20)) && !moment; ++i) {
        tokens = words(s.solutions[static_cast<std::size_t>(i)]);
        moment = scout(set, i, tokens);
        index = i;
    }
    ASSERT_TRUE(moment) << "no solution among the first deals of " << set.file
                        << " leaves the waste empty after its first third";
    SCOPED_TRACE(std::string(set.file) + " deal " + std::to_string(index) + ", quit after move " +
                 std::to_string(*moment + 1) + " of " + std::to_string(tokens.size()));
    launch_shipped(set, s, index);

    std::size_t t = 0;
    bool resumed = false;
    for (; t < tokens.size(); ++t) {
        run("moves " + tokens[t]);
        if (HasFatalFailure()) return;
        if (t != *moment) continue;
        ASSERT_TRUE(quiet_moment(t, tokens));

        const Table before = table();
        const float saved_seconds = prefs().get_float("time_sec", -1);
        ASSERT_GT(saved_seconds, 0.0f);
        ASSERT_EQ(pref_int("saved_move"), before.moves);
        run("quit");
        run("launch");
        run("frames 1");
        ASSERT_TRUE(gm().isLoaded);
        const Table after = table();
        for (std::size_t z = 0; z < 11; ++z) EXPECT_TRUE(after.zones[z] == before.zones[z]) << "zone " << z;
        EXPECT_EQ(after.stock, before.stock);
        EXPECT_TRUE(waste().empty());
        EXPECT_EQ(after.score, before.score);
        EXPECT_EQ(after.moves, before.moves);
        EXPECT_EQ(time_label(), TimeSpan{saved_seconds}.format_hms());
        resumed = true;
        ++t;
        break;
    }
    ASSERT_TRUE(resumed);
    std::string rest = "moves";
    for (; t < tokens.size(); ++t) rest += " " + tokens[t];
    run(rest);
    expect_won();
}

}  // namespace
}  // namespace tallowby::test
