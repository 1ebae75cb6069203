#pragma once
// The search that keeps every position it meets and always goes on from the
// most promising one, rather than from the newest.
//
// Wins that the depth-first search finds late, after committing early to a
// poor line, this often finds soon: a position with fewer cards face down
// and in the talon is expanded first, wherever in the tree it lies. It needs
// about 40 bytes a position more than the depth-first search.

#include <cstdint>
#include <vector>

#include "solver/packed.h"
#include "solver/search_shared.h"

namespace tallowby::solver {

class BestFirst : public Holder {
public:
    explicit BestFirst(Shared& shared);
    // As DepthFirst::run.
    Outcome run(std::uint64_t quota);
    // The winning line, after run() returned won.
    std::vector<Step> line() const;
    std::size_t bytes() const override;

private:
    // Positions waiting to be expanded, by priority; the newest first among equals.
    class OpenList {
    public:
        void push(int priority, std::uint32_t node);
        bool pop(std::uint32_t& node);
        std::size_t bytes() const { return bytes_; }  // what the buckets hold, kept as they grow

    private:
        static constexpr int kBuckets = 256;
        std::vector<std::vector<std::uint32_t>> buckets_ = std::vector<std::vector<std::uint32_t>>(kBuckets);
        std::size_t lowest_ = kBuckets;
        std::size_t bytes_ = 0;
    };
    bool add(const Position& p, std::uint32_t parent);
    bool line_to(std::uint32_t node, std::vector<Step>& log) const;

    Shared& shared_;
    const Packer packer_;
    std::vector<PackedPosition> nodes_;
    std::vector<std::uint32_t> parent_;
    OpenList open_;
    std::vector<Move> moves_;
    std::vector<Step> steps_;
    std::uint32_t won_from_ = 0;  // the node whose move won, and that move's steps in steps_
};

}  // namespace tallowby::solver
