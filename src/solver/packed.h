#pragma once
// A search position in 36 bytes, for searches that keep every position they
// meet rather than only the current line.
//
// Face-down cards never move, so a column is its count of face-down cards
// (they are the bottom cards it was dealt) and its face-up run, which is
// proper: its head card, its length, and for each card after the head which
// of the two suits of its colour it has. The talon is which of the dealt
// talon cards remain (their order never changes) and the waste size.

#include <array>
#include <cstdint>

#include "solver/position.h"

namespace tallowby::solver {

struct PackedPosition {
    std::array<std::uint32_t, kColumns> columns{};  // down | length << 3 | head << 8 | suit bits << 14
    std::uint32_t talon = 0;                        // remaining dealt talon cards | waste size << 24
    std::uint16_t home = 0;                         // 4 bits a suit
    bool operator==(const PackedPosition&) const = default;
};

class Packer {
public:
    // 'dealt' is the position as dealt: its face-down cards and talon order.
    explicit Packer(const Position& dealt);
    PackedPosition pack(const Position& p) const;
    Position unpack(const PackedPosition& q) const;

private:
    Position dealt_;
    std::array<std::uint8_t, kCards> talon_slot_{};
};

}  // namespace tallowby::solver
