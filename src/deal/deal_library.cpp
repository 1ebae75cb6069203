/*
 * Fills a DealLibrary with the four current deal sets and the retired versions, one part for each
 * call of step(), so that a caller can spread the work or, like load(), loop until it returns
 * false. A set comes from its text file or, when that is unreadable, from seeds that the sets
 * share. Bad or absent data ends as log lines and as empty or left-out sets, not as a failed load.
 * take() moves the library out, so it belongs after the last step.
 */
#include "deal/deal_library.h"

#include <optional>
#include <string>
#include <vector>

#include "deal/deal_sets.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace tallowby {

DealLibrary DealLibrary::load(const Assets& assets, Log& log) {
    DealLibraryLoader loader(assets, log);
    while (loader.step()) {
    }
    return loader.take();
}

bool DealLibraryLoader::step() {
    if (done()) return false;
    if (part_ >= kSets)
        read_retired();
    else if (!read_set(part_))
        return true;  // the seeds were read; the set is dealt from them at the next step
    // part_ runs from 0 to 5: 0 to 3 read a set, 4 reads the retired versions, and at 5 done()
    // holds, so the call that read them already returns false.
    ++part_;
    return !done();
}

bool DealLibraryLoader::read_set(std::size_t i) {
    static constexpr const char* kNames[kSets] = {"GCSet1_EASY", "GCSet1_HARD", "GCSet2_EASY", "GCSet2_HARD"};
    const std::string seeds_path = std::string("decks/") + kSeedsFile;
    const std::string path = std::string("decks/") + kNames[i] + ".txt";
    Assets::Failure failure = Assets::Failure::none;
    auto text = assets_.read_text(path, DealLibrary::kMaxDealSetBytes, &failure);
    if (!text && failure == Assets::Failure::unreadable) {
        // seeds_ is filled even when the seeds file cannot be read, by parsing an empty text. The
        // next call for this set therefore gets past this branch; left unset, it would make step()
        // stay on the same set for ever.
        if (!seeds_) {
            std::vector<std::string> problems;
            const auto seeds_text = assets_.read_text(seeds_path, DealLibrary::kMaxDealSetBytes, nullptr);
            seeds_ = RetiredDealSets::parse(seeds_text.value_or(""), &problems);
            for (const auto& problem : problems) log_.line(seeds_path + ": " + problem);
            return false;
        }
        // Dealt straight from the seeds, with no text between.
        const int set = static_cast<int>(i);
        // A set with no usable seeds line counts 0 and falls through, to be logged as unreadable
        // and left without deals.
        if (seeds_->count(set) > 0) {
            std::vector<std::vector<std::int32_t>> deals;
            deals.reserve(static_cast<std::size_t>(seeds_->count(set)));
            for (std::int32_t k = 0; k < seeds_->count(set); ++k) deals.push_back(*seeds_->deal(set, k));
            library_.sets[i] = GameConstructSet::from_deals(kNames[i], std::move(deals), log_);
            return true;
        }
    }
    if (failure == Assets::Failure::too_large) {
        log_.line("deal set " + path + " is larger than " + std::to_string(DealLibrary::kMaxDealSetBytes) +
                  " bytes, more than any deal set holds; it is not read");
    } else if (!text) {
        log_.line("deal set " + path + " could not be read");
    }
    library_.sets[i] = GameConstructSet::from_text(kNames[i], text.value_or(""), log_);
    return true;
}

void DealLibraryLoader::read_retired() {
    for (std::int32_t version = kFirstDealSetVersion; version < kDealSetVersion; ++version) {
        const std::string path = "decks/retired_v" + std::to_string(version) + ".txt";
        const auto text = assets_.read_text(path, DealLibrary::kMaxDealSetBytes, nullptr);
        if (!text) {
            log_.line("retired deal sets " + path + " could not be read; games from them cannot be dealt");
            continue;
        }
        std::vector<std::string> problems;
        auto sets = std::make_shared<RetiredDealSets>(RetiredDealSets::parse(*text, &problems));
        for (const auto& problem : problems) log_.line(path + ": " + problem);
        // A file with faulty lines is still kept, so the sets on its good lines can be dealt.
        library_.retired.emplace(version, std::move(sets));
    }
}

}  // namespace tallowby
