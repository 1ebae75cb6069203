#include "solver/arrange.h"

namespace tallowby::solver {

namespace {

// The other card of the same rank and colour.
int twin(int card) { return (card_suit(card) + 2) % 4 * 13 + card_rank(card) - 1; }

// A face-up card Y lying on a face-up card H can have, instead, the other
// card that fits under it: H's twin T. When T is a column top, moving Y
// (with what lies on it) from H onto T is legal, and afterwards H is a top
// and moving it back is legal too: the two positions reach each other in
// one move, and are one position. Only the one with Y on the earlier of H
// and T (by card index) is searched.
//
// Each such move lowers the sum, over the face-up cards that lie on a
// face-up card, of the index of the card under them (only Y's changes), so
// the repeats end. The moves searched from the kept position still cover
// those of the other: anything that needs H to be a top (a card laid on
// it, H sent home, H moved alone) is a move that splits Y's run off H,
// which the generator offers paired with what then goes onto H or H going
// home; moving H's run takes Y along, which ends in a pair of the same
// kind; moves of Y's run or of the run under T are the same moves in both.
bool arrange_once(const MoveGenerator& generator, Position& p, std::vector<Step>& log) {
    // Most positions have no such run: a look at the masks of column tops
    // and of covered face-up cards tells, before the card-by-card scan.
    // The later card of a pair (suits 2 and 3) has its twin 26 places
    // earlier.
    // Position::play holds the face-up column cards besides the talon's.
    std::uint64_t tops = 0;
    for (const Column& col : p.columns)
        if (col.has_face_up()) tops |= std::uint64_t{1} << col.top();
    const std::uint64_t covered = p.play & ~p.talon_cards & ~tops;
    if (((covered >> 26) & tops) == 0) return false;
    std::array<std::int8_t, kCards> top_of;
    top_of.fill(-1);
    for (int c = 0; c < kColumns; ++c)
        if (p.columns[c].has_face_up()) top_of[p.columns[c].top()] = static_cast<std::int8_t>(c);
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = p.columns[c];
        for (int k = col.down + 1; k < col.size; ++k) {
            const int under = col.cards[k - 1];
            const int other = twin(under);
            if (other > under || top_of[other] < 0) continue;
            const Part part{MoveKind::column_column, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(k),
                            static_cast<std::uint8_t>(top_of[other]), col.cards[k]};
            return generator.apply(p, part, log);
        }
    }
    return false;
}

}  // namespace

void settle(const MoveGenerator& generator, bool prune, Position& p, std::vector<Step>& log) {
    generator.auto_home(p, log);
    if (!prune) return;
    while (arrange_once(generator, p, log)) generator.auto_home(p, log);
}

}  // namespace tallowby::solver
