#pragma once
// Constructed deals for the solver tests.

#include <algorithm>
#include <vector>

#include "solver/card.h"

namespace tallowby::solver::testing {

// A deal whose stock gives the ranks 1..6 in collector order (Ace of every
// suit, then every two, ...) one playable card at a time in the given draw
// mode, and whose columns hold 7..13 with each column descending towards its
// top, so that it plays out without a single decision.
inline Deal stairs_deal(int draw_count) {
    std::vector<int> low;  // in the order they can go up
    for (int rank = 1; rank <= 6; ++rank)
        for (int suit = 1; suit <= 4; ++suit) low.push_back(suit * 100 + rank);
    Deal deal{};
    // A press of draw_count cards puts the last of them on top, so each
    // group is stored reversed.
    for (std::size_t group = 0; group < low.size(); group += static_cast<std::size_t>(draw_count))
        for (int i = 0; i < draw_count; ++i)
            deal[28 + group + static_cast<std::size_t>(i)] = low[group + static_cast<std::size_t>(draw_count - 1 - i)];
    std::vector<int> high;
    for (int rank = 13; rank >= 7; --rank)
        for (int suit = 1; suit <= 4; ++suit) high.push_back(suit * 100 + rank);
    std::size_t next = 0;
    for (int depth = 0; depth < kColumns; ++depth)
        for (int c = depth; c < kColumns; ++c) deal[static_cast<std::size_t>(slot_of(c, depth))] = high[next++];
    return deal;
}

// A deal with no move at all: the face-up cards take only cards that are
// face down, nothing fits anywhere else, and every Ace is face down.
inline Deal stuck_deal() {
    const int face_up[kColumns] = {109, 309, 205, 405, 112, 312, 207};
    const int buried[] = {208, 408, 104, 304, 211, 411, 106, 306, 101, 201, 301, 401};
    Deal deal{};
    std::vector<bool> used(500);
    for (int c = 0; c < kColumns; ++c) {
        deal[static_cast<std::size_t>(slot_of(c, c))] = face_up[c];
        used[static_cast<std::size_t>(face_up[c])] = true;
    }
    std::vector<int> rest;
    for (int code : buried) {
        rest.push_back(code);
        used[static_cast<std::size_t>(code)] = true;
    }
    for (int code : ordered_deck())
        if (!used[static_cast<std::size_t>(code)]) rest.push_back(code);
    // The twelve buried cards fill the first face-down slots, the rest go on.
    std::size_t next = 0;
    for (int c = 1; c < kColumns; ++c)
        for (int depth = 0; depth < c; ++depth) deal[static_cast<std::size_t>(slot_of(c, depth))] = rest[next++];
    for (int slot = 28; slot < kCards; ++slot) deal[static_cast<std::size_t>(slot)] = rest[next++];
    return deal;
}

}  // namespace tallowby::solver::testing
