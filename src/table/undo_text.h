#pragma once
// The undo history kept with the saved game, as one text (the key
// "saved_undo"), so that a game resumed after a relaunch can still be taken
// back step by step.
//
//     TEXT    = SEAL "|" [ RECORD { ";" RECORD } ]      oldest record first
//     SEAL    = 16 lowercase hex digits
//     RECORD  = "d"                                      a draw record
//             | "m" " " SLOT " " FLAGS " " PILE " " CARRIED " " INNER
//     FLAGS   = two digits, each 0 or 1: the card was face up (isEnabled),
//               the card was on the table (isOnTable), before the move
//     PILE    = "c0" .. "c3" (collector zones) | "p0" .. "p6" (play zones)
//             | "w" (the stock-and-waste area: a play from the waste)
//     CARRIED = "-" | SLOT { "," SLOT }                  bottom first
//     INNER   = "-" | SLOT "/" FLAGS "/" PILE            the uncovered card
//     SLOT    = 0 .. 51, the card's slot in CardCreator::cards
//
// for example "0123456789abcdef|d;m 27 10 w - -;m 20 11 p2 21,22 14/01/p2".
//
// The seal is a 64-bit FNV-1a hash of the table the history leads to (every
// pile's cards, the play zones' faces) and of the records' text. A history
// is read back only onto the table it was written with and only whole: a
// snapshot written without it (an older version of the game saving over a
// newer one's) or a text damaged anywhere gives no history, never a wrong
// one. Only move records that a game of this table can have written are
// read (a card moved face up; from the waste alone, without an inner record;
// from a zone with its inner card in that zone).

#include <optional>
#include <string>
#include <string_view>

#include "table/undo_record.h"

namespace tallowby {

class CardCreator;
class GameManager;

namespace undo_text {

// The history as text, sealed to the table `gm` holds now.
std::string write(const UndoStack& history, const GameManager& gm, const CardCreator& deck);

// The history `text` describes, when it is one and was sealed to the table
// `gm` holds now; nothing otherwise.
std::optional<UndoStack> read(std::string_view text, const GameManager& gm, const CardCreator& deck);

}  // namespace undo_text
}  // namespace tallowby
