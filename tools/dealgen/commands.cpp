/*
 * Turns the argument list into one dealgen command and returns its exit status. A single loop
 * reads the arguments into option structs and a mode name, and the command is chosen only after
 * the loop has accepted them all, so options may stand before or after the mode. Some values are
 * stored in more than one struct because the mode may not be known yet when they are read. A
 * rejected argument prints the reason and the usage to err and gives status 2 before any command
 * starts.
 */
#include "commands.h"

#include <charconv>
#include <fstream>
#include <optional>

#include "generate.h"
#include "parallel.h"
#include "retire.h"
#include "solve_file.h"
#include "strength.h"
#include "survey.h"
#include "verify.h"

namespace tallowby::dealgen {

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  dealgen [--out ASSET_DIR] [--seed N] [--threads N]   generate the four deal sets\n"
    "  dealgen --verify [ASSET_DIR]                         re-check the shipped sets\n"
    "  dealgen --retire N | --seeds [--out ASSET_DIR] [--seed N]\n"
    "                                                       write the sets' seeds (retired_vN.txt, seeds.txt)\n"
    "  dealgen --solve FILE [--draw 1|3] [--states N] [--seconds S]\n"
    "                                                       solve each line of FILE\n"
    "  dealgen --survey [--draw 1|3] [--from SEED] [--count N] [--threads N]\n"
    "                   [--states N] [--seconds S] [--no-prune] [--list]\n"
    "                                                       solve seeded random deals\n"
    "  dealgen --cross-check [--draw 1|3] [--from SEED] [--count N] [--threads N] [--states N]\n"
    "                                                       pruned against plain search, deals and tables off their lines\n";

// Accepts the text only if the number fills it completely: "12x" parses as 12 but stops at the x,
// so it is refused. Empty text, a value too large for T, a leading space or a plus sign also give
// nullopt, as does a minus sign when T is unsigned.
template <class T>
std::optional<T> number(const std::string& text) {
    T value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// std::stod throws when there is no number or it is out of range, and the catch turns both into
// nullopt. It also stops quietly at trailing text, so "1.5s" uses 3 of 4 characters and is refused
// by the length check.
std::optional<double> real(const std::string& text) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        if (used != text.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// When several modes are given, the last one wins, and a repeated option overwrites its earlier
// value. With no mode at all the four sets are generated.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string mode = "generate", path;
    GenerateOptions gen;
    SurveyOptions survey;
    StrengthOptions strength;
    int retire_version = 0;
    survey.threads = default_threads();
    gen.threads = default_threads();
    int draw = 3;
    bool draw_given = false;
    solver::Budget budget;
    bool budget_given = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. It is taken whatever it looks like, which lets a negative seed such as -5
        // through; at the end of the list the result is nullopt.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        auto bad = [&](const std::string& what) {
            err << "dealgen: " << what << "\n" << kUsage;
            return 2;
        };
        if (a == "--verify" || a == "--solve" || a == "--survey" || a == "--strength" || a == "--cross-check") {
            // Dropping the two dashes gives the mode name compared after the loop, so
            // "--cross-check" becomes "cross-check".
            mode = a.substr(2);
            // Only --verify and --solve can be followed by a path. An argument that starts with
            // "--" is left for the loop, so `--verify --threads 4` keeps path empty and checks the
            // default folder.
            if (a != "--survey" && a != "--strength" && a != "--cross-check" && i + 1 < args.size() &&
                args[i + 1].rfind("--", 0) != 0)
                path = args[++i];
            if (a == "--solve" && path.empty()) return bad("--solve needs a file");
        } else if (a == "--retire") {
            auto v = value();
            auto n = v ? number<int>(*v) : std::nullopt;
            if (!n || *n < 1) return bad("--retire needs a set version, a positive integer");
            mode = "retire";
            retire_version = *n;
        } else if (a == "--seeds") {
            mode = "seeds";
        } else if (a == "--out") {
            auto v = value();
            if (!v) return bad("--out needs a folder");
            gen.asset_dir = *v;
        } else if (a == "--seed" || a == "--from") {
            auto v = value();
            auto n = v ? number<std::int64_t>(*v) : std::nullopt;
            if (!n) return bad(a + " needs an integer");
            // Stored for both users: generating and the seed lists read gen.seed, while the
            // survey, cross-check and strength modes read survey.first_seed. The two spellings are
            // therefore interchangeable.
            gen.seed = *n;
            survey.first_seed = *n;
        } else if (a == "--threads" || a == "--count") {
            auto v = value();
            auto n = v ? number<int>(*v) : std::nullopt;
            if (!n || *n < 1) return bad(a + " needs a positive integer");
            // The upper limit applies to threads alone; a count may be any positive int.
            if (a == "--threads" && *n > kMaxThreads)
                return bad("--threads is at most " + std::to_string(kMaxThreads) + ", not " + *v);
            (a == "--threads" ? survey.threads : survey.count) = *n;
            if (a == "--threads") gen.threads = *n;
        } else if (a == "--draw") {
            auto v = value();
            if (!v || (*v != "1" && *v != "3")) return bad("--draw is 1 or 3");
            draw = *v == "1" ? 1 : 3;
            draw_given = true;
        } else if (a == "--states") {
            auto v = value();
            auto n = v ? number<std::uint64_t>(*v) : std::nullopt;
            if (!n || *n < 1) return bad("--states needs a positive integer");
            budget.max_states = *n;
            // Setting either limit marks the budget as given; a limit that was not set keeps the
            // default of solver::Budget.
            budget_given = true;
        } else if (a == "--seconds") {
            auto v = value();
            auto s = v ? real(*v) : std::nullopt;
            if (!s || *s <= 0) return bad("--seconds needs a positive number");
            budget.max_seconds = *s;
            budget_given = true;
        } else if (a == "--games") {
            auto v = value();
            auto n = v ? number<int>(*v) : std::nullopt;
            if (!n || *n < 1) return bad("--games needs a positive integer");
            strength.games = *n;
        } else if (a == "--file") {
            auto v = value();
            if (!v) return bad("--file needs a set file");
            strength.file = *v;
        } else if (a == "--no-prune") {
            survey.prune = false;
        } else if (a == "--list") {
            survey.list = true;
        } else if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        } else {
            return bad("unknown argument '" + a + "'");
        }
    }
    (void)draw_given;

    if (mode == "verify") return run_verify(path.empty() ? std::string(TALLOWBY_ASSET_DIR) : path, out, err);
    if (mode == "solve") return run_solve_file(path, draw, budget, out, err);
    if (mode == "cross-check") {
        survey.draw_count = draw;
        // A limit from the command line replaces this fallback as a whole, not just the one number
        // that was set.
        survey.budget = budget_given ? budget : solver::Budget{200'000, 0, std::size_t{1} << 28};
        return run_cross_check(survey, out);
    }
    if (mode == "survey") {
        survey.draw_count = draw;
        if (budget_given) survey.budget = budget;
        return run_survey(survey, out);
    }
    if (mode == "strength") {
        strength.draw_count = draw;
        // The loop stores seed, count and threads in the survey options, so they are copied here
        // to make the same switches work for this mode.
        strength.first_seed = survey.first_seed;
        strength.count = survey.count;
        strength.threads = survey.threads;
        return run_strength(strength, out, err);
    }
    // The modes below all work on gen.asset_dir, so the default has to be filled in before any of
    // them runs.
    if (gen.asset_dir.empty()) gen.asset_dir = TALLOWBY_ASSET_DIR;
    // Version 3, for example, gives retired_v3.txt; the seeds mode makes the same call with a
    // fixed file name.
    if (mode == "retire")
        return run_retire(gen.asset_dir, "retired_v" + std::to_string(retire_version) + ".txt", gen.seed, gen.threads,
                          out, err);
    if (mode == "seeds") return run_retire(gen.asset_dir, kSeedsFile, gen.seed, gen.threads, out, err);
    return run_generate(gen, out, err);
}

}  // namespace tallowby::dealgen
