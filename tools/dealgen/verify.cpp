/*
 * Rereads the deal sets from disk and collects every complaint into one list of messages, which
 * run_verify prints at the end; an empty list is the pass. check_set tests a set against its own
 * companions: solutions are replayed, ratings are held to the set's range and game files are
 * compared byte for byte. check_retired and check_seeds go the other way and rebuild deals from
 * seed numbers, both reading their lines through seed_line. No check stops the next one, so a
 * single run shows the problems of all sets together.
 */
#include "verify.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include <charconv>

#include "files.h"
#include "generate.h"
#include "solver/table.h"

namespace tallowby::dealgen {

namespace {

namespace fs = std::filesystem;

// Checks one set; appends a message per fault (at most a few per file).
void check_set(const fs::path& root, const SetName& set, std::vector<std::string>& faults) {
    const std::string deck_path = (root / "decks" / (std::string(set.deck) + ".txt")).string();
    const std::string solution_path = (root / "decks" / (std::string(set.deck) + ".solutions.txt")).string();
    const auto decks = read_file(deck_path);
    const auto solutions = read_file(solution_path);
    // Without both files there is nothing to pair up, so the set's ratings and game files are not
    // looked at either.
    if (!decks) return faults.push_back(deck_path + ": cannot read");
    if (!solutions) return faults.push_back(solution_path + ": cannot read");
    const auto deck_lines = split_lines(*decks);
    const auto solution_lines = split_lines(*solutions);
    // The list is shared by all sets, so the limit is measured from its size on entry. Five
    // messages go in, the sixth becomes the "more faults" note, and after that the difference is 6
    // and the rest are dropped.
    const std::size_t before = faults.size();
    auto fault = [&](const std::string& message) {
        if (faults.size() - before < 5) faults.push_back(message);
        else if (faults.size() - before == 5) faults.push_back("... (more faults in " + std::string(set.deck) + ")");
    };
    if (deck_lines.size() != kSetSize)
        fault(deck_path + ": " + std::to_string(deck_lines.size()) + " lines, expected " + std::to_string(kSetSize));
    // A wrong line count is reported but does not end the check; the loops below guard their own
    // indices.
    if (solution_lines.size() != deck_lines.size())
        fault(solution_path + ": " + std::to_string(solution_lines.size()) + " lines for " +
              std::to_string(deck_lines.size()) + " deals");

    std::vector<solver::Deal> deals;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < deck_lines.size(); ++i) {
        const std::string where = deck_path + ":" + std::to_string(i + 1) + ": ";
        std::string error;
        const auto deal = solver::parse_deal(deck_lines[i], &error);
        if (!deal) {
            fault(where + error);
            // An empty deal holds the place of a refused line, so that deals[g] still belongs to
            // deck line g when the game files are compared.
            deals.emplace_back();
            continue;
        }
        if (!solver::canonical_line(deck_lines[i])) fault(where + "codes must be separated by single spaces");
        // Repeats are found by text, so the same deal with other spacing would pass here; the
        // spacing check above reports that line instead.
        if (!seen.insert(deck_lines[i]).second) fault(where + "the same deal appears earlier in the set");
        deals.push_back(*deal);
        // Deals beyond the last solution were already reported through the line count.
        if (i >= solution_lines.size()) continue;
        const auto replay = solver::replay(*deal, set.draw_count, solution_lines[i]);
        if (!replay.won)
            fault(solution_path + ":" + std::to_string(i + 1) + ": solution does not win (" + replay.error + ")");
    }

    // Each deal's rating, in the set's range.
    const std::string rating_path = (root / "decks" / (std::string(set.deck) + ".ratings.txt")).string();
    if (const auto ratings = read_file(rating_path)) {
        const auto lines = split_lines(*ratings);
        if (lines.size() != deck_lines.size())
            fault(rating_path + ": " + std::to_string(lines.size()) + " lines for " + std::to_string(deck_lines.size()) +
                  " deals");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // "12/16" parses to 12 and leaves "/16", which must match kGames exactly. A leading
            // space or a missing "/16" fails the form, because from_chars skips no blanks; "-1/16"
            // has the form but falls outside both ranges.
            int wins = -1;
            const std::string& line = lines[i];
            const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), wins);
            const bool form = error == std::errc() && line.substr(static_cast<std::size_t>(end - line.data())) ==
                                                          "/" + std::to_string(kGames);
            // EASY takes 12 to 16 wins and HARD 1 to 4, so "5/16" fits neither.
            if (!form || !(set.easy ? easy_rating(wins) : hard_rating(wins)))
                fault(rating_path + ":" + std::to_string(i + 1) + ": '" + line + "' is not a rating of a" +
                      (set.easy ? "n EASY" : " HARD") + " deal");
        }
    } else {
        fault(rating_path + ": cannot read");
    }

    // File names count from 1 and deals from 0: 1.txt holds deal 0.
    for (int g = 0; g < kGameFiles; ++g) {
        const std::string path = (root / "GAMES" / set.games / (std::to_string(g + 1) + ".txt")).string();
        const auto text = read_file(path);
        if (!text) {
            fault(path + ": cannot read");
            continue;
        }
        // The comparison is exact: the last code also has its space, and a final newline would be
        // a fault. If the set has fewer deals than game files, this stays empty and a file with
        // content is reported.
        std::string expected;
        if (static_cast<std::size_t>(g) < deals.size())
            for (int code : deals[static_cast<std::size_t>(g)]) expected += std::to_string(code) + ' ';
        if (*text != expected)
            fault(path + ": does not hold deal " + std::to_string(g) + " of " + set.deck +
                  " as 52 codes each followed by one space");
    }
}

