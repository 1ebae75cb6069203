#include "deal/deal_library.h"

#include <optional>
#include <string>
#include <vector>

#include "deal/deal_sets.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace tallowby {

DealLibrary DealLibrary::load(const Assets& assets, Log& log) {
    static constexpr const char* kNames[4] = {"GCSet1_EASY", "GCSet1_HARD", "GCSet2_EASY", "GCSet2_HARD"};
    DealLibrary library;
    // The sets as seeds, read only when a set file is absent (the browser's
    // site carries them instead of the set files).
    std::optional<RetiredDealSets> seeds;
    const std::string seeds_path = std::string("decks/") + kSeedsFile;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string path = std::string("decks/") + kNames[i] + ".txt";
        Assets::Failure failure = Assets::Failure::none;
        auto text = assets.read_text(path, kMaxDealSetBytes, &failure);
        if (!text && failure == Assets::Failure::unreadable) {
            if (!seeds) {
                std::vector<std::string> problems;
                const auto seeds_text = assets.read_text(seeds_path, kMaxDealSetBytes, nullptr);
                seeds = RetiredDealSets::parse(seeds_text.value_or(""), &problems);
                for (const auto& problem : problems) log.line(seeds_path + ": " + problem);
            }
            const int set = static_cast<int>(i);
            if (seeds->count(set) > 0) {
                text.emplace();
                for (std::int32_t k = 0; k < seeds->count(set); ++k) {
                    const auto deal = seeds->deal(set, k);
                    for (const std::int32_t code : *deal) *text += std::to_string(code) + ' ';
                    *text += '\n';
                }
            }
        }
        if (failure == Assets::Failure::too_large) {
            log.line("deal set " + path + " is larger than " + std::to_string(kMaxDealSetBytes) +
                     " bytes, more than any deal set holds; it is not read");
        } else if (!text) {
            log.line("deal set " + path + " could not be read");
        }
        library.sets[i] = GameConstructSet::from_text(kNames[i], text.value_or(""), log);
    }
    for (std::int32_t version = kFirstDealSetVersion; version < kDealSetVersion; ++version) {
        const std::string path = "decks/retired_v" + std::to_string(version) + ".txt";
        const auto text = assets.read_text(path, kMaxDealSetBytes, nullptr);
        if (!text) {
            log.line("retired deal sets " + path + " could not be read; games from them cannot be dealt");
            continue;
        }
        std::vector<std::string> problems;
        auto sets = std::make_shared<RetiredDealSets>(RetiredDealSets::parse(*text, &problems));
        for (const auto& problem : problems) log.line(path + ": " + problem);
        library.retired.emplace(version, std::move(sets));
    }
    return library;
}

}  // namespace tallowby
