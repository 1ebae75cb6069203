#pragma once
// The search's packed position and its moves.
//
// Cards are dense indices 0..51 (suit * 13 + rank - 1, suits 0..3). A column
// keeps its cards bottom to top; the first 'down' are face down and the rest
// always form a proper run. The stock and waste together are one sequence
// whose order never changes: drawing, turning over and taking the top card
// only move the boundary 'waste' or delete a card. So the talon is the list
// of its remaining cards in that order plus how many of them lie on the waste.

#include <array>
#include <cstdint>
#include <vector>

#include "solver/card.h"

namespace tallowby::solver {

struct Column {
    std::uint8_t size = 0;
    std::uint8_t down = 0;
    std::array<std::uint8_t, 19> cards{};
    std::uint8_t top() const { return cards[size - 1u]; }
    bool has_face_up() const { return size > down; }
};

struct Position {
    std::array<Column, kColumns> columns{};
    std::array<std::uint8_t, 4> home{};  // cards collected per suit
    std::uint8_t talon_size = 0;
    std::uint8_t waste = 0;              // talon[0..waste) is the waste, talon[waste-1] its top
    std::array<std::uint8_t, kStockSlots> talon{};
    std::uint64_t play = 0;              // in_play(), kept up to date by every move
    std::uint64_t talon_cards = 0;       // the talon's cards as a mask, likewise
    // Each column's term of the fingerprint (fingerprint.h), taken when the
    // position is fingerprinted; moves mark the columns they change stale.
    std::array<std::uint64_t, kColumns> column_terms{};
    std::uint8_t stale = 0x7f;
};

enum class MoveKind : std::uint8_t { column_home, column_column, talon_home, talon_column, home_column };

// One card (with what lies on it) going somewhere.
struct Part {
    MoveKind kind{};
    std::uint8_t from = 0;   // column; the card itself for talon moves; the suit for home moves
    std::uint8_t depth = 0;  // column_column: index of the run's head in 'from'
    std::uint8_t to = 0;     // destination column
    std::uint8_t card = 0;   // column_column: the run's head, checked when played
};

// A move, or several that only make sense together: a run moved off a card
// so that the card goes home or takes another card, a card brought down from
// a collector to hold another, a column emptied for a King, talon cards laid
// in draw one for what is to lie on them.
struct Move {
    static constexpr int kMaxParts = 10;
    std::array<Part, kMaxParts> parts{};
    std::uint8_t count = 0;
    std::int32_t score = 0;  // move ordering only
};

// One move as the game sees it: some presses, then a card to a zone.
struct Step {
    std::uint8_t presses = 0;
    std::uint8_t card = 0;
    bool home = false;  // onto a collector (the card's suit) or a column
    std::uint8_t column = 0;
};

// Looked up rather than divided: these sit on the search's hottest paths.
struct CardFacts {
    std::array<std::uint8_t, kCards> suit{}, rank{};
    constexpr CardFacts() {
        for (int card = 0; card < kCards; ++card) {
            suit[static_cast<std::size_t>(card)] = static_cast<std::uint8_t>(card / 13);
            rank[static_cast<std::size_t>(card)] = static_cast<std::uint8_t>(card % 13 + 1);
        }
    }
};
inline constexpr CardFacts kCardFacts{};
inline int card_suit(int card) { return kCardFacts.suit[static_cast<std::size_t>(card)]; }
inline int card_rank(int card) { return kCardFacts.rank[static_cast<std::size_t>(card)]; }
inline bool card_red(int card) { return card_suit(card) % 2 == 0; }
inline bool fits_on(int card, int below) {
    return card_rank(below) == card_rank(card) + 1 && card_red(below) != card_red(card);
}

Position initial_position(const Deal& deal);
bool safe_home(const Position& p, int card);
// Cards face up in a column or in the talon, as a mask of card indices,
// counted afresh (Position::play carries it from move to move).
std::uint64_t in_play(const Position& p);
// For each card, the two cards that fit on it (none on an Ace), and those
// that fit on it or on any card of its suit below it, as card masks.
struct HolderMasks {
    std::array<std::uint64_t, kCards> on{}, down_to{};
    constexpr HolderMasks() {
        for (int card = 0; card < kCards; ++card) {
            const int suit = card / 13, rank = card % 13 + 1;
            std::uint64_t mask = 0;
            if (rank > 1)
                for (int other = suit % 2 == 0 ? 1 : 0; other < 4; other += 2) mask |= std::uint64_t{1} << (other * 13 + rank - 2);
            on[static_cast<std::size_t>(card)] = mask;
            down_to[static_cast<std::size_t>(card)] = mask | (rank > 1 ? down_to[static_cast<std::size_t>(card - 1)] : 0);
        }
    }
};
inline constexpr HolderMasks kHolderMasks{};
// Whether a card in 'play' fits on 'card', or on any card of its suit below it.
inline bool could_hold(std::uint64_t play, int card) { return (play & kHolderMasks.on[static_cast<std::size_t>(card)]) != 0; }
inline bool could_hold_down_to(std::uint64_t play, int card) {
    return (play & kHolderMasks.down_to[static_cast<std::size_t>(card)]) != 0;
}
// The cards in play, and every collector card that could be wanted down to
// hold one of them, directly or by holding another collector card wanted so.
std::uint64_t wanted(const Position& p);
bool returnable_home(const Position& p, const Column& col);
int collected(const Position& p);

// The talon cards that pressing the stock can bring to the top, each with
// the fewest presses that does it.
struct Reach {
    int count = 0;
    std::array<std::uint8_t, kStockSlots> index{};
    std::array<std::uint8_t, kStockSlots> presses{};
};
Reach reachable(const Position& p, int draw);

class MoveGenerator {
public:
    // 'face_down': how many of each column's cards lay face down where the
    // search started. A column's cards from there up to Column::down are
    // face up, but wait under a card that does not fit on them (a position
    // after magic); when the last card above them leaves, the run at their
    // top comes free as a whole. By default there are none.
    static constexpr std::array<std::uint8_t, kColumns> kAllDown{19, 19, 19, 19, 19, 19, 19};
    MoveGenerator(int draw_count, bool prune, const std::array<std::uint8_t, kColumns>& face_down = kAllDown)
        : draw_(draw_count), prune_(prune), face_down_(face_down) {}
    // Appends the moves worth trying, best first.
    void generate(const Position& p, std::vector<Move>& out) const;
    // Plays the move (every part of it) and logs it; false, leaving p
    // unusable, if some part breaks the rules.
    bool apply(Position& p, const Move& m, std::vector<Step>& log) const;
    bool apply(Position& p, const Part& m, std::vector<Step>& log) const;
    // Sends up every card that can never be needed in the columns again,
    // and (when pruning) every card that could come straight back.
    void auto_home(Position& p, std::vector<Step>& log) const;
    // All cards face up and the talon empty: the rest plays out in order.
    static bool trivially_won(const Position& p);
    int draw() const { return draw_; }
    void finish(Position& p, std::vector<Step>& log) const;

    // Some column still holds face-up cards that wait under a card that
    // does not fit on them.
    bool waiting_face_up(const Position& p) const {
        for (int c = 0; c < kColumns; ++c)
            if (p.columns[c].down > face_down_[c]) return true;
        return false;
    }

private:
    // Column c has just lost the last card that could move: turn the next
    // card up, or free the run of waiting face-up cards at its top.
    void uncover(Position& p, int c) const;

    int draw_;
    bool prune_;
    std::array<std::uint8_t, kColumns> face_down_;
};

}  // namespace tallowby::solver
