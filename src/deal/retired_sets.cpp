/*
 * Rebuilds decks from stored seeds, so that a deal costs one number in a file instead of 52 codes.
 * parse() turns each line, a set name, a base and deal numbers, into an entry of sets_; count()
 * and deal() then look deals up by set and position. The deck itself is made by seeded_deck when
 * asked for, from the base plus the deal's number.
 */
#include "deal/retired_sets.h"

#include <charconv>
#include <string_view>

#include "base/random.h"

namespace tallowby {

namespace {

// The position here is the set number that count() and deal() take. Callers compute it themselves,
// as 0 or 2 for the draw plus 1 for hard, so the order must stay.
constexpr std::string_view kSetNames[4] = {"GCSet1_EASY", "GCSet1_HARD", "GCSet2_EASY", "GCSet2_HARD"};

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        auto end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(start, end - start));
        at = end;
    }
    return out;
}

std::optional<std::int64_t> whole(std::string_view word) {
    std::int64_t v = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

}  // namespace

// The same seed must give the same deck for ever, since saved games name their deals this way. The
// starting order, the downward loop and the one draw for each step all decide the result; changing
// any of them changes the deals.
std::vector<std::int32_t> seeded_deck(std::int64_t seed) {
    std::vector<std::int32_t> deck;
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank) deck.push_back(suit * 100 + rank);
    Random random(seed);
    // The upper bound of the draw has to be exclusive: at i = 51 an index of 52 would lie past the
    // deck.
    for (int i = 51; i > 0; --i) std::swap(deck[static_cast<std::size_t>(i)], deck[static_cast<std::size_t>(random.range(0, i + 1))]);
    return deck;
}

RetiredDealSets RetiredDealSets::parse(const std::string& text, std::vector<std::string>* problems) {
    RetiredDealSets out;
    std::string_view rest(text);
    int line_number = 0;
    while (!rest.empty()) {
        const auto eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        // The test for npos is needed: npos + 1 wraps to 0, so the last line would be read again
        // without end.
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        ++line_number;
        const auto w = words(line);
        if (w.empty()) continue;
        auto fault = [&](const std::string& what) {
            if (problems) problems->push_back("line " + std::to_string(line_number) + ": " + what);
        };
        int set = -1;
        for (int s = 0; s < 4; ++s)
            if (w[0] == kSetNames[s]) set = s;
        if (set < 0) {
            fault("names no deal set");
            continue;
        }
        Set parsed;
        // A name and a base without numbers is accepted, as a set of no deals.
        bool ok = w.size() >= 2;
        if (ok) {
            const auto base = whole(w[1]);
            ok = base.has_value();
            parsed.base = base.value_or(0);
        }
        for (std::size_t i = 2; ok && i < w.size(); ++i) {
            const auto n = whole(w[i]);
            ok = n && *n >= 0;
            if (ok) parsed.numbers.push_back(*n);
        }
        if (!ok) {
            fault("is not a set name, a base and deal numbers");
            continue;
        }
        // Stored only when the whole line is good. A later good line for the same set replaces the
        // earlier one, while a faulty line leaves it standing.
        out.sets_[static_cast<std::size_t>(set)] = std::move(parsed);
    }
    return out;
}

std::int32_t RetiredDealSets::count(int set) const {
    if (set < 0 || set >= 4) return 0;
    return static_cast<std::int32_t>(sets_[static_cast<std::size_t>(set)].numbers.size());
}

std::optional<std::vector<std::int32_t>> RetiredDealSets::deal(int set, std::int32_t index) const {
    if (index < 0 || index >= count(set)) return std::nullopt;
    const Set& s = sets_[static_cast<std::size_t>(set)];
    // For a line "GCSet1_EASY 5000 3 17", deal(0, 1) shuffles with the seed 5000 + 17 = 5017.
    return seeded_deck(s.base + s.numbers[static_cast<std::size_t>(index)]);
}

}  // namespace tallowby
