#pragma once
// Fingerprints of search positions, and recording a position as searched.

#include <algorithm>
#include <array>
#include <cstdint>

#include "solver/position.h"
#include "solver/visited.h"

namespace tallowby::solver {

inline std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A position's key in the visited set, the mark it must find there to have
// been searched, and the marks that searching it adds.
struct Probe {
    std::uint64_t key = 0;
    std::uint16_t want = 0, marks = 0;
};

class Hasher {
public:
    explicit Hasher(int draw) : draw_(draw) {
        for (int n = 0; n <= kStockSlots; ++n)
            for (int waste = 0; waste <= n; ++waste) {
                std::uint16_t marks = 0;
                for (int w = waste; canonical(n, w) != 0; w = std::min(w + draw_, n))
                    marks = static_cast<std::uint16_t>(marks | mark(w));
                path_[n][waste] = marks;
                want_[n][waste] = canonical(n, waste) != 0 ? mark(waste) : 0;
            }
    }

    // Pressing the stock runs through the waste sizes 0, d, 2d, .., n and
    // back to 0 (n cards in the talon), so positions with any of those sizes
    // reach each other and are one position. Other sizes occur only on the
    // way in.
    int canonical(int n, int waste) const { return waste % draw_ == 0 || waste == n ? 0 : waste; }

    // Columns are summed so that positions differing only in the order of
    // their columns meet in the table. A column with face-down cards is told
    // apart by its place: columns never move, and those cards never change.
    static std::uint64_t column_term(const Position& p, int c) {
        const Column& col = p.columns[c];
        std::uint64_t x = col.down ? 0x100u * (c + 1u) + col.down : 0;
        for (int k = col.down; k < col.size; ++k) x = (x + col.cards[k] + 1) * 0x9E3779B97F4A7C15ull;
        return mix(x);
    }
    // The terms of the columns that changed are taken afresh; the others
    // are kept in the position from when it was last fingerprinted.
    static std::uint64_t columns(Position& p) {
        for (unsigned stale = p.stale; stale != 0; stale &= stale - 1) {
            const int c = __builtin_ctz(stale);
            p.column_terms[static_cast<std::size_t>(c)] = column_term(p, c);
        }
        p.stale = 0;
        std::uint64_t h = 0;
        for (const std::uint64_t term : p.column_terms) h += term;
        return h;
    }

    // The fingerprint of p leaving out its waste size. The talon's cards
    // keep their order, so their set gives the talon. The collectors are
    // needed too: a column's term alone does not tell a card turned up from
    // the card it covered gone home (the header counts the face-down cards
    // and the card indices are summed into it).
    static std::uint64_t key(Position& p) {
        const std::uint64_t home = p.home[0] | p.home[1] << 4 | p.home[2] << 8 | p.home[3] << 12;
        return mix(home ^ 0x243F6A8885A308D3ull) + mix(p.talon_cards ^ 0x13198A2E03707344ull) + columns(p);
    }

    // The mark of a waste size off the press cycle (one of at most 16 in
    // draw three: sizes below 24 that are not multiples of three); the
    // cycle itself needs none, see probe().
    std::uint16_t mark(int waste) const {
        return static_cast<std::uint16_t>(1u << (waste - waste / draw_ - 1));
    }

    // How p is recorded as searched. Searching p also searches every
    // position its stock presses pass through, so those are recorded too:
    // inserting 'marks' records them, and the insertion fails if p itself
    // ('want') had been searched (or passed through) before.
    //
    // A position is stored once for all its waste sizes, with a mark for
    // each size off the cycle that has been searched. Every press path ends
    // on the cycle, so a stored position has had its cycle searched, and a
    // size off it has been searched exactly when its mark is set.
    // Both are looked up by talon and waste size.
    Probe probe(Position& p) const { return Probe{key(p), want_[p.talon_size][p.waste], path_[p.talon_size][p.waste]}; }

private:
    int draw_;
    std::array<std::array<std::uint16_t, kStockSlots + 1>, kStockSlots + 1> want_{}, path_{};
};

}  // namespace tallowby::solver