// One line of a seeds file, "<set> <base> <n0> <n1> ..."; `whole` is false
// when the line does not read to its end in that form.
struct SeedLine {
    std::string name;
    std::int64_t base = 0;
    // Offsets from base; a deal is shuffled with their sum.
    std::vector<std::int64_t> numbers;
    bool whole = false;
};

// Reads up to the first word that is not a number and then asks whether that was the end of the
// text. "x 100 0 7" gives numbers 0 and 7 and is whole; "x 100 0 y" stops at y and is not. A line
// with a base but no numbers is whole too, so callers must check the count themselves.
SeedLine seed_line(const std::string& line) {
    SeedLine out;
    std::istringstream words(line);
    words >> out.name >> out.base;
    // Taken before the loop, which ends only when the stream has failed.
    const bool head = static_cast<bool>(words);
    for (std::int64_t n = 0; words >> n;) out.numbers.push_back(n);
    out.whole = head && words.eof();
    return out;
}

// The retired versions' seeds: a line for each set, each rebuilding a set of
// kSetSize distinct complete decks.
void check_retired(const fs::path& root, std::vector<std::string>& faults) {
    // Runs from version 1 to the one before kDealSetVersion; at version 1 there is nothing to
    // check.
    for (int version = 1; version < kDealSetVersion; ++version) {
        const std::string path = (root / "decks" / ("retired_v" + std::to_string(version) + ".txt")).string();
        const auto text = read_file(path);
        if (!text) {
            faults.push_back(path + ": cannot read");
            continue;
        }
        std::set<std::string> sets_seen;
        for (const std::string& line : split_lines(*text)) {
            const SeedLine seeds = seed_line(line);
            const std::string& name = seeds.name;
            std::set<std::string> deals;
            // Deals are collected as text in a set, so a number given twice, or two numbers that
            // shuffle to the same deal, leave it smaller than kSetSize.
            for (std::int64_t n : seeds.numbers) deals.insert(solver::format_deal(solver::shuffled_deal(seeds.base + n)));
            const bool known = std::any_of(std::begin(kSets), std::end(kSets),
                                           [&](const SetName& s) { return name == s.deck; });
            if (!known || !seeds.whole || deals.size() != kSetSize)
                faults.push_back(path + ": the line for '" + name + "' does not give " + std::to_string(kSetSize) +
                                 " distinct deals");
            // The name is noted even when its line is faulty, so one bad line is not reported a
            // second time as a missing set.
            sets_seen.insert(name);
        }
        if (sets_seen.size() != 4) faults.push_back(path + ": does not hold the four sets");
    }
}

// The shipped sets' seeds: each set rebuilt from them deal for deal, in
// order, exactly as its set file holds it.
void check_seeds(const fs::path& root, std::vector<std::string>& faults) {
    const std::string path = (root / "decks" / kSeedsFile).string();
    const auto text = read_file(path);
    if (!text) return faults.push_back(path + ": cannot read");
    std::set<std::string> sets_seen;
    for (const std::string& line : split_lines(*text)) {
        const SeedLine seeds = seed_line(line);
        const std::string& name = seeds.name;
        const SetName* set = nullptr;
        for (const SetName& s : kSets)
            if (name == s.deck) set = &s;
        // The order of these tests matters: the name is recorded only for a known set and a whole
        // line, and insert then refuses a repeat. A malformed line therefore also leaves its set
        // missing from the count at the end.
        if (!set || !seeds.whole || !sets_seen.insert(name).second) {
            faults.push_back(path + ": a line that does not name a set once, with a base");
            continue;
        }
        const auto decks = read_file((root / "decks" / (std::string(set->deck) + ".txt")).string());
        // An unreadable set file counts as zero deals, so each of its seeds is wrong and the fault
        // below names the mismatch.
        const auto lines = decks ? split_lines(*decks) : std::vector<std::string>();
        const std::size_t count = seeds.numbers.size();
        std::size_t wrong = 0;
        // The bounds test comes first, so surplus seeds count as wrong without reading past the
        // lines.
        for (std::size_t k = 0; k < count; ++k)
            if (k >= lines.size() || solver::format_deal(solver::shuffled_deal(seeds.base + seeds.numbers[k])) != lines[k])
                ++wrong;
        // The loop covers only the seeds present; comparing the counts catches a line with too
        // few.
        if (count != lines.size() || wrong > 0)
            faults.push_back(path + ": " + std::to_string(count) + " seeds for the " + std::to_string(lines.size()) +
                             " deals of " + name + ", " + std::to_string(wrong) + " of them rebuilt otherwise");
    }
    if (sets_seen.size() != 4) faults.push_back(path + ": does not hold the four sets");
}

}  // namespace

// Faults go to err one a line, followed by the FAILED line; out is written only on a pass.
int run_verify(const std::string& asset_dir, std::ostream& out, std::ostream& err) {
    std::vector<std::string> faults;
    for (const SetName& set : kSets) check_set(fs::path(asset_dir), set, faults);
    check_retired(fs::path(asset_dir), faults);
    check_seeds(fs::path(asset_dir), faults);
    if (!faults.empty()) {
        for (const auto& f : faults) err << "dealgen --verify: " << f << "\n";
        err << "dealgen --verify: " << asset_dir << " FAILED\n";
        return 1;
    }
    out << "dealgen --verify: " << asset_dir << ": 4 sets of " << kSetSize << " deals, every solution wins, every rating in its set's range, "
         << 4 * kGameFiles << " game files match, every deal rebuilt from " << kSeedsFile << ", " << kDealSetVersion - 1 << " retired version(s) rebuild\n";
    return 0;
}

}  // namespace tallowby::dealgen
