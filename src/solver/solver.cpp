#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "solver/stage.h"
#include "solver/table.h"
#include "solver/start.h"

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

// A draw-three deal that the first turn does not settle is searched
// together with the same deal in draw one: every draw-three line can be
// played in draw one (a press at a time until the same card is on top), so
// a deal lost in draw one is lost in draw three, and the draw-one search is
// often far smaller. The two take turns until one of them settles the deal;
// a draw-one win settles nothing and ends the draw-one search, which then
// gives back its share of the memory.
Result solve(const Deal& deal, const Options& options) { return solve(layout_of(deal), options); }

Result solve(const Layout& layout, const Options& options) {
    if (auto error = layout_error(layout)) {
        Result refused;
        refused.limit = "refused: " + *error;
        return refused;
    }
    const Start start = start_of(layout);
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const Budget& budget = options.budget;
    const bool relax = options.prune && options.draw_count == 3;
    Stage main(start, options, options.prune, kFirstLook);
    std::optional<Stage> relaxed;
    bool relaxed_tried = false;

    Result result;
    Result relaxed_effort;  // kept when the draw-one search ends first
    // What both searches held together at most: each turn's own peak and
    // what the other held meanwhile.
    std::size_t peak = 0;
    auto take_effort = [](Stage& stage, Result& into) {
        into.states = stage.shared().states;
        into.refused_moves = stage.shared().refused_moves;
        into.new_by_kind = stage.shared().new_by_kind;
    };
    auto spent = [&] { return main.shared().states + (relaxed ? relaxed->shared().states : relaxed_effort.states); };
    auto left = [&] { return budget.max_states - std::min(budget.max_states, spent()); };
    // A turn of one search, within what the other leaves of the memory.
    auto take_turn = [&](Stage& stage, const Stage* other) {
        const std::size_t beside = other ? other->shared().footprint() : 0;
        stage.shared().max_bytes = budget.max_bytes - std::min(budget.max_bytes, beside);
        stage.shared().peak_bytes = stage.shared().footprint();
        const Outcome outcome = stage.turn(left());
        peak = std::max(peak, stage.peak_bytes() + beside);
        return outcome;
    };
    auto finish = [&](Verdict verdict, const char* limit) {
        result.verdict = verdict;
        if (limit) result.limit = limit;
        take_effort(main, result);
        if (relaxed) take_effort(*relaxed, relaxed_effort);
        result.states += relaxed_effort.states;
        result.refused_moves += relaxed_effort.refused_moves;
        for (std::size_t i = 0; i < result.new_by_kind.size(); ++i) result.new_by_kind[i] += relaxed_effort.new_by_kind[i];
        result.peak_bytes = peak;
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return result;
    };

    for (;;) {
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
            Options one = options;
            one.draw_count = 1;
            relaxed.emplace(start, one, true, kFirstLook);
            relaxed_tried = true;
        }
        if (relaxed) {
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
        if (spent() >= budget.max_states) return finish(Verdict::undecided, "states");
        if (budget.max_seconds > 0 && std::chrono::duration<double>(Clock::now() - started).count() > budget.max_seconds)
            return finish(Verdict::undecided, "time");
    }
}

}  // namespace tallowby::solver
