#pragma once
// Hand-built search positions for tests of single reductions.

#include <array>
#include <initializer_list>
#include <vector>

#include "solver/position.h"

namespace tallowby::solver::testing {

struct Pile {
    std::vector<int> codes;  // bottom to top
    int down = 0;
};

// A position with the given columns (the rest empty) and collectors. Every
// other card counts as being in the stock, but the stock is left empty: it
// could not hold them all, and the code under test reads only the columns,
// the collectors and the card masks, which say so (Position::talon_cards
// holds every other card, Position::play those and the face-up ones).
inline Position position_of(std::initializer_list<Pile> piles, std::array<int, 4> home = {}) {
    Position p;
    int c = 0;
    for (const Pile& pile : piles) {
        Column& col = p.columns[c++];
        for (int code : pile.codes) col.cards[col.size++] = static_cast<std::uint8_t>(index_of(code));
        col.down = static_cast<std::uint8_t>(pile.down);
    }
    for (int suit = 0; suit < 4; ++suit) p.home[suit] = static_cast<std::uint8_t>(home[suit]);
    std::uint64_t placed = 0;
    for (const Column& col : p.columns)
        for (int k = 0; k < col.size; ++k) placed |= std::uint64_t{1} << col.cards[k];
    for (int suit = 0; suit < 4; ++suit) placed |= ((std::uint64_t{1} << p.home[suit]) - 1) << (13 * suit);
    p.talon_cards = ((std::uint64_t{1} << kCards) - 1) & ~placed;
    p.play = in_play(p) | p.talon_cards;
    return p;
}

inline std::vector<int> codes_of(const Column& col) {
    std::vector<int> out;
    for (int k = 0; k < col.size; ++k) out.push_back(code_of(col.cards[k]));
    return out;
}

}  // namespace tallowby::solver::testing
