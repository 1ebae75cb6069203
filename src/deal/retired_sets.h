#pragma once
// Deal sets that have been replaced, kept so that a game saved or offered
// for try again from one of them is still dealt its own cards.
//
// A retired version is stored as the seeds its deals were shuffled from:
// one line a set, "<set name> <base> <n0> <n1> ...", where deal k of the set
// is the ordered deck shuffled by Fisher-Yates with Random(base + n_k). That
// is a few bytes a deal instead of a line of 52 codes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallowby {

// The version of the deal sets this build ships; a replay source names the
// version its deal came from.
inline constexpr std::int32_t kDealSetVersion = 2;
// The version of a replay source stored before versions were recorded.
inline constexpr std::int32_t kFirstDealSetVersion = 1;
// The shipped sets in the same form, in decks/ beside them: the browser's
// site carries it instead of the full set files.
inline constexpr const char* kSeedsFile = "seeds.txt";

class RetiredDealSets {
public:
    // Reads one version's file; sets it does not hold, or lines that are
    // not of the form above, are left empty (and reported on `problems`).
    static RetiredDealSets parse(const std::string& text, std::vector<std::string>* problems = nullptr);

    // Deal `index` of set `set` (0 GCSet1_EASY, 1 GCSet1_HARD, 2 GCSet2_EASY,
    // 3 GCSet2_HARD); nothing when the set or the deal is not held.
    std::optional<std::vector<std::int32_t>> deal(int set, std::int32_t index) const;

    std::int32_t count(int set) const;

private:
    struct Set {
        std::int64_t base = 0;
        std::vector<std::int64_t> numbers;
    };
    std::array<Set, 4> sets_;
};

// The ordered deck (101..113, 201..213, ...) shuffled by Fisher-Yates driven
// by Random(seed), swapping slot i with a slot drawn from [0, i] for i from
// 51 down to 1. Fixed for ever: retired sets are rebuilt with it.
std::vector<std::int32_t> seeded_deck(std::int64_t seed);

}  // namespace tallowby
