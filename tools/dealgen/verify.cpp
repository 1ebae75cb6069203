#include "verify.h"

#include <filesystem>
#include <set>
#include <vector>

#include "files.h"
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
    if (!decks) return faults.push_back(deck_path + ": cannot read");
    if (!solutions) return faults.push_back(solution_path + ": cannot read");
    const auto deck_lines = split_lines(*decks);
    const auto solution_lines = split_lines(*solutions);
    const std::size_t before = faults.size();
    auto fault = [&](const std::string& message) {
        if (faults.size() - before < 5) faults.push_back(message);
        else if (faults.size() - before == 5) faults.push_back("... (more faults in " + std::string(set.deck) + ")");
    };
    if (deck_lines.size() != kSetSize)
        fault(deck_path + ": " + std::to_string(deck_lines.size()) + " lines, expected " + std::to_string(kSetSize));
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
            deals.emplace_back();
            continue;
        }
        if (!solver::canonical_line(deck_lines[i])) fault(where + "codes must be separated by single spaces");
        if (!seen.insert(deck_lines[i]).second) fault(where + "the same deal appears earlier in the set");
        deals.push_back(*deal);
        if (i >= solution_lines.size()) continue;
        const auto replay = solver::replay(*deal, set.draw_count, solution_lines[i]);
        if (!replay.won)
            fault(solution_path + ":" + std::to_string(i + 1) + ": solution does not win (" + replay.error + ")");
    }

    for (int g = 0; g < kGameFiles; ++g) {
        const std::string path = (root / "GAMES" / set.games / (std::to_string(g + 1) + ".txt")).string();
        const auto text = read_file(path);
        if (!text) {
            fault(path + ": cannot read");
            continue;
        }
        std::string expected;
        if (static_cast<std::size_t>(g) < deals.size())
            for (int code : deals[static_cast<std::size_t>(g)]) expected += std::to_string(code) + ' ';
        if (*text != expected)
            fault(path + ": does not hold deal " + std::to_string(g) + " of " + set.deck +
                  " as 52 codes each followed by one space");
    }
}

}  // namespace

int run_verify(const std::string& asset_dir, std::ostream& out, std::ostream& err) {
    std::vector<std::string> faults;
    for (const SetName& set : kSets) check_set(fs::path(asset_dir), set, faults);
    if (!faults.empty()) {
        for (const auto& f : faults) err << "dealgen --verify: " << f << "\n";
        err << "dealgen --verify: " << asset_dir << " FAILED\n";
        return 1;
    }
    out << "dealgen --verify: " << asset_dir << ": 4 sets of " << kSetSize << " deals, every solution wins, "
        << 4 * kGameFiles << " game files match\n";
    return 0;
}

}  // namespace tallowby::dealgen
