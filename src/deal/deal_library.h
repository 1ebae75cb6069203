#pragma once
// The four deal sets, read from the data folder once per run of the app and
// handed to every scene that is built (they are the app's data, not a game's).

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "deal/retired_sets.h"

namespace tallowby {

class Assets;
class GameConstructSet;
class Log;

struct DealLibrary {
    // GCSet1_EASY, GCSet1_HARD, GCSet2_EASY, GCSet2_HARD
    std::array<std::shared_ptr<GameConstructSet>, 4> sets;
    // The versions before kDealSetVersion, by version, as far as their files
    // could be read: the deals of games saved before the sets changed.
    std::map<std::int32_t, std::shared_ptr<const RetiredDealSets>> retired;

    // A set file larger than this (about 20,000 deals) is refused unread.
    static constexpr std::uintmax_t kMaxDealSetBytes = 4u << 20;

    // Reads assets/decks/GCSet{1,2}_{EASY,HARD}.txt; a missing file, or one
    // larger than kMaxDealSetBytes, gives an empty set and one log line.
    // Reads decks/retired_v<N>.txt for every earlier version N; one that
    // cannot be read is left out, with a log line.
    static DealLibrary load(const Assets& assets, Log& log);
};

}  // namespace tallowby
