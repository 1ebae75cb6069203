/*
 * Converts positions to and from a compact form that is relative to one starting position.
 * Face-down cards and talon order are not stored but read back from that start, so packing and
 * unpacking must use the same start, and the position must descend from it.
 */
#include "solver/packed.h"

namespace tallowby::solver {

Packer::Packer(const Position& start) : start_(start) {
    for (int i = 0; i < start.talon_size; ++i) talon_slot_[start.talon[i]] = static_cast<std::uint8_t>(i);
}

PackedPosition Packer::pack(const Position& p) const {
    PackedPosition q;
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = p.columns[c];
        const int length = col.size - col.down;
        std::uint32_t word = col.down | static_cast<std::uint32_t>(length) << 5;
        if (length > 0) {
            word |= static_cast<std::uint32_t>(col.cards[col.down]) << 10;
            // Colours alternate down the run, so one bit a card is enough: it tells suit 0 from 2,
            // or 1 from 3.
            for (int k = 1; k < length; ++k)
                word |= static_cast<std::uint32_t>(card_suit(col.cards[col.down + k]) >> 1) << (15 + k);
        }
        q.columns[c] = word;
    }
    std::uint32_t talon = 0;
    for (int i = 0; i < p.talon_size; ++i) talon |= 1u << talon_slot_[p.talon[i]];
    q.talon = talon | static_cast<std::uint32_t>(p.waste) << 24;
    q.home = static_cast<std::uint16_t>(p.home[0] | p.home[1] << 4 | p.home[2] << 8 | p.home[3] << 12);
    return q;
}

Position Packer::unpack(const PackedPosition& q) const {
    Position p;
    for (int c = 0; c < kColumns; ++c) {
        const std::uint32_t word = q.columns[c];
        Column& col = p.columns[c];
        col.down = static_cast<std::uint8_t>(word & 31);
        const int length = static_cast<int>(word >> 5 & 31);
        for (int k = 0; k < col.down; ++k) col.cards[k] = start_.columns[c].cards[k];
        if (length > 0) {
            int card = static_cast<int>(word >> 10 & 63);
            col.cards[col.down] = static_cast<std::uint8_t>(card);
            for (int k = 1; k < length; ++k) {
                // One rank lower, the other colour, the suit its bit names.
                const int suit = (card_suit(card) + 1) % 2 + 2 * static_cast<int>(word >> (15 + k) & 1);
                // With head 12 (suit 0, rank 13) and a set bit, the suit is 1 + 2 = 3 and the card
                // 39 + 13 - 2 = 50, rank 12.
                card = suit * 13 + card_rank(card) - 2;
                col.cards[col.down + k] = static_cast<std::uint8_t>(card);
            }
        }
        col.size = static_cast<std::uint8_t>(col.down + length);
    }
    // Taking the lowest bit first restores the starting order: bits 1011 give slots 0, 1 and 3.
    for (std::uint32_t remaining = q.talon & 0xffffff; remaining != 0; remaining &= remaining - 1)
        p.talon[p.talon_size++] = start_.talon[__builtin_ctz(remaining)];
    p.waste = static_cast<std::uint8_t>(q.talon >> 24);
    for (int s = 0; s < 4; ++s) p.home[s] = static_cast<std::uint8_t>(q.home >> (4 * s) & 15);
    // The remaining fields are not packed; they are worked out again from what was just restored.
    p.play = in_play(p);
    for (int i = 0; i < p.talon_size; ++i) p.talon_cards |= std::uint64_t{1} << p.talon[i];
    return p;
}

}  // namespace tallowby::solver
