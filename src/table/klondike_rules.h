#pragma once
// The rules of Klondike, in one place: what a collector takes, what a column
// takes, and which cards form a run that moves as one. The drop zones (and so
// drags, the tap move's placement search, the hint and the automatic finish)
// and the run tests of a drag and a tap all ask here.

#include <cstdint>
#include <vector>

namespace tallowby::klondike {

inline constexpr std::int32_t kAce = 1;
inline constexpr std::int32_t kKing = 13;

// A card's face as the rules read it: colour (0 or 1), rank 1-13, suit 1-4.
// A pile's front is the face of its front card, or all -1 for an empty pile.
struct Face {
    std::int32_t color = -1;
    std::int32_t number = -1;
    std::int32_t sign = -1;
    bool none() const { return color == -1; }
};

// `above` lies on `below` in a proper run: the other colour, one rank lower.
inline bool continues_run(const Face& below, const Face& above) {
    return above.color != below.color && above.number == below.number - 1;
}

// A proper run: each card of `above`, from the bottom, continues the run of
// the card below it, the first one that of `base`.
inline bool proper_run(const Face& base, const std::vector<Face>& above) {
    const Face* below = &base;
    for (const Face& card : above) {
        if (!continues_run(*below, card)) return false;
        below = &card;
    }
    return true;
}

// A collector is built up by suit from the ace, one card at a time: a card
// that carries others never goes there.
inline bool onto_collector(const Face& card, const Face& front, bool carries_cards) {
    if (front.none()) return card.number == kAce;
    return card.sign == front.sign && !carries_cards && card.number == front.number + 1;
}

// A column is built down in alternating colours; an empty one takes a king.
inline bool onto_column(const Face& card, const Face& front) {
    if (front.none()) return card.number == kKing;
    return continues_run(front, card);
}

}  // namespace tallowby::klondike
