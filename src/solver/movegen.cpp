// Move generation for the search.
//
// Every move offered either gains something by itself (a card turned up, a
// card sent home, a card taken from the talon in draw three, where that
// changes which cards the stock can reach) or is paired with the move that
// makes it worth doing. A move that only makes room (a run split off a card,
// a card brought down from a collector, a column emptied) can always wait
// until the card that takes the room is ready to come, so only the pair is
// searched, and the same holds for what comes to lie in the room. A single
// card that could go home is never laid on a column instead: sent home, it
// can still come down onto that column later, when something needs it. In draw
// one every talon card can be reached at any time, so a talon card laid on
// a column is such a room-maker too: it is laid when something follows it.
#include <algorithm>

#include "solver/position.h"

namespace tallowby::solver {

namespace {

// The move being built, with what its parts so far have used or changed.
struct Draft {
    Move move;
    std::uint64_t talon_used = 0;              // talon cards laid
    std::uint8_t home_used = 0;                // collectors taken from
    std::uint8_t grown = 0;                    // columns that received cards
    std::array<std::uint8_t, kColumns> cut{};  // per column: lowest index moved away (0xff: none)
};

// A part added to the draft, and what it changed there, so that it can be
// taken back once every move that starts with it has been emitted.
struct Undo {
    std::uint64_t talon_used;
    std::uint8_t home_used, grown, cut, column;
};

class Generator {
public:
    Generator(const Position& p, int draw, bool prune, std::vector<Move>& out)
        : p_(p), draw_(draw), prune_(prune), out_(out), reach_(reachable(p, draw)) {
        in_talon_.fill(-1);
        column_of_.fill(-1);
        d_.cut.fill(0xff);
        for (int i = 0; i < reach_.count; ++i) in_talon_[p.talon[reach_.index[i]]] = static_cast<std::int8_t>(i);
        for (int c = 0; c < kColumns; ++c) {
            const Column& col = p.columns[c];
            if (col.size == 0 && empty_ < 0) empty_ = c;
            for (int k = col.down; k < col.size; ++k) {
                column_of_[col.cards[k]] = static_cast<std::int8_t>(c);
                depth_of_[col.cards[k]] = static_cast<std::int8_t>(k);
            }
        }
    }

    void run() {
        column_home();
        runs();
        talon();
        collectors();
    }

private:
    static Part part(MoveKind kind, int from, int depth, int to) {
        return Part{kind, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(to)};
    }
    Undo push(const Part& x, int column = 0) {
        const Undo undo{d_.talon_used, d_.home_used, d_.grown, d_.cut[column], static_cast<std::uint8_t>(column)};
        d_.move.parts[d_.move.count++] = x;
        return undo;
    }
    void pop(const Undo& undo) {
        --d_.move.count;
        d_.talon_used = undo.talon_used;
        d_.home_used = undo.home_used;
        d_.grown = undo.grown;
        d_.cut[undo.column] = undo.cut;
    }
    void emit(int score) {
        out_.push_back(d_.move);
        out_.back().score = score;
    }
    // The draft followed by a single part, emitted.
    void emit_with(const Part& x, int score) {
        d_.move.parts[d_.move.count++] = x;
        emit(score);
        --d_.move.count;
    }
    int presses(int card) const { return reach_.presses[in_talon_[card]]; }
    // Whether a collector card could be wanted down: something in play could
    // lie on it or on a card under it, directly or through other collector
    // cards (wanted()). The plain search's cards in play are enough.
    bool wants_down(int card) const {
        if (could_hold_down_to(p_.play, card)) return true;
        if (!prune_) return false;
        if (!want_known_) {
            want_ = wanted(p_);
            want_known_ = true;
        }
        return could_hold_down_to(want_, card);
    }
    bool fits_home(int card) const { return p_.home[card_suit(card)] == card_rank(card) - 1; }
    // The same after the parts of the draft: a collector whose card it
    // brought down holds one card fewer.
    bool fits_home_after(int card) const {
        const int suit = card_suit(card);
        return p_.home[suit] - (d_.home_used >> suit & 1) == card_rank(card) - 1;
    }

    // The cards that may lie on 'below' (-1: an empty column, so Kings).
    int candidates(int below, int out[4]) const {
        int n = 0;
        if (below < 0) {
            for (int suit = 0; suit < 4; ++suit) out[n++] = suit * 13 + 12;
        } else if (card_rank(below) > 1) {
            for (int suit = card_red(below) ? 1 : 0; suit < 4; suit += 2) out[n++] = suit * 13 + card_rank(below) - 2;
        }
        return n;
    }

