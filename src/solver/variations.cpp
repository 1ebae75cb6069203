/*
 * Samples layouts near a known line of play and compares two searches' verdicts on a layout. The
 * line is replayed on a plain table; at regular token counts that table becomes a search position,
 * random legal moves are played on it, and the result is turned back into a layout. The replayed
 * table takes no random move, so later samples still start from the line.
 */
#include "solver/variations.h"

#include <algorithm>
#include <sstream>

#include "base/random.h"
#include "solver/start.h"
#include "solver/table.h"

namespace tallowby::solver {

namespace {

// The search position back as a table; collectors keep their zones, a suit
// new there takes the first free one.
Layout table_of(const Position& p, const Start& start) {
    Layout layout;
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = p.columns[c];
        for (int k = 0; k < col.size; ++k) layout.columns[static_cast<std::size_t>(c)].push_back(code_of(col.cards[k]));
        // Waiting face-up cards stay face up: only those face down at the
        // start can be.
        layout.face_down[static_cast<std::size_t>(c)] = std::min<int>(col.down, start.face_down[static_cast<std::size_t>(c)]);
    }
    // The talon is split at p.waste: with waste 3 and talon_size 10, cards 0-2 go to the waste and
    // 3-9 to the stock.
    for (int i = 0; i < p.waste; ++i) layout.waste.push_back(code_of(p.talon[i]));
    for (int i = p.waste; i < p.talon_size; ++i) layout.stock.push_back(code_of(p.talon[i]));
    // Zones held at the start are marked for every suit first, so a new suit cannot take the zone
    // of one handled later.
    std::array<bool, kCollectors> taken{};
    for (int suit = 0; suit < kCollectors; ++suit)
        if (start.zone_of_suit[static_cast<std::size_t>(suit)] >= 0) taken[static_cast<std::size_t>(start.zone_of_suit[static_cast<std::size_t>(suit)])] = true;
    for (int suit = 0; suit < kCollectors; ++suit) {
        if (p.home[suit] == 0) continue;
        int zone = start.zone_of_suit[static_cast<std::size_t>(suit)];
        if (zone < 0) {
            zone = 0;
            while (taken[static_cast<std::size_t>(zone)]) ++zone;
            taken[static_cast<std::size_t>(zone)] = true;
        }
        // Suit index 1 with home 3 gives 201, 202, 203.
        for (int rank = 1; rank <= p.home[suit]; ++rank)
            layout.collectors[static_cast<std::size_t>(zone)].push_back((suit + 1) * 100 + rank);
    }
    return layout;
}

}  // namespace

std::vector<Layout> tables_off_line(const Deal& deal, int draw_count, const std::string& line, const Variations& how) {
    std::vector<Layout> out;
    Random random(how.seed);
    Table table(deal, draw_count);
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    std::vector<Move> moves;
    std::vector<Step> log;
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        // Sampling comes before the token is applied: with every = 8 it happens at tokens 0, 8,
        // 16, the first on the deal itself. every must not be 0.
        if (at % static_cast<std::size_t>(how.every) == 0) {
            const Start start = start_of(table.layout());
            Position p = start.position;
            const MoveGenerator generator(draw_count, false, start.face_down);
            bool played = true;
            for (int i = 0; i < how.off && played; ++i) {
                moves.clear();
                generator.generate(p, moves);
                played = !moves.empty();
                if (played) played = generator.apply(p, moves[static_cast<std::size_t>(random.range(0, static_cast<int>(moves.size())))], log);
            }
            // Running out of moves early yields no table for this sample.
            if (played) out.push_back(table_of(p, start));
        }
        if (table.apply(tokens[at])) break;  // not a legal line: no more tables
    }
    return out;
}

CrossCheck cross_check(const Layout& layout, int draw_count, const Budget& pruned, const Budget& plain) {
    CrossCheck check;
    Options options;
    options.draw_count = draw_count;
    options.budget = pruned;
    check.pruned = solve(layout, options).verdict;
    // Only a pruned loss is searched again; otherwise plain stays undecided and contradicted() is
    // false.
    if (check.pruned != Verdict::unwinnable) return check;
    options.budget = plain;
    options.prune = false;
    check.plain = solve(layout, options).verdict;
    return check;
}

}  // namespace tallowby::solver
