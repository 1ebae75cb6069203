/*
 * Runs the solver over consecutive seeds in two ways. run_survey solves each deal, replays claimed
 * wins and reduces the results to rates, times and peaks; run_cross_check builds tables around
 * each deal and looks for ones the pruned search calls lost but the plain search wins. Both size a
 * vector by seed count before the workers start and have each call write only its own element, so
 * no lock is needed. Both total up after parallel_for has joined its threads, so the order of the
 * report does not depend on scheduling.
 */
#include "survey.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "parallel.h"
#include "solver/table.h"
#include "solver/variations.h"

namespace tallowby::dealgen {

int run_survey(const SurveyOptions& options, std::ostream& out) {
    std::vector<solver::Result> results(static_cast<std::size_t>(options.count));
    solver::Options solve_options;
    solve_options.draw_count = options.draw_count;
    solve_options.budget = options.budget;
    solve_options.prune = options.prune;
    parallel_for(options.count, options.threads, [&](int i) {
        const auto deal = solver::shuffled_deal(options.first_seed + i);
        results[static_cast<std::size_t>(i)] = solver::solve(deal, solve_options);
        auto& r = results[static_cast<std::size_t>(i)];
        // Every claimed win is replayed on the plain rules model.
        if (r.verdict == solver::Verdict::winnable) {
            const auto replay = solver::replay(deal, options.draw_count, r.solution);
            // limit doubles as the carrier of a failed replay: the totals below treat a winnable
            // result with a non-empty limit as bad, which relies on the solver leaving limit empty
            // on a win.
            if (!replay.won) r.limit = "bad solution: " + replay.error;
        }
    });

    int won = 0, lost = 0, open = 0;
    std::vector<double> times;
    std::size_t peak = 0;
    std::uint64_t most_states = 0;
    int bad = 0;
    std::uint64_t refused = 0;
    for (const auto& r : results) refused += r.refused_moves;
    if (options.list)
        for (std::size_t i = 0; i < results.size(); ++i)
            out << "seed " << options.first_seed + static_cast<std::int64_t>(i) << " " << solver::verdict_name(results[i].verdict)
                << " " << results[i].states << " states " << results[i].seconds * 1000 << " ms"
                << (results[i].by_relaxation ? " (lost in draw one)" : "") << "\n";
    for (const auto& r : results) {
        if (r.verdict == solver::Verdict::winnable && !r.limit.empty()) {
            ++bad;
            // Results lie in seed order, so an element's offset in the vector is its distance from
            // first_seed.
            out << "seed " << options.first_seed + (&r - results.data()) << ": " << r.limit << "\n";
        }
        won += r.verdict == solver::Verdict::winnable;
        lost += r.verdict == solver::Verdict::unwinnable;
        open += r.verdict == solver::Verdict::undecided;
        times.push_back(r.seconds);
        peak = std::max(peak, r.peak_bytes);
        most_states = std::max(most_states, r.states);
    }
    std::sort(times.begin(), times.end());
    // Takes the element at floor(q * size), held to the last index: with 10 times the median is
    // times[5] and p95 is times[9]. Needs the sort above.
    auto quantile = [&](double q) {
        return times.empty() ? 0.0 : times[std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())))];
    };
    const int decided = won + lost;
    // Winnable fraction bounds: undecided deals counted as lost, then as won.
    const double n = options.count;
    // With 800 won, 150 lost and 50 undecided out of 1000, p is 800/950, about 84.2 %, while the
    // printed bounds are 80 % and 85 %.
    const double p = decided ? won / static_cast<double>(decided) : 0;
    // Normal approximation for a proportion; the same example gives about 2.3 points either way.
    // The max keeps the division defined when nothing was decided.
    const double half = 1.96 * std::sqrt(p * (1 - p) / std::max(1, decided));
    out << "draw " << options.draw_count << ", seeds " << options.first_seed << ".."
        << options.first_seed + options.count - 1 << ", " << options.threads << " threads\n"
        << "winnable " << won << ", unwinnable " << lost << ", undecided " << open << "\n"
        << "decided " << 100.0 * decided / n << " %\n"
        << "winnable among decided " << 100.0 * p << " % +- " << 100.0 * half << " (95 %)\n"
        << "winnable bounds over all " << 100.0 * won / n << " % .. " << 100.0 * (won + open) / n << " %\n"
        << "solve time median " << 1000.0 * quantile(0.5) << " ms, p95 " << 1000.0 * quantile(0.95)
        << " ms, max " << 1000.0 * (times.empty() ? 0 : times.back()) << " ms\n"
        << "most states " << most_states << ", peak memory " << static_cast<double>(peak) / (1024.0 * 1024.0) << " MiB\n";
    if (bad) out << bad << " solutions failed their replay\n";
    if (refused) out << refused << " generated moves were refused by the rules check\n";
    // Undecided deals alone do not fail the run; a bad solution or a refused move does.
    return bad || refused ? 1 : 0;
}

