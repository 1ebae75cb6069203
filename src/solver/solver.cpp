#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>

#include "solver/stage.h"
#include "solver/table.h"
#include "solver/start.h"

namespace tallowby::solver {

namespace {

// Positions the first, depth-first turn on a deal may search before the
// best-first search and (in draw three) the draw-one check take their turns.
constexpr std::uint64_t kFirstLook = 5'000;
// Turns the draw-one check takes for each turn of the draw-three search.
// Most draw-one searches of a draw-three deal end soon, won (which ends
// only the check) or lost (which settles the deal), so the check gets the
// larger share; while a long draw-one search lasts, the draw-three search
// gets a third of the positions.
constexpr int kCheckTurns = 2;
// What a search holds as soon as it is set up: its empty visited set and the
// depth-first search's first position with its moves, with room to spare.
constexpr std::size_t kNewStageBytes = VisitedSet::initial_bytes() + 64 * 1024;

}  // namespace

const char* verdict_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::winnable: return "winnable";
        case Verdict::unwinnable: return "unwinnable";
        case Verdict::undecided: return "undecided";
    }
    return "?";
}

// A draw-three deal that the first turn does not settle is searched
// together with the same deal in draw one: every draw-three line can be
// played in draw one (a press at a time until the same card is on top), so
// a deal lost in draw one is lost in draw three, and the draw-one search is
// often far smaller. The two take turns until one of them settles the deal;
// a draw-one win settles nothing and ends the draw-one search, which then
// gives back its share of the memory.
Result solve(const Deal& deal, const Options& options) { return solve(layout_of(deal), options); }

struct Search::State {
    State(const Layout& l, const Options& o)
        : layout(l), options(o), start(start_of(l)), relax(o.prune && o.draw_count == 3),
          main(start, o, o.prune, kFirstLook) {}

    Layout layout;
    Options options;
    Start start;
    bool relax;
    Stage main;
    std::optional<Stage> relaxed;
    bool relaxed_tried = false;
    Result result;
    Result relaxed_effort;  // kept when the draw-one search ends first
    // What both searches held together at most: each turn's own peak and
    // what the other held meanwhile.
    std::size_t peak = 0;
    double spent = 0;  // seconds searched, over every slice

    static void take_effort(Stage& stage, Result& into) {
        into.states = stage.shared().states;
        into.refused_moves = stage.shared().refused_moves;
        into.new_by_kind = stage.shared().new_by_kind;
    }
    std::uint64_t states_spent() const {
        return main.shared().states + (relaxed ? relaxed->shared().states : relaxed_effort.states);
    }
    std::uint64_t left() const { return options.budget.max_states - std::min(options.budget.max_states, states_spent()); }
    // A turn of one search, within what the other leaves of the memory.
    Outcome take_turn(Stage& stage, const Stage* other) {
        const std::size_t beside = other ? other->shared().footprint() : 0;
        stage.shared().max_bytes = options.budget.max_bytes - std::min(options.budget.max_bytes, beside);
        stage.shared().peak_bytes = stage.shared().footprint();
        const Outcome outcome = stage.turn(left());
        peak = std::max(peak, stage.peak_bytes() + beside);
        return outcome;
    }
    Result finish(Verdict verdict, const char* limit) {
        result.verdict = verdict;
        if (limit) result.limit = limit;
        take_effort(main, result);
        if (relaxed) take_effort(*relaxed, relaxed_effort);
        result.states += relaxed_effort.states;
        result.refused_moves += relaxed_effort.refused_moves;
        for (std::size_t i = 0; i < result.new_by_kind.size(); ++i) result.new_by_kind[i] += relaxed_effort.new_by_kind[i];
        result.peak_bytes = peak;
        result.seconds = spent;
        return result;
    }
    // One turn of each search still open: the result once one settles the
    // deal or a budget runs out.
    std::optional<Result> round() {
        switch (take_turn(main, relaxed ? &*relaxed : nullptr)) {
            case Outcome::won:
                result.solution = main.solution();
                // Draw one can play every draw-three line a press at a time,
                // so a draw-three win that it cannot play, or a draw-one
                // check that had called the deal lost, is a fault.
                if (options.draw_count == 3 && !replay(layout, 1, as_draw_one(layout, result.solution)).won)
                    return finish(Verdict::undecided, "fault: draw one cannot play the draw-three win");
                return finish(Verdict::winnable, nullptr);
            case Outcome::exhausted: return finish(Verdict::unwinnable, nullptr);
            case Outcome::full: return finish(Verdict::undecided, "memory");
            case Outcome::lost_line: return finish(Verdict::undecided, "fault: a winning line was lost");
            case Outcome::paused: break;
        }
        if (relax && !relaxed_tried) {
            // A new search holds its visited set and first line at once,
            // so it starts only where that fits beside the other.
            if (main.shared().footprint() + kNewStageBytes <= options.budget.max_bytes) {
                Options one = options;
                one.draw_count = 1;
                relaxed.emplace(start, one, true, kFirstLook);
            }
            relaxed_tried = true;
        }
        for (int i = 0; i < kCheckTurns && relaxed; ++i) {
            const Outcome outcome = take_turn(*relaxed, &main);
            if (outcome == Outcome::exhausted) {
                result.by_relaxation = true;
                return finish(Verdict::unwinnable, nullptr);
            }
            if (outcome != Outcome::paused) {
                take_effort(*relaxed, relaxed_effort);
                relaxed.reset();
            }
        }
        if (states_spent() >= options.budget.max_states) return finish(Verdict::undecided, "states");
        return std::nullopt;
    }
};

Search::Search(const Layout& layout, const Options& options) {
    if (auto error = layout_error(layout)) {
        refused_.emplace();
        refused_->limit = "refused: " + *error;
        return;
    }
    state_ = std::make_unique<State>(layout, options);
}

Search::~Search() = default;

std::optional<Result> Search::run_for(double seconds) {
    if (refused_) return refused_;
    if (done_) return done_;
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    State& s = *state_;
    const double before = s.spent;
    const double limit = s.options.budget.max_seconds;
    for (;;) {
        std::optional<Result> r = s.round();
        const double slice = std::chrono::duration<double>(Clock::now() - started).count();
        s.spent = before + slice;
        if (!r && limit > 0 && s.spent > limit) r = s.finish(Verdict::undecided, "time");
        if (r) {
            r->seconds = s.spent;
            done_ = r;
            state_.reset();  // the memory goes back at once
            return r;
        }
        if (slice >= seconds) return std::nullopt;
    }
}

Result solve(const Layout& layout, const Options& options) {
    Search search(layout, options);
    for (;;)
        if (auto r = search.run_for(std::numeric_limits<double>::infinity())) return *r;
}

}  // namespace tallowby::solver
