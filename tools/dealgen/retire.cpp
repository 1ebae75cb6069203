/*
 * Turns set files back into seed numbers by search: a set's deal lines go into a hash map,
 * candidate deals are reshuffled in parallel chunks and looked up there, and a hit stores the
 * candidate's number at the deal's position. The text for the sets is gathered in memory and
 * written once at the end, so a set that cannot be read or fully matched ends the run before the
 * output file is touched.
 */
#include "retire.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "files.h"
#include "generate.h"
#include "parallel.h"
#include "solver/card.h"

namespace tallowby::dealgen {

int run_retire(const std::string& asset_dir, const std::string& file_name, std::int64_t seed, int threads,
               std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    const fs::path decks = fs::path(asset_dir) / "decks";
    std::string text;
    for (const SetName& set : kSets) {
        const std::string path = (decks / (std::string(set.deck) + ".txt")).string();
        const auto file = read_file(path);
        if (!file) {
            err << "dealgen: cannot read " << path << "\n";
            return 1;
        }
        const auto lines = split_lines(*file);
        std::unordered_map<std::string, std::size_t> wanted;  // deal line -> position in the set
        // emplace keeps the first position of a repeated line, so the later one stays at -1, found
        // falls short and the run fails.
        for (std::size_t k = 0; k < lines.size(); ++k) wanted.emplace(lines[k], k);
        std::vector<int> numbers(lines.size(), -1);
        std::size_t found = 0;
        const std::int64_t base = candidate_seed(seed, set.draw_count, 0);
        constexpr int kChunk = 4096;
        // Whole chunks are searched, so the last one starts at 999,424 and reaches candidate
        // 1,003,519.
        for (int first = 0; found < lines.size() && first < 1'000'000; first += kChunk) {
            std::vector<std::string> chunk(kChunk);
            parallel_for(kChunk, threads, [&](int i) {
                chunk[static_cast<std::size_t>(i)] = solver::format_deal(solver::shuffled_deal(base + first + i));
            });
            // Scanned in index order on one thread, so a deal gets its lowest number whatever the
            // thread count.
            for (int i = 0; i < kChunk; ++i) {
                const auto it = wanted.find(chunk[static_cast<std::size_t>(i)]);
                if (it == wanted.end() || numbers[it->second] >= 0) continue;
                numbers[it->second] = first + i;
                ++found;
            }
        }
        if (found != lines.size()) {
            err << "dealgen: " << lines.size() - found << " deals of " << path << " are not seeded candidates\n";
            return 1;
        }
        text += set.deck;
        text += ' ' + std::to_string(base);
        for (int n : numbers) text += ' ' + std::to_string(n);
        text += '\n';
    }
    const std::string path = (decks / file_name).string();
    if (auto problem = write_file_atomic(path, text)) {
        err << "dealgen: " << *problem << "\n";
        return 1;
    }
    out << "wrote " << path << "\n";
    return 0;
}

}  // namespace tallowby::dealgen
