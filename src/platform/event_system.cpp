/*
 * Turns raw pointer presses, moves and releases into calls on the handlers of the nodes under the
 * pointer. Each entry point finds the topmost node with hit, lets update_hover send exits and
 * enters, then deals with press, drag, click and drop. State is kept per pointer id: pointers_
 * holds open gestures, hover_only_ holds pointers moving without a press, and hovered_ lists the
 * nodes entered. These are raw node pointers, so forget must be called before a node goes away.
 */
#include "platform/event_system.h"

#include <algorithm>
#include <utility>

#include "platform/graphic.h"
#include "platform/node.h"

namespace tallowby {

// Climbs from `from` itself towards the root and returns the nearest node with such a handler, so
// a press on a button's picture reaches the button. A null start gives null.
template <class T>
Node* find_handler(Node* from) {
    for (Node* n = from; n; n = n->parent())
        if (n->get_component<T>()) return n;
    return nullptr;
}
// The template's body lives here, so these instantiations let other sources link against it.
template Node* find_handler<DropHandler>(Node*);
template Node* find_handler<PointerClickHandler>(Node*);
template Node* find_handler<DragHandler>(Node*);

namespace {

// Calls each handler of the type on this one node, without climbing; a null or destroyed node is
// skipped.
template <class T, class Fn>
void execute(Node* node, Fn&& fn) {
    if (!node || node->destroyed()) return;
    for (T* handler : node->get_components<T>()) fn(*handler);
}

// Walks in draw order and lets later hits overwrite `best`, so what is drawn on top wins. A node
// that is hidden, destroyed or takes no hits shuts out its whole subtree.
void collect_hit(Node& n, Vec2 p, Node*& best) {
    if (!n.shown_self() || n.destroyed() || !n.takes_hits()) return;
    if (Graphic* g = n.graphic(); g && g->enabled() && g->hit_target() && !g->removed() && n.contains_world_point(p))
        best = &n;
    // Children are tried even when the parent was missed, since they may lie outside its
    // rectangle.
    for (std::size_t i = 0; i < n.child_count(); ++i) collect_hit(*n.child(i), p, best);
}

std::size_t depth(const Node* n) {
    std::size_t d = 0;
    for (; n; n = n->parent()) ++d;
    return d;
}

// The nearest shared ancestor, which may be `a` or `b` itself; null when either is null or they
// stand in separate trees.
Node* common_root(Node* a, Node* b) {
    for (Node* x = a; x; x = x->parent())
        for (Node* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

}  // namespace

Node* EventSystem::hit(Vec2 position) const {
    Node* best = nullptr;
    // The engine lists the scene before the kept root, so a kept node wins over a scene node at
    // the same point.
    for (Node* root : roots_)
        if (root) collect_hit(*root, position, best);
    return best;
}

void EventSystem::update_hover(PointerEvent& ev, Node* now_over) {
    auto& entered = hovered_[ev.pointer_id];
    if (!now_over || !ev.hovered) {
        // Deepest first, as every other exit goes, whatever order they were entered in.
        std::vector<Node*> leaving = std::exchange(entered, {});
        std::stable_sort(leaving.begin(), leaving.end(),
                         [](const Node* a, const Node* b) { return depth(a) > depth(b); });
        for (Node* n : leaving) execute<PointerExitHandler>(n, [&](auto& h) { h.on_pointer_exit(ev); });
        if (!now_over) {
            ev.hovered = nullptr;
            return;
        }
    }
    if (ev.hovered == now_over) return;
    // Nodes at or above the shared ancestor get no events. Going from C in A/B/C to D in A/D exits
    // C, then B, and enters D; A stays entered. With no previous node the root is null, and the
    // whole chain is entered.
    Node* root = common_root(ev.hovered, now_over);
    for (Node* t = ev.hovered; t && t != root; t = t->parent()) {
        execute<PointerExitHandler>(t, [&](auto& h) { h.on_pointer_exit(ev); });
        std::erase(entered, t);
    }
    ev.hovered = now_over;
    for (Node* t = now_over; t && t != root; t = t->parent()) {
        execute<PointerEnterHandler>(t, [&](auto& h) { h.on_pointer_enter(ev); });
        entered.push_back(t);
    }
}

void EventSystem::pointer_down(int id, Vec2 position) {
    // A second press without a release first closes the old gesture, so its handlers still get
    // their up and end calls.
    if (pointers_.count(id)) pointer_up(id, position);
    PointerEvent& ev = pointers_[id];
    ev = PointerEvent{};
    ev.pointer_id = id;
    ev.position = ev.press_position = position;
    // A mouse pressing where it hovers keeps what it entered: the gesture
    // takes over its hover state, and a hover after the release starts afresh.
    if (auto h = hover_only_.find(id); h != hover_only_.end()) {
        ev.hovered = h->second;
        hover_only_.erase(h);
    }
    Node* over = hit(position);
    update_hover(ev, over);
    // The nearest down handler takes the press; failing that, the nearest click handler is
    // remembered, so that the release can still make a click.
    ev.pressed = find_handler<PointerDownHandler>(over);
    if (ev.pressed)
        execute<PointerDownHandler>(ev.pressed, [&](auto& h) { h.on_pointer_down(ev); });
    else
        ev.pressed = find_handler<PointerClickHandler>(over);
    ev.dragged = find_handler<DragHandler>(over);
    click_eligible_[id] = true;
}

void EventSystem::pointer_move(int id, Vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        // A pointer moving with no press (a mouse hovering): enter and exit only.
        PointerEvent ev;
        ev.pointer_id = id;
        ev.position = position;
        ev.hovered = hover_only_[id];
        update_hover(ev, hit(position));
        // Written back because `ev` is only a local; the next move needs the node to work out
        // exits.
        hover_only_[id] = ev.hovered;
        return;
    }
    PointerEvent& ev = it->second;
    ev.delta = position - ev.position;
    ev.position = position;
    update_hover(ev, hit(position));
    // Measured from the press, not from the last move, so a slow drag of many small steps still
    // gets past the threshold.
    if (ev.dragged && !ev.dragging && (position - ev.press_position).length() >= drag_threshold) {
        ev.dragging = true;
        click_eligible_[id] = false;
        execute<BeginDragHandler>(ev.dragged, [&](auto& h) { h.on_begin_drag(ev); });
        // The pressed node gets its up now, as the drag takes over, and is cleared so the release
        // does not send a second one. A node that is both pressed and dragged keeps its press
        // until the release.
        if (ev.pressed && ev.pressed != ev.dragged) {
            execute<PointerUpHandler>(ev.pressed, [&](auto& h) { h.on_pointer_up(ev); });
            ev.pressed = nullptr;
        }
    }
    // Also runs in the move that began the drag, so on_begin_drag is followed at once by an
    // on_drag.
    if (ev.dragging && ev.dragged) execute<DragHandler>(ev.dragged, [&](auto& h) { h.on_drag(ev); });
}

void EventSystem::pointer_up(int id, Vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // The gesture is copied out and closed before any handler runs, so a handler that calls
    // cancel_all does not release this pointer again.
    PointerEvent ev = it->second;
    pointers_.erase(it);
    ev.delta = position - ev.position;
    ev.position = position;
    Node* over = hit(position);
    update_hover(ev, over);
    if (ev.pressed) execute<PointerUpHandler>(ev.pressed, [&](auto& h) { h.on_pointer_up(ev); });
    Node* click_target = find_handler<PointerClickHandler>(over);
    // A click needs press and release to resolve to the same node, with no drag between. Pressing
    // a button's icon and releasing on its label counts, as both climb to the button.
    if (!ev.dragging && click_eligible_[id] && ev.pressed && ev.pressed == click_target)
        execute<PointerClickHandler>(ev.pressed, [&](auto& h) { h.on_pointer_click(ev); });
    // The drop comes before the end of the drag, so on_end_drag can see what the target did.
    if (ev.dragging && ev.dragged) {
        if (Node* target = find_handler<DropHandler>(over))
            execute<DropHandler>(target, [&](auto& h) { h.on_drop(ev); });
        execute<EndDragHandler>(ev.dragged, [&](auto& h) { h.on_end_drag(ev); });
    }
    click_eligible_.erase(id);
    // A finger that lifts hovers nothing any more.
    ev.dragged = nullptr;
    ev.dragging = false;
    update_hover(ev, nullptr);
    hovered_.erase(id);
}

void EventSystem::cancel_all() {
    // Ids and positions are gathered first, because pointer_up erases from pointers_ and would
    // upset a loop over it.
    std::vector<std::pair<int, Vec2>> open;
    for (auto& [id, ev] : pointers_) open.emplace_back(id, ev.position);
    for (auto& [id, pos] : open) pointer_up(id, pos);
}

// Matches this one node, not its subtree. Clearing `pressed` or `dragged` lets the gesture run on
// without further calls to the node that is gone.
void EventSystem::forget(const Node& node) {
    for (auto& [id, ev] : pointers_) {
        if (ev.pressed == &node) ev.pressed = nullptr;
        if (ev.dragged == &node) ev.dragged = nullptr;
        if (ev.hovered == &node) ev.hovered = nullptr;
    }
    for (auto& [id, list] : hovered_) std::erase(list, &node);
    for (auto& [id, n] : hover_only_)
        if (n == &node) n = nullptr;
}

}  // namespace tallowby
