#pragma once
// Card codes and deals as the rest of the program writes them.
//
// A card code is suit * 100 + rank: suits 1..4 (1 and 3 red, 2 and 4 black),
// ranks 1 (Ace) .. 13 (King). A deal is the 52 codes in the order they are
// dealt: slots 0..27 form the seven columns, 28..51 the stock (28 drawn first).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallowby::solver {

constexpr int kCards = 52;
constexpr int kColumns = 7;
constexpr int kCollectors = 4;
constexpr int kStockSlots = 24;

using Deal = std::array<int, kCards>;

constexpr int suit_of(int code) { return code / 100; }
constexpr int rank_of(int code) { return code % 100; }
constexpr bool is_red(int code) { return suit_of(code) % 2 == 1; }
constexpr bool valid_code(int code) {
    return suit_of(code) >= 1 && suit_of(code) <= 4 && rank_of(code) >= 1 && rank_of(code) <= 13;
}
// A dense index 0..51 for a valid code, and back.
constexpr int index_of(int code) { return (suit_of(code) - 1) * 13 + rank_of(code) - 1; }
constexpr int code_of(int index) { return (index / 13 + 1) * 100 + index % 13 + 1; }

// The slot of the face-up card of each column, and the slot of the first card
// of each column in deal order: column c gets one card in each pass 0..c.
int slot_of(int column, int depth);  // depth 0 = bottom card of the column

// 101..113, 201..213, 301..313, 401..413.
Deal ordered_deck();

// The ordered deck shuffled by Fisher-Yates driven by tallowby::Random(seed).
Deal shuffled_deal(std::int64_t seed);

// Reads a line of whitespace-separated codes; nullopt with a reason in *error
// unless it is exactly one complete deck.
std::optional<Deal> parse_deal(std::string_view line, std::string* error);

// True when the text is exactly 52 codes separated by single spaces.
bool canonical_line(std::string_view line);

// "c1 c2 ... c52" with single spaces and nothing after the last code.
std::string format_deal(const Deal& deal);

}  // namespace tallowby::solver
