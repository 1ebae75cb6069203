// Animations: values along the way, timing, completion steps, overlapping
// animations and animations whose node goes away.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/graphic.h"
#include "platform/tween.h"
#include "scene_fixture.h"

namespace tallowby {
namespace {

// Eighth-second frames keep the elapsed times exact: a one second animation
// is half done after four frames and done after eight.
constexpr double kDt = 0.125;

// Compares each component with an absolute tolerance. A failure is reported at these lines and not
// at the caller's, so a caller that loops over cases adds a SCOPED_TRACE to show which one failed.
void expect_near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every test gets a fresh node under a parent that is both moved and scaled, so a value in local
// units can't pass for one in world units. For example, world x 700 is local x (700 - 500) / 2 =
// 100 here.
class TweenTest : public testkit::SceneTest {
public:
    TweenTest()
        : holder(root().add_child("holder")),
          node(box(holder, "node", {0, 0})),
          picture(*node.get_component<Picture>()) {
        holder.set_local_position({500, 0, 0});
        holder.set_scale({2, 2, 1});
    }
    Tweener& tweens() { return engine.tweens(); }
    // Advances by whole frames of kDt, so n frames are n / 8 seconds.
    void frames(int n) { steps(n, kDt); }

    // The constructor builds node from holder and picture from node. Members are initialised in
    // the order of these declarations, so keep them in this order.
    Node& holder;
    Node& node;
    Picture& picture;
};

// Both ends matter for the back eases too: they leave the range 0 to 1 on the way but must still
// start and land on it.
TEST(Ease, EveryEaseRunsFromZeroToOne) {
    for (Ease e : {Ease::linear, Ease::out_quad, Ease::out_back, Ease::in_back}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(apply_ease(e, 0), 0, 1e-6);
        EXPECT_NEAR(apply_ease(e, 1), 1, 1e-6);
    }
}

// The midpoints are start + (end - start) * ease(0.5). Out-quad gives 1 - 0.5 * 0.5 = 0.75, so a
// move from 0 to 100 is at 75, a scale from 1 to 3 at 2.5 and a width from 100 to 40 at 55. The
// back eases give 1.0876975 and -0.0876975, hence 108.76975 and -8.76975.
TEST_F(TweenTest, ValuesAtTheMidpointAndTheEnd) {
    struct Case {
        const char* what;
        std::function<Tween(TweenTest&)> start;
        std::function<Vec3(TweenTest&)> read;
        Vec3 midpoint;
        Vec3 end;
    };
    const auto local = [](TweenTest& t) { return t.node.local_position(); };
    // Returns the handle, so that a case can chain another ease onto the same move.
    const auto move_there = [](TweenTest& t) { return t.tweens().move_local(t.node, {100, -40, 8}, 1); };
    const Case cases[] = {
        {"move, out-quad by default", move_there, local, {75, -30, 6}, {100, -40, 8}},
        {"move, linear", [&](TweenTest& t) { return move_there(t).set_ease(Ease::linear); }, local, {50, -20, 4},
         {100, -40, 8}},
        {"move, out-back overshoots", [&](TweenTest& t) { return move_there(t).set_ease(Ease::out_back); }, local,
         {108.76975f, -43.5079f, 8.70158f}, {100, -40, 8}},
        {"move, in-back undershoots", [&](TweenTest& t) { return move_there(t).set_ease(Ease::in_back); }, local,
         {-8.76975f, 3.5079f, -0.70158f}, {100, -40, 8}},
        {"move in table units under a moved, scaled parent",
         [](TweenTest& t) { return t.tweens().move_world(t.node, {700, 100, 0}, 1).set_ease(Ease::linear); },
         [](TweenTest& t) { return t.node.world_position(); }, {600, 50, 0}, {700, 100, 0}},
        {"scale", [](TweenTest& t) { return t.tweens().scale(t.node, {3, 3, 3}, 1); },
         [](TweenTest& t) { return t.node.scale(); }, {2.5f, 2.5f, 2.5f}, {3, 3, 3}},
        {"scale_x keeps y and z",
         [](TweenTest& t) {
             // Runs after the loop's reset and before the animation starts. Three different values
             // show a write to y or z, which a uniform scale would hide.
             t.node.set_scale({1, 2, 4});
             return t.tweens().scale_x(t.node, 0, 1);
         },
         [](TweenTest& t) { return t.node.scale(); }, {0.25f, 2, 4}, {0, 2, 4}},
        {"size", [](TweenTest& t) { return t.tweens().size(t.node, {40, 200}, 1); },
         [](TweenTest& t) { return Vec3{t.node.size().x, t.node.size().y, 0}; }, {55, 175, 0}, {40, 200, 0}},
        {"fade", [](TweenTest& t) { return t.tweens().fade(t.picture, 0, 1); },
         [](TweenTest& t) { return Vec3{t.picture.opacity(), 0, 0}; }, {0.25f, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one node, and each leaves it at its end value. The midpoints hold only
        // from these starting values.
        node.set_local_position({});
        node.set_scale({1, 1, 1});
        node.set_size({100, 100});
        picture.set_opacity(1);
        Tween tween = c.start(*this);
        frames(4);
        expect_near(c.read(*this), c.midpoint);
        // Seven of eight frames are now done, so the animation must still be playing; the next
        // frame ends it.
        frames(3);
        EXPECT_TRUE(tween.is_playing());
        frames(1);
        expect_near(c.read(*this), c.end);
        EXPECT_FALSE(tween.is_playing());
    }
}

TEST_F(TweenTest, AnAnimationStartedDuringAFrameCountsFromTheNextFrame) {
    Tween tween;
    // The callback runs inside the frame's update, so the animation is started while that frame is
    // already under way.
    root().add_component<testkit::OnFirstUpdate>([&](testkit::OnFirstUpdate&) {
        tween = tweens().move_local(node, {100, 0, 0}, 1).set_ease(Ease::linear);
    });
    frames(1);  // the frame that started it
    EXPECT_EQ(node.local_position().x, 0);
    // Five frames have run but four count: 4 * 0.125 = 0.5 s, half of the way to 100. Were the
    // starting frame counted, x would be 62.5.
    frames(4);
    EXPECT_NEAR(node.local_position().x, 50, 1e-3);
    frames(3);
    EXPECT_TRUE(tween.is_playing());
    // The ninth frame is the eighth that counts, so the end comes one frame later than for an
    // animation started between frames.
    frames(1);
    EXPECT_NEAR(node.local_position().x, 100, 1e-3);
    EXPECT_FALSE(tween.is_playing());
}

// With nothing to wait for, the end value and the completion step both arrive within the starting
// frame, unlike a timed animation, which begins to move in the next one.
TEST_F(TweenTest, AnAnimationWithoutDurationOrDelayEndsInTheFrameThatStartedIt) {
    int completions = 0;
    root().add_component<testkit::OnFirstUpdate>([&](testkit::OnFirstUpdate&) {
        tweens().move_local(node, {100, 0, 0}, 0).on_complete([&] { ++completions; });
    });
    frames(1);
    EXPECT_EQ(node.local_position().x, 100);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ADelayHoldsTheAnimationBack) {
    Tween tween = tweens().move_local(node, {100, 0, 0}, 1).set_delay(0.5).set_ease(Ease::linear);
    // The delay of 0.5 s takes exactly these four frames, and the one second of movement comes on
    // top: half done after eight frames, finished after twelve.
    frames(4);
    EXPECT_EQ(node.local_position().x, 0);
    EXPECT_TRUE(tween.is_playing());  // waiting counts as playing
    EXPECT_EQ(tweens().playing(), 1u);
    frames(4);
    EXPECT_NEAR(node.local_position().x, 50, 1e-3);
    frames(4);
    EXPECT_NEAR(node.local_position().x, 100, 1e-3);
    EXPECT_FALSE(tween.is_playing());
}

TEST_F(TweenTest, ACompletionStepRunsOnceAndMayStartTheNextAnimation) {
    int completions = 0;
    Tween back;
    // The step captures locals by reference, so it must not run after this test's body has ended.
    tweens().move_local(node, {100, 0, 0}, 0.5).set_ease(Ease::linear).on_complete([&] {
        ++completions;
        back = tweens().move_local(node, {0, 0, 0}, 0.5).set_ease(Ease::linear);
    });
    frames(4);
    EXPECT_NEAR(node.local_position().x, 100, 1e-3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(back.is_playing());
    frames(2);  // the second animation counts from the frame after the first ended
    EXPECT_NEAR(node.local_position().x, 50, 1e-3);
    frames(2);
    EXPECT_NEAR(node.local_position().x, 0, 1e-3);
    // Runs well past both ends, so a step that ran again or an animation that lingered would show
    // up here.
    frames(8);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens().playing(), 0u);
}

TEST_F(TweenTest, OfTwoAnimationsOnOnePropertyTheLaterStartedWritesLast) {
    // The short one ends on -100 in frame 8; the long one is then at +100-ish.
    for (bool short_one_last : {true, false}) {
        SCOPED_TRACE(short_one_last ? "short one started last" : "long one started last");
        // Both animations of the previous pass have ended after its 16 frames, so resetting the
        // position is enough to start afresh.
        node.set_local_position({});
        const auto start_long = [&] { return tweens().move_local(node, {200, 0, 0}, 2).set_ease(Ease::linear); };
        const auto start_short = [&] { return tweens().move_local(node, {-100, 0, 0}, 1).set_ease(Ease::linear); };
        if (short_one_last) {
            start_long();
            start_short();
        } else {
            start_short();
            start_long();
        }
        frames(8);
        // In frame 8 both animations write x: the short one -100, the long one about halfway to
        // 200. The limit of 50 is loose because it only has to tell these two results apart.
        if (short_one_last)
            EXPECT_EQ(node.local_position().x, -100);
        else
            EXPECT_GT(node.local_position().x, 50);
        frames(8);
        EXPECT_EQ(node.local_position().x, 200);  // the long one alone at its end
    }
}

TEST_F(TweenTest, KillingStopsAnAnimationWhereItIsWithoutItsCompletionStep) {
    // A handle that was never given an animation can still be asked.
    EXPECT_FALSE(Tween{}.is_playing());
    int completions = 0;
    Tween move = tweens().move_local(node, {100, 0, 0}, 1).set_ease(Ease::linear).on_complete([&] { ++completions; });
    // Lasts two frames, so it ends by itself before the kill and the playing count drops from 2 to
    // 1 without it.
    Tween grow = tweens().scale(node, {2, 2, 2}, 0.25);
    EXPECT_EQ(tweens().playing(), 2u);
    frames(2);
    EXPECT_FALSE(grow.is_playing());
    EXPECT_EQ(tweens().playing(), 1u);
    move.kill();
    EXPECT_FALSE(move.is_playing());
    EXPECT_EQ(tweens().playing(), 0u);
    // Two of eight frames had run, leaving x at 25. Ten more go past the planned end, where a
    // surviving animation would have reached 100 and counted a completion.
    frames(10);
    EXPECT_NEAR(node.local_position().x, 25, 1e-3);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, DestroyingTheNodeKillsItsAnimationsWithoutCompletionSteps) {
    struct Case {
        const char* how;
        std::function<void(TweenTest&, Node& target)> destroy;
    };
    const Case cases[] = {
        {"the node destroyed between frames", [](TweenTest&, Node& target) { target.destroy(); }},
        {"its parent destroyed between frames", [](TweenTest&, Node& target) { target.parent()->destroy(); }},
        {"the node destroyed in an update of the frame where it would end",
         [](TweenTest& t, Node& target) {
             // The animations last one frame, so this destroys the node in the very frame in which
             // they would otherwise complete.
             t.root().add_component<testkit::OnFirstUpdate>([&target](testkit::OnFirstUpdate&) { target.destroy(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Node& target = box(root().add_child("parent"), "target", {0, 0});
        int completions = 0;
        // One animation targets the node and the other its picture; both must stop when the node
        // goes, whichever way it is destroyed.
        Tween move = tweens().move_local(target, {100, 0, 0}, kDt).on_complete([&] { ++completions; });
        Tween fade = tweens().fade(*target.get_component<Picture>(), 0, kDt).on_complete([&] { ++completions; });
        c.destroy(*this, target);
        frames(3);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(move.is_playing());
        EXPECT_FALSE(fade.is_playing());
        EXPECT_EQ(tweens().playing(), 0u);
        // Just one case destroys the parent itself. The others leave it behind, and it has to go
        // before the next case adds another node of that name.
        if (Node* parent = root().find("parent")) parent->destroy();
        frames(1);
    }
}

TEST_F(TweenTest, LoadingASceneKillsItsAnimations) {
    int completions = 0;
    Tween move = tweens().move_local(node, {100, 0, 0}, 1).on_complete([&] { ++completions; });
    // From here the test looks at the handle and the counter alone, since node belongs to the
    // scene being replaced.
    engine.load_scene("empty");
    frames(1);
    EXPECT_FALSE(move.is_playing());
    frames(10);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, RemovingAPictureStopsItsFades) {
    struct Case {
        const char* when;
        bool in_completion_step;  // late in a frame, after the animations ran
        double quick_fade;        // a fade that would end in the frame after the removal
    };
    // Between frames, a fade of one frame would end in the frame right after the removal. In the
    // other case the removal happens during the first of the ten frames, when a fade of two frames
    // is half done, so it too would end in the frame after.
    const Case cases[] = {{"removed between frames", false, kDt}, {"removed by a completion step", true, 2 * kDt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Node& n = box(root(), "n", {0, 0});
        Picture& pic = *n.get_component<Picture>();
        int completions = 0;
        Tween slow = tweens().fade(pic, 0, 1).on_complete([&] { ++completions; });
        Tween move = tweens().move_local(n, {100, 0, 0}, 1);
        frames(2);
        Tween quick = tweens().fade(pic, 0.5f, c.quick_fade).on_complete([&] { ++completions; });
        // A move of no duration to the node's current position serves just to get a completion
        // step in the next frame. The slow fade, with six frames left, would also complete within
        // the ten if it survived.
        if (c.in_completion_step)
            tweens().move_local(n, n.local_position(), 0).on_complete([&] { pic.remove(); });
        else
            pic.remove();
        frames(10);  // the picture is freed at the end of the first of these
        EXPECT_FALSE(slow.is_playing());
        EXPECT_FALSE(quick.is_playing());
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(move.is_playing());  // the node's own animation carries on to its end
        EXPECT_NEAR(n.local_position().x, 100, 1e-3);
        n.destroy();
        frames(1);
    }
}

TEST_F(TweenTest, ShakesMoveInBetweenAndEndExactlyWhereTheyBegan) {
    // Starting values other than zero show whether a shake returns to where it began or merely to
    // the origin.
    const Vec3 start_position{12.5f, -7.25f, 3};
    const Vec3 start_rotation{0, 0, 15};
    node.set_local_position(start_position);
    node.set_rotation(start_rotation);
    Tween position = tweens().shake_position(node, 1, {20, 10, 0}, 10, 90);
    Tween rotation = tweens().shake_rotation(node, 1, {0, 0, 30}, 8, 45);

    float widest_move = 0, widest_turn = 0;
    for (int i = 0; i < 7; ++i) {
        frames(1);
        const Vec3 offset = node.local_position() - start_position;
        const float turn = std::abs(node.rotation().z - start_rotation.z);
        // The offset may not exceed the length of the strength vector, sqrt(20 * 20 + 10 * 10),
        // about 22.4. The z strength is 0, so z must not change at all.
        EXPECT_LE(offset.xy().length(), (Vec2{20, 10}.length() + 1e-3f));
        EXPECT_EQ(offset.z, 0);
        EXPECT_LE(turn, 30 + 1e-3f);
        widest_move = std::max(widest_move, offset.xy().length());
        widest_turn = std::max(widest_turn, turn);
    }
    // Without these lower bounds a shake that stood still would pass every check in the loop.
    EXPECT_GT(widest_move, 1);
    EXPECT_GT(widest_turn, 1);
    frames(1);
    // Compared without tolerance: even a small leftover would add up over repeated shakes.
    EXPECT_EQ(node.local_position(), start_position);
    EXPECT_EQ(node.rotation(), start_rotation);
    EXPECT_FALSE(position.is_playing());
    EXPECT_FALSE(rotation.is_playing());
}

}  // namespace
}  // namespace tallowby
