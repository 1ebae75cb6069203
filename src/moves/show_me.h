#pragma once
// "Show me": the solver plays the game out from where it stands, one move
// every 0.4 s with the game's own flights; a tap anywhere stops it. A game it
// finishes is booked as finished by the game, not won by the player.

#include "platform/graphic.h"
#include "platform/node.h"
#include "platform/sequence.h"
#include "platform/shared_instance.h"

namespace tallowby {

class ShowMe : public Component, public SharedInstance<ShowMe> {
public:
    static constexpr double kMoveEvery = 0.4;

    Node* catcher = nullptr;  // scene data: over the table while it plays; a tap on it stops the play
    double budget_seconds = 0.5;  // for the one search of the whole line

    void awake() override;
    // The pause panel's control: closes the panel and plays the game out.
    void play_out();
    void stop();
    bool playing() const { return playing_; }

private:
    Sequence play();
    bool playing_ = false;
};

}  // namespace tallowby
