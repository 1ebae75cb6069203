// Nodes: re-parenting, sibling order, the column layout, visibility and the
// component life cycle.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "scene_fixture.h"

namespace tallowby {
namespace {

using Lines = std::vector<std::string>;

void expect_near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

std::string child_names(const Node& parent) {
    std::string out;
    for (std::size_t i = 0; i < parent.child_count(); ++i) out += parent.child(i)->name();
    return out;
}

// Records its life cycle calls as "name call".
struct Lifecycle : Component {
    Lifecycle(Lines& l, std::string n) : log(l), name(std::move(n)) {}
    void awake() override { log.push_back(name + " awake"); }
    void start() override { log.push_back(name + " start"); }
    void update(float) override { log.push_back(name + " update"); }
    void on_shown() override { log.push_back(name + " shown"); }
    void on_hidden() override { log.push_back(name + " hidden"); }
    void on_destroy() override { log.push_back(name + " destroy"); }
    Lines& log;
    std::string name;
};

Lines take(Lines& log) { return std::exchange(log, {}); }

// The log outlives the engine (a base destroyed after it), because the
// engine's teardown still reports on_destroy into it.
struct LogFirst {
    Lines log;
};
class NodeTest : public LogFirst, public testkit::SceneTest {};

// --- hierarchy --------------------------------------------------------------------

TEST_F(NodeTest, ReparentingKeepsTheNodeWhereItIsOnScreenAndMakesItTheLastChild) {
    struct Place {
        Vec3 position;
        Vec3 scale;
        float rotation;
    };
    struct Case {
        const char* what;
        Place from, to;
    };
    const Case cases[] = {
        {"between plain parents", {{0, 0, 0}, {1, 1, 1}, 0}, {{300, 0, 0}, {1, 1, 1}, 0}},
        {"from a moved, scaled parent to a turned one", {{100, 50, 0}, {2, 2, 1}, 0}, {{-40, 80, 0}, {1, 1, 1}, 90}},
        {"from a turned, stretched parent to a shrunk, turned one",
         {{10, -20, 0}, {2, 0.5f, 1}, 30},
         {{-300, 200, 0}, {0.5f, 0.5f, 1}, -45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& from = root().add_child("from");
        Node& to = root().add_child("to");
        for (auto [n, p] : {std::pair{&from, c.from}, std::pair{&to, c.to}}) {
            n->set_local_position(p.position);
            n->set_scale(p.scale);
            n->set_rotation({0, 0, p.rotation});
        }
        to.add_child("already there");
        Node& card = from.add_child("card");
        card.set_local_position({10, 5, 2});
        card.set_scale({1.5f, 1, 1});
        card.set_rotation({0, 0, 20});
        card.set_size({40, 60});
        const Vec2 centre = card.world_position().xy();
        const Vec2 corner = card.to_world({20, 30});
        const Vec3 scale = card.world_scale();
        const float turn = card.world_rotation_z();

        card.set_parent(to);
        EXPECT_EQ(card.parent(), &to);
        EXPECT_EQ(card.sibling_index(), 1u);
        EXPECT_EQ(from.child_count(), 0u);
        expect_near(card.world_position().xy(), centre);
        expect_near(card.to_world({20, 30}), corner);
        EXPECT_NEAR(card.world_scale().x, scale.x, 1e-4);
        EXPECT_NEAR(card.world_scale().y, scale.y, 1e-4);
        EXPECT_NEAR(card.world_rotation_z(), turn, 1e-4);
        EXPECT_EQ(card.world_position().z, 2);

        from.destroy();
        to.destroy();
        engine.step(kFrame);
    }
}

TEST_F(NodeTest, ReparentingWithoutKeepingTheWorldPlaceKeepsTheLocalValues) {
    Node& from = root().add_child("from");
    Node& to = root().add_child("to");
    to.set_local_position({300, 0, 0});
    Node& card = from.add_child("card");
    card.set_local_position({10, 5, 0});
    card.set_parent(to, false);
    EXPECT_EQ(card.local_position(), (Vec3{10, 5, 0}));
    expect_near(card.world_position().xy(), {310, 5});
}

TEST_F(NodeTest, ANodeCannotBecomeItsOwnDescendant) {
    Node& outer = root().add_child("outer");
    Node& inner = outer.add_child("inner");
    outer.set_parent(inner);
    EXPECT_EQ(outer.parent(), &root());
    EXPECT_EQ(inner.parent(), &outer);
}

TEST_F(NodeTest, SetSiblingIndexMovesANodeAmongItsSiblings) {
    struct Case {
        const char* node;
        std::size_t index;
        const char* order;
    };
    const Case cases[] = {
        {"c", 0, "cabd"}, {"a", 2, "bcad"}, {"d", 1, "adbc"}, {"b", 1, "abcd"},
        {"a", 4, "bcda"},  // the child count: last
        {"b", 99, "acdb"}, // past the end: last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " to " + std::to_string(c.index));
        Node& row = root().add_child("row");
        for (const char* name : {"a", "b", "c", "d"}) row.add_child(name);
        row.find(c.node)->set_sibling_index(c.index);
        EXPECT_EQ(child_names(row), c.order);
        row.destroy();
        engine.step(kFrame);
    }
    Node& row = root().add_child("row");
    for (const char* name : {"a", "b", "c"}) row.add_child(name);
    row.find("a")->set_as_last_sibling();
    EXPECT_EQ(child_names(row), "bca");
}

// --- layout --------------------------------------------------------------------------

TEST_F(NodeTest, AColumnLaysOutItsShownChildrenFromTheTop) {
    Node& column = root().add_child("column");
    column.set_size({200, 300});
    column.set_vertical_layout({.padding_top = 10, .spacing = -20});
    Node& a = column.add_child("a");
    a.set_preferred_height(50);
    Node& b = column.add_child("b");  // no preferred height: its own
    b.set_size({80, 40});
    Node& hidden = column.add_child("hidden");
    hidden.set_shown(false);
    hidden.set_local_position({7, 7, 0});
    Node& free = column.add_child("free");
    free.set_ignore_layout(true);
    free.set_local_position({-30, 120, 0});
    Node& e = column.add_child("e");
    e.set_preferred_height(30);
    e.set_local_position({25, 0, 1});

    EXPECT_EQ(a.local_position(), (Vec3{}));  // laid out by the frame, not at once
    engine.step(kFrame);
    // The top edge is at -150; each child starts where the previous one ended, 20 higher.
    EXPECT_EQ(a.local_position(), (Vec3{0, -115, 0}));
    EXPECT_EQ(a.size().y, 50);
    EXPECT_EQ(b.local_position(), (Vec3{0, -90, 0}));
    EXPECT_EQ(e.local_position(), (Vec3{0, -75, 1}));  // depth is kept
    EXPECT_EQ(e.size().y, 30);
    EXPECT_EQ(hidden.local_position(), (Vec3{7, 7, 0}));
    EXPECT_EQ(free.local_position(), (Vec3{-30, 120, 0}));

    hidden.set_shown(true);
    e.set_local_position({0, 0, 1});  // the layout wins over a stray move
    engine.step(kFrame);
    EXPECT_EQ(hidden.local_position(), (Vec3{0, -40, 0}));  // 100 tall, right after b
    EXPECT_EQ(e.local_position(), (Vec3{0, 5, 1}));
}

// A column of 100-tall children 400 high, spaced 60 apart (steps of 40):
// they close up only once they would run past its bottom, evenly, and never
// closer than the tightest spacing; a child's gap share scales its step.
TEST_F(NodeTest, AFittingColumnClosesUpEvenlyDownToItsTightestSpacing) {
    struct Fit {
        int children;
        std::vector<float> shares;  // of the first children; 1 for the rest
        float step;                 // a whole step once laid out
    };
    const Fit fits[] = {
        {4, {}, 40},                     // 220 tall: fits as it is
        {8, {}, 40},                     // 380: still fits
        {11, {}, 30},                    // 500 would not: ten steps share the 300 above the last child
        {21, {}, 20},                    // the tightest, and it runs past the bottom
        {11, {0.5f, 0.5f}, 100.0f / 3},  // nine whole steps' worth: two half ones
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(std::to_string(f.children) + " children");
        Node& column = root().add_child("column");
        column.set_size({100, 400});
        column.set_vertical_layout({.padding_top = 0, .spacing = -60, .tightest = -80});
        std::vector<Node*> kids;
        for (int i = 0; i < f.children; ++i) {
            Node& k = column.add_child("c" + std::to_string(i));
            k.set_size({100, 100});
            if (static_cast<std::size_t>(i) < f.shares.size()) k.set_gap_share(f.shares[static_cast<std::size_t>(i)]);
            kids.push_back(&k);
        }
        engine.step(kFrame);
        float top = 0;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            EXPECT_NEAR(kids[i]->local_position().y - 50 + 200, top, 0.01f) << "child " << i;
            top += f.step * kids[i]->gap_share();
        }
        column.destroy();
        engine.step(kFrame);
    }
}

// --- visibility and life cycle --------------------------------------------------------------

TEST_F(NodeTest, ShowingAndHidingTellsTheComponentsThatChangeVisibility) {
    Node& parent = root().add_child("parent");
    Node& child = parent.add_child("child");
    Node& grandchild = child.add_child("grandchild");
    child.add_component<Lifecycle>(log, "child");
    grandchild.set_shown(false);
    grandchild.add_component<Lifecycle>(log, "grandchild");
    engine.step(kFrame);
    take(log);

    parent.set_shown(false);
    EXPECT_EQ(take(log), (Lines{"child hidden"}));  // the grandchild was hidden already
    parent.set_shown(false);
    EXPECT_EQ(take(log), Lines{});
    grandchild.set_shown(true);  // still under a hidden parent
    EXPECT_EQ(take(log), Lines{});
    parent.set_shown(true);
    EXPECT_EQ(take(log), (Lines{"child shown", "grandchild shown"}));

    Node& elsewhere = root().add_child("elsewhere");
    elsewhere.set_shown(false);
    child.set_parent(elsewhere);
    EXPECT_EQ(take(log), (Lines{"child hidden", "grandchild hidden"}));
}

TEST_F(NodeTest, AComponentStartsAndUpdatesOnlyWhileItsNodeIsShown) {
    Node& n = root().add_child("n");
    n.set_shown(false);
    n.add_component<Lifecycle>(log, "c");
    EXPECT_EQ(take(log), (Lines{"c awake"}));
    steps(3);
    EXPECT_EQ(take(log), Lines{});

    n.set_shown(true);
    EXPECT_EQ(take(log), (Lines{"c shown"}));
    engine.step(kFrame);
    EXPECT_EQ(take(log), (Lines{"c start", "c update"}));
    n.set_shown(false);
    engine.step(kFrame);
    EXPECT_EQ(take(log), (Lines{"c hidden"}));
}

TEST_F(NodeTest, OutsideASceneBuildAComponentWakesAtCreation) {
    root().add_child("n").add_component<Lifecycle>(log, "c");
    EXPECT_EQ(take(log), (Lines{"c awake"}));
    engine.step(kFrame);
    EXPECT_EQ(take(log), (Lines{"c start", "c update"}));
    engine.step(kFrame);
    EXPECT_EQ(take(log), (Lines{"c update"}));
}

// Notes at awake whether the node built after its own is already there.
struct LooksForSibling : Lifecycle {
    using Lifecycle::Lifecycle;
    void awake() override {
        Lifecycle::awake();
        log.push_back(node().parent()->find("second") ? "second is there" : "second is missing");
    }
};

TEST_F(NodeTest, InASceneBuildComponentsWakeAfterTheBuildInCreationOrder) {
    std::size_t woken_during_build = 99;
    engine.register_scene("table", [&](Engine&, Node& scene) {
        scene.add_child("first").add_component<LooksForSibling>(log, "first");
        scene.add_child("second").add_component<Lifecycle>(log, "second");
        woken_during_build = log.size();
    });
    engine.load_scene("table");
    engine.step(kFrame);
    EXPECT_EQ(woken_during_build, 0u);
    EXPECT_EQ(take(log), (Lines{"first awake", "second is there", "second awake"}));
    engine.step(kFrame);
    EXPECT_EQ(take(log), (Lines{"first start", "second start", "first update", "second update"}));
}

// A scene whose components add and remove others as they wake and start:
// stepped in parts it must see the calls of a whole step, in its order and
// in the same frames.
struct Stamped : Component {
    Stamped(Lines& l, std::string n) : log(l), name(std::move(n)) {}
    void note(const char* call) { log.push_back(name + " " + call + " @" + std::to_string(engine().frame())); }
    void awake() override {
        note("awake");
        if (on_awake) on_awake(*this);
    }
    void start() override {
        note("start");
        if (on_start) on_start(*this);
    }
    void update(float) override { note("update"); }
    void on_destroy() override { note("destroy"); }
    Lines& log;
    std::string name;
    std::function<void(Stamped&)> on_awake, on_start;
};

// Starts in `pieces` pieces, the second making a component on its node
// (started in the same pass, after this one's last piece).
struct Pieced : Stamped {
    Pieced(Lines& l, std::string n, int p) : Stamped(l, std::move(n)), pieces(p) {}
    bool start_piece() override {
        ++done;
        note(("start " + std::to_string(done) + "/" + std::to_string(pieces)).c_str());
        if (done == 2) node().add_component<Stamped>(log, name + "+");
        return done == pieces;
    }
    int pieces, done = 0;
};

// Runs three frames of the scene above, each through step_part with
// `enough`; returns the calls seen, the scene's children and the number of
// times a frame stopped part way.
struct PartsRun {
    Lines log;
    std::string children;
    int stops = 0;
};
PartsRun run_in_parts(const std::function<bool()>& enough) {
    PartsRun run;  // outlives the engine, whose teardown reports into its log
    Engine engine{Services{}, {1320, 2346}};
    Lines& log = run.log;
    // Built in two stages; nothing wakes before the second is done.
    const SceneBuilder first_stage = [&log](Engine&, Node& scene) {
        scene.add_child("a").add_component<Stamped>(log, "a");
        // Made outside the build, the spawned one wakes at once.
        scene.add_child("b").add_component<Stamped>(log, "b").on_awake = [](Stamped& s) {
            s.node().add_component<Stamped>(s.log, "b+");
        };
        // Made in a start, it is started in the same pass.
        scene.add_child("c").add_component<Stamped>(log, "c").on_start = [](Stamped& s) {
            s.node().add_component<Stamped>(s.log, "c+");
        };
    };
    const SceneBuilder second_stage = [&log](Engine&, Node& scene) {
        log.push_back("second stage");
        Stamped& d = scene.add_child("d").add_component<Stamped>(log, "d");
        Stamped& e = scene.add_child("e").add_component<Stamped>(log, "e");
        d.on_awake = [&e](Stamped&) { e.remove(); };
        scene.add_child("f").add_component<Stamped>(log, "f");
        scene.add_child("g").add_component<Pieced>(log, "g", 3);
        scene.add_child("h").add_component<Stamped>(log, "h");
    };
    engine.register_scene("table", std::vector<SceneBuilder>{first_stage, second_stage});
    engine.load_scene("table");
    for (int frame = 0; frame < 3; ++frame) {
        while (!engine.step_part(1.0 / 60, enough)) {
            ++run.stops;
            EXPECT_TRUE(engine.mid_frame());
            EXPECT_TRUE(engine.has_pending_work());
            log.push_back("stop");
        }
        EXPECT_FALSE(engine.mid_frame());
        EXPECT_EQ(engine.frame(), static_cast<std::uint64_t>(frame + 1));
        EXPECT_DOUBLE_EQ(engine.time(), (frame + 1) / 60.0);
    }
    std::erase(log, "stop");
    run.children = child_names(*engine.scene_root());
    return run;
}

TEST(EngineInPartsTest, AFrameSteppedInPartsMakesTheCallsOfAWholeOneInItsOrder) {
    const PartsRun whole = run_in_parts(nullptr);
    ASSERT_EQ(whole.stops, 0);
    ASSERT_GE(whole.log.size(), 2u);
    EXPECT_EQ(whole.log[0], "second stage");
    EXPECT_EQ(whole.log[1], "a awake @1");
    // A start in pieces is one start: its pieces run one after the other
    // (a component one makes wakes at once, as ever), before the next
    // component's start, once.
    const auto g = std::find(whole.log.begin(), whole.log.end(), "g start 1/3 @2");
    ASSERT_LE(g + 5, whole.log.end());
    EXPECT_EQ(Lines(g, g + 5), (Lines{"g start 1/3 @2", "g start 2/3 @2", "g+ awake @2", "g start 3/3 @2", "h start @2"}));
    EXPECT_NE(std::find(g, whole.log.end(), "g+ start @2"), whole.log.end());
    EXPECT_EQ(std::count_if(whole.log.begin(), whole.log.end(), [](const std::string& l) { return l.starts_with("g start"); }), 3);
    int calls = 0;
    const struct {
        const char* name;
        std::function<bool()> enough;
        int fewest_stops;
    } cases[] = {
        {"after every piece", [] { return true; }, 11},
        {"after every second piece", [&calls] { return ++calls % 2 == 0; }, 5},
        {"never", [] { return false; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PartsRun parts = run_in_parts(c.enough);
        EXPECT_GE(parts.stops, c.fewest_stops);
        EXPECT_EQ(parts.log, whole.log);
        EXPECT_EQ(parts.children, whole.children);
    }
}

TEST(EngineInPartsTest, InputQueuedBetweenPartsWaitsForTheNextFrameAndAStepFinishesAFrameBegunInParts) {
    Lines log;  // outlives the engine, whose teardown reports into it
    Engine engine{Services{}, {1320, 2346}};
    engine.register_scene("table", [&log](Engine&, Node& scene) {
        for (const char* name : {"a", "b", "c"}) scene.add_child(name).add_component<Stamped>(log, name);
    });
    engine.load_scene("table");
    ASSERT_FALSE(engine.step_part(1.0 / 60, [] { return true; }));  // built, nothing woken
    EXPECT_EQ(log, Lines{});
    ASSERT_FALSE(engine.step_part(1.0 / 60, [] { return true; }));
    EXPECT_EQ(take(log), Lines{"a awake @1"});
    engine.step(1.0 / 60);  // the rest of frame 1, not a new frame
    EXPECT_EQ(engine.frame(), 1u);
    EXPECT_EQ(take(log), (Lines{"b awake @1", "c awake @1"}));
    ASSERT_FALSE(engine.step_part(1.0 / 60, [] { return true; }));
    engine.queue_pointer_down(1, {0, 0});
    engine.load_scene("other");  // unknown: dropped at the frame's load, as a whole step drops it
    while (!engine.step_part(1.0 / 60, [] { return true; })) {
    }
    EXPECT_EQ(take(log), (Lines{"a start @2", "b start @2", "c start @2", "a update @2", "b update @2", "c update @2"}));
    EXPECT_TRUE(engine.has_pending_work());  // the press, for frame 3
    EXPECT_EQ(engine.scene_name(), "table");
}

TEST(EngineInPartsTest, AStartStoppedBetweenItsPiecesEndsInTheNextPartWhateverBecameOfItsNode) {
    // Between two parts the page may change the table (a new size lays it
    // out again): a start under way still ends as a start in one call would
    // have, before the change.
    const struct {
        const char* name;
        std::function<void(Node&)> between;
        Lines after;
    } cases[] = {
        {"nothing", [](Node&) {}, {"g start 2/3 @2", "g+ awake @2", "g start 3/3 @2", "h start @2", "g+ start @2"}},
        {"its node hidden", [](Node& g) { g.set_shown(false); }, {"g start 2/3 @2", "g+ awake @2", "g start 3/3 @2", "h start @2"}},
        {"its node destroyed",
         [](Node& g) { g.destroy(); },
         {"g start 2/3 @2", "g+ awake @2", "g start 3/3 @2", "h start @2", "g destroy @2", "g+ destroy @2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines log;  // outlives the engine, whose teardown reports into it
        Engine engine{Services{}, {1320, 2346}};
        engine.register_scene("table", [&log](Engine&, Node& scene) {
            scene.add_child("g").add_component<Pieced>(log, "g", 3);
            scene.add_child("h").add_component<Stamped>(log, "h");
        });
        engine.load_scene("table");
        engine.step(1.0 / 60);
        EXPECT_EQ(take(log), (Lines{"g awake @1", "h awake @1"}));
        ASSERT_FALSE(engine.step_part(1.0 / 60, [] { return true; }));
        EXPECT_EQ(take(log), Lines{"g start 1/3 @2"});
        c.between(*engine.scene_root()->find("g"));
        engine.step(1.0 / 60);  // the rest of frame 2
        EXPECT_EQ(engine.frame(), 2u);
        std::erase_if(log, [](const std::string& l) { return l.find(" update ") != std::string::npos; });
        EXPECT_EQ(log, c.after);
    }
}

// Removes a later component in its second update, then itself in its third.
struct Remover : Lifecycle {
    using Lifecycle::Lifecycle;
    void update(float dt) override {
        Lifecycle::update(dt);
        if (++updates == 2) victim->remove();
        if (updates == 3) remove();
    }
    Component* victim = nullptr;
    int updates = 0;
};

TEST_F(NodeTest, ARemovedComponentGetsNoMoreCalls) {
    Node& n = root().add_child("n");
    Remover& remover = n.add_component<Remover>(log, "remover");
    remover.victim = &n.add_component<Lifecycle>(log, "victim");
    engine.step(kFrame);
    take(log);

    engine.step(kFrame);  // removed before its turn in this very frame
    EXPECT_EQ(take(log), (Lines{"remover update", "victim destroy"}));
    EXPECT_EQ(n.get_component<Lifecycle>(), &remover);
    engine.step(kFrame);
    EXPECT_EQ(take(log), (Lines{"remover update", "remover destroy"}));
    steps(2);
    EXPECT_EQ(take(log), Lines{});
    EXPECT_EQ(n.components().size(), 0u);
}

}  // namespace
}  // namespace tallowby
