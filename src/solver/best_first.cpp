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

template <class T>
void BestFirst::OpenList::append(std::vector<T>& v, const T& x) {
    const std::size_t before = v.capacity();
    if (v.size() == before) v.reserve(2 * before + 16);
    v.push_back(x);
    bytes_ += (v.capacity() - before) * sizeof(T);
}

std::size_t BestFirst::OpenList::growth(int priority) const {
    const std::size_t b = bucket_of(priority);
    std::size_t n = doubling(orders_[0].buckets[b]);
    if (free_.empty() && slots_.size() == slots_.capacity())
        n += (2 * slots_.capacity() + 16) * (sizeof(Waiting) + sizeof(std::uint8_t) + sizeof(std::uint32_t));
    if (both_) {
        // The second order is pushed to when the expansion ends, all of its
        // children at once.
        const std::vector<std::uint32_t>& second = orders_[1].buckets[b];
        if (second.size() + pending_.size() >= second.capacity()) n += (2 * second.capacity() + 16) * sizeof(std::uint32_t);
        n += doubling(pending_);
    }
    return n;
}

void BestFirst::OpenList::push(int priority, const Waiting& w) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        slots_[slot] = w;
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        append(slots_, w);
        append(state_, std::uint8_t{0});
        // Room for every slot to come free, so that popping never grows it.
        if (free_.capacity() < slots_.capacity()) {
            bytes_ += (slots_.capacity() - free_.capacity()) * sizeof(std::uint32_t);
            free_.reserve(slots_.capacity());
        }
    }
    state_[slot] = both_ ? 2 : 1;
    const std::size_t b = bucket_of(priority);
    append(orders_[0].buckets[b], slot);
    orders_[0].lowest = std::min(orders_[0].lowest, b);
    if (both_) append(pending_, Pending{slot, static_cast<std::uint32_t>(b)});
}

// Pushed in reverse, so that the first of a position's children comes out
// first in the second order.
void BestFirst::OpenList::settle_pending() {
    for (std::size_t i = pending_.size(); i-- > 0;) {
        append(orders_[1].buckets[pending_[i].bucket], pending_[i].slot);
        orders_[1].lowest = std::min<std::size_t>(orders_[1].lowest, pending_[i].bucket);
    }
    pending_.clear();
}

bool BestFirst::OpenList::pop_from(int order, Waiting& w) {
    Order& o = orders_[order];
    for (;;) {
        while (o.lowest < kBuckets && o.buckets[o.lowest].empty()) ++o.lowest;
        if (o.lowest == kBuckets) return false;
        const std::uint32_t slot = o.buckets[o.lowest].back();
        o.buckets[o.lowest].pop_back();
        std::uint8_t& state = state_[slot];
        const bool taken = state & 4;
        state = static_cast<std::uint8_t>(((state & 3) - 1) | 4);
        if ((state & 3) == 0) free_.push_back(slot);
        if (!taken) {
            w = slots_[slot];
            return true;
        }
    }
}

bool BestFirst::OpenList::pop(Waiting& w) {
    settle_pending();
    const int first = both_ && ++pops_ % every_ == 0 ? 1 : 0;
    return pop_from(first, w) || (both_ && pop_from(first ^ 1, w));
}

BestFirst::BestFirst(Shared& shared, std::uint64_t even_from)
    : shared_(shared), packer_(shared.start.position), even_from_(even_from) {
    open_.take_both(kSecondOrderEvery);
    // The root is recorded by whoever set up the shared set; it is expanded
    // here as well, which only costs the moves it has.
    add(shared.root, kNone, 0);
}

std::size_t BestFirst::bytes() const {
    return parent_.capacity() * sizeof(std::uint32_t) + move_.capacity() * sizeof(std::uint16_t) + open_.bytes() +
           moves_.capacity() * sizeof(Move) + children_.capacity() * sizeof(Child) + steps_.capacity() * sizeof(Step);
}

bool BestFirst::add(const Position& p, std::uint32_t parent, std::size_t move) {
    if (move > std::numeric_limits<std::uint16_t>::max()) return false;
    const int rank = priority(p);
    // The arrays grow by doubling, and the old ones are held while they are copied.
    const std::size_t grow = open_.growth(rank) + (parent_.size() < parent_.capacity() ? 0 : (parent_.capacity() + 1024) * 2 * (sizeof(std::uint32_t) + sizeof(std::uint16_t)));
    if (grow > 0) {
        const std::size_t need = shared_.footprint() + grow;
        if (need > shared_.max_bytes) return false;
        shared_.peak_bytes = std::max(shared_.peak_bytes, need);
    }
    if (parent_.size() == parent_.capacity()) {
        parent_.reserve(2 * parent_.capacity() + 1024);
        move_.reserve(2 * move_.capacity() + 1024);
    }
    const auto node = static_cast<std::uint32_t>(parent_.size());
    open_.push(rank, Waiting{packer_.pack(p), node});
    parent_.push_back(parent);
    move_.push_back(static_cast<std::uint16_t>(move));
    return true;
}

Outcome BestFirst::run(std::uint64_t quota) {
    const MoveGenerator& generator = shared_.generator;
    const std::uint64_t stop = shared_.states + quota;
    Waiting w;
    while (shared_.states < stop) {
        if (open_.every() != 2 && shared_.states >= even_from_) open_.take_both(2);
        if (!open_.pop(w)) return Outcome::exhausted;
        const std::uint32_t id = w.node;
        Position p = packer_.unpack(w.position);
        // The children's fingerprints then take afresh only the columns their moves change.
        Hasher::columns(p);
        moves_.clear();
        generator.generate(p, moves_);
        // All the children are played first and their look-ups in the
        // visited set started, so that those are under way together.
        children_.clear();
        for (std::size_t i = 0; i < moves_.size(); ++i) {
            Child& child = children_.emplace_back(p, i);
            steps_.clear();
            if (!generator.apply(child.position, moves_[i], steps_)) {
                ++shared_.refused_moves;
                children_.pop_back();
                continue;
            }
            settle(generator, shared_.prune, child.position, steps_);
            if (MoveGenerator::trivially_won(child.position)) {
                generator.finish(child.position, steps_);
                won_from_ = id;
                return Outcome::won;
            }
            child.probe = shared_.hash.probe(child.position);
            shared_.visited.prefetch(child.probe.key);
        }
        for (const Child& child : children_) {
            const Shared::Recorded recorded = shared_.record(child.position, child.probe, moves_[child.move].parts[0].kind);
            if (recorded == Shared::Recorded::full) return Outcome::full;
            if (recorded == Shared::Recorded::fresh && !add(child.position, id, child.move)) return Outcome::full;
        }
        if (!shared_.within_budget()) return Outcome::full;
    }
    return Outcome::paused;
}

// The line is played again from the root: each node names which of its
// parent's moves led to it, and the moves are generated in the same order
// from the same packed positions as when the search met them.
bool BestFirst::line_to(std::uint32_t node, std::vector<Step>& log) const {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t x = node; x != kNone; x = parent_[x]) chain.push_back(x);
    std::reverse(chain.begin(), chain.end());
    std::vector<Move> moves;
    PackedPosition at = packer_.pack(shared_.root);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Position from = packer_.unpack(at);
        moves.clear();
        shared_.generator.generate(from, moves);
        const std::size_t index = move_[chain[i]];
        if (index >= moves.size()) return false;
        Position child = from;
        const std::size_t before = log.size();
        if (!shared_.generator.apply(child, moves[index], log)) return false;
        settle(shared_.generator, shared_.prune, child, log);
        if (before == log.size()) return false;
        at = packer_.pack(child);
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
