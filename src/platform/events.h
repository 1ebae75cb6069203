#pragma once
// Pointer events and the handler interfaces a component implements to get them.

#include "platform/math.h"

namespace tallowby {

class Node;

struct PointerEvent {
    int pointer_id = 0;
    Vec2 position;        // table point of the pointer now
    Vec2 press_position;  // where the gesture began
    Vec2 delta;           // since the previous event of this gesture
    Node* pressed = nullptr;     // the node whose handler took the press
    Node* dragged = nullptr;     // the node receiving this gesture's drag events
    Node* hovered = nullptr;     // the topmost node under the pointer
    bool dragging = false;       // the drag threshold has been passed
};

struct PointerDownHandler { virtual void on_pointer_down(PointerEvent&) = 0; virtual ~PointerDownHandler() = default; };
struct PointerUpHandler { virtual void on_pointer_up(PointerEvent&) = 0; virtual ~PointerUpHandler() = default; };
struct PointerClickHandler { virtual void on_pointer_click(PointerEvent&) = 0; virtual ~PointerClickHandler() = default; };
struct PointerEnterHandler { virtual void on_pointer_enter(PointerEvent&) = 0; virtual ~PointerEnterHandler() = default; };
struct PointerExitHandler { virtual void on_pointer_exit(PointerEvent&) = 0; virtual ~PointerExitHandler() = default; };
struct BeginDragHandler { virtual void on_begin_drag(PointerEvent&) = 0; virtual ~BeginDragHandler() = default; };
struct DragHandler { virtual void on_drag(PointerEvent&) = 0; virtual ~DragHandler() = default; };
struct EndDragHandler { virtual void on_end_drag(PointerEvent&) = 0; virtual ~EndDragHandler() = default; };
struct DropHandler { virtual void on_drop(PointerEvent&) = 0; virtual ~DropHandler() = default; };

}  // namespace tallowby
