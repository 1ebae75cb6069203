/*
 * Streams a deal file line by line through the parser and the solver, writing verdicts to out as
 * it goes. A refused line gets its reason on err and a short note on out, and the loop carries on,
 * so a bad line costs only the exit code.
 */
#include "solve_file.h"

#include <fstream>

namespace tallowby::dealgen {

int run_solve_file(const std::string& path, int draw_count, const solver::Budget& budget, std::ostream& out,
                   std::ostream& err) {
    std::ifstream in(path);
    if (!in) {
        err << "dealgen: cannot read " << path << "\n";
        return 1;
    }
    solver::Options options;
    options.draw_count = draw_count;
    options.budget = budget;
    int refused = 0, number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before parsing, so refused and blank lines keep the printed numbers in step with
        // the file.
        ++number;
        std::string error;
        const auto deal = solver::parse_deal(line, &error);
        if (!deal) {
            err << path << ":" << number << ": refused: " << error << "\n";
            out << "line " << number << ": refused\n";
            ++refused;
            continue;
        }
        const auto result = solver::solve(*deal, options);
        out << "line " << number << ": " << solver::verdict_name(result.verdict);
        if (result.verdict == solver::Verdict::undecided) out << " (" << result.limit << " budget ran out)";
        out << ", " << result.states << " states, " << result.seconds * 1000 << " ms\n";
        if (result.verdict == solver::Verdict::winnable) out << "  " << result.solution << "\n";
    }
    // Unwinnable and undecided deals still exit 0.
    return refused ? 1 : 0;
}

}  // namespace tallowby::dealgen
