/*
 * Builds the four deal sets and writes them with their solutions, ratings and seeds. For draw 1
 * and then draw 3, pick rates numbered random deals by playing them, solves those whose rating
 * suits a set that still has room, and keeps the ones proven winnable. run_generate reports the
 * figures and collects all file contents in memory, and writes them only once both draws have full
 * sets. The deals depend on the seed and not on the number of threads, because the rated batches
 * are merged in index order.
 */
#include "generate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <string>
#include <vector>

#include "files.h"
#include "parallel.h"
#include "solver/player.h"
#include "solver/solver.h"

namespace tallowby::dealgen {

namespace {

namespace fs = std::filesystem;

// Candidates are rated in whole batches, so the reported candidate count is a multiple of 512 even
// if the sets fill up early in the last batch.
constexpr int kBatch = 512;
// A fixed position budget keeps the result the same on every machine.
constexpr std::uint64_t kSolveStates = 1'500'000;

struct Chosen {
    std::int64_t seed;
    solver::Deal deal;
    int wins;
    std::string solution;
};

// One worker's result for one candidate. solved is false both when the solver gave no proof and
// when it was not asked.
struct Evaluated {
    solver::Deal deal;
    int wins = 0;
    bool solved = false;
    std::string solution;
};

struct ModeResult {
    std::vector<Chosen> easy, hard;
    // One slot for each possible number of wins from 0 to kGames, hence the extra one.
    std::vector<int> histogram = std::vector<int>(kGames + 1);  // wins -> candidates
    // solves counts the candidates considered for a set with room, so it equals the deals kept
    // plus refused_unproven. The workers may run more solves than that.
    int candidates = 0, solves = 0, refused_unproven = 0;
};

ModeResult pick(int draw, const GenerateOptions& options) {
    ModeResult r;
    solver::Options solve;
    solve.draw_count = draw;
    solve.budget.max_states = kSolveStates;
    for (int first = 0; r.easy.size() < kSetSize || r.hard.size() < kSetSize; first += kBatch) {
        // Keeps every index below 1,000,000, the room candidate_seed leaves for one draw. The last
        // batch starts at 999,424 and ends at 999,935. Stopping here can leave a set short, which
        // the caller has to check.
        if (first >= 1'000'000 - kBatch) break;
        // Fixed before the workers start, so they need not look at the sets, which change during
        // the merge.
        const bool need_easy = r.easy.size() < kSetSize, need_hard = r.hard.size() < kSetSize;
        std::vector<Evaluated> batch(kBatch);
        parallel_for(kBatch, options.threads, [&](int i) {
            // Each index writes to its own slot, so the workers need no lock.
            Evaluated& e = batch[static_cast<std::size_t>(i)];
            const std::int64_t seed = candidate_seed(options.seed, draw, first + i);
            e.deal = solver::shuffled_deal(seed);
            e.wins = solver::wins(e.deal, draw, kGames, seed);
            const bool wanted = (need_easy && easy_rating(e.wins)) || (need_hard && hard_rating(e.wins));
            // Solving is skipped for a rating that fits neither set or a set that was already
            // full; wins is stored by now and still reaches the histogram.
            if (!wanted) return;
            const auto result = solver::solve(e.deal, solve);
            // Only a proven win counts; a search that ends without that verdict leaves the deal
            // out.
            e.solved = result.verdict == solver::Verdict::winnable;
            e.solution = result.solution;
        });
        // Merging in index order makes the choice independent of which worker finished first.
        for (int i = 0; i < kBatch; ++i) {
            Evaluated& e = batch[static_cast<std::size_t>(i)];
            ++r.candidates;
            ++r.histogram[static_cast<std::size_t>(e.wins)];
            const bool easy = easy_rating(e.wins), hard = hard_rating(e.wins);
            // With neither rating this names the hard set, but the next test drops such a deal
            // before the set is used.
            auto& set = easy ? r.easy : r.hard;
            if ((!easy && !hard) || set.size() >= kSetSize || !(easy ? need_easy : need_hard)) continue;
            ++r.solves;
            if (!e.solved) {
                ++r.refused_unproven;
                continue;
            }
            set.push_back({candidate_seed(options.seed, draw, first + i), e.deal, e.wins, std::move(e.solution)});
        }
    }
    return r;
}

std::string games_text(const solver::Deal& deal) {
    std::string text;
    for (int code : deal) text += std::to_string(code) + ' ';
    return text;
}

// The share of plays won over a set, with its 95 % interval (deals as the unit).
std::pair<double, double> play_share(const std::vector<Chosen>& set) {
    double sum = 0, sum_sq = 0;
    for (const auto& c : set) {
        const double rate = c.wins / static_cast<double>(kGames);
        sum += rate;
        sum_sq += rate * rate;
    }
    const auto n = static_cast<double>(set.size());
    // The variance divides by n - 1, so a single deal returns its own rate with a width of 0, and
    // an empty set returns 0 for both.
    if (n < 2) return {n ? sum : 0, 0};
    // Rates of 0.2 and 0.4 give a mean of 0.3, a variance of (0.2 - 0.18) / 1 = 0.02 and a half
    // width of 1.96 * sqrt(0.01) = 0.196. Rounding can push the variance of equal rates just below
    // zero, which the max keeps out of the square root.
    const double mean = sum / n, var = (sum_sq - n * mean * mean) / (n - 1);
    return {mean, 1.96 * std::sqrt(std::max(0.0, var) / n)};
}

void describe(std::ostream& out, const char* name, const std::vector<Chosen>& set) {
    std::vector<int> counts(kGames + 1);
    for (const auto& c : set) ++counts[static_cast<std::size_t>(c.wins)];
    const auto [mean, half] = play_share(set);
    out << "  " << name << ": " << set.size() << " deals, plays won " << std::setprecision(4) << 100 * mean
        << " % +- " << 100 * half << ", wins/" << kGames << " counts:";
    for (int w = 0; w <= kGames; ++w)
        if (counts[static_cast<std::size_t>(w)]) out << ' ' << w << ':' << counts[static_cast<std::size_t>(w)];
    out << "\n";
}

}  // namespace

// Gives each seed, draw and index its own number while index stays below 1,000,000 and draw is 1
// or 3. Seed 1, draw 3, index 5 is 7,000,005, and seed 2, draw 1 starts at 9,000,000.
std::int64_t candidate_seed(std::int64_t seed, int draw, int index) {
    return seed * 4'000'000 + draw * 1'000'000 + index;
}

std::string rating_text(int wins, int games) { return std::to_string(wins) + "/" + std::to_string(games); }

int run_generate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    const fs::path root(options.asset_dir);
    // Refuse an unusable output folder before spending any time.
    for (const SetName& set : kSets) {
        for (const fs::path& folder : {root / "decks", root / "GAMES" / set.games})
            if (auto problem = prepare_folder(folder.string())) {
                err << "dealgen: " << *problem << "\n";
                return 1;
            }
    }

