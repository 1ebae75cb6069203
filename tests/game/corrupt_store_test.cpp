// A saved store damaged value by value: keys of the wrong type, values out
// of range, keys gone, random values, a few at a time. However it is
// damaged, the game launches without an exception and without hanging, on a
// legal table, plays on, saves, and launches again; and no statistic it
// could read ends lower than the damaged store held.
//
// The cases are spread over a few shards so that a parallel test run takes
// them side by side. TALLOWBY_FUZZ_CASES sets how many cases run in all.

#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "table_check.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

using Store = std::map<std::string, PrefValue, std::less<>>;

// Shard p runs cases p, p + 8, p + 16 and so on, so no case is run twice or left out. The same
// constant sets the loop's step and the range of the parameter; the two must stay equal.
constexpr int kShards = 8;
constexpr int kDefaultCases = 3000;

// Text that is no number parses as 0 and falls back to the default, as do negative counts. The
// upper bound keeps the value within an int and also rejects the huge result strtol gives on
// overflow. "500" gives 500 cases, "abc" gives 3000.
int case_count() {
    if (const char* env = std::getenv("TALLOWBY_FUZZ_CASES")) {
        const long n = std::strtol(env, nullptr, 10);
        if (n > 0 && n < 100'000'000) return static_cast<int>(n);
    }
    return kDefaultCases;
}

// Only figures that may never go down belong here. The current streak can fall back and the fewest
// moves improve downwards, so both are left out. played_sec is compared as it stands: a held 150
// must not come back as 30 with a minute carried over.
const char* const kStatistics[] = {"number_of_play",          "win_number",          "lost_number",
                                   "undo_number",             "played_hour",         "played_min",
                                   "played_sec",              "score",               "coins",
                                   "stats_won_draw1",         "stats_won_draw3",     "stats_lost_draw1",
                                   "stats_lost_draw3",        "stats_play_seconds",  "stats_best_streak",
                                   "stats_best_score_draw1",  "stats_best_score_draw3"};

// A game in progress on a shuffled deal, with settings and statistics of a
// player who has played a while, as a quit leaves it.
const Store& saved_store() {
    // Built once per process, on first use, because playing the game is slow; each case then
    // damages its own copy. The store is copied out before the driver that made it is destroyed.
    static const Store store = [] {
        TableDriver d(true);
        for (const char* l : {"pref int win_number 7", "pref int lost_number 3", "pref int number_of_play 12",
                              "pref int undo_number 4", "pref int played_hour 2", "pref int played_min 2",
                              "pref int played_sec 150", "pref int score 5120", "pref int move 96",
                              "pref int coins 5900", "pref int back_theme 2", "pref int isMini 0", "pref int sound 0",
                              "pref int stats_won_draw3 5", "pref int stats_lost_draw3 2", "pref int stats_streak 2",
                              "pref int stats_best_streak 3", "pref int stats_play_seconds 7300",
                              "pref int stats_best_score_draw3 5120", "pref int stats_fewest_moves_draw3 96"})
            d.run(l);
        d.launch_on_deal(3, "EASY", 1);
        for (int i = 0; i < 4; ++i) {
            d.run("tap stock");
            d.run("settle");
        }
        // Every face-up card tapped once: what can move, moves.
        for (int j = 0; j < 7; ++j)
            if (!d.pile(d.play(j)).empty()) {
                // The last code of a pile is its front card, the one a tap can reach.
                d.run("tap " + std::to_string(d.pile(d.play(j)).back()));
                d.run("settle");
            }
        d.run("press undo");
        d.run("settle");
        d.run("wait 3");
        d.run("tap stock");
        d.run("settle");
        d.run("tap " + std::to_string(d.pile(d.play(0)).back()));
        d.run("settle");
        d.run("quit");
        return d.prefs().all();
    }();
    return store;
}

class Damage {
public:
    // The seed is the case number, so a failing case can be repeated alone. The standard fixes the
    // generator's output but not that of the distributions, so another standard library may damage
    // the store differently for the same number.
    explicit Damage(std::uint32_t seed) : rng_(seed) {}

