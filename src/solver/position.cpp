#include "solver/position.h"

#include <algorithm>

namespace tallowby::solver {

namespace {

bool fits_on(int card, int below) {
    return card_rank(below) == card_rank(card) + 1 && card_red(below) != card_red(card);
}

bool fits_column(const Column& col, int card) {
    if (col.size == 0) return card_rank(card) == 13;
    return col.has_face_up() && fits_on(card, col.top());
}

void turn_up(Column& col) {
    if (col.size > 0 && col.down == col.size) col.down = static_cast<std::uint8_t>(col.size - 1);
}

int first_empty(const Position& p) {
    for (int c = 0; c < kColumns; ++c)
        if (p.columns[c].size == 0) return c;
    return -1;
}

// The talon cards that can be brought to the top by pressing the stock, each
// with the fewest presses that does it.
struct Reach {
    int count = 0;
    std::array<std::uint8_t, kStockSlots> index{};
    std::array<std::uint8_t, kStockSlots> presses{};
};

Reach reachable(const Position& p, int draw) {
    Reach reach;
    const int n = p.talon_size;
    if (n == 0) return reach;
    std::uint32_t seen = 0;
    int at = p.waste;
    for (int presses = 0;; ++presses) {
        if (seen & (1u << at)) break;
        seen |= 1u << at;
        if (at > 0) {
            reach.index[reach.count] = static_cast<std::uint8_t>(at - 1);
            reach.presses[reach.count] = static_cast<std::uint8_t>(presses);
            ++reach.count;
        }
        at = at < n ? std::min(at + draw, n) : 0;
    }
    return reach;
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

// A top card that could come straight back after going home: it lies on a
// face-up card (which it fits, as runs are proper), or it is a King alone in
// its column. The two positions reach each other, so only one is searched.
bool returnable_home(const Position& p, const Column& col) {
    const int top = col.top();
    if (p.home[card_suit(top)] != card_rank(top) - 1) return false;
    return col.size - 1 > col.down || (col.size == 1 && col.down == 0);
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
    return p;
}

void MoveGenerator::generate(const Position& p, std::vector<Move>& out) const {
    const std::size_t begin = out.size();
    const Reach reach = reachable(p, draw_);

    // Where the cards are whose next move can gain something by itself:
    // reachable talon cards, and the lowest face-up card of each column
    // with face-down cards (moving it turns one up). Moves that only make
    // room are paired with such a card taking the room.
    std::array<std::int8_t, kCards> in_talon, heads;
    in_talon.fill(-1);
    heads.fill(-1);
    for (int i = 0; i < reach.count; ++i) in_talon[p.talon[reach.index[i]]] = static_cast<std::int8_t>(i);
    for (int c = 0; c < kColumns; ++c)
        if (p.columns[c].has_face_up() && p.columns[c].down > 0)
            heads[p.columns[c].cards[p.columns[c].down]] = static_cast<std::int8_t>(c);

    const int empty = first_empty(p);
    auto part = [](MoveKind kind, int from, int depth, int to, int presses) {
        return Part{kind, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(depth),
                    static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(presses)};
    };
    auto add = [&](const Part& first, int score) { out.push_back({first, {}, false, static_cast<std::int16_t>(score)}); };
    auto add_pair = [&](const Part& first, const Part& then, int score) {
        out.push_back({first, then, true, static_cast<std::int16_t>(score)});
    };
    // Pairs 'first' with each way of bringing 'card' onto column 'to' that
    // gains something by itself; 'skip' is a column the card may not come from.
    auto pair_with = [&](const Part& first, int card, int to, int skip, bool from_home, int score) {
        if (in_talon[card] >= 0) {
            const int i = in_talon[card];
            add_pair(first, part(MoveKind::talon_column, reach.index[i], 0, to, reach.presses[i]), score - reach.presses[i]);
        }
        const int c = heads[card];
        const bool king_alone = card_rank(card) == 13 && c >= 0 && p.columns[c].down == 0;
        if (c >= 0 && c != skip && c != to && !king_alone) add_pair(first, part(MoveKind::column_column, c, p.columns[c].down, to, 0), score);
        if (from_home && p.home[card_suit(card)] == card_rank(card))
            add_pair(first, part(MoveKind::home_column, card_suit(card), 0, to, 0), score - 50);
    };

    // Where each face-up column card lies, to find the runs that fit a top.
    std::array<std::int8_t, kCards> column_of, depth_of;
    column_of.fill(-1);
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = p.columns[c];
        for (int k = col.down; k < col.size; ++k) {
            column_of[col.cards[k]] = static_cast<std::int8_t>(c);
            depth_of[col.cards[k]] = static_cast<std::int8_t>(k);
        }
    }

    for (int a = 0; a < kColumns; ++a) {
        const Column& col = p.columns[a];
        if (!col.has_face_up()) continue;
        const int top = col.top();
        if (p.home[card_suit(top)] == card_rank(top) - 1)
            add(part(MoveKind::column_home, a, 0, 0, 0), col.size - 1 == col.down && col.down > 0 ? 1000 + col.down : 700);
    }

    // Runs onto other columns: each top takes one of two cards, an empty
    // column a King. One empty column is as good as another.
    auto run_move = [&](int a, int k, int b) {
        const Column& col = p.columns[a];
        const int head = col.cards[k];
        const bool whole = k == col.down;
        const Part move = part(MoveKind::column_column, a, k, b, 0);
        if (whole && col.down > 0) {
            add(move, 800 + 10 * col.down);
        } else if (whole) {
            // An empty column only ever takes a King.
            if (!prune_) add(move, 300);
            else if (empty < 0)
                for (int suit = 0; suit < 4; ++suit) pair_with(move, suit * 13 + 12, a, a, true, 300);
        } else if (!prune_) {
            add(move, 200);
        } else {
            // Splitting a run only matters for the card it uncovers: it goes
            // home, or the head's twin comes to lie on it.
            const int under = col.cards[k - 1];
            if (p.home[card_suit(under)] == card_rank(under) - 1)
                add_pair(move, part(MoveKind::column_home, a, 0, 0, 0), 600);
            const int twin = (card_suit(head) + 2) % 4 * 13 + card_rank(head) - 1;
            pair_with(move, twin, a, a, true, 400);
        }
    };
    for (int b = 0; b < kColumns; ++b) {
        const Column& dest = p.columns[b];
        if (dest.size == 0) {
            if (b != empty) continue;
            for (int suit = 0; suit < 4; ++suit) {
                const int king = suit * 13 + 12;
                const int a = column_of[king];
                // A King that already heads its column gains nothing by moving.
                if (a >= 0 && depth_of[king] == p.columns[a].down && p.columns[a].down > 0) run_move(a, depth_of[king], b);
            }
            continue;
        }
        if (!dest.has_face_up()) continue;
        const int top = dest.top();
        const int rank = card_rank(top);
        if (rank == 1) continue;
        for (int suit = card_red(top) ? 1 : 0; suit < 4; suit += 2) {
            const int card = suit * 13 + rank - 2;
            const int a = column_of[card];
            if (a >= 0 && a != b) run_move(a, depth_of[card], b);
        }
    }

    for (int i = 0; i < reach.count; ++i) {
        const int index = reach.index[i];
        const int card = p.talon[index];
        const int presses = reach.presses[i];
        if (p.home[card_suit(card)] == card_rank(card) - 1)
            add(part(MoveKind::talon_home, index, 0, 0, presses), 900 - presses);
        for (int b = 0; b < kColumns; ++b) {
            const Column& dest = p.columns[b];
            if (dest.size == 0 ? (b != empty || card_rank(card) != 13) : !fits_column(dest, card)) continue;
            add(part(MoveKind::talon_column, index, 0, b, presses), (dest.size == 0 ? 450 : 500) - presses);
        }
    }

    for (int suit = 0; suit < 4; ++suit) {
        const int rank = p.home[suit];
        if (rank < 2) continue;
        const int card = suit * 13 + rank - 1;
        // It would only come straight back up.
        if (safe_home(p, card)) continue;
        for (int b = 0; b < kColumns; ++b) {
            const Column& dest = p.columns[b];
            if (dest.size == 0 ? (b != empty || rank != 13) : !fits_column(dest, card)) continue;
            const Part move = part(MoveKind::home_column, suit, 0, b, 0);
            if (!prune_) {
                add(move, 100);
                continue;
            }
            // Bringing a card down only helps if something comes to lie on it.
            pair_with(move, (suit + 1) % 4 * 13 + rank - 2, b, b, false, 100);
            pair_with(move, (suit + 3) % 4 * 13 + rank - 2, b, b, false, 100);
        }
    }

    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end(),
                     [](const Move& x, const Move& y) { return x.score > y.score; });
}

void MoveGenerator::apply(Position& p, const Move& m, std::vector<Step>& log) const {
    apply(p, m.first, log);
    if (m.paired) apply(p, m.then, log);
}

void MoveGenerator::apply(Position& p, const Part& m, std::vector<Step>& log) const {
    Step step;
    step.presses = m.presses;
    switch (m.kind) {
        case MoveKind::column_home: {
            Column& col = p.columns[m.from];
            step.card = col.top();
            step.home = true;
            --col.size;
            turn_up(col);
            ++p.home[card_suit(step.card)];
            break;
        }
        case MoveKind::column_column: {
            Column& src = p.columns[m.from];
            Column& dest = p.columns[m.to];
            step.card = src.cards[m.depth];
            step.column = m.to;
            for (int k = m.depth; k < src.size; ++k) dest.cards[dest.size++] = src.cards[k];
            src.size = m.depth;
            turn_up(src);
            break;
        }
        case MoveKind::talon_home:
        case MoveKind::talon_column: {
            step.card = p.talon[m.from];
            for (int i = m.from; i + 1 < p.talon_size; ++i) p.talon[i] = p.talon[i + 1];
            --p.talon_size;
            p.waste = m.from;  // the card was the top of a waste of m.from + 1 cards
            if (m.kind == MoveKind::talon_home) {
                step.home = true;
                ++p.home[card_suit(step.card)];
            } else {
                step.column = m.to;
                Column& dest = p.columns[m.to];
                dest.cards[dest.size++] = step.card;
            }
            break;
        }
        case MoveKind::home_column: {
            step.card = static_cast<std::uint8_t>(m.from * 13 + p.home[m.from] - 1);
            step.column = m.to;
            --p.home[m.from];
            Column& dest = p.columns[m.to];
            dest.cards[dest.size++] = step.card;
            break;
        }
    }
    log.push_back(step);
}

void MoveGenerator::auto_home(Position& p, std::vector<Step>& log) const {
    for (bool moved = true; moved;) {
        moved = false;
        for (int c = 0; c < kColumns; ++c) {
            Column& col = p.columns[c];
            if (col.has_face_up() && (safe_home(p, col.top()) || (prune_ && returnable_home(p, col)))) {
                apply(p, Part{MoveKind::column_home, static_cast<std::uint8_t>(c), 0, 0, 0}, log);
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
                apply(p, Part{MoveKind::column_home, static_cast<std::uint8_t>(c), 0, 0, 0}, log);
                moved = true;
            }
        }
        if (!moved) return;
    }
}

}  // namespace tallowby::solver
