#pragma once
// The search of a deal in one draw mode, a turn at a time.
//
// The depth-first search alone, or it and the best-first search in turns
// over one set of searched positions (search_shared.h). The depth-first
// search goes first, for a longer turn: most winnable deals fall to it at
// once, before the best-first search has cost anything.

#include <cstdint>
#include <optional>
#include <string>

#include "solver/best_first.h"
#include "solver/depth_first.h"
#include "solver/search_shared.h"

namespace tallowby::solver {

class Stage {
public:
    Stage(const Start& start, const Options& options, bool with_best_first, std::uint64_t first_turn);

    // One turn of the next search still open, of at most 'quota' new
    // positions. 'won' leaves the line in solution(); 'exhausted' means
    // every position has been expanded: the deal is lost in this mode.
    Outcome turn(std::uint64_t quota);

    const std::string& solution() const { return solution_; }
    Shared& shared() { return shared_; }
    const Shared& shared() const { return shared_; }
    std::size_t peak_bytes() const;

private:
    Shared shared_;
    DepthFirst depth_first_;
    std::optional<BestFirst> best_first_;
    bool depth_open_ = true, best_open_ = false, depth_next_ = true;
    bool won_at_once_ = false;
    std::uint64_t turn_size_;
    std::string solution_;
};

}  // namespace tallowby::solver
