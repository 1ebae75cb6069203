// Solver speed and memory over a fixed range of seeded random deals.
//
//   solver_bench [--deals=N] [--first=SEED] [--threads=T] [--seconds=S] [benchmark flags]
//
// Each benchmark solves deals first..first+N-1 (tallowby::Random seeds,
// Fisher-Yates) once, each solve on one thread with the given time limit and
// 1 GiB, and reports the decided and winnable fractions, the median and 95th
// percentile solve time and the largest memory footprint of any one solve.
// The default of 100 deals is a quick run; --deals=1000 is the measured one.
// positions_per_second times single solves of a fixed size instead (below):
//   solver_bench --benchmark_filter=positions_per_second

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "solver/solver.h"

namespace {

int g_deals = 100;
std::int64_t g_first = 0;
int g_threads = 1;
double g_seconds = 10;

void solve_range(benchmark::State& state) {
    const int draw = static_cast<int>(state.range(0));
    std::vector<tallowby::solver::Result> results(static_cast<std::size_t>(g_deals));
    for (auto _ : state) {
        std::atomic<int> next{0};
        auto work = [&] {
            tallowby::solver::Options options;
            options.draw_count = draw;
            options.budget.max_states = 200'000'000;
            options.budget.max_seconds = g_seconds;
            options.budget.max_bytes = std::size_t{1} << 30;
            for (int i = next++; i < g_deals; i = next++)
                results[static_cast<std::size_t>(i)] =
                    tallowby::solver::solve(tallowby::solver::shuffled_deal(g_first + i), options);
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < g_threads; ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
    }
    std::vector<double> times;
    int won = 0, lost = 0;
    std::size_t peak = 0;
    for (const auto& r : results) {
        times.push_back(r.seconds);
        won += r.verdict == tallowby::solver::Verdict::winnable;
        lost += r.verdict == tallowby::solver::Verdict::unwinnable;
        peak = std::max(peak, r.peak_bytes);
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())))]; };
    const double n = g_deals;
    state.counters["deals"] = n;
    state.counters["decided_pct"] = 100.0 * (won + lost) / n;
    state.counters["winnable_pct"] = 100.0 * won / n;
    state.counters["unwinnable_pct"] = 100.0 * lost / n;
    state.counters["median_ms"] = 1000 * at(0.5);
    state.counters["p95_ms"] = 1000 * at(0.95);
    state.counters["max_ms"] = 1000 * times.back();
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["threads"] = g_threads;
    state.counters["limit_s"] = g_seconds;
}

BENCHMARK(solve_range)->ArgName("draw")->Arg(3)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Positions a second of single solves stopped at a fixed number of new
// positions, so that every run searches the same positions: draw three
// seeds 308 (a large lost deal) and 1224, and draw one seed 7224, each
// stopped at 'states'. The figure to watch is positions_per_s.
void positions_per_second(benchmark::State& state) {
    const int draw = static_cast<int>(state.range(0));
    const std::int64_t seed = state.range(1);
    tallowby::solver::Options options;
    options.draw_count = draw;
    options.budget.max_states = static_cast<std::uint64_t>(state.range(2));
    options.budget.max_bytes = std::size_t{1} << 30;
    const tallowby::solver::Deal deal = tallowby::solver::shuffled_deal(seed);
    std::uint64_t states = 0;
    for (auto _ : state) {
        const tallowby::solver::Result r = tallowby::solver::solve(deal, options);
        states += r.states;
        benchmark::DoNotOptimize(r.verdict);
    }
    state.counters["positions_per_s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}

BENCHMARK(positions_per_second)
    ->ArgNames({"draw", "seed", "states"})
    ->Args({3, 308, 1'000'000})
    ->Args({3, 1224, 1'000'000})
    ->Args({1, 7224, 1'000'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

bool take(const char* arg, const char* name, std::string& value) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    value = arg + n + 1;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (take(argv[i], "--deals", v)) g_deals = std::max(1, std::atoi(v.c_str()));
        else if (take(argv[i], "--first", v)) g_first = std::atoll(v.c_str());
        else if (take(argv[i], "--threads", v)) g_threads = std::max(1, std::atoi(v.c_str()));
        else if (take(argv[i], "--seconds", v)) g_seconds = std::atof(v.c_str());
        else rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
