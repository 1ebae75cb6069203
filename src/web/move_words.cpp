/*
 * Finds out what the player did by watching the depth of the undo stack from one call to the next.
 * In after_frame() a deeper stack marks a move as pending and a shallower one means an undo. Once
 * the table is at rest, the newest record is turned into words by where its card lies now. A win
 * is added to the words once for each table.
 */
#include "web/move_words.h"

#include <algorithm>
#include <array>

#include "table/card.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"
#include "table/undo_record.h"

namespace tallowby {

namespace {

// Suits count from 1 and ranks from 1, so entry 0 only fills the gap; card_words() checks both
// ranges before indexing.
constexpr std::array<const char*, 5> kSuits = {"", "hearts", "spades", "diamonds", "clubs"};
constexpr std::array<const char*, 14> kRanks = {"",  "ace", "2", "3",    "4",     "5",    "6",
                                                "7", "8",   "9", "10", "jack", "queen", "king"};

// The index of the zone whose node is `parent`, compared by address, or -1 when none matches.
template <typename Zones>
int zone_of(const Zones& zones, const Node* parent) {
    const auto it = std::find_if(zones.begin(), zones.end(), [&](const DropZone* z) { return &z->node() == parent; });
    return it == zones.end() ? -1 : static_cast<int>(it - zones.begin());
}

// Where the card of the newest move now lies.
std::string move_words(const GameManager& gm, const Card& card) {
    const std::string name = card_words(card.code());
    const auto in = [&](const std::vector<Card*>& pile) { return std::count(pile.begin(), pile.end(), &card) > 0; };
    if (in(gm.temp_stack)) return "drew " + name;
    if (in(gm.stack)) return "the waste turned back to the stock";
    const Node* parent = card.node().parent();
    // Zones are indexed from 0 but spoken from 1: index 2 is "foundation 3".
    if (const int c = zone_of(gm.collector_zone, parent); c >= 0)
        return name + " to foundation " + std::to_string(c + 1);
    if (const int p = zone_of(gm.play_zone, parent); p >= 0) return name + " to column " + std::to_string(p + 1);
    return name + " moved";
}

}  // namespace

std::string card_words(int code) {
    const int suit = code_suit(code), rank = code_rank(code);
    if (suit < 1 || suit > 4 || rank < 1 || rank > 13) return "a card";
    return std::string(kRanks[static_cast<std::size_t>(rank)]) + " of " + kSuits[static_cast<std::size_t>(suit)];
}

std::string MoveWords::after_frame() {
    const GameManager* gm = GameManager::instance;
    const std::size_t depth = GameManager::undoProporties.size();
    if (gm != game_) {
        // A new table (a new deal, a restored game): nothing was moved.
        game_ = gm;
        depth_ = depth;
        pending_ = false;
        // Taken from the table as found, so a game that is already finished when first seen is not
        // announced as won.
        won_ = gm && gm->isFinished;
        return {};
    }
    if (!gm) return {};
    std::string words;
    if (depth < depth_) {
        // Undo takes records off; a new deal empties the stack at no move.
        if (depth > 0 || GameManager::move_number > 0) words = "undone";
        // A move undone before it came to rest is never told.
        pending_ = false;
    } else if (depth > depth_) {
        pending_ = true;
    }
    depth_ = depth;
    // A move waits, over several frames if need be, until the table is unlocked and temp_parent
    // holds no cards. If more moves are recorded meanwhile, only the newest is told.
    const bool at_rest = !gm->isLocked && (!gm->temp_parent || pile_cards(*gm->temp_parent).empty());
    if (pending_ && at_rest && depth > 0) {
        pending_ = false;
        const UndoProporties& last = *GameManager::undoProporties.back();
        if (last.card) {
            words = move_words(*gm, *last.card);
        } else if (last.isDraw) {
            // A stock tap: the cards drawn, or the waste turned over.
            words = gm->temp_stack.empty() ? "the waste turned back to the stock"
                                           : "drew " + card_words(gm->temp_stack.back()->code());
        }
    }
    // won_ stays set until the table changes, so later frames do not repeat it. A winning move
    // reads like "king of spades to foundation 2, won".
    if (gm->isFinished && !won_) {
        won_ = true;
        words = words.empty() ? "won" : words + ", won";
    }
    return words;
}

}  // namespace tallowby
