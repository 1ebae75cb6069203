#include "solver/dead_end.h"

#include <array>

namespace tallowby::solver {

// Call a card "pinned" when it lies directly on a face-down card (index
// 1..down of a column with down > 0). Nothing can be slipped under a card,
// so the card lying on a face-down card B changes only when that card moves
// off B, and B stays face down until then. A pinned card Y moves off in one
// of three ways only:
//   - it goes home, which needs the card below it in its suit home first;
//   - it heads a run laid on a card of the next rank and other colour (one
//     of its two "holders"), which must then be the top of a column;
//   - it is a King and heads a run laid in an empty column.
//
// Take a set S of pinned cards and suppose it stands (no member has moved
// yet). The cards below a member of S in its column ("under S") stay face
// down where they are, and a column holding a member of S cannot empty.
// Then an event "card X is a column top" or "card X goes home" can first
// happen only in these ways:
//   - X is a top now, or face down and not under S (counted as possible);
//   - X is face up with a card U on it: U stays on X until X first becomes
//     a top, which happens when U leaves, and U (not a King) leaves by going
//     home or onto its other holder, X's twin, which must be a top then;
//   - X is in the talon or on a collector: it reaches a column only by
//     being laid on a holder that is a top (a King: in an empty column, so
//     one must be possible); from a collector only as its top, so every
//     card above X there has come down first, the same way (whatever it
//     comes down for: once down it is a top like any other, a holder for
//     the set, the talon, other collectors' cards and, through the twin,
//     a covered card's run);
//   - X goes home: the card below it in its suit went home before, and X is
//     a top then if it is in a column. Members of S do not move.
// So the events that can happen while S stands all lie in the smallest sets
// 'top' and 'ok' closed under these steps (induction on the time each event
// first happens). A column can first be empty only when its bottom card
// leaves, by going home or by heading a run onto a holder that is a top (a
// King moves into an empty column only when there is one already), and a
// column holding a member of S never empties. If no member of S has a way
// out within those sets (itself in 'top' and the card below it in 'ok', as
// it goes home only as a top; a holder in 'top'; or a King and an empty
// column possible), none can be the first to move: S stands for ever, its
// cards never go home, and the position is lost.
//
// The talon can stand with S in the same way: while no card has been taken
// from it, its order and cards stay as they are, so pressing brings to the
// top only the cards it brings now (all of them in draw one), and no talon
// card reaches a column or home. If none of those could go home, lie on a
// holder in 'top' or (a King) enter an empty column, no talon card is ever
// taken, and a nonempty talon never goes home: lost as well. The talon
// joins the set in the fixpoint below, and leaves it like any member.
//
// The largest such set is found by starting from every pinned card and
// dropping, until nothing changes, each card that has a way out judged
// against the cards still in the set (the last pass drops nothing, so the
// result meets the condition). This is exact: it only ever cuts positions
// that cannot be won. The deal's first positions are often lost this way
// through buried cards alone; later ones mostly through face-up runs whose
// cards wait on each other.
namespace {

constexpr std::uint64_t kOne = 1;
constexpr std::uint64_t kSuit = (kOne << 13) - 1;
constexpr std::uint64_t kDeck = (kOne << kCards) - 1;
// Aces and Kings of every suit, as card masks.
constexpr std::uint64_t kAces = kOne | kOne << 13 | kOne << 26 | kOne << 39;
constexpr std::uint64_t kKings = kAces << 12;

// Suits 0 and 2 are red, 1 and 3 black; a card's index is suit * 13 +
// rank - 1, so the twin of a card (same rank and colour) is 26 away.
std::uint64_t twins(std::uint64_t m) { return ((m << 26) | (m >> 26)) & kDeck; }

// Every card that could lie on a card of 'm': one rank lower, other colour.
// Shifted down a place, each card is the one below it in its suit (an Ace
// would land on the King of the suit before, which is masked out); those
// then go to both suits of the other colour.
std::uint64_t held_by(std::uint64_t m) {
    const std::uint64_t lower = m >> 1 & ~kKings;
    const std::uint64_t red = (lower | lower >> 26) & kSuit;          // under a red card
    const std::uint64_t black = (lower >> 13 | lower >> 39) & kSuit;  // under a black card
    return (red << 13 | red << 39) | (black | black << 26);
}

// Each suit's positions 0..n-1, in all four suits.
constexpr std::uint64_t lanes(int n) {
    const std::uint64_t low = (kOne << n) - 1;
    return low | low << 13 | low << 26 | low << 39;
}

// The collectors' cards that could come down while only the cards of
// 'land' could be laid on a column: each suit's cards from its collector's
// top down, as long as every one of them is in 'land' ('home': the cards
// home). In every suit at once: the cards home that 'land' misses are
// spread down their suit, and what lies above the highest of them is the
// run at the top.
std::uint64_t down_from_home(std::uint64_t home, std::uint64_t land) {
    std::uint64_t below = home & ~land;
    below |= below >> 1 & lanes(12);
    below |= below >> 2 & lanes(11);
    below |= below >> 4 & lanes(9);
    below |= below >> 8 & lanes(5);
    return home & land & ~below;
}

// Every card whose next lower card of its suit is in 'm', and the Aces
// (a King shifted up lands on the next suit's Ace, which is in anyway).
std::uint64_t above(std::uint64_t m) { return kAces | (m << 1 & kDeck); }

// 'ok' and every card that could follow it home, one by one up its suit,
// through the cards of 'free': the runs of 'free' resting on 'ok' (or
// starting at an Ace) in one addition, whose carry runs up each of them.
// A carry out of a King lands on the next suit's Ace, which is either in
// the seed already or not free, and stops there.
std::uint64_t climb(std::uint64_t ok, std::uint64_t free) {
    const std::uint64_t seed = ok | (kAces & free);
    const std::uint64_t rest = free & ~seed;
    const std::uint64_t starts = seed << 1 & rest;
    return seed | (((rest + starts) ^ rest) & rest);
}

}  // namespace

std::uint64_t frozen_cards(const Position& p, int draw) {
    std::array<std::uint64_t, kCards> under_of;  // a pinned card: the cards below it in its column
    std::array<std::uint64_t, kColumns> pinned{};  // each column's pinned cards
    std::array<std::uint64_t, kColumns> bottom{};  // each column's bottom card
    // A face-up card X lying on a face-up card lies on one of its two
    // holders, the next rank up in the suit one or three after X's:
    // 'on_next' and 'on_far' tell which, sorted out only once some card
    // lying on a face-up card (any face-up column card but a run's head)
    // could go home.
    std::uint64_t set = 0, heads = 0, tops = 0, on_next = 0, on_far = 0, home = 0;
    bool sorted = false;
    const auto sort_out = [&] {
        for (const Column& col : p.columns)
            for (int k = col.down + 1; k < col.size; ++k) {
                // The holder in the next suit is 14 indices up, or 38 down
                // from the last suit to the first; the other one 40 up or 12 down.
                const int card = col.cards[k], step = col.cards[k - 1] - card;
                const std::uint64_t bit = kOne << card, next = step == 14 || step == -38 ? bit : 0;
                on_next |= next;
                on_far |= bit & ~next;
            }
        sorted = true;
    };
    // The talon stands with the set while no card is taken from it: then
    // pressing brings to the top only the cards 'reach' holds now, and the
    // talon's cards reach neither a column nor home.
    const std::uint64_t talon = p.talon_cards;
    std::uint64_t reach = 0;
    if (talon != 0 && draw == 1) {
        reach = talon;
    } else if (talon != 0) {
        const Reach r = reachable(p, draw);
        for (int i = 0; i < r.count; ++i) reach |= kOne << p.talon[r.index[i]];
    }
    bool any_empty = false;
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = p.columns[c];
        if (col.size == 0) {
            any_empty = true;
            continue;
        }
        if (col.has_face_up()) {
            heads |= kOne << col.cards[col.down];
            tops |= kOne << col.top();
        }
        std::uint64_t lower = kOne << col.cards[0];  // the column's cards below index k
        bottom[c] = lower;
        for (int k = 1; k <= col.down && k < col.size; ++k) {
            const int card = col.cards[k];
            under_of[card] = lower;
            lower |= kOne << card;
            pinned[c] |= kOne << card;
        }
        set |= pinned[c];
    }
    for (int suit = 0; suit < 4; ++suit) home |= ((kOne << p.home[suit]) - 1) << (13 * suit);
    // Most talons give a card at once: one that fits on a top, goes home or
    // is a King with an empty column.
    const std::uint64_t face_up = p.play & ~talon;
    const std::uint64_t covering = face_up & ~heads;
    bool talon_stands = (reach & (above(home) | held_by(tops) | (any_empty ? kKings : 0))) == 0 && talon != 0;
    if (set == 0 && !talon_stands) return 0;
    // A card is in a column, in the talon or home; Position::play holds the
    // face-up column cards and the talon's.
    const std::uint64_t columns = kDeck & ~talon & ~home;

