#pragma once
// Thoughtful Klondike: every card is known, the question is whether the deal
// can be won, and how.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "solver/card.h"

namespace tallowby::solver {

struct Budget {
    std::uint64_t max_states = 4'000'000;   // distinct positions stored
    double max_seconds = 0;                 // 0: no time limit (keeps results reproducible)
    std::size_t max_bytes = std::size_t{1} << 30;  // the visited set and every search's own arrays
};

struct Options {
    int draw_count = 3;  // 1 or 3
    Budget budget{};
    // Skip moves that cannot change the outcome (see solver.md). Off only to
    // cross-check the pruning against the plain search.
    bool prune = true;
};

enum class Verdict { winnable, unwinnable, undecided };

const char* verdict_name(Verdict verdict);

struct Result {
    Verdict verdict = Verdict::undecided;
    std::string solution;   // the winning moves in the game's notation, when winnable
    std::string limit;      // which budget ran out, when undecided
    std::uint64_t states = 0;
    std::size_t peak_bytes = 0;
    double seconds = 0;
    bool by_relaxation = false;  // unwinnable already in draw one (draw three only)
    // Generated moves the rules check refused: a fault in the solver, always 0.
    std::uint64_t refused_moves = 0;
    // New positions reached, by the kind of move that reached them.
    std::array<std::uint64_t, 5> new_by_kind{};
};

// A table as the game holds it at any point of a game, every card known
// (card codes as in card.h). The draw mode is Options::draw_count; turn-overs
// are unlimited, so their count does not matter.
struct Layout {
    // Each play zone bottom to top, and how many of its bottom cards lie
    // face down. Every card above those is face up; the face-up cards need
    // not form one run (magic puts a hidden card on top of its column): the
    // ones under the top run can move only once the cards on them have gone.
    std::array<std::vector<int>, kColumns> columns{};
    std::array<int, kColumns> face_down{};
    std::vector<int> stock;  // front() is drawn next
    std::vector<int> waste;  // back() is the top, the card that can be played
    // Each collector zone from its Ace up, in the game's zone order: a
    // solution names these zones, and sends a new Ace to the first empty one.
    std::array<std::vector<int>, kCollectors> collectors{};
    bool operator==(const Layout&) const = default;
};

// The layout of a deal as dealt: waste and collectors empty.
Layout layout_of(const Deal& deal);

// Why the search cannot start from this layout: not exactly the 52 cards, a
// collector that is not one suit from its Ace up, a column whose top card
// lies face down, more than 24 cards in stock and waste, or a column that
// could grow past 19 cards. nullopt when it can.
std::optional<std::string> layout_error(const Layout& layout);

// The deal from its first position, or the game from any position. A
// layout that layout_error() refuses is undecided, with the reason in
// Result::limit after "refused: ".
Result solve(const Deal& deal, const Options& options);
Result solve(const Layout& layout, const Options& options);

// The same search a slice at a time, for a caller that must not wait for
// it (a frame's share of work): each run_for() searches on for about
// `seconds` (at least one turn of each search) and gives the result once
// the position is decided or a budget has run out, the same result solve()
// gives. Budget::max_seconds counts the time searched over every slice,
// not the time between them.
class Search {
public:
    Search(const Layout& layout, const Options& options);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    std::optional<Result> run_for(double seconds);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::optional<Result> refused_, done_;
};

}  // namespace tallowby::solver