    std::vector<std::pair<std::string, std::string>> files;  // path, contents
    std::string seeds;  // each set as its candidates' numbers, in kSets order
    // Taking draw 1 first matches the order of kSets, which is what puts the seed lines in that
    // order too.
    for (int draw : {1, 3}) {
        const ModeResult r = pick(draw, options);
        if (r.easy.size() < kSetSize || r.hard.size() < kSetSize) {
            err << "dealgen: ran out of candidates for draw " << draw << "\n";
            return 1;
        }
        out << "draw " << draw << ": " << r.candidates << " candidates rated, " << r.solves << " solved for the sets, "
            << r.refused_unproven << " skipped as not proven winnable\n";
        out << "  candidates, wins/" << kGames << " counts:";
        for (int w = 0; w <= kGames; ++w)
            if (r.histogram[static_cast<std::size_t>(w)]) out << ' ' << w << ':' << r.histogram[static_cast<std::size_t>(w)];
        out << "\n";
        describe(out, "EASY", r.easy);
        describe(out, "HARD", r.hard);
        for (const SetName& set : kSets) {
            if (set.draw_count != draw) continue;
            const auto& chosen = set.easy ? r.easy : r.hard;
            std::string decks, solutions, ratings;
            // The seed of index 0. Subtracting it from a chosen seed leaves the candidate's index,
            // so a seeds line holds the deck name, this base and then short numbers.
            const std::int64_t base = candidate_seed(options.seed, draw, 0);
            seeds += std::string(set.deck) + ' ' + std::to_string(base);
            for (const Chosen& c : chosen) {
                seeds += ' ' + std::to_string(c.seed - base);
                decks += solver::format_deal(c.deal) + '\n';
                solutions += c.solution + '\n';
                ratings += rating_text(c.wins, kGames) + '\n';
            }
            seeds += '\n';
            files.emplace_back((root / "decks" / (std::string(set.deck) + ".txt")).string(), decks);
            files.emplace_back((root / "decks" / (std::string(set.deck) + ".solutions.txt")).string(), solutions);
            files.emplace_back((root / "decks" / (std::string(set.deck) + ".ratings.txt")).string(), ratings);
            // The first ten deals of the set are also written one to a file, named from 1.txt to
            // 10.txt.
            for (int g = 0; g < kGameFiles; ++g)
                files.emplace_back((root / "GAMES" / set.games / (std::to_string(g + 1) + ".txt")).string(),
                                   games_text(chosen[static_cast<std::size_t>(g)].deal));
        }
    }
    files.emplace_back((root / "decks" / kSeedsFile).string(), seeds);
    for (const auto& [path, text] : files)
        if (auto problem = write_file_atomic(path, text)) {
            err << "dealgen: " << *problem << "\n";
            return 1;
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The count is 53 for a full run: three deck files and ten game files for each of four sets,
    // plus the seeds file.
    out << "wrote " << files.size() << " files under " << options.asset_dir << " in " << std::fixed
        << std::setprecision(1) << seconds << " s on " << options.threads << " threads\n";
    return 0;
}

}  // namespace tallowby::dealgen
