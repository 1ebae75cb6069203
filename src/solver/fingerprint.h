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

class Hasher {
public:
    Hasher(const Position& start, int draw) : draw_(draw) {
        talon_slot_.fill(0);
        for (int i = 0; i < start.talon_size; ++i) talon_slot_[start.talon[i]] = static_cast<std::uint8_t>(i);
    }

    // The fingerprint of p with its waste size replaced by 'waste'.
    std::uint64_t operator()(const Position& p, int waste) const {
        std::uint64_t talon = 0;
        for (int i = 0; i < p.talon_size; ++i) talon |= std::uint64_t{1} << talon_slot_[p.talon[i]];
        const std::uint64_t fixed = p.home[0] | p.home[1] << 4 | p.home[2] << 8 |
                                    static_cast<std::uint64_t>(p.home[3]) << 12 | talon << 16 |
                                    static_cast<std::uint64_t>(canonical(p, waste)) << 40;
        return mix(fixed ^ 0x243F6A8885A308D3ull) + columns(p);
    }

    // Pressing the stock runs through the waste sizes 0, d, 2d, .., n and
    // back to 0, so positions with any of those sizes reach each other and
    // are one position. Other sizes occur only on the way in.
    int canonical(const Position& p, int waste) const {
        return waste % draw_ == 0 || waste == p.talon_size ? 0 : waste;
    }

    // Columns are summed so that positions differing only in the order of
    // their columns meet in the table. A column with face-down cards is told
    // apart by its place: columns never move, and those cards never change.
    static std::uint64_t columns(const Position& p) {
        std::uint64_t h = 0;
        for (int c = 0; c < kColumns; ++c) {
            const Column& col = p.columns[c];
            std::uint64_t x = col.down ? 0x100u * (c + 1u) + col.down : 0;
            for (int k = col.down; k < col.size; ++k) x = (x + col.cards[k] + 1) * 0x9E3779B97F4A7C15ull;
            h += mix(x);
        }
        return h;
    }

    // Records p as searched. Searching p also searches every position its
    // stock presses pass through, so those are recorded too. False if p
    // itself had been searched (or passed through) before.
    bool record(VisitedSet& visited, const Position& p) const {
        const std::uint64_t rest = columns(p);
        std::uint64_t talon = 0;
        for (int i = 0; i < p.talon_size; ++i) talon |= std::uint64_t{1} << talon_slot_[p.talon[i]];
        const std::uint64_t base = p.home[0] | p.home[1] << 4 | p.home[2] << 8 |
                                   static_cast<std::uint64_t>(p.home[3]) << 12 | talon << 16;
        auto key = [&](int waste) {
            return mix((base | static_cast<std::uint64_t>(canonical(p, waste)) << 40) ^ 0x243F6A8885A308D3ull) + rest;
        };
        if (!visited.insert(key(p.waste))) return false;
        std::array<std::uint64_t, kStockSlots + 2> keys;
        std::size_t n = 0;
        for (int w = p.waste; canonical(p, w) != 0;) {
            w = w < p.talon_size ? std::min(w + draw_, static_cast<int>(p.talon_size)) : 0;
            keys[n] = key(w);
            visited.prefetch(keys[n++]);  // the inserts below then overlap their cache misses
        }
        for (std::size_t i = 0; i < n; ++i) visited.insert(keys[i]);
        return true;
    }

private:
    std::array<std::uint8_t, kCards> talon_slot_{};
    int draw_;
};

}  // namespace tallowby::solver
