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
//
// The waiting positions are taken in two orders, which differ in how they
// break ties among one position's children (OpenList): the first gives
// most of them, the second more once the search of a deal has run long,
// as the long searches are the ones where the first has gone astray.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "solver/packed.h"
#include "solver/search_shared.h"

namespace tallowby::solver {

class BestFirst : public Holder {
public:
    // The second order of the waiting positions (OpenList) gives one
    // position in eight, and one in two once the shared set (both
    // searches) holds this many.
    static constexpr int kSecondOrderEvery = 8;
    static constexpr std::uint64_t kEvenFrom = 1'000'000;
    explicit BestFirst(Shared& shared, std::uint64_t even_from = kEvenFrom);
    // As DepthFirst::run.
    Outcome run(std::uint64_t quota);
    // The winning line, after run() returned won.
    std::vector<Step> line() const;
    std::size_t bytes() const override;

    struct Waiting {
        PackedPosition position;
        std::uint32_t node = 0;
    };
    // Positions waiting to be expanded, by priority, lowest first, and among
    // equals the newest first. Among the children of one position, pushed
    // in the order of its moves, the first order takes the last pushed
    // first, the second the first pushed (the depth-first search's choice).
    // The first order is the one least like the depth-first search, and
    // alone the second makes most deals slower (measured in docs/solver.md;
    // most likely as the two searches then want the same positions, and a
    // position the best-first search has recorded and not yet expanded is
    // closed to the depth-first one). The second joins in once take_both()
    // is called; from then on one pop() in 'every' takes from it. Each
    // waiting position is kept once and named in both orders; the second
    // to reach one that the other took drops it.
    class OpenList {
    public:
        OpenList() = default;
        // The bytes pushing at 'priority' would add at its peak, when the
        // arrays it touches are full and double (the old array held while
        // it is copied).
        std::size_t growth(int priority) const;
        void push(int priority, const Waiting& w);
        bool pop(Waiting& w);
        std::size_t bytes() const { return bytes_; }  // what the arrays hold, kept as they grow
        void take_both(int every) {
            both_ = true;
            every_ = static_cast<unsigned>(every);
        }
        unsigned every() const { return every_; }

    private:
        static constexpr int kBuckets = 256;
        static std::size_t bucket_of(int priority) { return static_cast<std::size_t>(std::clamp(priority, 0, kBuckets - 1)); }
        struct Order {
            std::vector<std::vector<std::uint32_t>> buckets = std::vector<std::vector<std::uint32_t>>(kBuckets);
            std::size_t lowest = kBuckets;
        };
        template <class T>
        void append(std::vector<T>& v, const T& x);
        template <class T>
        static std::size_t doubling(const std::vector<T>& v) {
            return v.size() < v.capacity() ? 0 : (2 * v.capacity() + 16) * sizeof(T);
        }
        // The last pushes, the children of one position, named in the second order.
        void settle_pending();
        bool pop_from(int order, Waiting& w);
        std::vector<Waiting> slots_;
        // Per slot: how many orders still name it (bits 0-1), and whether it was taken (bit 2).
        std::vector<std::uint8_t> state_;
        std::vector<std::uint32_t> free_;
        Order orders_[2];
        struct Pending {
            std::uint32_t slot, bucket;
        };
        std::vector<Pending> pending_;
        bool both_ = false;
        unsigned every_ = 2, pops_ = 0;
        std::size_t bytes_ = 0;
    };
private:
    bool add(const Position& p, std::uint32_t parent, std::size_t move);
    bool line_to(std::uint32_t node, std::vector<Step>& log) const;

    Shared& shared_;
    const Packer packer_;
    const std::uint64_t even_from_;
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
