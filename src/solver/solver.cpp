#include "solver/solver.h"

#include <algorithm>
#include <chrono>

#include "solver/arrange.h"
#include "solver/dead_end.h"
#include "solver/fingerprint.h"
#include "solver/position.h"
#include "solver/visited.h"

namespace tallowby::solver {

namespace {

// Positions the first, short look at a draw-three deal may search.
constexpr std::uint64_t kFirstLook = 20'000;

// Recording a position stores at most one key per waste size it passes.
constexpr std::size_t kMaxKeysPerPosition = kStockSlots + 2;

struct Frame {
    Position position;
    std::uint32_t begin = 0, next = 0, end = 0;  // its moves in the shared move list
    std::uint32_t log_size = 0;                  // the path log before this frame's move
};

std::string notation(const std::vector<Step>& log) {
    std::array<int, 4> collector{-1, -1, -1, -1};
    int used = 0;
    std::string out;
    auto token = [&](const std::string& t) {
        if (!out.empty()) out += ' ';
        out += t;
    };
    for (const Step& step : log) {
        for (int i = 0; i < step.presses; ++i) token("s");
        const int code = code_of(step.card);
        if (step.home) {
            int& zone = collector[card_suit(step.card)];
            if (zone < 0) zone = used++;  // Aces never leave, so the first empty is the next unused
            token(std::to_string(code) + ">c" + std::to_string(zone));
        } else {
            token(std::to_string(code) + ">p" + std::to_string(step.column));
        }
    }
    return out;
}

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

// One depth-first search of the deal within the budget.
Result search(const Deal& deal, const Options& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    Result result;
    const MoveGenerator generator(options.draw_count, options.prune);
    const Budget& budget = options.budget;

    std::vector<Frame> stack;
    std::vector<Move> moves;
    std::vector<Step> log;
    Frame root;
    root.position = initial_position(deal);
    const Hasher hash(root.position, options.draw_count);
    VisitedSet visited;
    std::uint64_t searched = 0;  // positions expanded

    auto finish = [&](Verdict verdict) {
        result.verdict = verdict;
        result.states = searched;
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (verdict == Verdict::winnable) result.solution = notation(log);
        return result;
    };
    auto footprint = [&] {
        return visited.bytes() + stack.capacity() * sizeof(Frame) + moves.capacity() * sizeof(Move) +
               log.capacity() * sizeof(Step);
    };

    settle(generator, options.prune, root.position, log);
    if (MoveGenerator::trivially_won(root.position)) {
        generator.finish(root.position, log);
        return finish(Verdict::winnable);
    }
    // Some cards can never leave their columns: lost without a search.
    if (options.prune && dead_end(root.position)) return finish(Verdict::unwinnable);
    hash.record(visited, root.position);
    root.log_size = 0;
    generator.generate(root.position, moves);
    root.end = static_cast<std::uint32_t>(moves.size());
    stack.push_back(root);

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.end) {
            moves.resize(frame.begin);
            log.resize(frame.log_size);
            stack.pop_back();
            continue;
        }
        const Move move = moves[frame.next++];
        Frame child;
        child.position = frame.position;
        child.log_size = static_cast<std::uint32_t>(log.size());
        if (!generator.apply(child.position, move, log)) {
            ++result.refused_moves;
            log.resize(child.log_size);
            continue;
        }
        settle(generator, options.prune, child.position, log);
        if (MoveGenerator::trivially_won(child.position)) {
            generator.finish(child.position, log);
            return finish(Verdict::winnable);
        }
        if (visited.will_grow(kMaxKeysPerPosition)) {
            // Grow ahead, so that recording never grows twice unchecked.
            const std::size_t need = footprint() + visited.bytes_while_growing() - visited.bytes();
            if (need > budget.max_bytes) {
                result.limit = "memory";
                return finish(Verdict::undecided);
            }
            result.peak_bytes = std::max(result.peak_bytes, need);
            visited.grow();
        }
        if (!hash.record(visited, child.position) || (options.prune && dead_end(child.position))) {
            log.resize(child.log_size);
            continue;
        }
        ++searched;
        ++result.new_by_kind[static_cast<std::size_t>(move.parts[0].kind)];
        result.peak_bytes = std::max(result.peak_bytes, footprint());
        if (searched >= budget.max_states) {
            result.limit = "states";
            return finish(Verdict::undecided);
        }
        if (budget.max_seconds > 0 && (searched & 1023) == 0 &&
            std::chrono::duration<double>(Clock::now() - started).count() > budget.max_seconds) {
            result.limit = "time";
            return finish(Verdict::undecided);
        }
        child.begin = child.next = static_cast<std::uint32_t>(moves.size());
        generator.generate(child.position, moves);
        child.end = static_cast<std::uint32_t>(moves.size());
        stack.push_back(child);
        if (footprint() > budget.max_bytes) {
            result.limit = "memory";
            return finish(Verdict::undecided);
        }
    }
    return finish(Verdict::unwinnable);
}

void add_effort(Result& total, const Result& part) {
    total.states += part.states;
    total.seconds += part.seconds;
    total.peak_bytes = std::max(total.peak_bytes, part.peak_bytes);
    total.refused_moves += part.refused_moves;
    for (std::size_t i = 0; i < total.new_by_kind.size(); ++i) total.new_by_kind[i] += part.new_by_kind[i];
}

}  // namespace

Result solve(const Deal& deal, const Options& options) {
    if (options.draw_count == 1 || !options.prune) return search(deal, options);
    // Draw three, in stages. Most winnable deals fall to a short search.
    Result total;
    Options stage = options;
    stage.budget.max_states = std::min<std::uint64_t>(kFirstLook, options.budget.max_states);
    Result first = search(deal, stage);
    add_effort(total, first);
    if (first.verdict != Verdict::undecided || options.budget.max_states <= kFirstLook) {
        first.states = total.states;
        return first;
    }
    // Every draw-three line can be played in draw one (a press at a time
    // until the same card is on top), so a deal lost in draw one is lost in
    // draw three; the draw-one search is far smaller, so try it on part of
    // the budget.
    stage.draw_count = 1;
    stage.budget.max_states = options.budget.max_states / 4;
    if (options.budget.max_seconds > 0) stage.budget.max_seconds = options.budget.max_seconds / 4;
    const Result relaxed = search(deal, stage);
    add_effort(total, relaxed);
    if (relaxed.verdict == Verdict::unwinnable) {
        total.verdict = Verdict::unwinnable;
        total.by_relaxation = true;
        return total;
    }
    stage = options;
    stage.budget.max_states = options.budget.max_states - std::min(options.budget.max_states, total.states);
    if (options.budget.max_seconds > 0) stage.budget.max_seconds = std::max(1e-3, options.budget.max_seconds - total.seconds);
    Result full = search(deal, stage);
    add_effort(total, full);
    full.states = total.states;
    full.seconds = total.seconds;
    full.peak_bytes = total.peak_bytes;
    full.new_by_kind = total.new_by_kind;
    full.refused_moves = total.refused_moves;
    return full;
}

}  // namespace tallowby::solver
