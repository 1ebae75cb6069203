// Pointer routing: hit order, click, drag, drop, hover and gestures that end
// without a release.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/event_system.h"
#include "platform/graphic.h"
#include "scene_fixture.h"

namespace tallowby {
namespace {

using Lines = std::vector<std::string>;

// Every handler call, as "kind node", with the event it carried.
struct Trace {
    struct Entry {
        std::string line;
        PointerEvent event;
    };
    std::vector<Entry> entries;

    void add(const char* kind, const Node& n, const PointerEvent& e) {
        entries.push_back({std::string(kind) + " " + n.name(), e});
    }
    Lines take() {
        Lines out;
        for (const auto& e : entries) out.push_back(e.line);
        entries.clear();
        return out;
    }
    Lines take_with_pointers() {
        Lines out;
        for (const auto& e : entries) out.push_back(e.line + " #" + std::to_string(e.event.pointer_id));
        entries.clear();
        return out;
    }
};

// One recorder per handler interface, so a test chooses exactly which
// handlers a node has.
struct Recorder : Component {
    explicit Recorder(Trace& t) : trace(t) {}
    Trace& trace;
};
struct OnDown : Recorder, PointerDownHandler {
    using Recorder::Recorder;
    void on_pointer_down(PointerEvent& e) override { trace.add("down", node(), e); }
};
struct OnUp : Recorder, PointerUpHandler {
    using Recorder::Recorder;
    void on_pointer_up(PointerEvent& e) override { trace.add("up", node(), e); }
};
struct OnClick : Recorder, PointerClickHandler {
    using Recorder::Recorder;
    void on_pointer_click(PointerEvent& e) override { trace.add("click", node(), e); }
};
struct OnEnter : Recorder, PointerEnterHandler {
    using Recorder::Recorder;
    void on_pointer_enter(PointerEvent& e) override { trace.add("enter", node(), e); }
};
struct OnExit : Recorder, PointerExitHandler {
    using Recorder::Recorder;
    void on_pointer_exit(PointerEvent& e) override { trace.add("exit", node(), e); }
};
// Records and otherwise ignores the event, as a card that cannot move does.
struct OnBeginDrag : Recorder, BeginDragHandler {
    using Recorder::Recorder;
    void on_begin_drag(PointerEvent& e) override { trace.add("begin-drag", node(), e); }
};
struct OnDrag : Recorder, DragHandler {
    using Recorder::Recorder;
    void on_drag(PointerEvent& e) override { trace.add("drag", node(), e); }
};
struct OnEndDrag : Recorder, EndDragHandler {
    using Recorder::Recorder;
    void on_end_drag(PointerEvent& e) override { trace.add("end-drag", node(), e); }
};
struct OnDrop : Recorder, DropHandler {
    using Recorder::Recorder;
    void on_drop(PointerEvent& e) override { trace.add("drop", node(), e); }
};

class EventTest : public testkit::SceneTest {
protected:
    EventSystem& events() { return engine.events(); }
    Node* hit(Vec2 p) { return events().hit(p); }
    void down(int id, Vec2 p) { events().pointer_down(id, p); }
    void move(int id, Vec2 p) { events().pointer_move(id, p); }
    void up(int id, Vec2 p) { events().pointer_up(id, p); }

    template <class... Handlers>
    void listen(Node& n) {
        (n.add_component<Handlers>(trace), ...);
    }
    template <class... Handlers>
    void listen_drag(Node& n) {
        listen<OnBeginDrag, OnDrag, OnEndDrag, Handlers...>(n);
    }