    // The cards under the set: below its highest member in each column,
    // which holds the cards below the lower ones too; and the bottom cards
    // of the columns without a member.
    // (The bottom cards are asked for only until some column could empty.)
    std::uint64_t under = 0, bottoms = 0;
    bool empty_possible = any_empty;
    const auto lay_out = [&] {
        under = 0;
        for (std::uint64_t m = set; m != 0; m &= m - 1) under |= under_of[static_cast<std::size_t>(__builtin_ctzll(m))];
        if (empty_possible) return;
        bottoms = 0;
        for (int c = 0; c < kColumns; ++c)
            if ((set & pinned[c]) == 0) bottoms |= bottom[c];
    };
    lay_out();

    // 'top': the cards that could at some time be the top of a column while
    // the set stands, and 'ok': those that could at some time be home. Both
    // start from what holds now (a face-down card not under the set counts
    // as able to come up) and grow to a fixpoint, each step by the only way
    // the event can first happen:
    //   - a covered face-up card becomes a top when the card lying on it
    //     leaves, by going home or onto its other holder, the twin;
    //   - a card outside the columns becomes a top by being laid on a holder
    //     that is a top (a King: in an empty column); a collector's card
    //     only once each card above it there has come down so too;
    //   - a card goes home once the one below it is home, from the talon, or
    //     from a column as a top; the set's own cards never do.
    // A member with a way out within what has been found so far is dropped
    // at once: what a larger set allows a smaller one allows too, so it
    // would have a way out within the smaller set's full 'top' and 'ok' and
    // no set that stands holds it. The sets only grow and the set only
    // shrinks, so this ends, and it ends with the same (largest) set as
    // finding each set's fixpoint before dropping anything would.
    std::uint64_t top = tops | (columns & ~face_up & ~under), ok = home;
    std::uint64_t on_top = held_by(top);  // the cards that could lie on some card of 'top'
    // What the collectors could give, worked out again only when the home
    // cards that could land change.
    std::uint64_t landing_home = ~kOne, from_home = 0;
    for (;;) {
        // A column first empties when its bottom card leaves: home, or
        // heading a run onto a holder that is a top (a King only home, as a
        // King moves into an empty column only when one exists). A column
        // holding a member of the set cannot empty.
        empty_possible = empty_possible || (bottoms & (ok | on_top)) != 0;
        // The cards that could come into the columns from outside them: the
        // talon's once it gives, and the collectors' from their tops down.
        const std::uint64_t lands = on_top | (empty_possible ? kKings : 0);
        if ((lands & home) != landing_home) {
            landing_home = lands & home;
            from_home = down_from_home(home, landing_home);
        }
        const std::uint64_t outside = (talon_stands ? 0 : talon) | from_home;
        // The covered cards whose card on top of them could go home.
        if (!sorted && (ok & covering) != 0) sort_out();
        const std::uint64_t lifted_next = ok & on_next, lifted_far = ok & on_far;
        const std::uint64_t covered_ok = ((lifted_next << 14 | lifted_next >> 38) | (lifted_far << 40 | lifted_far >> 12)) & kDeck;
        const std::uint64_t next_top = top | (face_up & (covered_ok | twins(top))) |
                                       (outside & lands);
        const std::uint64_t next_ok = climb(ok, ~set & (outside | next_top));
        // A member leaves if it could be a top while the card below it could
        // be home (it goes home only as a top, and what lies on it leaves
        // first), a holder of it could be a top, or it is a King and a
        // column could empty.
        const std::uint64_t kings = empty_possible ? kKings : 0;
        const std::uint64_t on_next_top = held_by(next_top);
        const std::uint64_t leaving = set & ((above(next_ok) & next_top) | on_next_top | kings);
        // The talon gives a card when one that pressing reaches could go
        // home, onto a holder that is a top, or (a King) into an empty column.
        const bool talon_gives = talon_stands && (reach & (above(next_ok) | on_next_top | kings)) != 0;
        if (leaving == 0 && !talon_gives && next_top == top && next_ok == ok) return set | (talon_stands ? talon : 0);
        top = next_top;
        on_top = on_next_top;
        ok = next_ok;
        if (talon_gives) talon_stands = false;
        if (leaving != 0) {
            set &= ~leaving;
            if (set == 0 && !talon_stands) return 0;
            lay_out();
            top |= columns & ~face_up & ~under;
            on_top = held_by(top);
        } else if (set == 0 && !talon_stands) {
            return 0;
        }
    }
}

}  // namespace tallowby::solver
