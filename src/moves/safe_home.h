#pragma once
// Safe cards home, when the player asks for it ("safe_cards_home" 1): after
// each move, a card no other card can still need goes to its collector by
// itself, as a tap would send it (the same flight, sound, points and undo
// step), then the next one, until none is left. A card is safe when its
// rank is at most two more than the lowest collector of the other colour:
// every card it could still hold in a column then has a home of its own to
// go to. An undo sends nothing home; the next move does.

#include <cstddef>
#include <optional>

#include "platform/node.h"
#include "platform/sequence.h"
#include "platform/shared_instance.h"

namespace tallowby {

class Card;
class DropZone;
class GameManager;

namespace safe_home {

struct Move {
    Card* card;
    DropZone* collector;
};

// Whether a card of `code` may go home safely onto collectors whose top
// ranks by suit are `home_rank[suit]` (index 1-4; 0 for a suit not begun):
// it is the next of its suit and at most two above the lower collector of
// the other colour.
bool is_safe(int code, const int (&home_rank)[5]);
// The first safe card on the table (the waste's top, then the columns' tops
// from the left) with the collector that takes it.
std::optional<Move> next_safe(const GameManager& gm);

}  // namespace safe_home

class SafeHome : public Component, public SharedInstance<SafeHome> {
public:
    void awake() override;
    void update(float dt) override;
    bool sending() const { return sending_; }

private:
    Sequence send_home();
    std::size_t seen_moves_ = 0;  // the undo history's length at the last frame
    bool due_ = false;            // a move was made since the table was last looked at
    bool sending_ = false;
};

}  // namespace tallowby