    Store apply(const Store& base) {
        Store s = base;
        std::vector<std::string> names;
        // Names come from the undamaged store, so a key erased by one edit can still be picked by
        // the next.
        for (const auto& [k, v] : base) names.push_back(k);
        const int edits = pick(1, 4);
        // Edits build on each other: a later one sees the value an earlier one left, and may even
        // replace it. The number of keys that differ in the end can therefore be lower than the
        // number of edits.
        for (int e = 0; e < edits; ++e) {
            // Half the edits hit the few whole-game keys, the rest any key.
            const std::string key = chance(2) ? whole_game_key() : names[static_cast<std::size_t>(pick(0, static_cast<int>(names.size()) - 1))];
            switch (pick(0, 5)) {
                case 0: s.erase(key); break;
                // A key that is absent counts as an int 0, so this edit creates it as a float or a
                // text.
                case 1: s[key] = other_type(s.count(key) ? s.at(key) : PrefValue{0}); break;
                // On an int key this tests the range, on a text or float key the type as well.
                case 2: s[key] = extreme_int(); break;
                case 3: s[key] = extreme_float(); break;
                case 4: s[key] = odd_text(); break;
                default: s[key] = random_of_same_type(s.count(key) ? s.at(key) : PrefValue{0}); break;
            }
        }
        return s;
    }

private:
    // Both ends are included, which is why callers picking from an array pass its size minus one.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // True once in one_in calls on average: chance(4) draws from 1 to 4 and holds only for 1.
    bool chance(int one_in) { return pick(1, one_in) == 1; }

    // These names need not be in the base store, so an edit may add a key that the saved game
    // never wrote.
    std::string whole_game_key() {
        static const char* const kKeys[] = {
            "draw_count", "isMini", "back_theme", "sound", "notif", "isSaved", "try_again", "daily_challenge",
            "isSolvable", "try_again_draw_count", "try_again_diff", "try_again_random_deck", "saved_move",
            "saved_score", "time_hour", "time_min", "time_sec", "saved_cards", "saved_draw_count", "saved_turn_overs",
            "saved_temp_index", "saved_undo", "number_of_play", "win_number",
            "lost_number", "undo_number", "played_hour", "played_min", "played_sec", "score", "move", "rate",
            "coins", "magic_video", "shuffle_video", "daily_date", "stats_won_draw1", "stats_won_draw3",
            "stats_lost_draw1", "stats_lost_draw3", "stats_best_score_draw1", "stats_best_score_draw3",
            "stats_fewest_moves_draw1", "stats_fewest_moves_draw3", "stats_play_seconds", "stats_play_seconds_draw1",
            "stats_play_seconds_draw3", "stats_streak", "stats_streak_draw1", "stats_streak_draw3",
            "stats_best_streak", "stats_best_streak_draw1", "stats_best_streak_draw3"};
        return kKeys[pick(0, static_cast<int>(std::size(kKeys)) - 1)];
    }
    // One time in four any 32-bit pattern, about half of them negative. Otherwise a value at an
    // edge: the maximum leaves no room for one more count, the maximum minus one leaves room for
    // exactly one.
    std::int32_t extreme_int() {
        static const std::int32_t kInts[] = {std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max(),
                                             std::numeric_limits<std::int32_t>::max() - 1,
                                             -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 51, 52, 53, 999, 1000};
        return chance(4) ? static_cast<std::int32_t>(rng_()) : kInts[pick(0, static_cast<int>(std::size(kInts)) - 1)];
    }
    // NaN fails every ordered comparison, so a check written as "too small or too large" lets it
    // through. Values such as 3.2e9 lie beyond the int range of about 2.1e9, where a plain cast to
    // int is undefined.
    float extreme_float() {
        static const float kFloats[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                                        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::denorm_min(),
                                        1e38f, 9e15f, 3.2e9f, -1.0f, -0.0f, 0.0f, 0.5f, 59.9f, 3600.0f};
        return chance(4) ? std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng_)
                         : kFloats[pick(0, static_cast<int>(std::size(kFloats)) - 1)];
    }
    // Texts that almost parse as numbers: 2147483648 is one above the largest int, the row of
    // nines overflows 64 bits too, and others carry a space, a prefix or an exponent. One time in
    // four it is 0 to 12 random bytes, which may include zero bytes.
    std::string odd_text() {
        static const char* const kTexts[] = {"", "x", "EASY", "HARD", "E", "H", "-1", "0", "1", "3", "5", "999",
                                             "2147483648", "99999999999999999999", " 1", "1 ", "0x1", "1e3",
                                             "\xff\xfe\xfd", "101 102", "NaN"};
        if (chance(4)) {
            std::string t;
            for (int i = pick(0, 12); i > 0; --i) t.push_back(static_cast<char>(pick(0, 255)));
            return t;
        }
        return kTexts[pick(0, static_cast<int>(std::size(kTexts)) - 1)];
    }
    // The result never has the type that came in: an int becomes a float or a text, a float an int
    // or a text, a text an int or a float.
    PrefValue other_type(const PrefValue& v) {
        if (std::holds_alternative<std::int32_t>(v)) return chance(2) ? PrefValue{extreme_float()} : PrefValue{odd_text()};
        if (std::holds_alternative<float>(v)) return chance(2) ? PrefValue{extreme_int()} : PrefValue{odd_text()};
        return chance(2) ? PrefValue{extreme_int()} : PrefValue{extreme_float()};
    }
    // Keeps the type, so a check of the type alone does not stop these values; many are still out
    // of range for their key.
    PrefValue random_of_same_type(const PrefValue& v) {
        if (std::holds_alternative<std::int32_t>(v)) return static_cast<std::int32_t>(pick(-3, 60));
        if (std::holds_alternative<float>(v)) return std::uniform_real_distribution<float>(-10, 1e5f)(rng_);
        return std::to_string(pick(-2, 1200));
    }

    // Every helper draws from this one generator, so adding, removing or reordering a draw changes
    // what all existing case numbers stand for.
    std::mt19937 rng_;
};

