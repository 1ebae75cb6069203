/*
 * Gathers deals from a file or from consecutive seeds, lets parallel workers play each kept deal
 * options.games times, then sums the win counts on the calling thread. Workers share the atomic
 * time total; their other results go to the slot of the deal's index. A slot left at -1 marks a
 * random deal that was dropped, and the totals skip it.
 */
#include "strength.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <vector>

#include "parallel.h"
#include "solver/player.h"
#include "solver/solver.h"

namespace tallowby::dealgen {

int run_strength(const StrengthOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<solver::Deal> deals;
    if (!options.file.empty()) {
        std::ifstream in(options.file);
        if (!in) {
            err << "dealgen: cannot read " << options.file << "\n";
            return 1;
        }
        std::string line, error;
        // Reading stops once count deals are held; a malformed line before that ends the run.
        for (int n = 1; std::getline(in, line) && static_cast<int>(deals.size()) < options.count; ++n) {
            const auto deal = solver::parse_deal(line, &error);
            if (!deal) {
                err << "dealgen: " << options.file << ":" << n << ": " << error << "\n";
                return 1;
            }
            deals.push_back(*deal);
        }
    } else {
        for (int i = 0; i < options.count; ++i) deals.push_back(solver::shuffled_deal(options.first_seed + i));
    }
    const auto n = static_cast<int>(deals.size());
    std::vector<int> won(deals.size(), -1), dead(deals.size());
    std::atomic<long long> play_ns{0};
    solver::Options solve;
    solve.draw_count = options.draw_count;
    solve.budget.max_states = 1'500'000;
    parallel_for(n, options.threads, [&](int i) {
        const auto& deal = deals[static_cast<std::size_t>(i)];
        // Undecided deals are dropped along with lost ones. Deals from a file skip the solver and
        // are rated as they stand.
        if (options.file.empty() && solver::solve(deal, solve).verdict != solver::Verdict::winnable) return;
        const auto started = std::chrono::steady_clock::now();
        // A generator for each deal, seeded from its index, keeps the plays independent of thread
        // scheduling: first_seed 2 and i 3 give 15841.
        Random random(options.first_seed * 7919 + i);
        int w = 0, d = 0;
        for (int g = 0; g < options.games; ++g) {
            const auto r = solver::play(deal, options.draw_count, random);
            w += r.won;
            d += r.dead_ends;
        }
        // Summed over the workers, so this is playing time rather than elapsed time, and it leaves
        // the solve out.
        play_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
        won[static_cast<std::size_t>(i)] = w;
        dead[static_cast<std::size_t>(i)] = d;
    });
    int rated = 0, once = 0;
    double sum = 0, sum_sq = 0, dead_sum = 0;
    for (std::size_t i = 0; i < deals.size(); ++i) {
        if (won[i] < 0) continue;
        ++rated;
        const double rate = won[i] / static_cast<double>(options.games);
        sum += rate;
        sum_sq += rate * rate;
        once += won[i] > 0;
        dead_sum += dead[i];
    }
    if (!rated) {
        out << "no deal to rate\n";
        return 1;
    }
    const double mean = sum / rated;
    // Sample variance of the per-deal rates. Rates 0.25 and 0.75 give mean 0.5, sum_sq 0.625 and
    // var 0.125, so half becomes 1.96 * sqrt(0.0625) = 0.49. A single deal has no spread to
    // estimate and gets 0.
    const double var = rated > 1 ? (sum_sq - rated * mean * mean) / (rated - 1) : 0;
    // Rounding can push var just below zero when the rates are equal; the clamp keeps sqrt from
    // returning NaN.
    const double half = 1.96 * std::sqrt(std::max(0.0, var) / rated);
    const double plays = static_cast<double>(rated) * options.games;
    out << "draw " << options.draw_count << ", " << (options.file.empty() ? "winnable random deals" : options.file)
        << ": " << rated << " deals of " << n << ", " << options.games << " plays each\n"
        << "plays won " << 100.0 * mean << " % +- " << 100.0 * half << " (95 %)\n"
        << "deals won at least once " << 100.0 * once / rated << " %\n"
        << "dead ends a play " << dead_sum / plays << "\n"
        << "time a play " << static_cast<double>(play_ns.load()) / plays / 1e6 << " ms\n";
    return 0;
}

}  // namespace tallowby::dealgen