    // Adds the run headed by the card at index k of column c moving onto
    // column t.
    Undo push_run(int c, int k, int t) {
        Part x = part(MoveKind::column_column, c, k, t);
        x.card = p_.columns[c].cards[k];
        const Undo undo = push(x, c);
        d_.cut[c] = static_cast<std::uint8_t>(std::min<int>(d_.cut[c], k));
        d_.grown |= static_cast<std::uint8_t>(1u << t);
        return undo;
    }

    // After the draft, column t has 'top' on top (-1: empty). Emits the
    // draft followed by each card that may come to lie there: one whose
    // move gains by itself ends the move; one whose move only makes room
    // again (a run split off a card, a column emptied, a collector card, a
    // talon card in draw one) continues it at the room it made.
    // A chain that reaches the most parts a move holds is emitted as it
    // stands: every part of it is legal, and what it made room for can still
    // come by a later move. Dropping it instead lost wins whose chains are
    // long (draw one, where every talon card is a link).
    void land(int t, int top, int score) {
        if (d_.move.count + 2 > Move::kMaxParts) {
            emit(score);
            return;
        }
        int cards[4];
        const int n = candidates(top, cards);
        for (int i = 0; i < n; ++i) {
            const int y = cards[i];
            const int c = column_of_[y];
            // Still where it was (the draft moved nothing from under it),
            // and not a lone card that could go home instead.
            if (c >= 0 && c != t && depth_of_[y] < d_.cut[c] &&
                !(depth_of_[y] == p_.columns[c].size - 1 && !(d_.grown >> c & 1) && fits_home_after(y))) {
                const Column& col = p_.columns[c];
                const int k = depth_of_[y];
                const Undo undo = push_run(c, k, t);
                if (k == col.down && col.down > 0) {
                    emit(score + col.down);  // turns a card up
                } else if (k == col.down) {
                    // Empties a column, which only a King can use (and a King
                    // alone in its column gains nothing by moving).
                    if (top >= 0) land(c, -1, score - 10);
                } else {
                    const int under = col.cards[k - 1];
                    if (fits_home_after(under)) emit_with(part(MoveKind::column_home, c, 0, 0), score);
                    land(c, under, score - 10);
                }
                pop(undo);
            }
            if (in_talon_[y] >= 0 && !(d_.talon_used >> y & 1) && !fits_home_after(y)) {
                const Undo undo = push(part(MoveKind::talon_column, y, 0, t));
                d_.talon_used |= std::uint64_t{1} << y;
                d_.grown |= static_cast<std::uint8_t>(1u << t);
                if (draw_ != 1) emit(score - presses(y));
                else land(t, y, score - 5);
                pop(undo);
            }
            // A collector card, a King too when the room is an empty column.
            // Like one brought down on its own (collectors()), it may have to
            // wait for what is to lie on it or on a card under it.
            if (card_rank(y) >= 2 && p_.home[card_suit(y)] == card_rank(y) && !(d_.home_used >> card_suit(y) & 1) &&
                !safe_home(p_, y)) {
                const Undo undo = push(part(MoveKind::home_column, card_suit(y), 0, t));
                d_.home_used |= static_cast<std::uint8_t>(1u << card_suit(y));
                d_.grown |= static_cast<std::uint8_t>(1u << t);
                if (wants_down(y)) emit(score - 20);
                land(t, y, score - 20);
                pop(undo);
            }
        }
    }

    void column_home() {
        for (int a = 0; a < kColumns; ++a) {
            const Column& col = p_.columns[a];
            if (!col.has_face_up() || !fits_home(col.top())) continue;
            emit_with(part(MoveKind::column_home, a, 0, 0), col.size - 1 == col.down && col.down > 0 ? 1000 + col.down : 700);
        }
    }

    void run_move(int a, int k, int b) {
        const Column& col = p_.columns[a];
        if (prune_ && k == col.size - 1 && fits_home(col.cards[k])) return;
        const bool whole = k == col.down;
        const Undo undo = push_run(a, k, b);
        if (whole && col.down > 0) {
            emit(800 + 10 * col.down);
        } else if (!prune_) {
            emit(whole ? 300 : 200);
        } else if (whole) {
            // An empty column only ever takes a King; one is enough.
            if (empty_ < 0) land(a, -1, 300);
        } else {
            // Splitting a run only matters for the card it uncovers: it goes
            // home, or something comes to lie on it.
            const int under = col.cards[k - 1];
            if (fits_home(under)) emit_with(part(MoveKind::column_home, a, 0, 0), 600);
            land(a, under, 400);
        }
        pop(undo);
    }

