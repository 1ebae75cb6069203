#pragma once
// The panel of a won game: the time (as the table's clock shows it), the
// moves, the score with its time bonus apart, the best score and the fewest
// moves of games of its own draw count ("NEW BEST" when it set one), a
// line for a won daily challenge, and a new game. It comes
// after the win's interstitial has closed, or as soon as the win finds none
// to show, over the fireworks and under the menus, with a backdrop of its
// own that leaves the control bar free.

#include <cstdint>
#include <vector>

#include "platform/graphic.h"
#include "platform/node.h"
#include "platform/shared_instance.h"
#include "platform/tween.h"

namespace tallowby {

class WinPanel : public Component, public SharedInstance<WinPanel> {
public:
    Node* panel = nullptr;         // scene data: hidden until shown
    Picture* backdrop = nullptr;   // scene data: dims the table and takes its touches
    Node* sheet = nullptr;         // scene data: the figures and the button
    TextLabel* time_value = nullptr;          // scene data
    TextLabel* moves_value = nullptr;         // scene data
    TextLabel* score_value = nullptr;         // scene data: the score before the bonus
    TextLabel* bonus_value = nullptr;         // scene data
    TextLabel* total_value = nullptr;         // scene data
    TextLabel* best_score_value = nullptr;    // scene data
    TextLabel* fewest_moves_value = nullptr;  // scene data
    // scene data: what the game set a record in, and a won daily
    // challenge's line; empty when there is nothing to say
    TextLabel* best_note = nullptr;
    TextLabel* daily_note = nullptr;
    // scene data: the controls of the bar that do nothing after a win,
    // dimmed while the panel is up
    std::vector<Picture*> dimmed_controls;

    void awake() override;
    void update(float dt) override;

    // Called when the win's interstitial was asked for: `showing` says
    // whether one went on screen; then the panel waits until the ad manager
    // has counted more closes than `closes_before`.
    void after_interstitial(bool showing, std::int32_t closes_before);
    // Fills in the won game's figures and shows the panel.
    void open();
    bool is_open() const;

private:
    bool waiting_ = false;
    std::int32_t closes_before_ = 0;
};

}  // namespace tallowby
