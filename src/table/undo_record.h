#pragma once
// One step of the undo history.

#include <memory>
#include <vector>

namespace tallowby {

class Card;
class Node;

// A draw record (isDraw, no card), a move record (the moved card, its flags
// before the move and its source pile, with an inner record for the card the
// move uncovered) or such an inner record.
//
// A move record also names the cards the moved card carried, bottom first
// (`carried`, empty for a single card or a play from the waste). Its undo
// takes back exactly these with the card: a card laid on top of them since
// (magic puts a card on top of its column without a record) stays where it
// is.
//
// How a record is kept with the saved game: table/undo_text.h.
struct UndoProporties {
    std::unique_ptr<UndoProporties> undo;
    Card* card = nullptr;
    bool isEnabled = false;
    bool isOnTable = false;
    bool isDraw = false;
    Node* belong = nullptr;
    std::vector<Card*> carried;

    UndoProporties(Card* card_, bool isDraw_, bool isEnabled_, bool isOnTable_, Node* belong_,
                   std::unique_ptr<UndoProporties> undo_)
        : undo(std::move(undo_)),
          card(card_),
          isEnabled(isEnabled_),
          isOnTable(isOnTable_),
          isDraw(isDraw_),
          belong(belong_) {}
};

// Newest on top (the back of the vector). The stack owns its records.
using UndoStack = std::vector<std::unique_ptr<UndoProporties>>;

// One undone step that redo can make again: a press of the stock (no card),
// or the card that went back, with the zone it had been moved to.
struct RedoStep {
    Card* card = nullptr;
    Node* to = nullptr;
};

// Newest undo on top (the back of the vector).
using RedoSteps = std::vector<RedoStep>;

}  // namespace tallowby
