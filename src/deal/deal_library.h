#pragma once
// The four deal sets, read from the data folder once per run of the app and
// handed to every scene that is built (they are the app's data, not a game's).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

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

// Reads the same library a part at a time: one set a step (the seeds, when
// a set file is absent, a step of their own before it), then the retired
// versions, for a front end that starts in short tasks.
class DealLibraryLoader {
public:
    DealLibraryLoader(const Assets& assets, Log& log) : assets_(assets), log_(log) {}
    // Reads the next part; true while parts remain to be read.
    bool step();
    bool done() const { return part_ > kSets; }
    // The library as read so far (all of it once done).
    DealLibrary take() { return std::move(library_); }

private:
    static constexpr std::size_t kSets = 4;
    // False when it only read the seeds, the set still to be dealt.
    bool read_set(std::size_t i);
    void read_retired();

    const Assets& assets_;
    Log& log_;
    DealLibrary library_;
    std::size_t part_ = 0;  // sets 0-3, then the retired versions
    // The sets as seeds, read only when a set file is absent (the browser's
    // site carries them instead of the set files).
    std::optional<RetiredDealSets> seeds_;
};

}  // namespace tallowby