    Trace trace;
};

// --- hits -------------------------------------------------------------------------

TEST_F(EventTest, HitPicksTheLastDrawnNode) {
    Node& a = box(root(), "a", {0, 0});
    Node& a_child = box(a, "a_child", {0, 0}, {50, 50});
    Node& b = box(root(), "b", {20, 0});

    EXPECT_EQ(hit({10, 0}), &b);  // drawn after a and a's child
    EXPECT_EQ(hit({-40, 0}), &a);
    EXPECT_EQ(hit({500, 0}), nullptr);

    b.set_sibling_index(0);
    EXPECT_EQ(hit({10, 0}), &a_child);  // a child is drawn after its parent

    Node& kept = box(root(), "kept", {10, 0}, {10, 10});
    engine.keep_across_loads(kept);
    kept.set_sibling_index(0);
    EXPECT_EQ(hit({10, 0}), &kept);  // nodes kept across loads are drawn after the scene
}

TEST_F(EventTest, HitSkipsNodesThatDoNotCatchHits) {
    // `top` is built over `bottom` inside `holder`; each case changes one thing.
    struct Case {
        const char* what;
        std::function<void(Node& holder, Node& top)> change;
        bool top_hit;
    };
    const Case cases[] = {
        {"nothing changed", [](Node&, Node&) {}, true},
        {"top hidden", [](Node&, Node& top) { top.set_shown(false); }, false},
        {"holder hidden", [](Node& holder, Node&) { holder.set_shown(false); }, false},
        {"top's picture not drawn", [](Node&, Node& top) { top.graphic()->set_enabled(false); }, false},
        {"top's picture not a hit target", [](Node&, Node& top) { top.graphic()->set_hit_target(false); }, false},
        {"top's picture removed", [](Node&, Node& top) { top.graphic()->remove(); }, false},
        {"top's hit switch off", [](Node&, Node& top) { top.set_takes_hits(false); }, false},
        {"holder's hit switch off covers its subtree", [](Node& holder, Node&) { holder.set_takes_hits(false); },
         false},
        {"a text label is not a hit target by default",
         [](Node& holder, Node& top) {
             top.set_shown(false);
             holder.add_child("label").add_component<TextLabel>();
         },
         false},
        {"a parent's graphic that is not a hit target leaves its children hittable",
         [](Node& holder, Node&) { holder.add_component<Picture>().set_hit_target(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& bottom = box(root(), "bottom", {0, 0});
        Node& holder = root().add_child("holder");
        Node& top = box(holder, "top", {0, 0});
        c.change(holder, top);
        EXPECT_EQ(hit({0, 0}), c.top_hit ? &top : &bottom);
        bottom.destroy();
        holder.destroy();
        engine.step(kFrame);
    }
}

TEST_F(EventTest, HitFollowsRotatedAndScaledRectangles) {
    Node& bar = box(root(), "bar", {0, 0}, {200, 20});
    bar.set_rotation({0, 0, 90});  // now 20 wide and 200 tall
    EXPECT_EQ(hit({0, 90}), &bar);
    EXPECT_EQ(hit({90, 0}), nullptr);

    Node& diamond = box(root(), "diamond", {0, 500}, {100, 100});
    diamond.set_rotation({0, 0, 45});
    EXPECT_EQ(hit({65, 500}), &diamond);   // outside the unturned square, inside the turned one
    EXPECT_EQ(hit({45, 545}), nullptr);    // inside the unturned square's corner only

    Node& stretched = root().add_child("stretched");
    stretched.set_local_position({500, 0, 0});
    stretched.set_scale({2, 0.5f, 1});
    Node& cell = box(stretched, "cell", {10, 0}, {20, 20});  // table centre (520, 0), 40 by 10
    EXPECT_EQ(hit({539, 0}), &cell);
    EXPECT_EQ(hit({541, 0}), nullptr);
    EXPECT_EQ(hit({520, 4}), &cell);
    EXPECT_EQ(hit({520, 6}), nullptr);

    Node& turned = root().add_child("turned");
    turned.set_local_position({0, -500, 0});
    turned.set_rotation({0, 0, 90});
    Node& arm = box(turned, "arm", {100, 0}, {20, 20});  // a quarter turn clockwise: below the centre
    EXPECT_EQ(hit({0, -400}), &arm);
    EXPECT_EQ(hit({100, -500}), nullptr);
}

// --- click ---------------------------------------------------------------------

TEST_F(EventTest, ClickNeedsPressAndReleaseOnTheSameHandler) {
    Node& button = box(root(), "button", {0, 0});
    box(button, "label", {0, 0}, {40, 40});  // no handler of its own: the button's
    Node& other = box(root(), "other", {300, 0});
    listen<OnClick>(button);
    listen<OnClick>(other);

    down(1, {0, 0});  // on the label
    up(1, {45, 0});   // on the button's edge
    ASSERT_EQ(trace.entries.size(), 1u);
    EXPECT_EQ(trace.entries[0].event.pressed, &button);
    EXPECT_EQ(trace.take(), (Lines{"click button"}));

    down(1, {0, 0});
    up(1, {300, 0});
    down(1, {300, 0});
    up(1, {0, 0});
    down(1, {600, 0});  // nothing there
    up(1, {0, 0});
    EXPECT_EQ(trace.take(), Lines{});
}

TEST_F(EventTest, NoClickAfterADragEvenWhenReleasedOnThePressedNode) {
    Node& card = box(root(), "card", {0, 0});
    listen_drag<OnClick>(card);

    down(1, {0, 0});
    move(1, {30, 0});
    move(1, {0, 0});
    up(1, {0, 0});
    EXPECT_EQ(trace.take(), (Lines{"begin-drag card", "drag card", "drag card", "end-drag card"}));
}

TEST_F(EventTest, DragBeginsOnlyOnceThePointerIsThresholdAwayFromThePress) {
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Lines expected;
    };
    const Case cases[] = {
        {"a short move stays a press", {{9.9f, 0}}, {"click card"}},
        {"jitter around the press stays a press", {{6, 0}, {-6, 0}, {0, 9}, {-7, -7}}, {"click card"}},
        {"the distance counts from the press, not per move",
         {{4, 0}, {8, 0}, {12, 0}},
         {"begin-drag card", "drag card", "end-drag card"}},
        {"the distance is measured diagonally", {{8, 8}}, {"begin-drag card", "drag card", "end-drag card"}},
    };
    events().drag_threshold = 10;
    Node& card = box(root(), "card", {0, 0});
    listen_drag<OnClick>(card);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        down(1, {0, 0});
        for (Vec2 m : c.moves) move(1, m);
        up(1, c.moves.back());
        EXPECT_EQ(trace.take(), c.expected);
    }
}

TEST_F(EventTest, ButtonsRunTheirActionOnlyWhenUsable) {
    Node& n = box(root(), "button", {0, 0});
    Button& button = n.add_component<Button>();
    int clicks = 0;
    button.on_click = [&] { ++clicks; };

    down(1, {0, 0});
    up(1, {0, 0});
    EXPECT_EQ(clicks, 1);

    button.set_interactable(false);
    down(1, {0, 0});
    up(1, {0, 0});
    EXPECT_FALSE(button.press());
    EXPECT_EQ(clicks, 1);

    button.set_interactable(true);
    n.set_shown(false);
    EXPECT_FALSE(button.press());
    EXPECT_EQ(clicks, 1);
}

// --- drag and drop -------------------------------------------------------------------

TEST_F(EventTest, DragEventsStayWithThePressedNodesHandlerWhenThePointerLeavesIt) {
    Node& card = box(root(), "card", {0, 0});
    Node& other = box(root(), "other", {400, 0});
    listen_drag(card);
    listen_drag(other);

    down(1, {0, 0});
    move(1, {200, 0});
    move(1, {400, 30});
    up(1, {400, 30});
    EXPECT_EQ(trace.entries.back().event.press_position, (Vec2{0, 0}));
    for (const auto& e : trace.entries) EXPECT_EQ(e.event.dragged, &card) << e.line;
    EXPECT_EQ(trace.entries[2].event.delta, (Vec2{200, 30}));
    EXPECT_EQ(trace.take(), (Lines{"begin-drag card", "drag card", "drag card", "end-drag card"}));

    // A node without a drag handler of its own drags the first one above it.
    Node& pile = box(root(), "pile", {0, 300}, {100, 300});
    box(pile, "face", {0, 100});
    listen_drag(pile);
    down(1, {0, 400});
    move(1, {0, 0});
    up(1, {0, 0});
    EXPECT_EQ(trace.take(), (Lines{"begin-drag pile", "drag pile", "end-drag pile"}));
}

TEST_F(EventTest, DropComesBeforeEndDragAndGoesToTheFirstDropHandlerAbove) {
    Node& card = box(root(), "card", {0, 0});
    Node& pile = box(root(), "pile", {300, 0}, {100, 300});
    Node& top = box(pile, "top", {0, 100});  // a card lying on the pile
    listen_drag(card);
    listen<OnDrop>(pile);
    root().add_component<OnDrop>(trace);  // further up: must not be reached

    down(1, {0, 0});
    move(1, {300, 100});  // over `top`, which has no drop handler
    trace.take();
    up(1, {300, 100});
    ASSERT_EQ(trace.entries.size(), 2u);
    EXPECT_EQ(trace.entries[0].event.dragged, &card);
    EXPECT_EQ(trace.take(), (Lines{"drop pile", "end-drag card"}));

    listen<OnDrop>(top);  // now the nearer handler takes it
    down(1, {0, 0});
    move(1, {300, 100});
    trace.take();
    up(1, {300, 100});
    EXPECT_EQ(trace.take(), (Lines{"drop top", "end-drag card"}));
}

TEST_F(EventTest, DropGoesOnlyToNodesThatCatchHitsUnderThePointer) {
    struct Case {
        const char* what;
        std::function<void(Node& card, Node& pile)> change;
        Lines expected;
    };
    const Case cases[] = {
        {"the dragged card covers the pile", [](Node&, Node&) {}, {"end-drag card"}},
        {"a dragged card that stops catching hits shows the pile",
         [](Node& card, Node&) { card.set_takes_hits(false); },
         {"drop pile", "end-drag card"}},
        {"a pile with its hit switch off",
         [](Node& card, Node& pile) {
             card.set_takes_hits(false);
             pile.set_takes_hits(false);
         },
         {"end-drag card"}},
        {"a pile whose picture is not a hit target",
         [](Node& card, Node& pile) {
             card.set_takes_hits(false);
             pile.graphic()->set_hit_target(false);
         },
         {"end-drag card"}},
        {"a hidden pile",
         [](Node& card, Node& pile) {
             card.set_takes_hits(false);
             pile.set_shown(false);
         },
         {"end-drag card"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& pile = box(root(), "pile", {0, 0}, {200, 200});
        Node& card = box(root(), "card", {0, 0});
        listen_drag(card);
        listen<OnDrop>(pile);
        down(1, {0, 0});
        move(1, {20, 20});  // still over both
        c.change(card, pile);
        trace.take();
        up(1, {20, 20});
        EXPECT_EQ(trace.take(), c.expected);
        pile.destroy();
        card.destroy();
        engine.step(kFrame);
    }
}

TEST_F(EventTest, AGestureWithoutABeginDragHandlerStillDragsDropsAndEnds) {
    Node& card = box(root(), "card", {0, 0});
    Node& pile = box(root(), "pile", {300, 0});
    listen<OnDrag, OnEndDrag>(card);
    listen<OnDrop>(pile);

    down(1, {0, 0});
    move(1, {300, 0});
    up(1, {300, 0});
    EXPECT_EQ(trace.take(), (Lines{"drag card", "drop pile", "end-drag card"}));
}

TEST_F(EventTest, APressOnACardWhosePileDragsGivesNoClickOnceDragged) {
    Node& pile = box(root(), "pile", {0, 0}, {100, 300});
    Node& card = box(pile, "card", {0, 0});
    listen<OnDown, OnClick>(card);
    listen_drag(pile);

    down(1, {0, 0});
    move(1, {0, 50});
    move(1, {0, 0});
    up(1, {0, 0});
    EXPECT_EQ(trace.take(), (Lines{"down card", "begin-drag pile", "drag pile", "drag pile", "end-drag pile"}));
}

// --- hover -----------------------------------------------------------------------------

class HoverTest : public EventTest {
protected:
    HoverTest()
        : panel(box(root(), "panel", {0, 0}, {300, 100})),
          left(box(panel, "left", {-100, 0}, {80, 80})),
          right(box(panel, "right", {100, 0}, {80, 80})) {
        for (Node* n : {&panel, &left, &right}) listen<OnEnter, OnExit>(*n);
    }
    Node& panel;
    Node& left;
    Node& right;
};

TEST_F(HoverTest, EnterAndExitFollowTheHoveredHierarchy) {
    move(7, {-100, 0});
    EXPECT_EQ(trace.take(), (Lines{"enter left", "enter panel"}));
    move(7, {100, 0});  // between two children of one parent: the parent stays entered
    EXPECT_EQ(trace.take(), (Lines{"exit left", "enter right"}));
    move(7, {0, 0});  // the panel between its children
    EXPECT_EQ(trace.take(), (Lines{"exit right"}));
    move(7, {-100, 0});
    EXPECT_EQ(trace.take(), (Lines{"enter left"}));
    move(7, {0, 500});
    EXPECT_EQ(trace.take(), (Lines{"exit left", "exit panel"}));
}

TEST_F(HoverTest, AFingerEntersOnPressAndExitsEverythingWhenLifted) {
    down(1, {-100, 0});
    EXPECT_EQ(trace.take(), (Lines{"enter left", "enter panel"}));
    move(1, {100, 0});
    EXPECT_EQ(trace.take(), (Lines{"exit left", "enter right"}));
    up(1, {100, 0});
    EXPECT_EQ(trace.take(), (Lines{"exit right", "exit panel"}));
}

TEST_F(HoverTest, AMouseThatPressesWhereItHoversKeepsEnterAndExitPaired) {
    move(1, {-100, 0});
    EXPECT_EQ(trace.take(), (Lines{"enter left", "enter panel"}));
    down(1, {-100, 0});  // already inside: nothing to enter or exit
    EXPECT_EQ(trace.take(), Lines{});
    up(1, {-100, 0});
    EXPECT_EQ(trace.take(), (Lines{"exit left", "exit panel"}));
    move(1, {-100, 0});  // hovering again after the release enters again
    EXPECT_EQ(trace.take(), (Lines{"enter left", "enter panel"}));
    move(1, {100, 0});
    EXPECT_EQ(trace.take(), (Lines{"exit left", "enter right"}));
    move(1, {0, 500});
    EXPECT_EQ(trace.take(), (Lines{"exit right", "exit panel"}));
}

// --- several gestures ------------------------------------------------------------------

TEST_F(EventTest, TwoPointersRunTheirOwnGestures) {
    Node& a = box(root(), "a", {0, 0});
    Node& b = box(root(), "b", {300, 0});
    Node& pile = box(root(), "pile", {0, 300});
    Node& button = box(root(), "button", {600, 0});
    listen_drag(a);
    listen_drag(b);
    listen<OnDrop>(pile);
    listen<OnClick>(button);

    down(1, {0, 0});
    down(2, {300, 0});
    move(1, {0, 50});
    move(2, {300, 50});
    up(2, {0, 300});
    EXPECT_EQ(trace.take_with_pointers(), (Lines{"begin-drag a #1", "drag a #1", "begin-drag b #2", "drag b #2",
                                                 "drop pile #2", "end-drag b #2"}));
    EXPECT_TRUE(events().gesture_active());

    down(3, {600, 0});  // a tap elsewhere while the first finger still drags
    up(3, {600, 0});
    move(1, {0, 300});
    up(1, {0, 300});
    EXPECT_EQ(trace.take_with_pointers(), (Lines{"click button #3", "drag a #1", "drop pile #1", "end-drag a #1"}));
    EXPECT_FALSE(events().gesture_active());
}

TEST_F(EventTest, LosingFocusEndsADragAsAReleaseWhereThePointerIs) {
    Node& card = box(root(), "card", {0, 0});
    Node& pile = box(root(), "pile", {300, 0});
    listen_drag(card);
    listen<OnDrop>(pile);

    engine.queue_pointer_down(1, {0, 0});
    engine.queue_pointer_move(1, {300, 0});
    EXPECT_EQ(trace.take(), Lines{});  // input waits for the next frame
    engine.step(kFrame);
    EXPECT_EQ(trace.take(), (Lines{"begin-drag card", "drag card"}));

    engine.queue_focus(false);
    engine.step(kFrame);
    EXPECT_EQ(trace.take(), (Lines{"drop pile", "end-drag card"}));
    EXPECT_FALSE(events().gesture_active());

    engine.queue_pointer_up(1, {300, 0});  // the real release comes late: nothing left to end
    engine.step(kFrame);
    EXPECT_EQ(trace.take(), Lines{});
}

TEST_F(EventTest, ANodeDestroyedDuringItsGestureHearsNothingMore) {
    Node& card = box(root(), "card", {0, 0});
    Node& pile = box(root(), "pile", {300, 0});
    listen_drag<OnUp>(card);
    listen<OnDrop>(pile);

    engine.queue_pointer_down(1, {0, 0});
    engine.queue_pointer_move(1, {100, 0});
    engine.step(kFrame);
    trace.take();

    card.destroy();
    engine.queue_pointer_move(1, {200, 0});
    engine.step(kFrame);  // the card is freed at the end of this frame
    engine.queue_pointer_move(1, {300, 0});
    engine.queue_pointer_up(1, {300, 0});
    engine.step(kFrame);
    EXPECT_EQ(trace.take(), Lines{});
    EXPECT_FALSE(events().gesture_active());
}

}  // namespace
}  // namespace tallowby
