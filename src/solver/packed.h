#pragma once
// A search position in 36 bytes, for searches that keep every position they
// meet rather than only the current line.
//
// Cards that cannot move yet never move, so a column is how many it holds
// (they are the bottom cards it had where the search started) and its
// movable run, which is proper: its head card, its length, and for each card
// after the head which of the two suits of its colour it has. The talon is
// which of the starting talon cards remain (their order never changes) and
// the waste size.

#include <array>
#include <cstdint>

#include "solver/position.h"

namespace tallowby::solver {

struct PackedPosition {
    std::array<std::uint32_t, kColumns> columns{};  // down | length << 5 | head << 10 | suit bits << 16
    std::uint32_t talon = 0;                        // remaining starting talon cards | waste size << 24
    std::uint16_t home = 0;                         // 4 bits a suit
    bool operator==(const PackedPosition&) const = default;
};

class Packer {
public:
    // 'start' is where the search started: its waiting cards and talon order.
    explicit Packer(const Position& start);
    PackedPosition pack(const Position& p) const;
    Position unpack(const PackedPosition& q) const;

private:
    Position start_;
    std::array<std::uint8_t, kCards> talon_slot_{};
};

}  // namespace tallowby::solver
