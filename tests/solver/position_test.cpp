#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "solver/fingerprint.h"
#include "solver/packed.h"
#include "solver/position.h"

namespace tallowby::solver {
namespace {

// Plays random lines of generated moves (automatic moves included) in both
// draw modes, with and without pruning, calling 'check' on the start and
// after every move. Returns how many moves of each kind were played.
std::array<int, 5> random_lines(const std::function<void(Position& p, int draw)>& check) {
    std::array<int, 5> kinds{};
    for (int draw : {1, 3})
        for (bool prune : {true, false}) {
            const MoveGenerator generator(draw, prune);
            for (std::int64_t seed = 0; seed < 40; ++seed) {
                Position p = initial_position(shuffled_deal(seed));
                check(p, draw);
                std::vector<Step> log;
                std::uint64_t pick = static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1;
                for (int ply = 0; ply < 200; ++ply) {
                    std::vector<Move> moves;
                    generator.generate(p, moves);
                    if (moves.empty()) break;
                    pick = pick * 6364136223846793005ull + 1442695040888963407ull;
                    const Move& move = moves[(pick >> 33) % moves.size()];
                    for (int i = 0; i < move.count; ++i) ++kinds[static_cast<std::size_t>(move.parts[i].kind)];
                    EXPECT_TRUE(generator.apply(p, move, log));
                    check(p, draw);
                    generator.auto_home(p, log);
                    check(p, draw);
                }
            }
        }
    return kinds;
}

// Position::play and talon_cards are carried from move to move; they stay
// what counting the cards afresh gives.
TEST(Position, CarriesTheCardsInPlayThroughEveryKindOfMove) {
    int checked = 0;
    const auto kinds = random_lines([&](Position& p, int) {
        EXPECT_EQ(p.play, in_play(p));
        std::uint64_t talon = 0;
        for (int i = 0; i < p.talon_size; ++i) talon |= std::uint64_t{1} << p.talon[i];
        EXPECT_EQ(p.talon_cards, talon);
        ++checked;
    });
    EXPECT_GT(checked, 10000);
    for (const int n : kinds) EXPECT_GT(n, 0);
}

// The fingerprint keeps the terms of unchanged columns from the last time;
// it equals the fingerprint taken with every column counted afresh.
TEST(Position, FingerprintsWithKeptColumnTermsAsIfCountedAfresh) {
    int checked = 0;
    random_lines([&](Position& p, int draw) {
        const Hasher hash(draw);
        Position fresh = p;
        fresh.column_terms.fill(0);
        fresh.stale = 0x7f;
        EXPECT_EQ(hash.key(p), hash.key(fresh));
        ++checked;
    });
    EXPECT_GT(checked, 10000);
}

// The best-first search keeps positions packed; unpacked, each is the same
// position again: the same cards in the same places, the same fingerprint.
TEST(Position, PacksAndUnpacksToTheSamePosition) {
    int checked = 0;
    Position dealt;
    random_lines([&](Position& p, int draw) {
        if (p.talon_size == kStockSlots && collected(p) == 0 && p.waste == 0) {
            // The start of a line (or a position that still has every card
            // it was dealt face down and in the talon): its deal's face-down
            // cards and talon order.
            dealt = p;
        }
        const Packer packer(dealt);
        const PackedPosition q = packer.pack(p);
        Position back = packer.unpack(q);
        for (int c = 0; c < kColumns; ++c) {
            ASSERT_EQ(back.columns[c].size, p.columns[c].size);
            EXPECT_EQ(back.columns[c].down, p.columns[c].down);
            for (int k = 0; k < p.columns[c].size; ++k) EXPECT_EQ(back.columns[c].cards[k], p.columns[c].cards[k]);
        }
        EXPECT_EQ(back.home, p.home);
        ASSERT_EQ(back.talon_size, p.talon_size);
        for (int i = 0; i < p.talon_size; ++i) EXPECT_EQ(back.talon[i], p.talon[i]);
        EXPECT_EQ(back.waste, p.waste);
        EXPECT_EQ(back.play, p.play);
        EXPECT_EQ(back.talon_cards, p.talon_cards);
        const Hasher hash(draw);
        EXPECT_EQ(hash.key(back), hash.key(p));
        EXPECT_TRUE(packer.pack(back) == q);
        ++checked;
    });
    EXPECT_GT(checked, 10000);
}

// In draw one, when pruning, a talon card that could go up for good does,
// wherever it lies in the talon: pressing reaches it at any time and taking
// it changes no other card's reach. In draw three taking a card changes
// what the presses reach, and the plain search sends up only column cards.
TEST(Position, SendsSafeTalonCardsHomeOnlyInDrawOneWhenPruning) {
    struct Case {
        int draw;
        bool prune;
        bool talon_goes;
    };
    for (const Case c : {Case{1, true, true}, Case{3, true, false}, Case{1, false, false}, Case{3, false, false}}) {
        const MoveGenerator generator(c.draw, c.prune);
        int sent = 0;
        for (std::int64_t seed = 0; seed < 40; ++seed) {
            const Position dealt = initial_position(shuffled_deal(seed));
            Position p = dealt;
            std::vector<Step> log;
            generator.auto_home(p, log);
            // What is left of the talon keeps its order.
            std::vector<int> left;
            for (int i = 0; i < dealt.talon_size; ++i)
                if (p.talon_cards >> dealt.talon[i] & 1) left.push_back(dealt.talon[i]);
            ASSERT_EQ(static_cast<int>(left.size()), p.talon_size);
            for (int i = 0; i < p.talon_size; ++i) EXPECT_EQ(p.talon[i], left[static_cast<std::size_t>(i)]);
            const int taken = dealt.talon_size - p.talon_size;
            sent += taken;
            if (!c.talon_goes) {
                EXPECT_EQ(taken, 0) << "draw " << c.draw << " seed " << seed;
                continue;
            }
            // Every card taken went home, and none that could is left.
            int home_steps = 0;
            for (const Step& step : log) home_steps += step.home && (dealt.talon_cards >> step.card & 1);
            EXPECT_EQ(home_steps, taken) << "seed " << seed;
            for (int i = 0; i < p.talon_size; ++i) EXPECT_FALSE(safe_home(p, p.talon[i])) << "seed " << seed;
            // Aces and twos always go; what is left that could go home is a
            // higher card that another suit's cards might still need.
            for (int i = 0; i < p.talon_size; ++i) {
                if (p.home[card_suit(p.talon[i])] == card_rank(p.talon[i]) - 1) {
                    EXPECT_GT(card_rank(p.talon[i]), 2);
                }
            }
        }
        if (c.talon_goes) {
            EXPECT_GT(sent, 40);
        }  // about three Aces and twos a deal lie in the talon
    }
}

// Pressing the stock one press at a time: the waste's end moves up by the
// draw count, stops at the talon's end and turns over to an empty waste.
// Every talon size and waste in both modes: reachable() lists each card that
// pressing brings to the top once, with the fewest presses, in the order the
// presses bring them; taking the card (a talon move) logs those presses, and
// is refused for a card that never comes to the top.
TEST(Position, FindsTheTalonCardsPressingBringsUpAndThePressesEachNeeds) {
    for (int draw : {1, 3})
        for (int n = 1; n <= kStockSlots; ++n)
            for (int waste = 0; waste <= n; ++waste) {
                std::vector<int> fewest(static_cast<std::size_t>(n), -1), order;
                int at = waste;
                for (int presses = 0; presses <= 3 * n + 2; ++presses) {
                    if (at > 0 && fewest[static_cast<std::size_t>(at - 1)] < 0) {
                        fewest[static_cast<std::size_t>(at - 1)] = presses;
                        order.push_back(at - 1);
                    }
                    at = at < n ? std::min(at + draw, n) : 0;
                }
                Position p;
                p.talon_size = static_cast<std::uint8_t>(n);
                p.waste = static_cast<std::uint8_t>(waste);
                for (int i = 0; i < n; ++i) {
                    p.talon[i] = static_cast<std::uint8_t>(i * 2 + 1);  // no Ace but the one placed below
                    p.talon_cards |= std::uint64_t{1} << p.talon[i];
                }
                p.play = p.talon_cards;
                const Reach reach = reachable(p, draw);
                ASSERT_EQ(reach.count, static_cast<int>(order.size())) << draw << " " << n << " " << waste;
                for (int i = 0; i < reach.count; ++i) {
                    EXPECT_EQ(reach.index[i], order[static_cast<std::size_t>(i)]) << draw << " " << n << " " << waste << " " << i;
                    EXPECT_EQ(reach.presses[i], fewest[static_cast<std::size_t>(reach.index[i])]);
                }
                const MoveGenerator generator(draw, false);
                for (int index = 0; index < n; ++index) {
                    Position q = p;
                    q.talon[index] = 0;  // an Ace, free to go home
                    std::vector<Step> log;
                    const bool taken = generator.apply(q, Part{MoveKind::talon_home, 0, 0, 0, 0}, log);
                    EXPECT_EQ(taken, fewest[static_cast<std::size_t>(index)] >= 0) << draw << " " << n << " " << waste << " " << index;
                    if (taken) {
                        ASSERT_EQ(log.size(), 1u);
                        EXPECT_EQ(log[0].presses, fewest[static_cast<std::size_t>(index)]);
                        EXPECT_EQ(q.waste, index);
                    }
                }
            }
}

}  // namespace
}  // namespace tallowby::solver
