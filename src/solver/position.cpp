#include "solver/position.h"

#include <algorithm>

namespace tallowby::solver {

namespace {

std::uint64_t bit(int card) { return std::uint64_t{1} << card; }

}  // namespace

// Pressing moves the waste's end 'at' up by 'draw' at a time, stopped at
// the talon's end n, and from n back to 0. So the first pass from the
// waste's end brings up at, at + draw, ... and n; after the turn over,
// draw, 2 draw, ... follow, until one of the first pass's comes again
// (only when 'at' is a multiple of draw), and from there on all repeats.
Reach reachable(const Position& p, int draw) {
    Reach reach;
    const int n = p.talon_size;
    if (n == 0) return reach;
    const int at = p.waste;
    const auto add = [&](int end, int presses) {
        reach.index[reach.count] = static_cast<std::uint8_t>(end - 1);
        reach.presses[reach.count] = static_cast<std::uint8_t>(presses);
        ++reach.count;
    };
    int presses = 0, end = at;
    if (end == 0) {
        end = draw;
        presses = 1;
    }
    for (; end < n; end += draw, ++presses) add(end, presses);
    add(n, presses);
    const int again = at % draw == 0 ? at : n;  // where the second pass meets the first
    ++presses;                                   // the turn over
    for (int k = draw; k < n && k < again; k += draw) add(k, presses + k / draw);
    return reach;
}

namespace {

// What reachable() finds for one talon index: the fewest presses that bring
// it to the top, or -1 if none do.
int presses_to(const Position& p, int draw, int index) {
    const int n = p.talon_size, at = p.waste, end = index + 1;
    if (index >= n) return -1;
    const int to_n = (n - at + draw - 1) / draw;  // presses from the waste's end to the talon's
    if (end >= at && (end - at) % draw == 0) return (end - at) / draw;
    if (end == n) return to_n;
    if (end % draw == 0) return to_n + 1 + end / draw;
    return -1;
}

}  // namespace

int collected(const Position& p) { return p.home[0] + p.home[1] + p.home[2] + p.home[3]; }

// A card may go up for good when nothing still in play could ever need to be
// laid on it: the cards that could follow it down a column are the opposite
// colour one rank lower, then its own colour two lower, and so on. Aces and
// twos never hold anything that could not go home instead.
bool safe_home(const Position& p, int card) {
    const int suit = card_suit(card), rank = card_rank(card);
    if (p.home[suit] != rank - 1) return false;
    if (rank <= 2) return true;
    const int other1 = (suit + 1) % 4, other2 = (suit + 3) % 4, twin = (suit + 2) % 4;
    return p.home[other1] >= rank - 1 && p.home[other2] >= rank - 1 && p.home[twin] >= rank - 2;
}

std::uint64_t in_play(const Position& p) {
    std::uint64_t mask = 0;
    for (const Column& col : p.columns)
        for (int k = col.down; k < col.size; ++k) mask |= std::uint64_t{1} << col.cards[k];
    for (int i = 0; i < p.talon_size; ++i) mask |= std::uint64_t{1} << p.talon[i];
    return mask;
}

// A card comes down from its collector to hold a card in play, or to hold
// another collector card that is to come down for such a card (the six of
// a collector down onto a black seven so that the black five can come down
// onto it and take a red four from a column). So the cards that could want
// a collector card down grow from the cards in play through the collectors.
std::uint64_t wanted(const Position& p) {
    std::uint64_t home = 0;
    for (int suit = 0; suit < 4; ++suit) home |= (bit(p.home[suit]) - 1) << (13 * suit);
    // The cards a card fits on are one rank up in the two suits of the
    // other colour (suits 0 and 2 are red): a row of each colour shifted.
    constexpr std::uint64_t kRow = (std::uint64_t{1} << 13) - 1;
    const auto holders = [&](std::uint64_t cards) {
        const std::uint64_t red = (cards | cards >> 26) & kRow, black = (cards >> 13 | cards >> 39) & kRow;
        const std::uint64_t on_black = (red << 1) & kRow, on_red = (black << 1) & kRow;
        return on_red | on_black << 13 | on_red << 26 | on_black << 39;
    };
    std::uint64_t want = p.play;
    for (std::uint64_t more = home & holders(want); (more & ~want) != 0; more = home & holders(want)) want |= more;
    return want;
}

// A top card that could come straight back after going home: it lies on a
// face-up card (which it fits, as runs are proper). The position with it
// home and the one with it on the column reach each other in one move, and
// only the one with the card home is searched. That needs the card to come back whenever it is wanted,
// and it is wanted only for a card to lie on it or on a card under it in the
// collector. So it goes only when no card in play could lie on either:
// until one comes into play nothing can want it, and once one has, the card
// comes down on its own and stays (this test no longer sends it back).
// Letting it go while a card in play could lie on it was wrong: brought down
// alone it went straight home again, so it stayed down only within a paired
// move, and not every use of it is one the pairing offers. A King alone in
// its column is not sent up either: the searches disagreed with the plain
// one on a table where it was.
bool returnable_home(const Position& p, const Column& col) {
    const int top = col.top();
    if (p.home[card_suit(top)] != card_rank(top) - 1) return false;
    if (col.size - 1 <= col.down) return false;
    // Aces go home for good, so nothing needs to lie on a two.
    return card_rank(top) <= 2 || (!could_hold_down_to(p.play, top) && !could_hold_down_to(wanted(p), top));
}

Position initial_position(const Deal& deal) {
    Position p;
    for (int c = 0; c < kColumns; ++c) {
        Column& col = p.columns[c];
        for (int depth = 0; depth <= c; ++depth)
            col.cards[depth] = static_cast<std::uint8_t>(index_of(deal[slot_of(c, depth)]));
        col.size = static_cast<std::uint8_t>(c + 1);
        col.down = static_cast<std::uint8_t>(c);
    }
    for (int i = 0; i < kStockSlots; ++i) p.talon[i] = static_cast<std::uint8_t>(index_of(deal[28 + i]));
    p.talon_size = kStockSlots;
    p.waste = 0;
    p.play = in_play(p);
    for (int i = 0; i < p.talon_size; ++i) p.talon_cards |= bit(p.talon[i]);
    return p;
}

void MoveGenerator::uncover(Position& p, int c) const {
    Column& col = p.columns[c];
    if (col.size == 0 || col.down != col.size) return;
    int head = col.size - 1;
    while (head > face_down_[c] && fits_on(col.cards[head], col.cards[head - 1])) --head;
    col.down = static_cast<std::uint8_t>(head);
    for (int k = head; k < col.size; ++k) p.play |= bit(col.cards[k]);
}

bool MoveGenerator::apply(Position& p, const Move& m, std::vector<Step>& log) const {
    for (int i = 0; i < m.count; ++i)
        if (!apply(p, m.parts[i], log)) return false;
    return true;
}

namespace {

bool fits_column(const Column& dest, int card) {
    if (dest.size == 0) return card_rank(card) == 13;
    return dest.has_face_up() && fits_on(card, dest.top());
}

}  // namespace

// Every part is checked against the rules before it is played, so that a
// fault in move generation shows as a refused move rather than a position
// that could not arise.
bool MoveGenerator::apply(Position& p, const Part& m, std::vector<Step>& log) const {
    Step step;
    switch (m.kind) {
        case MoveKind::column_home: {
            Column& col = p.columns[m.from];
            if (!col.has_face_up() || p.home[card_suit(col.top())] != card_rank(col.top()) - 1) return false;
            step.card = col.top();
            step.home = true;
            --col.size;
            p.stale |= static_cast<std::uint8_t>(1u << m.from);
            p.play &= ~bit(step.card);
            uncover(p, m.from);
            ++p.home[card_suit(step.card)];
            break;
        }
        case MoveKind::column_column: {
            Column& src = p.columns[m.from];
            Column& dest = p.columns[m.to];
            if (m.from == m.to || m.depth < src.down || m.depth >= src.size || src.cards[m.depth] != m.card ||
                !fits_column(dest, src.cards[m.depth]))
                return false;
            step.card = src.cards[m.depth];
            step.column = m.to;
            for (int k = m.depth; k < src.size; ++k) dest.cards[dest.size++] = src.cards[k];
            src.size = m.depth;
            p.stale |= static_cast<std::uint8_t>(1u << m.from | 1u << m.to);
            uncover(p, m.from);
            break;
        }
        case MoveKind::talon_home:
        case MoveKind::talon_column: {
            // Press until the card is on top of the waste, then take it.
            int index = 0;
            while (index < p.talon_size && p.talon[index] != m.from) ++index;
            const int presses = presses_to(p, draw_, index);
            const bool reached = presses >= 0;
            if (reached) step.presses = static_cast<std::uint8_t>(presses);
            const bool fits = m.kind == MoveKind::talon_home ? p.home[card_suit(m.from)] == card_rank(m.from) - 1
                                                              : fits_column(p.columns[m.to], m.from);
            if (!reached || !fits) return false;
            step.card = m.from;
            p.talon_cards &= ~bit(step.card);
            for (int i = index; i + 1 < p.talon_size; ++i) p.talon[i] = p.talon[i + 1];
            --p.talon_size;
            p.waste = static_cast<std::uint8_t>(index);  // it was the top of a waste of index + 1 cards
            if (m.kind == MoveKind::talon_home) {
                step.home = true;
                p.play &= ~bit(step.card);
                ++p.home[card_suit(step.card)];
            } else {
                step.column = m.to;
                p.stale |= static_cast<std::uint8_t>(1u << m.to);
                Column& dest = p.columns[m.to];
                dest.cards[dest.size++] = step.card;
            }
            break;
        }
        case MoveKind::home_column: {
            if (p.home[m.from] == 0) return false;
            step.card = static_cast<std::uint8_t>(m.from * 13 + p.home[m.from] - 1);
            if (!fits_column(p.columns[m.to], step.card)) return false;
            step.column = m.to;
            --p.home[m.from];
            p.play |= bit(step.card);
            p.stale |= static_cast<std::uint8_t>(1u << m.to);
            Column& dest = p.columns[m.to];
            dest.cards[dest.size++] = step.card;
            break;
        }
    }
    log.push_back(step);
    return true;
}

void MoveGenerator::auto_home(Position& p, std::vector<Step>& log) const {
    for (bool moved = true; moved;) {
        moved = false;
        // The card each collector takes next; none of them face up in a
        // column, nothing can go.
        std::uint64_t next = 0;
        for (int suit = 0; suit < 4; ++suit)
            if (p.home[suit] < 13) next |= bit(suit * 13 + p.home[suit]);
        // In draw one a talon card can be brought to the top at any time,
        // and taking it changes no other card's reach: it stands as a top
        // card that nothing lies on, and goes up on the same terms.
        if (draw_ == 1 && prune_)
            for (std::uint64_t talon = p.talon_cards & next; talon != 0 && !moved; talon &= talon - 1) {
                const int card = __builtin_ctzll(talon);
                if (safe_home(p, card)) {
                    apply(p, Part{MoveKind::talon_home, static_cast<std::uint8_t>(card), 0, 0}, log);
                    moved = true;
                }
            }
        if (moved) continue;
        if (!(p.play & ~p.talon_cards & next)) return;
        // The columns whose top card is one of those.
        unsigned columns = 0;
        for (int c = 0; c < kColumns; ++c) {
            const Column& col = p.columns[c];
            columns |= static_cast<unsigned>(col.has_face_up() && (next >> col.top() & 1)) << c;
        }
        for (; columns != 0 && !moved; columns &= columns - 1) {
            const int c = __builtin_ctz(columns);
            Column& col = p.columns[c];
            const bool go = safe_home(p, col.top()) || (prune_ && returnable_home(p, col));
            if (go) {
                apply(p, Part{MoveKind::column_home, static_cast<std::uint8_t>(c), 0, 0}, log);
                moved = true;
            }
        }
    }
}

bool MoveGenerator::trivially_won(const Position& p) {
    if (p.talon_size != 0) return false;
    for (const Column& col : p.columns)
        if (col.down != 0) return false;
    return true;
}

void MoveGenerator::finish(Position& p, std::vector<Step>& log) const {
    // Every column is a descending run, so the lowest card left is always
    // on top of one of them.
    while (collected(p) < kCards) {
        bool moved = false;
        for (int c = 0; c < kColumns; ++c) {
            Column& col = p.columns[c];
            if (col.size && p.home[card_suit(col.top())] == card_rank(col.top()) - 1) {
                apply(p, Part{MoveKind::column_home, static_cast<std::uint8_t>(c), 0, 0}, log);
                moved = true;
            }
        }
        if (!moved) return;
    }
}

}  // namespace tallowby::solver
