/*
 * Gives one deal its turns of searching in one draw mode and turns a win into notation. The
 * constructor settles a root that needs no search, either won already or stuck. Otherwise turn()
 * picks an open search, runs it for a bounded slice and translates its outcome for the caller. In
 * draw one a winning line is retimed before it is written out.
 */
#include "solver/stage.h"

#include <algorithm>
#include <vector>

#include "solver/notation.h"
#include "solver/retime.h"

namespace tallowby::solver {

namespace {

// New positions a search records before the other takes its turn.
constexpr std::uint64_t kTurn = 4096;

}  // namespace

Stage::Stage(const Start& start, const Options& options, bool with_best_first, std::uint64_t first_turn)
    : shared_(start, options), depth_first_(shared_), turn_size_(first_turn) {
    // The footprint reads each search through the address stored here, so a Stage must stay where
    // it was built.
    shared_.holders.push_back(&depth_first_);
    if (MoveGenerator::trivially_won(shared_.root)) {
        Position p = shared_.root;
        // The line has to begin with the automatic moves, because retiming starts from the layout
        // given, not from root.
        std::vector<Step> line = shared_.root_log;
        shared_.generator.finish(p, line);
        if (shared_.generator.draw() == 1) defer_talon_home(shared_.start.position, line);
        solution_ = notation(line, shared_.start.zone_of_suit);
        won_at_once_ = true;
        return;
    }
    if (shared_.lost_at_once) {
        depth_open_ = false;
        return;
    }
    best_open_ = with_best_first;  // set up at its first turn: most deals never get there
}

std::size_t Stage::peak_bytes() const { return std::max(shared_.peak_bytes, shared_.footprint()); }

Outcome Stage::turn(std::uint64_t quota) {
    if (won_at_once_) return Outcome::won;
    if (!depth_open_ && !best_open_) return Outcome::exhausted;
    if (quota == 0) return Outcome::paused;
    const bool depth = depth_open_ && (depth_next_ || !best_open_);
    depth_next_ = !depth;
    const std::uint64_t size = std::min(turn_size_, quota);
    turn_size_ = kTurn;
    if (!depth && !best_first_) {
        best_first_.emplace(shared_);
        shared_.holders.push_back(&*best_first_);
    }
    const Outcome outcome = depth ? depth_first_.run(size) : best_first_->run(size);
    switch (outcome) {
        case Outcome::won: {
            std::vector<Step> line = depth ? depth_first_.line() : best_first_->line();
            if (line.empty()) return Outcome::lost_line;
            if (shared_.generator.draw() == 1) defer_talon_home(shared_.start.position, line);
            solution_ = notation(line, shared_.start.zone_of_suit);
            return Outcome::won;
        }
        case Outcome::exhausted:
            (depth ? depth_open_ : best_open_) = false;
            // The other search may still hold positions it recorded but has not expanded, so the
            // deal is lost only once both are closed.
            return depth_open_ || best_open_ ? Outcome::paused : Outcome::exhausted;
        case Outcome::full:
        case Outcome::lost_line:
        case Outcome::paused: break;
    }
    return outcome;
}

}  // namespace tallowby::solver
