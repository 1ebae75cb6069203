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

// After this many positions a search plays all of a position's moves as
// soon as they are generated (see Child); before, each when its turn comes,
// so that the many short searches do not play moves they never reach.
constexpr std::uint64_t kPlayAhead = 4096;

// A position the search reaches by one move from its parent. Once the search
// has run a while it is played as soon as the parent's moves are generated,
// so that the look-ups in the visited set of all the siblings are under way
// together; it is searched (or found searched before) only in its turn.
struct Child {
    explicit Child(const Position& parent) : position(parent) {}
    Position position;
    Probe probe{};                            // its entry in the visited set
    std::uint32_t steps_begin = 0, steps_end = 0;  // the steps of its move, automatic moves included
    std::uint32_t move = 0;                   // until played: its move in the list of moves waiting
    MoveKind kind{};                          // of the move's first part
    bool played = false;                      // its move played, and what follows known
    bool refused = false;                     // the rules refused the move
    bool won = false;                         // the rest plays out in order
};

struct Frame {
    std::uint32_t child = 0;                     // its position
    std::uint32_t begin = 0, next = 0, end = 0;  // its children
    std::uint32_t steps_begin = 0;               // their steps
    std::uint32_t waiting_begin = 0;             // their moves waiting to be played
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
    std::vector<Child> children;
    std::vector<Move> moves;    // of the position being expanded
    std::vector<Move> waiting;  // of children not played yet
    std::vector<Step> steps;  // of every child still on the stack or in line
    std::vector<Step> log;    // the winning line
    children.emplace_back(initial_position(deal));
    const Hasher hash(options.draw_count);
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
        return visited.bytes() + stack.capacity() * sizeof(Frame) + children.capacity() * sizeof(Child) +
               (moves.capacity() + waiting.capacity()) * sizeof(Move) + steps.capacity() * sizeof(Step) + log.capacity() * sizeof(Step);
    };
    // The line to 'last': the moves of every position on the stack, then its own.
    auto line_to = [&](const Child& last) {
        log.clear();
        auto add = [&](const Child& c) {
            log.insert(log.end(), steps.begin() + c.steps_begin, steps.begin() + c.steps_end);
        };
        for (const Frame& frame : stack) add(children[frame.child]);
        add(last);
    };
    // Plays the child's move (its position is still the parent's).
    auto play = [&](Child& c, const Move& move) {
        c.played = true;
        c.kind = move.parts[0].kind;
        c.steps_begin = static_cast<std::uint32_t>(steps.size());
        if (!generator.apply(c.position, move, steps)) {
            c.refused = true;
        } else {
            settle(generator, options.prune, c.position, steps);
            c.won = MoveGenerator::trivially_won(c.position);
            if (!c.won) {
                c.probe = hash.probe(c.position);
                visited.prefetch(c.probe.key);
            }
        }
        c.steps_end = static_cast<std::uint32_t>(steps.size());
    };
    // Generates the moves of children[at], a child for each.
    auto expand = [&](std::uint32_t at) {
        const bool ahead = searched >= kPlayAhead;
        std::vector<Move>& list = ahead ? moves : waiting;
        if (ahead) moves.clear();
        const std::size_t first = list.size();
        generator.generate(children[at].position, list);
        const std::size_t count = list.size() - first;
        // Room for them all first, so that the parent stays put.
        if (children.size() + count > children.capacity())
            children.reserve(std::max(children.capacity() * 2, children.size() + count));
        Frame frame;
        frame.child = at;
        frame.begin = frame.next = static_cast<std::uint32_t>(children.size());
        frame.steps_begin = static_cast<std::uint32_t>(steps.size());
        frame.waiting_begin = static_cast<std::uint32_t>(ahead ? waiting.size() : first);
        const Position& parent = children[at].position;
        for (std::size_t i = first; i < list.size(); ++i) {
            Child& c = children.emplace_back(parent);
            c.move = static_cast<std::uint32_t>(i);
            if (ahead) play(c, moves[i]);
        }
        frame.end = static_cast<std::uint32_t>(children.size());
        stack.push_back(frame);
    };

    {
        Child& root = children[0];
        settle(generator, options.prune, root.position, steps);
        root.steps_end = static_cast<std::uint32_t>(steps.size());
        if (MoveGenerator::trivially_won(root.position)) {
            line_to(root);
            generator.finish(root.position, log);
            return finish(Verdict::winnable);
        }
        // Some cards can never leave their columns: lost without a search.
        if (options.prune && dead_end(root.position)) return finish(Verdict::unwinnable);
        root.probe = hash.probe(root.position);
        visited.insert(root.probe.key, root.probe.want, root.probe.marks);
    }
    expand(0);

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.end) {
            children.erase(children.begin() + frame.begin, children.end());
            waiting.resize(frame.waiting_begin);
            steps.resize(frame.steps_begin);
            stack.pop_back();
            continue;
        }
        const std::uint32_t at = frame.next++;
        Child& child = children[at];
        if (!child.played) play(child, waiting[child.move]);
        if (child.refused) {
            ++result.refused_moves;
            continue;
        }
        if (child.won) {
            line_to(child);
            generator.finish(child.position, log);
            return finish(Verdict::winnable);
        }
        if (visited.will_grow()) {
            // Grow ahead, so that recording never grows unchecked.
            const std::size_t need = footprint() + visited.bytes_while_growing() - visited.bytes();
            if (need > budget.max_bytes) {
                result.limit = "memory";
                return finish(Verdict::undecided);
            }
            result.peak_bytes = std::max(result.peak_bytes, need);
            visited.grow();
        }
        if (!visited.insert(child.probe.key, child.probe.want, child.probe.marks) ||
            (options.prune && dead_end(child.position)))
            continue;
        ++searched;
        ++result.new_by_kind[static_cast<std::size_t>(child.kind)];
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
        expand(at);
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
