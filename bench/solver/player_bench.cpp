// The rating player's time a play, over seeded random deals.
//
//   player_bench [benchmark flags]
//
// Each iteration plays one game of the next of 64 random deals (tallowby::
// Random seeds 0..63, Fisher-Yates), in draw one and in draw three; the
// counter "won" is the share of the games won.

#include <benchmark/benchmark.h>

#include <vector>

#include "solver/player.h"

namespace {

void play_games(benchmark::State& state) {
    const int draw = static_cast<int>(state.range(0));
    std::vector<tallowby::solver::Deal> deals;
    for (int seed = 0; seed < 64; ++seed) deals.push_back(tallowby::solver::shuffled_deal(seed));
    tallowby::Random random(1);
    std::size_t next = 0;
    double won = 0, played = 0;
    for (auto _ : state) {
        const auto result = tallowby::solver::play(deals[next++ % deals.size()], draw, random);
        benchmark::DoNotOptimize(result);
        won += result.won;
        ++played;
    }
    state.counters["won"] = played ? won / played : 0;
}
BENCHMARK(play_games)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
