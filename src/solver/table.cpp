/*
 * Plays solution notation on a plain table of cards, apart from the search's own positions.
 * replay() cuts a line at spaces, checks the collector a token names and hands the token to
 * apply(), which finds the card, tests the move and only then changes the piles; the first error
 * ends the replay. The stock gives cards from its front and the waste from its back. as_draw_one()
 * runs two tables side by side to rewrite a draw-three line for draw one.
 */
#include "solver/table.h"

#include <charconv>

namespace tallowby::solver {

Table::Table(const Deal& deal, int draw_count) : draw_count_(draw_count) {
    for (int c = 0; c < kColumns; ++c)
        for (int depth = 0; depth <= c; ++depth)
            columns_[c].push_back({deal[static_cast<std::size_t>(slot_of(c, depth))], depth == c});
    // The columns take 1 + 2 + ... + 7 = 28 cards, so the stock begins at slot 28.
    for (int slot = 28; slot < kCards; ++slot) stock_.push_back(deal[static_cast<std::size_t>(slot)]);
}

Table::Table(const Layout& layout, int draw_count) : draw_count_(draw_count) {
    for (int c = 0; c < kColumns; ++c) {
        const auto& cards = layout.columns[static_cast<std::size_t>(c)];
        for (std::size_t i = 0; i < cards.size(); ++i)
            columns_[c].push_back({cards[i], static_cast<int>(i) >= layout.face_down[static_cast<std::size_t>(c)]});
    }
    stock_.assign(layout.stock.begin(), layout.stock.end());
    waste_ = layout.waste;
    for (int z = 0; z < kCollectors; ++z) collectors_[z] = layout.collectors[static_cast<std::size_t>(z)];
}

Layout Table::layout() const {
    Layout layout;
    for (int c = 0; c < kColumns; ++c) {
        int down = 0;
        for (const TableCard& card : columns_[c]) {
            layout.columns[static_cast<std::size_t>(c)].push_back(card.code);
            if (!card.face_up) down = static_cast<int>(layout.columns[static_cast<std::size_t>(c)].size());
        }
        layout.face_down[static_cast<std::size_t>(c)] = down;
    }
    layout.stock.assign(stock_.begin(), stock_.end());
    layout.waste = waste_;
    for (int z = 0; z < kCollectors; ++z) layout.collectors[static_cast<std::size_t>(z)] = collectors_[z];
    return layout;
}

// Draws fewer cards when the stock runs short: two left in draw three give two. On an empty stock
// the press only turns the waste over, and drawing takes another press. False means both piles
// were empty.
bool Table::press() {
    if (!stock_.empty()) {
        for (int i = 0; i < draw_count_ && !stock_.empty(); ++i) {
            waste_.push_back(stock_.front());
            stock_.pop_front();
        }
        return true;
    }
    if (waste_.empty()) return false;
    // The waste is turned over as a whole: its oldest card is drawn first again.
    for (int code : waste_) stock_.push_back(code);
    waste_.clear();
    return true;
}

// A single face-up card counts as a run; an index past the end, as in an empty column, does not.
bool Table::proper_run(int c, std::size_t from) const {
    const auto& col = columns_[c];
    if (from >= col.size()) return false;
    for (std::size_t i = from; i < col.size(); ++i) {
        if (!col[i].face_up) return false;
        if (i > from) {
            const int below = col[i - 1].code, above = col[i].code;
            if (rank_of(above) + 1 != rank_of(below) || is_red(above) == is_red(below)) return false;
        }
    }
    return true;
}

bool Table::fits_column(int code, int c) const {
    const auto& col = columns_[c];
    if (col.empty()) return rank_of(code) == 13;
    const TableCard& top = col.back();
    return top.face_up && rank_of(top.code) == rank_of(code) + 1 && is_red(top.code) != is_red(code);
}

// A code is suit times 100 plus rank, so 205 goes on 204. Aces come first because they look for an
// empty zone, the lowest number winning. -1 means no collector takes the card now.
int Table::collector_for(int code) const {
    if (rank_of(code) == 1) {
        for (int z = 0; z < kCollectors; ++z)
            if (collectors_[z].empty()) return z;
        return -1;
    }
    for (int z = 0; z < kCollectors; ++z)
        if (!collectors_[z].empty() && collectors_[z].back() == code - 1) return z;
    return -1;
}

void Table::turn_up(int c) {
    if (!columns_[c].empty()) columns_[c].back().face_up = true;
}

bool Table::won() const { return collected() == kCards; }

int Table::collected() const {
    int n = 0;
    for (const auto& z : collectors_) n += static_cast<int>(z.size());
    return n;
}

// Returns nothing on success and the reason on failure. The tests all come before the first change
// to a pile, so a refused token leaves the table as it was.
std::optional<std::string> Table::apply(std::string_view token) {
    if (token == "s") {
        if (!press()) return "stock and waste are both empty";
        return std::nullopt;
    }
    // A move is a card code, '>', a zone letter and one digit: in '205>p3' the '>' is at index 3
    // and the length is 6, and card 205 goes to play zone 3.
    const auto gt = token.find('>');
    if (gt == std::string_view::npos || gt + 3 != token.size())
        return "malformed token '" + std::string(token) + "'";
    int code = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + gt, code);
    if (ec != std::errc() || ptr != token.data() + gt || !valid_code(code))
        return "bad card in '" + std::string(token) + "'";
    const char zone = token[gt + 1];
    const int target = token[gt + 2] - '0';
    if ((zone != 'c' && zone != 'p') || target < 0 || target >= (zone == 'c' ? kCollectors : kColumns))
        return "bad destination in '" + std::string(token) + "'";

