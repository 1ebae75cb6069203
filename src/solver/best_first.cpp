#include "solver/best_first.h"

#include <algorithm>
#include <limits>

#include "solver/arrange.h"

namespace tallowby::solver {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Lower is more promising: cards face down weigh most, then cards in the
// talon, then cards not yet home.
int priority(const Position& p) {
    int down = 0;
    for (const Column& col : p.columns) down += col.down;
    return 4 * down + p.talon_size + (kCards - collected(p));
}

}  // namespace

void BestFirst::OpenList::push(int priority, std::uint32_t node) {
    const std::size_t b = static_cast<std::size_t>(std::clamp(priority, 0, kBuckets - 1));
    std::vector<std::uint32_t>& bucket = buckets_[b];
    const std::size_t before = bucket.capacity();
    bucket.push_back(node);
    bytes_ += (bucket.capacity() - before) * sizeof(std::uint32_t);
    lowest_ = std::min(lowest_, b);
}

bool BestFirst::OpenList::pop(std::uint32_t& node) {
    while (lowest_ < buckets_.size() && buckets_[lowest_].empty()) ++lowest_;
    if (lowest_ == buckets_.size()) return false;
    node = buckets_[lowest_].back();
    buckets_[lowest_].pop_back();
    return true;
}

BestFirst::BestFirst(Shared& shared) : shared_(shared), packer_(shared.start.position) {
    // The root is recorded by whoever set up the shared set; it is expanded
    // here as well, which only costs the moves it has.
    add(shared.root, kNone);
}

std::size_t BestFirst::bytes() const {
    return nodes_.capacity() * sizeof(PackedPosition) + parent_.capacity() * sizeof(std::uint32_t) + open_.bytes() +
           moves_.capacity() * sizeof(Move) + steps_.capacity() * sizeof(Step);
}

bool BestFirst::add(const Position& p, std::uint32_t parent) {
    if (nodes_.size() == nodes_.capacity()) {
        // The arrays are about to double, and the old ones are held while
        // they are copied.
        const std::size_t grow = (nodes_.capacity() + 1024) * (2 * sizeof(PackedPosition) + 2 * sizeof(std::uint32_t));
        if (shared_.footprint() + grow > shared_.max_bytes) return false;
        shared_.peak_bytes = std::max(shared_.peak_bytes, shared_.footprint() + grow);
        nodes_.reserve(2 * nodes_.capacity() + 1024);
        parent_.reserve(2 * parent_.capacity() + 1024);
    }
    const auto node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(packer_.pack(p));
    parent_.push_back(parent);
    open_.push(priority(p), node);
    return true;
}

Outcome BestFirst::run(std::uint64_t quota) {
    const MoveGenerator& generator = shared_.generator;
    const std::uint64_t stop = shared_.states + quota;
    std::uint32_t id = 0;
    while (shared_.states < stop) {
        if (!open_.pop(id)) return Outcome::exhausted;
        const Position p = packer_.unpack(nodes_[id]);
        moves_.clear();
        generator.generate(p, moves_);
        for (const Move& move : moves_) {
            Position child = p;
            steps_.clear();
            if (!generator.apply(child, move, steps_)) {
                ++shared_.refused_moves;
                continue;
            }
            settle(generator, shared_.prune, child, steps_);
            if (MoveGenerator::trivially_won(child)) {
                generator.finish(child, steps_);
                won_from_ = id;
                return Outcome::won;
            }
            const Shared::Recorded recorded = shared_.record(child, move.parts[0].kind);
            if (recorded == Shared::Recorded::full) return Outcome::full;
            if (recorded == Shared::Recorded::fresh && !add(child, id)) return Outcome::full;
        }
        if (!shared_.within_budget()) return Outcome::full;
    }
    return Outcome::paused;
}

// Each step of the line is found again by trying the moves of its parent
// until one gives the node.
bool BestFirst::line_to(std::uint32_t node, std::vector<Step>& log) const {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t x = node; x != kNone; x = parent_[x]) chain.push_back(x);
    std::reverse(chain.begin(), chain.end());
    std::vector<Move> moves;
    std::vector<Step> tried;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const Position from = packer_.unpack(nodes_[chain[i]]);
        moves.clear();
        shared_.generator.generate(from, moves);
        bool found = false;
        for (const Move& m : moves) {
            Position child = from;
            tried.clear();
            if (!shared_.generator.apply(child, m, tried)) continue;
            settle(shared_.generator, shared_.prune, child, tried);
            if (packer_.pack(child) == nodes_[chain[i + 1]]) {
                log.insert(log.end(), tried.begin(), tried.end());
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

std::vector<Step> BestFirst::line() const {
    std::vector<Step> log = shared_.root_log;
    if (!line_to(won_from_, log)) return {};
    log.insert(log.end(), steps_.begin(), steps_.end());
    return log;
}

}  // namespace tallowby::solver
