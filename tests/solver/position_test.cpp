#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "solver/position.h"

namespace tallowby::solver {
namespace {

// Position::play is carried from move to move; along random lines of
// generated moves (automatic moves included) it stays what counting the
// cards afresh gives.
TEST(Position, CarriesTheCardsInPlayThroughEveryKindOfMove) {
    std::uint64_t checked = 0;
    std::array<int, 5> kinds{};
    for (int draw : {1, 3})
        for (bool prune : {true, false}) {
            const MoveGenerator generator(draw, prune);
            for (std::int64_t seed = 0; seed < 40; ++seed) {
                Position p = initial_position(shuffled_deal(seed));
                ASSERT_EQ(p.play, in_play(p));
                std::vector<Step> log;
                std::uint64_t pick = static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1;
                for (int ply = 0; ply < 200; ++ply) {
                    std::vector<Move> moves;
                    generator.generate(p, moves);
                    if (moves.empty()) break;
                    pick = pick * 6364136223846793005ull + 1442695040888963407ull;
                    const Move& move = moves[(pick >> 33) % moves.size()];
                    for (int i = 0; i < move.count; ++i) ++kinds[static_cast<std::size_t>(move.parts[i].kind)];
                    ASSERT_TRUE(generator.apply(p, move, log));
                    ASSERT_EQ(p.play, in_play(p)) << "seed " << seed << " ply " << ply;
                    generator.auto_home(p, log);
                    ASSERT_EQ(p.play, in_play(p)) << "seed " << seed << " ply " << ply;
                    ++checked;
                }
            }
        }
    EXPECT_GT(checked, 5000u);
    for (const int n : kinds) EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace tallowby::solver