    // Find the card among the places it may be taken from.
    enum class From { waste, collector, column } from{};
    int from_index = -1;
    std::size_t depth = 0;
    if (!waste_.empty() && waste_.back() == code) {
        from = From::waste;
    } else {
        for (int z = 0; z < kCollectors && from_index < 0; ++z)
            if (!collectors_[z].empty() && collectors_[z].back() == code) {
                from = From::collector;
                from_index = z;
            }
        for (int c = 0; c < kColumns && from_index < 0; ++c)
            for (std::size_t i = 0; i < columns_[c].size(); ++i)
                if (columns_[c][i].code == code && columns_[c][i].face_up && proper_run(c, i)) {
                    from = From::column;
                    from_index = c;
                    depth = i;
                }
        if (from_index < 0) return "card " + std::to_string(code) + " cannot be picked up";
    }

    if (zone == 'c') {
        auto& dest = collectors_[target];
        if (from == From::column && depth + 1 != columns_[from_index].size())
            return "only a single card goes onto a collector";
        const bool fits = dest.empty() ? rank_of(code) == 1
                                       : dest.back() + 1 == code && rank_of(code) != 1;
        if (!fits) return std::to_string(code) + " does not fit collector " + std::to_string(target);
        if (from == From::collector && from_index == target) return "card moved onto its own collector";
        dest.push_back(code);
    } else {
        if (from == From::column && from_index == target) return "run moved onto its own column";
        if (!fits_column(code, target))
            return std::to_string(code) + " does not fit play zone " + std::to_string(target);
        if (from == From::column) {
            // The two columns differ, as tested above, so the insert never reads from the vector
            // it is growing. It has to come before the resize, which drops the moved cards from
            // the source.
            auto& src = columns_[from_index];
            columns_[target].insert(columns_[target].end(), src.begin() + static_cast<std::ptrdiff_t>(depth),
                                    src.end());
            src.resize(depth);
            turn_up(from_index);
            return std::nullopt;
        }
        columns_[target].push_back({code, true});
    }
    // One card has been placed and must now leave its source. A column source here means a move to
    // a collector, since column-to-column moves returned above.
    switch (from) {
        case From::waste: waste_.pop_back(); break;
        case From::collector: collectors_[from_index].pop_back(); break;
        case From::column:
            columns_[from_index].pop_back();
            turn_up(from_index);
            break;
    }
    return std::nullopt;
}

ReplayResult replay(const Deal& deal, int draw_count, std::string_view solution) {
    Table table(deal, draw_count);
    return replay(table, solution);
}

ReplayResult replay(const Layout& layout, int draw_count, std::string_view solution) {
    Table table(layout, draw_count);
    return replay(table, solution);
}

// Replaces each draw-three press by as many single presses as reach the same waste size, and
// copies card moves unchanged. Stops at the first token draw three refuses and returns the line so
// far. The caller in solver.cpp replays the result, so a move that draw one refuses shows up
// there.
std::string as_draw_one(const Layout& layout, std::string_view draw_three_line) {
    Table three(layout, 3), one(layout, 1);
    std::string out;
    auto add = [&](std::string_view token) {
        if (!out.empty()) out += ' ';
        out += token;
    };
    std::size_t pos = 0;
    while (pos < draw_three_line.size()) {
        std::size_t end = draw_three_line.find(' ', pos);
        if (end == std::string_view::npos) end = draw_three_line.size();
        const std::string_view token = draw_three_line.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty()) continue;
        if (three.apply(token)) break;
        if (token != "s") {
            one.apply(token);
            add(token);
            continue;
        }
        // The talon is one sequence in both: press until the boundary is
        // where draw three left it (at most once round).
        for (std::size_t n = 0; one.waste().size() != three.waste().size() && n <= kCards; ++n) {
            // When draw three goes from 3 waste cards to 6, three presses are added; a turnover is
            // one press in both. The counter ends the loop even if the sizes never meet.
            one.press();
            add("s");
        }
    }
    return out;
}

// Token numbers in errors count from 1. One trailing space is accepted, but a leading or doubled
// one gives an empty token and an error. An empty solution is legal, and won only if the table
// already is.
ReplayResult replay(Table& table, std::string_view solution) {
    ReplayResult result;
    std::size_t pos = 0;
    while (pos < solution.size()) {
        std::size_t end = solution.find(' ', pos);
        if (end == std::string_view::npos) end = solution.size();
        const std::string_view token = solution.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty()) {
            result.error = "empty token after " + std::to_string(result.tokens) + " tokens";
            return result;
        }
        const auto gt = token.find('>');
        if (gt != std::string_view::npos && gt + 2 < token.size() && token[gt + 1] == 'c') {
            int code = 0;
            std::from_chars(token.data(), token.data() + gt, code);
            // With collectors 0 and 1 both empty, apply() would accept an Ace on 1, but a player's
            // Ace goes to 0, so the token is refused here. A result of -1 leaves the reason to
            // apply().
            const int expected = table.collector_for(code);
            if (expected >= 0 && expected != token[gt + 2] - '0') {
                result.error = "token " + std::to_string(result.tokens + 1) + " '" + std::string(token) +
                               "': a player would use collector " + std::to_string(expected);
                return result;
            }
        }
        if (auto error = table.apply(token)) {
            result.error = "token " + std::to_string(result.tokens + 1) + " '" + std::string(token) + "': " + *error;
            return result;
        }
        ++result.tokens;
    }
    result.legal = true;
    result.won = table.won();
    // A legal line that does not finish still carries a message, so a filled error alone does not
    // mean an illegal move.
    if (!result.won)
        result.error = "solution ends with " + std::to_string(table.collected()) + " cards collected";
    return result;
}

}  // namespace tallowby::solver
