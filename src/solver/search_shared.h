#pragma once
// What the searches of one deal share: the rules, the starting position as
// given and after its first automatic moves, the fingerprints, the set of positions
// already searched, the budget and the effort spent.
//
// Two searches may run over the same set in turns. Each expands the
// positions it recorded itself, so when both have run out every position
// reachable has been expanded by one of them: the deal is then lost.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/fingerprint.h"
#include "solver/position.h"
#include "solver/solver.h"
#include "solver/start.h"
#include "solver/visited.h"

namespace tallowby::solver {

// What a turn of a search ended with. 'lost_line': a win whose line could not
// be pieced together again, a fault reported rather than passed on.
enum class Outcome { paused, won, exhausted, full, lost_line };

// Anything that holds memory the byte budget covers.
class Holder {
public:
    virtual ~Holder() = default;
    virtual std::size_t bytes() const = 0;
};

class Shared {
public:
    Shared(const Start& start, const Options& options);

    enum class Recorded { fresh, known, full };
    // Records p as searched, growing the set ahead of need; 'full' when
    // that growth would pass the byte budget. 'kind' says how p was reached.
    // A position found lost by the frozen-card test is recorded but comes
    // back 'known': there is nothing to expand.
    Recorded record(const Position& p, const Probe& probe, MoveKind kind);
    Recorded record(Position& p, MoveKind kind) { return record(p, hash.probe(p), kind); }

    std::size_t footprint() const;
    // Notes the footprint in the peak and says whether it is within budget.
    bool within_budget() {
        const std::size_t now = footprint();
        peak_bytes = std::max(peak_bytes, now);
        return now <= max_bytes;
    }

    const MoveGenerator generator;
    const bool prune;
    const Start start;
    Position root;
    std::vector<Step> root_log;  // the automatic moves from the start to root
    bool lost_at_once = false;   // some cards at root can never leave their columns
    const Hasher hash;
    VisitedSet visited;
    std::size_t max_bytes;
    std::vector<const Holder*> holders;

    std::uint64_t states = 0;  // new positions recorded
    std::size_t peak_bytes = 0;
    std::uint64_t refused_moves = 0;
    std::array<std::uint64_t, 5> new_by_kind{};
};

}  // namespace tallowby::solver
