#pragma once
// Turns pointer presses, moves and releases into the handler events.
//
// Hits are tested in draw order, last drawn first, among shown nodes whose
// graphic is drawn and catches hits. A press goes to the first press handler
// at or above the hit; its gesture's drag events go to the first drag handler
// at or above it, once the pointer has moved past the drag threshold. On
// release, a gesture that dragged delivers drop to the first drop handler at
// or above the node under the pointer, then end-drag to the dragged node; one
// that did not drag delivers click when press and release meet the same click
// handler. Enter and exit follow the hovered hierarchy. A gesture whose
// begin-drag the handler ignored still reports drag, drop and end-drag.

#include <map>
#include <vector>

#include "platform/events.h"
#include "platform/math.h"

namespace tallowby {

class Node;

class EventSystem {
public:
    // Table units the pointer must travel before a press becomes a drag.
    float drag_threshold = 10;

    // The roots to hit-test, in draw order (drawn first, hit last).
    void set_roots(std::vector<Node*> roots) { roots_ = std::move(roots); }

    void pointer_down(int id, Vec2 position);
    void pointer_move(int id, Vec2 position);
    void pointer_up(int id, Vec2 position);
    // Ends every gesture as a release where its pointer is (focus lost, window
    // hidden), so no drag is left half done.
    void cancel_all();

    // The topmost node under a table point, or null.
    Node* hit(Vec2 position) const;
    bool gesture_active() const { return !pointers_.empty(); }

    // Forget any reference to a node that is about to be destroyed.
    void forget(const Node& node);

private:
    void update_hover(PointerEvent& ev, Node* now_over);
    std::vector<Node*> roots_;
    std::map<int, PointerEvent> pointers_;
    std::map<int, bool> click_eligible_;
    std::map<int, std::vector<Node*>> hovered_;  // entered nodes, per pointer
    std::map<int, Node*> hover_only_;            // pointers moving without a press
};

// The first node at or above `from` with a component of handler type T.
template <class T>
Node* find_handler(Node* from);
extern template Node* find_handler<DropHandler>(Node*);
extern template Node* find_handler<PointerClickHandler>(Node*);
extern template Node* find_handler<DragHandler>(Node*);

}  // namespace tallowby
