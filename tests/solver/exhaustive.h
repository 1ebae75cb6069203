#pragma once
// A brute-force search over the plain rules model, for confirming the
// solver's verdicts on small deals. It tries every token the notation can
// name at every position and remembers every position it has seen, with no
// pruning and no automatic moves: slow, but it shares nothing with the
// solver's own move generation.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "solver/table.h"

namespace tallowby::solver::testing {

inline std::string key_of(const Table& t) {
    std::string key;
    for (int c = 0; c < kColumns; ++c) {
        for (const auto& card : t.column(c)) key += std::to_string(card.code) + (card.face_up ? "+" : "-");
        key += '|';
    }
    for (int code : t.stock()) key += std::to_string(code) + ',';
    key += '|';
    for (int code : t.waste()) key += std::to_string(code) + ',';
    key += '|';
    for (int z = 0; z < kCollectors; ++z) key += std::to_string(t.collector(z).size()) + ':' +
                                                  (t.collector(z).empty() ? "" : std::to_string(t.collector(z).back())) + ',';
    return key;
}

// True if some sequence of moves wins; nullopt if more than 'limit'
// positions would have to be looked at.
inline std::optional<bool> exhaustively_winnable(const Deal& deal, int draw_count, std::size_t limit) {
    std::set<std::string> seen;
    std::vector<Table> open{Table(deal, draw_count)};
    seen.insert(key_of(open.back()));
    while (!open.empty()) {
        const Table t = open.back();
        open.pop_back();
        if (t.won()) return true;
        std::vector<std::string> tokens{"s"};
        std::vector<int> cards;
        if (!t.waste().empty()) cards.push_back(t.waste().back());
        for (int z = 0; z < kCollectors; ++z)
            if (!t.collector(z).empty()) cards.push_back(t.collector(z).back());
        for (int c = 0; c < kColumns; ++c)
            for (const auto& card : t.column(c))
                if (card.face_up) cards.push_back(card.code);
        for (int code : cards) {
            for (int z = 0; z < kCollectors; ++z) tokens.push_back(std::to_string(code) + ">c" + std::to_string(z));
            for (int c = 0; c < kColumns; ++c) tokens.push_back(std::to_string(code) + ">p" + std::to_string(c));
        }
        for (const auto& token : tokens) {
            Table next = t;
            if (next.apply(token)) continue;
            if (!seen.insert(key_of(next)).second) continue;
            if (seen.size() > limit) return std::nullopt;
            open.push_back(std::move(next));
        }
    }
    return false;
}

}  // namespace tallowby::solver::testing
