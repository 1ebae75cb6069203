#include "solver/start.h"

#include <algorithm>

namespace tallowby::solver {

namespace {

bool fits_code(int code, int below) { return rank_of(below) == rank_of(code) + 1 && is_red(below) != is_red(code); }

// The index where the column's movable top run begins: the face-up cards
// from there up form a proper run, and the card under it (if face up) does
// not hold it.
int run_start(const std::vector<int>& col, int face_down) {
    int j = static_cast<int>(col.size());
    if (j == 0) return 0;
    --j;
    while (j > face_down && fits_code(col[static_cast<std::size_t>(j)], col[static_cast<std::size_t>(j - 1)])) --j;
    return j;
}

// The most cards the column can ever hold: a run can only grow down from
// the head it has, and a head is only replaced once the cards under it
// come free, or, in an empty column, by a King.
int tallest(const std::vector<int>& col, int face_down) {
    int most = face_down > 0 ? face_down - 1 + 13 : 13;
    for (int size = static_cast<int>(col.size()); size > face_down;) {
        const int head = run_start(std::vector<int>(col.begin(), col.begin() + size), face_down);
        most = std::max(most, head + rank_of(col[static_cast<std::size_t>(head)]));
        size = head;
    }
    return most;
}

}  // namespace

Layout layout_of(const Deal& deal) {
    Layout layout;
    for (int c = 0; c < kColumns; ++c) {
        for (int depth = 0; depth <= c; ++depth)
            layout.columns[static_cast<std::size_t>(c)].push_back(deal[static_cast<std::size_t>(slot_of(c, depth))]);
        layout.face_down[static_cast<std::size_t>(c)] = c;
    }
    layout.stock.assign(deal.begin() + 28, deal.end());
    return layout;
}

std::optional<std::string> layout_error(const Layout& layout) {
    std::array<int, kCards> seen{};
    auto count = [&](int code) -> std::optional<std::string> {
        if (!valid_code(code)) return "'" + std::to_string(code) + "' is not a card";
        if (seen[static_cast<std::size_t>(index_of(code))]++) return "card " + std::to_string(code) + " appears more than once";
        return std::nullopt;
    };
    for (int c = 0; c < kColumns; ++c) {
        const auto& col = layout.columns[static_cast<std::size_t>(c)];
        const int down = layout.face_down[static_cast<std::size_t>(c)];
        const std::string where = "column " + std::to_string(c);
        for (int code : col)
            if (auto e = count(code)) return *e;
        if (down < 0 || down > static_cast<int>(col.size())) return where + ": face-down count out of range";
        if (!col.empty() && down == static_cast<int>(col.size())) return where + ": its top card lies face down";
        if (tallest(col, down) > static_cast<int>(Column{}.cards.size())) return where + ": could grow past 19 cards";
    }
    for (int code : layout.stock)
        if (auto e = count(code)) return *e;
    for (int code : layout.waste)
        if (auto e = count(code)) return *e;
    if (layout.stock.size() + layout.waste.size() > kStockSlots) return "more than 24 cards in stock and waste";
    for (int z = 0; z < kCollectors; ++z) {
        const auto& pile = layout.collectors[static_cast<std::size_t>(z)];
        for (std::size_t i = 0; i < pile.size(); ++i) {
            if (auto e = count(pile[i])) return *e;
            if (pile[i] != suit_of(pile[0]) * 100 + static_cast<int>(i) + 1)
                return "collector " + std::to_string(z) + " is not one suit from its Ace up";
        }
    }
    for (int i = 0; i < kCards; ++i)
        if (!seen[static_cast<std::size_t>(i)]) return "card " + std::to_string(code_of(i)) + " is missing";
    return std::nullopt;
}

Start start_of(const Layout& layout) {
    Start start;
    Position& p = start.position;
    for (int c = 0; c < kColumns; ++c) {
        const auto& cards = layout.columns[static_cast<std::size_t>(c)];
        Column& col = p.columns[static_cast<std::size_t>(c)];
        for (int code : cards) col.cards[col.size++] = static_cast<std::uint8_t>(index_of(code));
        const int down = layout.face_down[static_cast<std::size_t>(c)];
        start.face_down[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(down);
        col.down = static_cast<std::uint8_t>(run_start(cards, down));
    }
    // The talon is the waste from its bottom card, then the stock in the
    // order it is drawn.
    for (int code : layout.waste) p.talon[p.talon_size++] = static_cast<std::uint8_t>(index_of(code));
    for (int code : layout.stock) p.talon[p.talon_size++] = static_cast<std::uint8_t>(index_of(code));
    p.waste = static_cast<std::uint8_t>(layout.waste.size());
    for (int z = 0; z < kCollectors; ++z) {
        const auto& pile = layout.collectors[static_cast<std::size_t>(z)];
        if (pile.empty()) continue;
        const int suit = suit_of(pile[0]) - 1;
        p.home[static_cast<std::size_t>(suit)] = static_cast<std::uint8_t>(pile.size());
        start.zone_of_suit[static_cast<std::size_t>(suit)] = static_cast<std::int8_t>(z);
    }
    p.play = in_play(p);
    for (int i = 0; i < p.talon_size; ++i) p.talon_cards |= std::uint64_t{1} << p.talon[i];
    return start;
}

}  // namespace tallowby::solver