    void runs() {
        for (int b = 0; b < kColumns; ++b) {
            const Column& dest = p_.columns[b];
            if (dest.size == 0) {
                if (b != empty_) continue;  // one empty column is as good as another
                for (int suit = 0; suit < 4; ++suit) {
                    const int king = suit * 13 + 12;
                    const int a = column_of_[king];
                    // A King that already heads its column gains nothing by moving.
                    if (a >= 0 && depth_of_[king] == p_.columns[a].down && p_.columns[a].down > 0)
                        run_move(a, depth_of_[king], b);
                }
                continue;
            }
            if (!dest.has_face_up()) continue;
            int cards[4];
            const int n = candidates(dest.top(), cards);
            for (int i = 0; i < n; ++i) {
                const int a = column_of_[cards[i]];
                if (a >= 0 && a != b) run_move(a, depth_of_[cards[i]], b);
            }
        }
    }

    void talon() {
        for (int i = 0; i < reach_.count; ++i) {
            const int card = p_.talon[reach_.index[i]];
            if (fits_home(card)) emit_with(part(MoveKind::talon_home, card, 0, 0), 900 - reach_.presses[i]);
        }
        for (int b = 0; b < kColumns; ++b) {
            const Column& dest = p_.columns[b];
            if (dest.size == 0 ? b != empty_ : !dest.has_face_up()) continue;
            const int top = dest.size == 0 ? -1 : dest.top();
            int cards[4];
            const int n = candidates(top, cards);
            for (int i = 0; i < n; ++i) {
                const int y = cards[i];
                if (in_talon_[y] < 0 || (prune_ && fits_home(y))) continue;
                const Undo undo = push(part(MoveKind::talon_column, y, 0, b));
                d_.talon_used = std::uint64_t{1} << y;
                d_.grown = static_cast<std::uint8_t>(1u << b);
                // In draw one a talon card can come at any time: it is laid
                // as the first link of a chain that ends in a gain.
                if (draw_ == 1 && prune_) land(b, y, 500);
                // In draw three a card leaving the talon changes what the
                // presses reach: it is tried before a card goes home from a
                // column without turning one up, and before turning up a
                // card under fewer than five face-down ones.
                else emit((top < 0 ? 800 : 850) - presses(y));
                pop(undo);
            }
        }
    }

    void collectors() {
        for (int suit = 0; suit < 4; ++suit) {
            const int rank = p_.home[suit];
            if (rank < 2) continue;
            const int card = suit * 13 + rank - 1;
            const bool helps_down = wants_down(card);
            for (int b = 0; b < kColumns; ++b) {
                const Column& dest = p_.columns[b];
                if (dest.size == 0 ? (b != empty_ || rank != 13) : !(dest.has_face_up() && fits_on(card, dest.top())))
                    continue;
                const Undo undo = push(part(MoveKind::home_column, suit, 0, b));
                d_.home_used = static_cast<std::uint8_t>(1u << suit);
                d_.grown = static_cast<std::uint8_t>(1u << b);
                // Bringing a card down only helps if something can come to
                // lie on it, or on a card under it in the collector (which
                // this one has to leave first). It may have to wait for
                // that, so the move stands alone, and paired with what can
                // come at once.
                if (!prune_ || helps_down) emit(100);
                if (prune_) land(b, card, 100);
                pop(undo);
            }
        }
    }

    const Position& p_;
    int draw_;
    bool prune_;
    std::vector<Move>& out_;
    Reach reach_;
    mutable std::uint64_t want_ = 0;  // wanted(p_), worked out when first asked
    mutable bool want_known_ = false;
    int empty_ = -1;
    Draft d_;
    std::array<std::int8_t, kCards> in_talon_{}, column_of_{}, depth_of_{};
};

}  // namespace

void MoveGenerator::generate(const Position& p, std::vector<Move>& out) const {
    const std::size_t begin = out.size();
    Generator(p, draw_, prune_, out).run();
    // Best first, equal scores in the order generated. The lists are short
    // and mostly in order already, so an insertion sort does it in place.
    for (std::size_t i = begin + 1; i < out.size(); ++i) {
        if (out[i].score <= out[i - 1].score) continue;
        const Move m = out[i];
        std::size_t j = i;
        for (; j > begin && out[j - 1].score < m.score; --j) out[j] = out[j - 1];
        out[j] = m;
    }
}

}  // namespace tallowby::solver
