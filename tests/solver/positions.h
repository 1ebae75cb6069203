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
// the collectors and the mask of face-up cards (Position::play), which is
// set from the columns as every move keeps it.
inline Position position_of(std::initializer_list<Pile> piles, std::array<int, 4> home = {}) {
    Position p;
    int c = 0;
    for (const Pile& pile : piles) {
        Column& col = p.columns[c++];
        for (int code : pile.codes) col.cards[col.size++] = static_cast<std::uint8_t>(index_of(code));
        col.down = static_cast<std::uint8_t>(pile.down);
    }
    for (int suit = 0; suit < 4; ++suit) p.home[suit] = static_cast<std::uint8_t>(home[suit]);
    p.play = in_play(p);
    return p;
}

inline std::vector<int> codes_of(const Column& col) {
    std::vector<int> out;
    for (int k = 0; k < col.size; ++k) out.push_back(code_of(col.cards[k]));
    return out;
}

}  // namespace tallowby::solver::testing
