#include "solver/dead_end.h"

#include <array>

namespace tallowby::solver {

// Call a card "pinned" when it lies directly on a face-down card (index
// 1..down of a column with down > 0). Nothing can be slipped under a card,
// so the card lying on a face-down card B changes only when that card moves
// off B, and B stays face down until then. A pinned card Y moves off in one
// of three ways only:
//   - it goes home, which needs every lower card of its suit home first;
//   - it heads a run laid on a card of the next rank and other colour (one
//     of its two "holders"), which must then be the top of a column;
//   - it is a King and heads a run laid in an empty column.
// Take a set S of pinned cards and say a card is "under S" when it lies
// below a member of S in the same column. Call a card "able to top" when it
// is in a column and not under S, or it is in the talon or on a collector
// and either a holder of it is able to top or it is a King and some column
// is empty or has no member of S (a card outside the columns reaches one
// only by being laid on a holder at a column top, or a King in an empty
// column, and a column holding a member of S cannot be emptied). Suppose
// that for every Y in S
//   - some lower card of Y's suit that is not home is under S,
//   - no holder of Y is able to top, and
//   - Y is not a King, or no column is empty and every column holds a
//     member of S.
// Then no member of S can ever move. At the first move of one, all of S
// would still be in place, so everything under S would still be face down
// where it was, and
//   - going home needs a lower card of its suit home, which would have had
//     to leave its place under S;
//   - a holder at a column top is either a card that was in a column, and
//     so not under S, or one that came from the talon or a collector onto
//     a holder of its own at a column top (or, a King, into an empty
//     column) earlier, and that holder in turn is one of these two kinds:
//     following the chain ends at a card able to top;
//   - an empty column needs a column without a member of S.
// A card in S never goes home, so the position is lost.
//
// The largest such set is found by starting from every pinned card and
// dropping, until nothing changes, each card that has a way out not closed
// by the cards still in the set. The result satisfies the conditions above
// (the last pass drops nothing, judged against the final set), so if it is
// not empty the position is lost. This is exact: it only ever cuts
// positions that cannot be won.
//
// Face-down cards are only ever turned up, so the cards under a pinned card
// and the pinned cards themselves only become fewer as play goes on; what
// can make a later position lost when an earlier one was not is only a card
// leaving the columns for a collector. Testing every position found no such
// case in the largest searches measured (draw one and three, millions of
// positions), so the search tests only its first position.
std::uint64_t frozen_cards(const Position& p) {
    std::array<std::int8_t, kCards> column_of;
    std::array<std::int8_t, kCards> depth_of;
    column_of.fill(-1);
    depth_of.fill(-1);
    std::uint64_t set = 0;
    bool any_empty = false;
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = p.columns[c];
        if (col.size == 0) any_empty = true;
        for (int k = 0; k < col.size; ++k) {
            column_of[col.cards[k]] = static_cast<std::int8_t>(c);
            depth_of[col.cards[k]] = static_cast<std::int8_t>(k);
        }
        for (int k = 1; k <= col.down && k < col.size; ++k) set |= std::uint64_t{1} << col.cards[k];
    }
    if (set == 0) return 0;

    for (bool changed = true; changed && set != 0;) {
        changed = false;
        // pin[c]: the highest index of a member of the set in column c; the
        // cards below it are under the set.
        std::array<int, kColumns> pin{};
        for (int c = 0; c < kColumns; ++c) {
            const Column& col = p.columns[c];
            pin[c] = 0;
            for (int k = 1; k <= col.down && k < col.size; ++k)
                if (set >> col.cards[k] & 1) pin[c] = k;
        }
        auto under = [&](int card) { return column_of[card] >= 0 && depth_of[card] < pin[column_of[card]]; };
        bool every_column_pinned = !any_empty;
        for (int c = 0; c < kColumns; ++c) every_column_pinned = every_column_pinned && pin[c] > 0;
        // Whether a card could ever be the top of a column while the set
        // stands: one in a column, unless it is under the set; one in the
        // talon or on a collector only by coming to lie on a card that could
        // be a top (or, a King, in an empty column). Memoised per round.
        std::array<std::int8_t, kCards> top_memo;
        top_memo.fill(-1);
        auto could_top = [&](auto& self, int card) -> bool {
            if (top_memo[card] >= 0) return top_memo[card] != 0;
            bool can;
            if (column_of[card] >= 0) {
                can = !under(card);
            } else if (card_rank(card) == 13) {
                can = !every_column_pinned;
            } else {
                can = false;
                for (int s = card_red(card) ? 1 : 0; s < 4 && !can; s += 2) can = self(self, s * 13 + card_rank(card));
            }
            top_memo[card] = can ? 1 : 0;
            return can;
        };

        for (std::uint64_t rest = set; rest != 0; rest &= rest - 1) {
            const int y = __builtin_ctzll(rest);
            const int suit = card_suit(y), rank = card_rank(y);
            bool home_closed = false;
            for (int r = p.home[suit] + 1; r < rank && !home_closed; ++r) home_closed = under(suit * 13 + r - 1);
            bool way_out = !home_closed;
            if (!way_out) {
                if (rank == 13) {
                    way_out = !every_column_pinned;
                } else {
                    for (int s = card_red(y) ? 1 : 0; s < 4 && !way_out; s += 2) way_out = could_top(could_top, s * 13 + rank);
                }
            }
            if (way_out) {
                set &= ~(std::uint64_t{1} << y);
                changed = true;
            }
        }
    }
    return set;
}

}  // namespace tallowby::solver
