#include "solver/depth_first.h"

namespace tallowby::solver {

DepthFirst::DepthFirst(Shared& shared) : shared_(shared), log_(shared.root_log) {
    Frame root;
    root.position = shared.root;
    root.log_size = static_cast<std::uint32_t>(log_.size());
    shared.generator.generate(root.position, moves_);
    root.end = static_cast<std::uint32_t>(moves_.size());
    stack_.push_back(root);
}

std::size_t DepthFirst::bytes() const {
    return stack_.capacity() * sizeof(Frame) + moves_.capacity() * sizeof(Move) + log_.capacity() * sizeof(Step);
}

Outcome DepthFirst::run(std::uint64_t quota) {
    const MoveGenerator& generator = shared_.generator;
    const std::uint64_t stop = shared_.states + quota;
    while (!stack_.empty()) {
        Frame& frame = stack_.back();
        if (frame.next == frame.end) {
            moves_.resize(frame.begin);
            log_.resize(frame.log_size);
            stack_.pop_back();
            continue;
        }
        const Move move = moves_[frame.next++];
        Frame child;
        child.position = frame.position;
        child.log_size = static_cast<std::uint32_t>(log_.size());
        if (!generator.apply(child.position, move, log_)) {
            ++shared_.refused_moves;
            log_.resize(child.log_size);
            continue;
        }
        generator.auto_home(child.position, log_);
        if (MoveGenerator::trivially_won(child.position)) {
            generator.finish(child.position, log_);
            return Outcome::won;
        }
        const Shared::Recorded recorded = shared_.record(child.position, move.parts[0].kind);
        if (recorded == Shared::Recorded::full) return Outcome::full;
        if (recorded == Shared::Recorded::known) {
            log_.resize(child.log_size);
            continue;
        }
        child.begin = child.next = static_cast<std::uint32_t>(moves_.size());
        generator.generate(child.position, moves_);
        child.end = static_cast<std::uint32_t>(moves_.size());
        stack_.push_back(child);
        shared_.note_peak();
        if (shared_.footprint() > shared_.max_bytes) return Outcome::full;
        if (shared_.states >= stop) return Outcome::paused;
    }
    return Outcome::exhausted;
}

}  // namespace tallowby::solver
