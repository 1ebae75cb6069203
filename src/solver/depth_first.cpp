#include "solver/depth_first.h"

#include <algorithm>

#include "solver/arrange.h"

namespace tallowby::solver {

namespace {

// After this many positions the search plays all of a position's moves as
// soon as they are generated (see Child); before, each when its turn comes,
// so that the many short searches do not play moves they never reach.
constexpr std::uint64_t kPlayAhead = 4096;
// How many siblings ahead a look-up in the visited set is started again.
constexpr std::uint32_t kLookAhead = 2;
// Room each array keeps free before an expansion: they grow ahead of need,
// within the byte budget, so that an expansion (moves, children, steps)
// fits in what they hold rather than growing them past the budget.
constexpr std::size_t kRoomMoves = 128, kRoomSteps = 1024;

template <class T>
std::size_t growth(const std::vector<T>& v, std::size_t room) {
    return v.size() + room <= v.capacity() ? 0 : std::max(2 * v.capacity(), v.size() + room) * sizeof(T);
}

template <class T>
void grow(std::vector<T>& v, std::size_t room) {
    if (v.size() + room > v.capacity()) v.reserve(std::max(2 * v.capacity(), v.size() + room));
}

}  // namespace

// The old arrays are held while they are copied, so the peak is what is held
// now and all the new arrays together.
bool DepthFirst::room_ahead() {
    std::vector<Move>& list = shared_.states >= kPlayAhead ? moves_ : waiting_;
    const std::size_t add = growth(stack_, 1) + growth(children_, kRoomMoves) + growth(list, kRoomMoves) + growth(steps_, kRoomSteps);
    if (add == 0) return true;
    const std::size_t need = shared_.footprint() + add;
    if (need > shared_.max_bytes) return false;
    shared_.peak_bytes = std::max(shared_.peak_bytes, need);
    grow(stack_, 1);
    grow(children_, kRoomMoves);
    grow(list, kRoomMoves);
    grow(steps_, kRoomSteps);
    return true;
}

DepthFirst::DepthFirst(Shared& shared) : shared_(shared) {
    Child& root = children_.emplace_back(shared.root);
    steps_ = shared.root_log;
    root.steps_end = static_cast<std::uint32_t>(steps_.size());
    root.played = true;
    expand(0);
}

std::size_t DepthFirst::bytes() const {
    return stack_.capacity() * sizeof(Frame) + children_.capacity() * sizeof(Child) +
           (moves_.capacity() + waiting_.capacity()) * sizeof(Move) + (steps_.capacity() + log_.capacity()) * sizeof(Step);
}

// The line to 'last': the moves of every position on the stack, then its own.
void DepthFirst::line_to(const Child& last) {
    log_.clear();
    auto add = [&](const Child& c) { log_.insert(log_.end(), steps_.begin() + c.steps_begin, steps_.begin() + c.steps_end); };
    for (const Frame& frame : stack_) add(children_[frame.child]);
    add(last);
}

// Plays the child's move (its position is still the parent's).
void DepthFirst::play(Child& c, const Move& move) {
    c.played = true;
    c.kind = move.parts[0].kind;
    c.steps_begin = static_cast<std::uint32_t>(steps_.size());
    if (!shared_.generator.apply(c.position, move, steps_)) {
        c.refused = true;
    } else {
        settle(shared_.generator, shared_.prune, c.position, steps_);
        c.won = MoveGenerator::trivially_won(c.position);
        if (!c.won) {
            c.probe = shared_.hash.probe(c.position);
            shared_.visited.prefetch(c.probe.key);
        }
    }
    c.steps_end = static_cast<std::uint32_t>(steps_.size());
}

// Generates the moves of children_[at], a child for each.
void DepthFirst::expand(std::uint32_t at) {
    const bool ahead = shared_.states >= kPlayAhead;
    std::vector<Move>& list = ahead ? moves_ : waiting_;
    if (ahead) moves_.clear();
    const std::size_t first = list.size();
    shared_.generator.generate(children_[at].position, list);
    const std::size_t count = list.size() - first;
    // Room for them all first, so that the parent stays put.
    if (children_.size() + count > children_.capacity())
        children_.reserve(std::max(children_.capacity() * 2, children_.size() + count));
    Frame frame;
    frame.child = at;
    frame.begin = frame.next = static_cast<std::uint32_t>(children_.size());
    frame.steps_begin = static_cast<std::uint32_t>(steps_.size());
    frame.waiting_begin = static_cast<std::uint32_t>(ahead ? waiting_.size() : first);
    const Position& parent = children_[at].position;
    for (std::size_t i = first; i < list.size(); ++i) {
        Child& c = children_.emplace_back(parent);
        c.move = static_cast<std::uint32_t>(i);
        if (ahead) play(c, moves_[i]);
    }
    frame.end = static_cast<std::uint32_t>(children_.size());
    stack_.push_back(frame);
}

Outcome DepthFirst::run(std::uint64_t quota) {
    const std::uint64_t stop = shared_.states + quota;
    while (!stack_.empty()) {
        Frame& frame = stack_.back();
        if (frame.next == frame.end) {
            children_.erase(children_.begin() + frame.begin, children_.end());
            waiting_.resize(frame.waiting_begin);
            steps_.resize(frame.steps_begin);
            stack_.pop_back();
            continue;
        }
        const std::uint32_t at = frame.next++;
        // The siblings' look-ups were started when they were played, but
        // the first sibling's subtree has usually pushed them out of the
        // cache since: they are asked for again a few ahead of their turn.
        for (std::uint32_t ahead = at + kLookAhead; ahead < at + kLookAhead + 1 && ahead < frame.end; ++ahead)
            if (const Child& next = children_[ahead]; next.played && !next.refused && !next.won)
                shared_.visited.prefetch(next.probe.key);
        Child& child = children_[at];
        if (!child.played) play(child, waiting_[child.move]);
        if (child.refused) {
            ++shared_.refused_moves;
            continue;
        }
        if (child.won) {
            line_to(child);
            shared_.generator.finish(child.position, log_);
            return Outcome::won;
        }
        const Shared::Recorded recorded = shared_.record(child.position, child.probe, child.kind);
        if (recorded == Shared::Recorded::full) return Outcome::full;
        if (recorded == Shared::Recorded::known) continue;
        if (!room_ahead()) return Outcome::full;
        expand(at);
        if (!shared_.within_budget()) return Outcome::full;
        if (shared_.states >= stop) return Outcome::paused;
    }
    return Outcome::exhausted;
}

}  // namespace tallowby::solver
