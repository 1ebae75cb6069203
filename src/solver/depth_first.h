#pragma once
// The depth-first search: the newest position is expanded first, and only
// the current line is kept, so it needs little memory beyond the set of
// positions searched.

#include <cstdint>
#include <vector>

#include "solver/search_shared.h"

namespace tallowby::solver {

class DepthFirst : public Holder {
public:
    explicit DepthFirst(Shared& shared);
    // Goes on until 'quota' more new positions are recorded, a win is found
    // (the line is then line()), or there is nothing left to expand.
    Outcome run(std::uint64_t quota);
    const std::vector<Step>& line() const { return log_; }
    std::size_t bytes() const override;

private:
    struct Frame {
        Position position;
        std::uint32_t begin = 0, next = 0, end = 0;  // its moves in the shared move list
        std::uint32_t log_size = 0;                  // the line before this frame's move
    };
    Shared& shared_;
    std::vector<Frame> stack_;
    std::vector<Move> moves_;
    std::vector<Step> log_;
};

}  // namespace tallowby::solver
