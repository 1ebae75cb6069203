#pragma once
// The search that keeps every position it meets and always goes on from the
// most promising one, rather than from the newest.
//
// Wins that the depth-first search finds late, after committing early to a
// poor line, this often finds soon: a position with fewer cards face down
// and in the talon is expanded first, wherever in the tree it lies. A
// position waiting to be expanded is kept packed (40 bytes with its node);
// once expanded, only its parent and which of the parent's moves led to it
// are kept (6 bytes), enough to play the line to it again.

#include <algorithm>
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
    struct Waiting {
        PackedPosition position;
        std::uint32_t node = 0;
    };
    // Positions waiting to be expanded, by priority; the newest first among equals.
    class OpenList {
    public:
        // The bytes pushing at 'priority' would add at its peak, when the
        // bucket is full and doubles (the old array held while it is copied).
        std::size_t growth(int priority) const;
        void push(int priority, const Waiting& w);
        bool pop(Waiting& w);
        std::size_t bytes() const { return bytes_; }  // what the buckets hold, kept as they grow

    private:
        static constexpr int kBuckets = 256;
        static std::size_t bucket_of(int priority) { return static_cast<std::size_t>(std::clamp(priority, 0, kBuckets - 1)); }
        std::vector<std::vector<Waiting>> buckets_ = std::vector<std::vector<Waiting>>(kBuckets);
        std::size_t lowest_ = kBuckets;
        std::size_t bytes_ = 0;
    };
    bool add(const Position& p, std::uint32_t parent, std::size_t move);
    bool line_to(std::uint32_t node, std::vector<Step>& log) const;

    Shared& shared_;
    const Packer packer_;
    // For each node: its parent, and the index of the move that led there
    // among the parent's moves as generated.
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint16_t> move_;
    OpenList open_;
    std::vector<Move> moves_;
    // The children of the position being expanded, played, not yet recorded.
    struct Child {
        Child(const Position& parent, std::size_t index) : position(parent), move(index) {}
        Position position;
        std::size_t move = 0;  // in moves_
        Probe probe{};
    };
    std::vector<Child> children_;
    std::vector<Step> steps_;
    std::uint32_t won_from_ = 0;  // the node whose move won, and that move's steps in steps_
};

}  // namespace tallowby::solver
