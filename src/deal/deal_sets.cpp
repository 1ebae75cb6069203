/*
 * Builds sets of deals from text or from ready-made decks, and edits and looks up the deals in
 * them. Both builders pass each deal through is_complete_deck, wrap it in a LevelConstructSet and
 * end with on_loaded(). A deal's index is its position in levelSets, so skipping, inserting or
 * removing one renumbers those after it. Instance and CurrentLevel are static, shared by all sets.
 * parse_text_deal reads a single deal and leaves the deck check to its caller.
 */
#include "deal/deal_sets.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <bitset>
#include <cstring>
#include <sstream>

#include "platform/log.h"

namespace tallowby {

namespace {
// Atomic, so that assets constructed on different threads still draw different ids; the first id
// is 1.
std::atomic<std::int64_t> next_asset_id{1};

// One decimal integer, white space around it allowed.
std::optional<std::int32_t> parse_int(std::string_view piece) {
    const auto first = piece.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = piece.find_last_not_of(" \t\r\n");
    piece = piece.substr(first, last - first + 1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character it cannot use, so 10x would pass as 10 without the
    // test of the end. A number too large for 32 bits comes back as an error.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}
}  // namespace

BaseScriptable::BaseScriptable() : id_(next_asset_id++) {}

std::string BaseScriptable::ToString() const { return name + "; id: " + std::to_string(id_); }

// Appends to the cards already there and checks nothing; whether the result is a complete deck is
// for the reader of cardData to test.
void LevelConstructSet::AddCardData(const std::vector<std::int32_t>& values) {
    if (!cardData) cardData.emplace();
    cardData->insert(cardData->end(), values.begin(), values.end());
}

std::int32_t GameConstructSet::CurrentLevel = 0;
GameConstructSet* GameConstructSet::Instance = nullptr;

// Instance does not own its set, so the set must withdraw itself here or leave a dangling pointer.
// No other living set takes its place; the next one to call on_loaded() does.
GameConstructSet::~GameConstructSet() {
    if (Instance == this) Instance = nullptr;
}

void GameConstructSet::on_loaded() {
    if (!Instance) Instance = this;
}

std::int32_t GameConstructSet::LevelCount() const {
    return levelSets ? static_cast<std::int32_t>(levelSets->size()) : 0;
}

bool GameConstructSet::InRange(std::int32_t index) const { return levelSets && index >= 0 && index < LevelCount(); }

// An index out of range, negative ones included, gives the last deal: with 10 deals both -1 and 10
// give deal 9. Only an absent or empty list gives null here by itself, but a null entry put in by
// AddLevel is returned as it is.
std::shared_ptr<LevelConstructSet> GameConstructSet::GetLevelConstructSet(std::int32_t index) const {
    if (!levelSets || levelSets->empty()) return nullptr;
    if (!InRange(index)) return levelSets->back();
    return (*levelSets)[static_cast<std::size_t>(index)];
}

void GameConstructSet::AddLevel(std::shared_ptr<LevelConstructSet> deal) {
    if (!levelSets) levelSets.emplace();
    levelSets->push_back(std::move(deal));
}

void GameConstructSet::InsertBeforeLevel(std::int32_t levelIndex, std::shared_ptr<LevelConstructSet> deal) {
    if (!levelSets) levelSets.emplace();
    // Clamping keeps the iterator inside the list: with 5 deals, -2 inserts at the front and 9
    // appends.
    const auto at = std::clamp<std::int32_t>(levelIndex, 0, LevelCount());
    levelSets->insert(levelSets->begin() + at, std::move(deal));
}

void GameConstructSet::InsertAfterLevel(std::int32_t levelIndex, std::shared_ptr<LevelConstructSet> deal, Log& log) {
    if (!levelSets) levelSets.emplace();
    log.line("insert level after: " + std::to_string(levelIndex));
    const std::int32_t count = LevelCount();
    if (levelIndex == count - 1) {
        levelSets->push_back(std::move(deal));
        log.line("add after : " + std::to_string(levelIndex));
        return;
    }
    if (levelIndex == 0) {
        // Position 0 appends, without a further line, as the editor always did.
        levelSets->push_back(std::move(deal));
        return;
    }
    std::ostringstream line;
    line << "[" << count << " levels] - " << levelIndex << " - " << (deal ? deal->ToString() : "none");
    log.line(line.str());
    const auto at = std::clamp<std::int32_t>(levelIndex, 0, count);
    levelSets->insert(levelSets->begin() + at, std::move(deal));
    log.line("insert after : " + std::to_string(levelIndex));
}

// An index out of range, or an absent list, leaves the set unchanged.
void GameConstructSet::RemoveLevel(std::int32_t levelIndex) {
    if (InRange(levelIndex)) levelSets->erase(levelSets->begin() + levelIndex);
}

// Afterwards the list exists and holds no null entries; the deals behind a removed entry move to
// lower indices.
void GameConstructSet::Clean(Log& log) {
    if (!levelSets)
        levelSets.emplace();
    else
        std::erase(*levelSets, nullptr);
    log.line("levels count " + std::to_string(LevelCount()));
}

// With exactly 52 codes, all valid and none repeated, no card can be missing, so there is no
// separate search for gaps.
bool is_complete_deck(const std::vector<std::int32_t>& codes) {
    if (codes.size() != 52) return false;
    std::bitset<52> seen;
    for (auto c : codes) {
        const auto suit = c / 100, rank = c % 100;
        if (c < 0 || suit < 1 || suit > 4 || rank < 1 || rank > 13) return false;
        // Maps suit and rank to 0 to 51: 101 gives 0, 201 gives 13 and 413 gives 3 * 13 + 12 = 51.
        // The range test above must come first, since a code such as 100 would give -1 before the
        // cast.
        const auto slot = static_cast<std::size_t>((suit - 1) * 13 + rank - 1);
        if (seen[slot]) return false;
        seen[slot] = true;
    }
    return true;
}

std::shared_ptr<GameConstructSet> GameConstructSet::from_text(const std::string& set_name, const std::string& text,
                                                              Log& log) {
    auto set = std::make_shared<GameConstructSet>();
    set->name = set_name;
    set->levelSets.emplace();
    set->levelSets->reserve(1000);
    const char* p = text.data();
    const char* const end = p + text.size();
    int line_number = 0;
    std::vector<std::int32_t> codes;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!eol) eol = end;
        ++line_number;
        codes.clear();
        bool ok = true, blank = true;
        for (const char* q = p; q < eol;) {
            if (*q == ' ' || *q == '\t' || *q == '\r') {
                ++q;
                continue;
            }
            blank = false;
            std::int32_t v = 0;
            const auto [next, error] = std::from_chars(q, eol, v);
            // A code must end at white space or at the end of the line: 101x parses as 101 but
            // stops at the x, so the whole line is refused.
            if (error != std::errc() || (next < eol && *next != ' ' && *next != '\t' && *next != '\r')) {
                ok = false;
                break;
            }
            codes.push_back(v);
            q = next;
        }
        // On a last line without a newline eol equals end, so p moves past end and the loop stops.
        p = eol + 1;
        // Blank lines pass without a report, yet they were counted, so the logged line numbers
        // match the file.
        if (blank) continue;
        if (!ok || !is_complete_deck(codes)) {
            log.line(set_name + ": line " + std::to_string(line_number) + " is not a complete deck; skipped");
            continue;
        }
        auto deal = std::make_shared<LevelConstructSet>();
        // A copy, because codes is cleared and filled again for the next line.
        deal->cardData = codes;
        set->levelSets->push_back(std::move(deal));
    }
    set->on_loaded();
    return set;
}

std::shared_ptr<GameConstructSet> GameConstructSet::from_deals(const std::string& set_name,
                                                               std::vector<std::vector<std::int32_t>> deals,
                                                               Log& log) {
    auto set = std::make_shared<GameConstructSet>();
    set->name = set_name;
    set->levelSets.emplace();
    set->levelSets->reserve(deals.size());
    for (std::size_t i = 0; i < deals.size(); ++i) {
        if (!is_complete_deck(deals[i])) {
            log.line(set_name + ": deal " + std::to_string(i) + " is not a complete deck; skipped");
            continue;
        }
        auto deal = std::make_shared<LevelConstructSet>();
        // The cards are moved out of the caller's list only after the check, which needs them in
        // place.
        deal->cardData = std::move(deals[i]);
        set->levelSets->push_back(std::move(deal));
    }
    set->on_loaded();
    return set;
}

// Every code needs a space after it, the last one too: "101 102" gives only 101, and a text
// without spaces gives an empty list rather than nothing. Two spaces in a row make an empty piece,
// which fails the whole text.
std::optional<std::vector<std::int32_t>> parse_text_deal(const std::string& text) {
    std::vector<std::int32_t> codes;
    std::size_t start = 0;
    while (true) {
        const auto space = text.find(' ', start);
        if (space == std::string::npos) break;  // the piece after the last space is dropped
        const auto v = parse_int(std::string_view(text).substr(start, space - start));
        if (!v) return std::nullopt;
        codes.push_back(*v);
        start = space + 1;
    }
    return codes;
}

}  // namespace tallowby
