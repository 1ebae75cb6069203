#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "solver/best_first.h"
#include "solver/depth_first.h"
#include "solver/notation.h"
#include "solver/search_shared.h"

namespace tallowby::solver {

namespace {

// Positions the first, depth-first turn on a deal may search.
constexpr std::uint64_t kFirstLook = 20'000;

}  // namespace

const char* verdict_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::winnable: return "winnable";
        case Verdict::unwinnable: return "unwinnable";
        case Verdict::undecided: return "undecided";
    }
    return "?";
}

namespace {

// New positions a search records before another takes its turn.
constexpr std::uint64_t kSlice = 4096;

// The search of a deal in one draw mode: the depth-first search alone, or
// it and the best-first search in turns over one set of searched positions.
// The depth-first search goes first, for 'first_turn' positions: most
// winnable deals fall to it at once.
class Stage {
public:
    Stage(const Deal& deal, const Options& options, bool with_best_first, std::uint64_t first_turn)
        : shared_(deal, options), depth_first_(shared_), turn_size_(first_turn) {
        shared_.holders.push_back(&depth_first_);
        if (MoveGenerator::trivially_won(shared_.root)) {
            Position p = shared_.root;
            std::vector<Step> line = shared_.root_log;
            shared_.generator.finish(p, line);
            solution_ = notation(line);
            won_at_once_ = true;
            return;
        }
        shared_.hash.record(shared_.visited, shared_.root);
        if (with_best_first) {
            best_first_.emplace(shared_);
            shared_.holders.push_back(&*best_first_);
        }
        best_open_ = with_best_first;
    }

    // One turn of the next search that is still open, of at most 'quota'
    // new positions. 'won' leaves the line in solution(); 'exhausted' means
    // every position has been expanded: the deal is lost in this mode.
    Outcome turn(std::uint64_t quota) {
        if (won_at_once_) return Outcome::won;
        if (!depth_open_ && !best_open_) return Outcome::exhausted;
        if (quota == 0) return Outcome::paused;
        const bool depth = best_open_ ? (depth_open_ && depth_next_) : true;
        depth_next_ = !depth;
        const std::uint64_t size = std::min(turn_size_, quota);
        turn_size_ = kSlice;
        const Outcome outcome = depth ? depth_first_.run(size) : best_first_->run(size);
        if (outcome == Outcome::won) {
            const std::vector<Step> line = depth ? depth_first_.line() : best_first_->line();
            // A line that could not be pieced together again would be a
            // fault: it is reported, not passed on as a win.
            if (line.empty()) return Outcome::full;
            solution_ = notation(line);
            return Outcome::won;
        }
        if (outcome == Outcome::exhausted) {
            (depth ? depth_open_ : best_open_) = false;
            return depth_open_ || best_open_ ? Outcome::paused : Outcome::exhausted;
        }
        return outcome;
    }

    const std::string& solution() const { return solution_; }
    Shared& shared() { return shared_; }
    std::size_t peak_bytes() const { return std::max(shared_.peak_bytes, shared_.footprint()); }

private:
    Shared shared_;
    DepthFirst depth_first_;
    std::optional<BestFirst> best_first_;
    std::uint64_t turn_size_;
    bool depth_open_ = true, best_open_ = false, depth_next_ = true, won_at_once_ = false;
    std::string solution_;
};

}  // namespace

// A draw-three deal is searched together with the same deal in draw one:
// every draw-three line can be played in draw one (a press at a time until
// the same card is on top), so a deal lost in draw one is lost in draw
// three, and the draw-one search is often far smaller. The two take turns
// until one of them settles the deal; a draw-one win settles nothing and
// ends the draw-one search.
Result solve(const Deal& deal, const Options& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const Budget& budget = options.budget;
    const bool relax = options.prune && options.draw_count == 3;
    Options main_options = options;
    if (relax) main_options.budget.max_bytes = budget.max_bytes / 4 * 3;
    Stage main(deal, main_options, options.prune, options.prune ? kFirstLook : kSlice);
    std::optional<Stage> relaxed;
    if (relax) {
        Options one = options;
        one.draw_count = 1;
        one.budget.max_bytes = budget.max_bytes / 4;
        relaxed.emplace(deal, one, true, kFirstLook);
    }

    Result result;
    std::size_t relaxed_peak = 0;
    // The draw-one search's effort, kept when it ends before the deal is settled.
    Result relaxed_effort;
    auto effort_of = [](Stage& stage, Result& into) {
        into.states = stage.shared().states;
        into.refused_moves = stage.shared().refused_moves;
        into.new_by_kind = stage.shared().new_by_kind;
    };
    auto spent = [&] { return main.shared().states + (relaxed ? relaxed->shared().states : relaxed_effort.states); };
    auto finish = [&](Verdict verdict, const char* limit) {
        result.verdict = verdict;
        if (limit) result.limit = limit;
        effort_of(main, result);
        if (relaxed) effort_of(*relaxed, relaxed_effort);
        result.states += relaxed_effort.states;
        result.refused_moves += relaxed_effort.refused_moves;
        for (std::size_t i = 0; i < result.new_by_kind.size(); ++i) result.new_by_kind[i] += relaxed_effort.new_by_kind[i];
        result.peak_bytes = main.peak_bytes() + relaxed_peak;
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return result;
    };

    for (;;) {
        const std::uint64_t left = budget.max_states - std::min(budget.max_states, spent());
        switch (main.turn(left)) {
            case Outcome::won: result.solution = main.solution(); return finish(Verdict::winnable, nullptr);
            case Outcome::exhausted: return finish(Verdict::unwinnable, nullptr);
            case Outcome::full: return finish(Verdict::undecided, "memory");
            case Outcome::paused: break;
        }
        if (relaxed) {
            const Outcome outcome = relaxed->turn(budget.max_states - std::min(budget.max_states, spent()));
            relaxed_peak = std::max(relaxed_peak, relaxed->peak_bytes());
            if (outcome == Outcome::exhausted) {
                result.by_relaxation = true;
                return finish(Verdict::unwinnable, nullptr);
            }
            if (outcome == Outcome::won || outcome == Outcome::full) {
                effort_of(*relaxed, relaxed_effort);
                relaxed.reset();
                main.shared().max_bytes = budget.max_bytes;  // the draw-one share is free again
            }
        }
        if (spent() >= budget.max_states) return finish(Verdict::undecided, "states");
        if (budget.max_seconds > 0 && std::chrono::duration<double>(Clock::now() - started).count() > budget.max_seconds)
            return finish(Verdict::undecided, "time");
    }
}

}  // namespace tallowby::solver