int run_cross_check(const SurveyOptions& options, std::ostream& out) {
    // One for each seed. lost counts the tables the pruned search called unwinnable, and
    // plain_decided those among them on which the plain search reached a verdict, whichever it
    // was.
    struct Tally {
        int tables = 0, lost = 0, plain_decided = 0;
        std::vector<std::string> contradicted;
    };
    std::vector<Tally> tallies(static_cast<std::size_t>(options.count));
    solver::Options solve_options;
    solve_options.draw_count = options.draw_count;
    solve_options.budget = options.budget;
    parallel_for(options.count, options.threads, [&](int i) {
        const std::int64_t seed = options.first_seed + i;
        const auto deal = solver::shuffled_deal(seed);
        Tally& tally = tallies[static_cast<std::size_t>(i)];
        // The deal itself is listed even when it is not winnable, so each seed gives at least one
        // table.
        std::vector<std::pair<std::string, solver::Layout>> tables{{"deal", solver::layout_of(deal)}};
        const solver::Result whole = solver::solve(deal, solve_options);
        // Only a win has a solution line to step off from.
        if (whole.verdict == solver::Verdict::winnable)
            for (int off : {1, 2}) {
                solver::Variations how;
                how.off = off;
                // Distinct for each pair of seed and off: seed 5 gives 11 and 12, seed 6 gives 13
                // and 14.
                how.seed = seed * 2 + off;
                int n = 0;
                for (auto& layout : solver::tables_off_line(deal, options.draw_count, whole.solution, how))
                    tables.emplace_back(std::to_string(off) + " off, table " + std::to_string(n++), std::move(layout));
            }
        for (const auto& [name, layout] : tables) {
            const solver::CrossCheck check = solver::cross_check(layout, options.draw_count, options.budget, options.budget);
            ++tally.tables;
            // Only a claimed loss is under test, since that is where pruning could have cut away a
            // win.
            if (check.pruned != solver::Verdict::unwinnable) continue;
            ++tally.lost;
            // An undecided plain search neither confirms nor contradicts the loss; it shows up as
            // the gap between lost and plain_decided.
            tally.plain_decided += check.plain != solver::Verdict::undecided;
            if (check.contradicted()) tally.contradicted.push_back("seed " + std::to_string(seed) + " " + name);
        }
    });
    Tally all;
    for (const Tally& t : tallies) {
        all.tables += t.tables;
        all.lost += t.lost;
        all.plain_decided += t.plain_decided;
        for (const auto& c : t.contradicted) out << "contradicted: " << c << "\n";
        all.contradicted.insert(all.contradicted.end(), t.contradicted.begin(), t.contradicted.end());
    }
    out << "draw " << options.draw_count << ", seeds " << options.first_seed << ".." << options.first_seed + options.count - 1
        << ": " << all.tables << " tables, " << all.lost << " called lost by the pruned search, " << all.plain_decided
        << " of those decided by the plain search, " << all.contradicted.size() << " won by it\n";
    return all.contradicted.empty() ? 0 : 1;
}

}  // namespace tallowby::dealgen