// Only sets keys and removes none: a key erased from the damaged store is missing in p only if p
// did not hold it before. The type held by each value picks the setter, so a wrong type reaches
// the store as it is.
void write(PreferenceStore& p, const Store& s) {
    for (const auto& [key, value] : s)
        std::visit([&, k = key](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) p.set_int(k, v);
            else if constexpr (std::is_same_v<V, float>) p.set_float(k, v);
            else p.set_text(k, v);
        }, value);
}

std::string describe(const Store& damaged, const Store& base) {
    std::string out;
    const auto show = [](const PrefValue& v) {
        return std::visit([](const auto& x) {
            using V = std::decay_t<decltype(x)>;
            // Floats print with six decimals, so the smallest denormal shows as 0.000000 and looks
            // like zero in the trace.
            if constexpr (std::is_same_v<V, std::string>) return "text \"" + x + "\"";
            else if constexpr (std::is_same_v<V, float>) return "float " + std::to_string(x);
            else return "int " + std::to_string(x);
        }, v);
    };
    for (const auto& [k, v] : base)
        if (!damaged.count(k)) out += " " + k + " gone;";
    // Covers changed values and keys the base never had. A NaN is unequal even to itself, so it is
    // listed as well.
    for (const auto& [k, v] : damaged)
        if (!base.count(k) || base.at(k) != v) out += " " + k + " = " + show(v) + ";";
    return out;
}

class CorruptStoreTest : public ::testing::TestWithParam<int> {};

TEST_P(CorruptStoreTest, AnyDamagedStoreLaunchesOnALegalTableAndKeepsItsStatistics) {
    const Store& base = saved_store();
    // Without a saved game in the base, the cases would have nothing to resume and would prove far
    // less.
    ASSERT_EQ(std::get<std::int32_t>(base.at("isSaved")), 1);
    const int cases = case_count();
    for (int i = GetParam(); i < cases; i += kShards) {
        const Store damaged = Damage(static_cast<std::uint32_t>(i)).apply(base);
        SCOPED_TRACE("case " + std::to_string(i) + ":" + describe(damaged, base));
        TableDriver d(true);
        // Has to come before the launch, which is when the stored values are first read.
        write(d.prefs(), damaged);
        // Launched, played a little (a draw, a tap, an undo), left, and
        // launched again on what that game saved.
        ASSERT_NO_THROW({
            d.launch_and_settle();
            EXPECT_EQ(table_fault(d.gm(), d.deck()), "") << view_of(d.gm());
            d.run("tap stock");
            d.run("settle");
            if (!d.pile(d.play(0)).empty()) d.run("tap " + std::to_string(d.pile(d.play(0)).back()));
            d.run("settle");
            d.run("press undo");
            d.run("settle");
            d.run("quit");
            d.launch_and_settle();
            EXPECT_EQ(table_fault(d.gm(), d.deck()), "") << view_of(d.gm());
        });
        for (const char* k : kStatistics) {
            const auto it = damaged.find(k);
            // Null when the key is gone or holds another type. Such a statistic had no readable
            // value, so nothing is asked of it below, and neither is anything asked of a negative
            // one.
            const auto* held = it == damaged.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
            if (held && *held >= 0) {
                // Read after the second launch. A held 5120 may stay or grow; a held 2147483647
                // passes only by staying there, so a counter at the top has to stop and not wrap
                // round.
                EXPECT_GE(d.pref_int(k), *held) << k;
            }
        }
        // The first failing case ends its shard, which keeps one fault from flooding the output;
        // the other shards go on.
        if (::testing::Test::HasFailure()) break;
    }
}

// Range leaves out its end, so the parameters are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, CorruptStoreTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace tallowby::test
