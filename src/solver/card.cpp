/*
 * Deals are built here from a seed or from text, and written back as text. Both the shuffle and
 * the ordered deck fill slots by dense index through code_of, while parsing goes the other way,
 * using index_of to spot repeats. The canonical check runs the parser and then the formatter, so a
 * change to either one changes which lines it accepts. No state is kept between calls.
 */
#include "solver/card.h"

#include <charconv>

#include "base/random.h"

namespace tallowby::solver {

int slot_of(int column, int depth) {
    // Pass p deals one card to each of the columns p..6, so it starts at
    // slot sum_{q<p} (7 - q) and reaches column c at offset c - p.
    const int pass = depth;
    // Column 4 at depth 2: start = 14 - 1 = 13, so the slot is 13 + 4 - 2 = 15. Depth must not
    // exceed column, or the result falls in an earlier pass.
    const int start = pass * kColumns - pass * (pass - 1) / 2;
    return start + column - pass;
}

Deal ordered_deck() {
    Deal deck{};
    for (int i = 0; i < kCards; ++i) deck[static_cast<std::size_t>(i)] = code_of(i);
    return deck;
}

Deal shuffled_deal(std::int64_t seed) {
    Deal deck = ordered_deck();
    Random random(seed);
    // The order of the draws and swaps decides which deal a seed gives, so changing it renumbers
    // every deal.
    for (int i = kCards - 1; i > 0; --i) {
        const int j = random.range(0, i + 1);
        std::swap(deck[static_cast<std::size_t>(i)], deck[static_cast<std::size_t>(j)]);
    }
    return deck;
}

std::optional<Deal> parse_deal(std::string_view line, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<Deal> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    Deal deal{};
    std::array<bool, kCards> seen{};
    int count = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r' || line[pos] == '\n') {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '\n')
            ++end;
        const std::string_view token = line.substr(pos, end - pos);
        pos = end;
        int code = 0;
        const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), code);
        // The ptr test rejects trailing characters, as in "101x". valid_code must pass before
        // index_of is used below, as it keeps the index into seen within 0..51.
        if (ec != std::errc() || ptr != token.data() + token.size() || !valid_code(code))
            return fail("card " + std::to_string(count + 1) + " is '" + std::string(token) +
                        "', not a card code (101-113, 201-213, 301-313, 401-413)");
        if (seen[static_cast<std::size_t>(index_of(code))])
            return fail("card " + std::to_string(code) + " appears more than once");
        seen[static_cast<std::size_t>(index_of(code))] = true;
        if (count < kCards) deal[static_cast<std::size_t>(count)] = code;
        ++count;
        if (count > kCards) break;
    }
    if (count != kCards)
        return fail(count > kCards ? "more than 52 cards"
                                   : std::to_string(count) + " cards, a deal has 52");
    return deal;
}

bool canonical_line(std::string_view line) {
    std::string error;
    const auto deal = parse_deal(line, &error);
    // Comparing the rewritten text catches what parsing tolerates, such as tabs, doubled spaces, a
    // trailing newline or "0101" for 101.
    return deal && format_deal(*deal) == line;
}

std::string format_deal(const Deal& deal) {
    std::string out;
    // 52 three-digit codes and 51 spaces take 207 characters, so this reservation suffices.
    out.reserve(kCards * 4);
    for (int i = 0; i < kCards; ++i) {
        if (i) out += ' ';
        out += std::to_string(deal[static_cast<std::size_t>(i)]);
    }
    return out;
}

}  // namespace tallowby::solver
