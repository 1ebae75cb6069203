#include "solver/player.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tallowby::solver {

namespace {

// Cards are dense indices 0..51 (suit * 13 + rank - 1); kUnknown stands for
// a card the player has not seen.
constexpr std::int8_t kUnknown = -1;
constexpr int kMaxColumn = 20;  // six face-down cards and a King-to-Ace run fit

constexpr int suit(int card) { return card / 13; }
constexpr int rank(int card) { return card % 13 + 1; }
constexpr bool red(int card) { return suit(card) % 2 == 0; }  // suits 1 and 3 are red

// One table: the truth while playing, or the player's picture of it (with
// kUnknown for every card it has not seen) while it thinks.
struct State {
    std::array<std::array<std::int8_t, kMaxColumn>, kColumns> column{};
    std::array<std::uint8_t, kColumns> length{}, down{};  // cards, of which face down (the lowest)
    // The talon as one row: [0, waste) is the waste, oldest first, so its top
    // is talon[waste - 1]; [waste, talon_length) is the stock, drawn in order.
    std::array<std::int8_t, kStockSlots> talon{};
    std::uint8_t talon_length = 0, waste = 0;
    std::array<std::uint8_t, kCollectors> home{};  // cards collected, by suit

    int top(int c) const { return length[c] ? column[c][length[c] - 1u] : kUnknown; }
    int waste_top() const { return waste ? talon[waste - 1u] : kUnknown; }
    int collected() const { return home[0] + home[1] + home[2] + home[3]; }

    bool fits_home(int card) const { return card != kUnknown && home[suit(card)] + 1 == rank(card); }
    bool fits_column(int card, int c) const {
        if (card == kUnknown) return false;
        if (!length[c]) return rank(card) == 13;
        const int t = top(c);
        return length[c] > down[c] && t != kUnknown && rank(t) == rank(card) + 1 && red(t) != red(card);
    }

    // A press of the stock; false when stock and waste are both empty.
    bool press(int draw) {
        if (waste < talon_length) {
            waste = static_cast<std::uint8_t>(std::min<int>(waste + draw, talon_length));
            return true;
        }
        if (!waste) return false;
        waste = 0;  // turned over as a whole: its oldest card comes first again
        return true;
    }
    void take_waste_top() {
        std::copy(talon.begin() + waste, talon.begin() + talon_length, talon.begin() + waste - 1);
        --waste;
        --talon_length;
    }
    // The column lost its top cards: the card under them turns up.
    void uncover(int c) {
        if (length[c] && down[c] == length[c]) --down[c];
    }
};

// One move between places; a run when from is a column and depth lies below its top.
struct Move {
    enum From : std::uint8_t { waste, column, home } from;
    std::uint8_t source;  // column, or suit for a collector
    std::uint8_t depth;   // first card of the run in the column
    std::int8_t target;   // column, or -1 for the card's collector
    std::uint8_t presses = 0;  // presses of the stock before a waste move
};

void apply(State& s, const Move& m, int draw) {
    for (int i = 0; i < m.presses; ++i) s.press(draw);
    if (m.from == Move::column) {
        auto& src = s.column[m.source];
        if (m.target < 0) {
            ++s.home[suit(src[m.depth])];
        } else {
            auto& dst = s.column[static_cast<std::size_t>(m.target)];
            std::copy(src.begin() + m.depth, src.begin() + s.length[m.source], dst.begin() + s.length[m.target]);
            s.length[m.target] = static_cast<std::uint8_t>(s.length[m.target] + s.length[m.source] - m.depth);
        }
        s.length[m.source] = m.depth;
        s.uncover(m.source);
        return;
    }
    int card;
    if (m.from == Move::waste) {
        card = s.waste_top();
        s.take_waste_top();
    } else {
        card = m.source * 13 + s.home[m.source] - 1;
        --s.home[m.source];
    }
    if (m.target < 0) {
        ++s.home[suit(card)];
    } else {
        s.column[m.target][s.length[m.target]++] = static_cast<std::int8_t>(card);
    }
}

// The moves of the cards in sight. With talon_reach, a card of the talon
// the player remembers counts as in sight when pressing alone brings it to
// the top of the waste, within a pass and a turn-over.
void moves(const State& s, int draw, bool talon_reach, bool from_home, std::vector<Move>& out) {
    out.clear();
    auto place = [&](int card, Move m) {
        if (s.fits_home(card)) {
            m.target = -1;
            out.push_back(m);
        }
        bool to_empty = false;
        for (int d = 0; d < kColumns; ++d) {
            if ((m.from == Move::column && d == m.source) || !s.fits_column(card, d)) continue;
            if (!s.length[d]) {
                if (to_empty) continue;  // one empty column is as good as another
                to_empty = true;
            }
            m.target = static_cast<std::int8_t>(d);
            out.push_back(m);
        }
    };
    for (int c = 0; c < kColumns; ++c) {
        const int len = s.length[c];
        for (int i = s.down[c]; i < len; ++i) {
            const int card = s.column[c][static_cast<std::size_t>(i)];
            if (card == kUnknown) continue;
            Move m{Move::column, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(i), 0};
            if (i == len - 1) {
                if (i > 0 || rank(card) != 13) {
                    place(card, m);
                } else if (s.fits_home(card)) {  // a King at the bottom only goes up
                    m.target = -1;
                    out.push_back(m);
                }
            } else {
                for (int d = 0; d < kColumns; ++d)
                    if (d != c && s.fits_column(card, d) && (s.length[d] || i > 0)) {
                        m.target = static_cast<std::int8_t>(d);
                        out.push_back(m);
                        if (!s.length[d]) break;
                    }
            }
        }
    }
    if (from_home)
        for (int h = 0; h < kCollectors; ++h)
            if (s.home[h] > 1) {
                const int card = h * 13 + s.home[h] - 1;
                for (int d = 0; d < kColumns; ++d)
                    if (s.length[d] && s.fits_column(card, d))
                        out.push_back({Move::home, static_cast<std::uint8_t>(h), 0, static_cast<std::int8_t>(d)});
            }
    if (!talon_reach) {
        if (s.waste) place(s.waste_top(), Move{Move::waste, 0, 0, 0});
        return;
    }
    // Every card that pressing alone brings to the top, once each.
    State t = s;
    std::array<bool, kCards> seen{};
    const int limit = 2 * (s.talon_length / draw + 2);
    for (int presses = 0; presses <= limit; ++presses) {
        if (presses && !t.press(draw)) break;
        const int card = t.waste_top();
        if (card == kUnknown || seen[static_cast<std::size_t>(card)]) continue;
        seen[static_cast<std::size_t>(card)] = true;
        place(card, Move{Move::waste, 0, 0, 0, static_cast<std::uint8_t>(presses)});
    }
}

// How good a table looks to the player: cards turned up above all (the
// deepest columns first), then cards collected, unless they were collected
// early, and fewer cards left in the talon.
int value(const State& s) {
    int v = 0;
    for (int c = 0; c < kColumns; ++c) v -= 100 * s.down[c] + 6 * s.down[c] * s.down[c];
    for (int h = 0; h < kCollectors; ++h) {
        v += 30 * s.home[h];
        // A card collected while cards of the other colour one below it are
        // still out may be missed as their resting place.
        const int other = std::min(s.home[(h + 1) % 4], s.home[(h + 3) % 4]);
        if (s.home[h] > 2 && s.home[h] > other + 1) v -= 15 * (s.home[h] - other - 1);
    }
    v -= 20 * s.talon_length;
    return v;
}

// The best value reachable with up to `depth` more moves after s (s itself counts).
int best_after(const State& s, int draw, int depth, std::vector<Move>* scratch) {
    int best = value(s);
    if (depth <= 0) return best;
    moves(s, draw, true, false, *scratch);
    for (const Move& m : *scratch) {
        State t = s;
        apply(t, m, draw);
        best = std::max(best, best_after(t, draw, depth - 1, scratch + 1));
    }
    return best;
}

class Player {
public:
    Player(const Deal& deal, int draw, Random& random) : draw_(draw), random_(random) {
        for (int c = 0; c < kColumns; ++c) {
            for (int depth = 0; depth <= c; ++depth)
                real_.column[c][static_cast<std::size_t>(depth)] =
                    static_cast<std::int8_t>(index_of(deal[static_cast<std::size_t>(slot_of(c, depth))]));
            real_.length[c] = static_cast<std::uint8_t>(c + 1);
            real_.down[c] = static_cast<std::uint8_t>(c);
        }
        for (int i = 0; i < kStockSlots; ++i)
            real_.talon[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(index_of(deal[28u + static_cast<std::size_t>(i)]));
        real_.talon_length = kStockSlots;
    }

    PlayResult play() {
        PlayResult result;
        int idle_presses = 0;
        for (int turn = 0; turn < kMaxTurns && real_.collected() < kCards; ++turn) {
            const State view = picture();
            if (choose(view)) {
                act(chosen_[random_.below(static_cast<std::uint32_t>(chosen_.size()))]);
                idle_presses = 0;
                continue;
            }
            // Nothing looks better: look through the talon, and once it has
            // been looked through twice in vain, try something else.
            const int pass = real_.talon_length / draw_ + 2;
            if (idle_presses <= 2 * pass && real_.press(draw_)) {
                ++idle_presses;
                look();
                continue;
            }
            moves(view, draw_, false, true, candidates_);
            if (candidates_.empty() || result.dead_ends >= kTries) break;
            ++result.dead_ends;
            act(candidates_[random_.below(static_cast<std::uint32_t>(candidates_.size()))]);
            idle_presses = 0;
        }
        result.won = real_.collected() == kCards;
        return result;
    }

private:
    // The moves that look best with a look-ahead of kDepth more moves, into
    // chosen_; false when none looks better than the table now.
    bool choose(const State& view) {
        const int now = value(view);
        moves(view, draw_, true, false, candidates_);
        int best = 2 * now;
        chosen_.clear();
        for (const Move& m : candidates_) {
            State t = view;
            apply(t, m, draw_);
            // A gain now counts double: of two moves leading to the same
            // table, the one that gets there first is better.
            const int v = value(t) + best_after(t, draw_, kDepth, scratch_.data());
            if (v <= 2 * now) continue;
            if (chosen_.empty() || v > best) {
                best = v;
                chosen_.clear();
            }
            if (v == best) chosen_.push_back(m);
        }
        return !chosen_.empty();
    }

    static constexpr int kMaxTurns = 2000;
    static constexpr int kDepth = 1;

    // The table as the player sees it: face-down cards unknown, and of the
    // talon only the cards it has seen.
    State picture() const {
        State v = real_;
        for (int c = 0; c < kColumns; ++c)
            for (int i = 0; i < v.down[c]; ++i) v.column[c][static_cast<std::size_t>(i)] = kUnknown;
        for (int i = 0; i < v.talon_length; ++i)
            if (!seen_[static_cast<std::size_t>(v.talon[static_cast<std::size_t>(i)])])
                v.talon[static_cast<std::size_t>(i)] = kUnknown;
        return v;
    }

    // The waste shows its top three cards.
    void look() {
        for (int i = std::max(0, real_.waste - 3); i < real_.waste; ++i)
            seen_[static_cast<std::size_t>(real_.talon[static_cast<std::size_t>(i)])] = true;
    }

    void act(const Move& m) {
        for (int i = 0; i < m.presses; ++i) {
            real_.press(draw_);
            look();
        }
        Move rest = m;
        rest.presses = 0;
        apply(real_, rest, draw_);
        look();
    }

    int draw_;
    Random& random_;
    State real_;
    std::array<bool, kCards> seen_{};
    std::vector<Move> candidates_, chosen_;
    std::array<std::vector<Move>, kDepth + 1> scratch_;
};

}  // namespace

PlayResult play(const Deal& deal, int draw_count, Random& random) { return Player(deal, draw_count, random).play(); }

bool play_once(const Deal& deal, int draw_count, Random& random) { return play(deal, draw_count, random).won; }

int wins(const Deal& deal, int draw_count, int games, std::int64_t seed) {
    Random random(seed);
    int won = 0;
    for (int g = 0; g < games; ++g) won += play_once(deal, draw_count, random) ? 1 : 0;
    return won;
}

double win_rate(const Deal& deal, int draw_count, int games, std::int64_t seed) {
    if (games <= 0) return 0;
    return static_cast<double>(wins(deal, draw_count, games, seed)) / games;
}

}  // namespace tallowby::solver
