// Sequences that wait for an animation or for another sequence: in which frame
// and step they resume, and what happens when either side goes away first.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sequence.h"
#include "platform/tween.h"
#include "scene_fixture.h"

namespace tallowby {
namespace {

using testkit::Host;
using testkit::Witness;

// Eighth-second frames: a half-second animation started between frames ends
// in the fourth frame after.
constexpr double kDt = 0.125;

class AwaitTest : public testkit::SceneTest {
public:
    AwaitTest() : node(box(root(), "node", {0, 0})), host(root().add_component<Host>()) {}
    void frames(int n) { steps(n, kDt); }
    std::string at(const char* what) { return std::string(what) + " @" + std::to_string(engine.frame()); }

    Node& node;
    Host& host;
    std::vector<std::string> log;
};

Sequence fly_and_land(AwaitTest& t, double seconds, bool& landed_whole) {
    t.log.push_back(t.at("take off"));
    Tween flight = t.engine.tweens().move_local(t.node, {100, 0, 0}, seconds).on_complete([&t] {
        t.log.push_back(t.at("completion step"));
    });
    landed_whole = co_await flight;
    t.log.push_back(t.at("landed"));
    t.log.push_back(t.node.local_position().x == 100 ? "at the end value" : "short of the end value");
    co_await next_frame();
    t.log.push_back(t.at("a frame later"));
}

// Resumed by the scheduler every frame: marks where step 4 of a frame falls.
Sequence tick(AwaitTest& t, int count) {
    for (int i = 0; i < count; ++i) {
        co_await next_frame();
        t.log.push_back(t.at("tick"));
    }
}

TEST_F(AwaitTest, ALandingResumesInTheCompletionStepOfTheFrameTheAnimationEnds) {
    bool landed_whole = false;
    const auto f = engine.frame();
    auto n = [f](std::uint64_t k) { return std::to_string(f + k); };
    host.start_sequence(tick(*this, 5));
    host.start_sequence(fly_and_land(*this, 0.5, landed_whole));
    frames(6);
    EXPECT_TRUE(landed_whole);
    // The landing follows the animation's own completion step, after the
    // frame's sequences (step 4), in frame 4; the wait after it counts from there.
    EXPECT_EQ(log, (std::vector<std::string>{"take off @" + n(0), "tick @" + n(1), "tick @" + n(2), "tick @" + n(3),
                                             "tick @" + n(4), "completion step @" + n(4), "landed @" + n(4),
                                             "at the end value", "tick @" + n(5), "a frame later @" + n(5)}));
}

TEST_F(AwaitTest, AnAnimationWithNoDurationLandsInTheFrameItStartsIn) {
    bool landed_whole = false;
    const auto f = engine.frame();
    host.start_sequence(fly_and_land(*this, 0, landed_whole));
    frames(1);
    EXPECT_TRUE(landed_whole);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], "landed @" + std::to_string(f + 1));
}

TEST_F(AwaitTest, AnAnimationKilledWithItsNodeResumesTheSequenceAtTheNextFrameWithFalse) {
    // A destroyed node's animations end in the next frame's advance (step 5),
    // so its sequence resumes one frame later than after a kill between frames.
    struct Case {
        const char* how;
        bool by_destroying;
        std::uint64_t resumed_after;
    };
    for (const Case c : {Case{"its node destroyed", true, 2}, Case{"killed by its handle", false, 1}}) {
        SCOPED_TRACE(c.how);
        log.clear();
        Node& target = box(root(), "target", {0, 0});
        bool finished = true;
        Tween move = engine.tweens().move_local(target, {100, 0, 0}, 1);
        struct Await {
            static Sequence run(AwaitTest& t, Tween move, bool& finished) {
                finished = co_await move;
                t.log.push_back(t.at("resumed"));
            }
        };
        host.start_sequence(Await::run(*this, move, finished));
        frames(2);
        const auto killed_at = engine.frame();
        if (c.by_destroying)
            target.destroy();
        else
            move.kill();
        EXPECT_TRUE(log.empty()) << "resumed inside the kill";
        frames(2);
        EXPECT_FALSE(finished);
        EXPECT_EQ(log, std::vector<std::string>{"resumed @" + std::to_string(killed_at + c.resumed_after)});
        EXPECT_EQ(engine.scheduler().waiting(), 0u);
        if (!c.by_destroying) target.destroy();
        frames(1);
    }
}

Sequence await_named(AwaitTest& t, Tween move, const char* name) {
    co_await move;
    t.log.push_back(t.at(name));
}

TEST_F(AwaitTest, TwoSequencesAwaitingOneAnimationResumeInTheOrderTheyBeganToWait) {
    Tween move = engine.tweens().move_local(node, {100, 0, 0}, 0.25);
    host.start_sequence(await_named(*this, move, "first"));
    host.start_sequence(await_named(*this, move, "second"));
    frames(3);
    const std::string f = std::to_string(engine.frame() - 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first @" + f, "second @" + f}));
}

Sequence await_and_witness(Tween move, bool& destroyed, bool& resumed) {
    Witness witness{&destroyed};
    co_await move;
    resumed = true;
}

TEST_F(AwaitTest, ASequenceDestroyedWhileItAwaitsAnAnimationIsNotResumedWhenItEnds) {
    bool destroyed = false, resumed = false;
    int completions = 0;
    Tween move = engine.tweens().move_local(node, {100, 0, 0}, 0.5).on_complete([&] { ++completions; });
    Host& doomed = root().add_child("doomed").add_component<Host>();
    doomed.start_sequence(await_and_witness(move, destroyed, resumed));
    frames(1);
    doomed.node().destroy();
    frames(1);
    EXPECT_TRUE(destroyed);
    frames(5);
    EXPECT_EQ(completions, 1) << "the animation runs on to its end";
    EXPECT_FALSE(resumed);
    EXPECT_EQ(engine.scheduler().waiting(), 0u);
}

Sequence child_waits(AwaitTest& t, double seconds, bool& destroyed) {
    Witness witness{&destroyed};
    t.log.push_back(t.at("child starts"));
    co_await wait_seconds(seconds);
    t.log.push_back(t.at("child ends"));
}

Sequence child_flies(AwaitTest& t) {
    co_await t.engine.tweens().move_local(t.node, {50, 0, 0}, 0.25);
    t.log.push_back(t.at("child landed"));
}

Sequence parent_of_two(AwaitTest& t, bool& child_destroyed) {
    co_await child_waits(t, 0.25, child_destroyed);
    t.log.push_back(t.at("parent after the wait"));
    co_await child_flies(t);
    t.log.push_back(t.at("parent after the flight"));
    co_await child_waits(t, 0, child_destroyed);  // ends within its first step
    t.log.push_back(t.at("parent at once"));
}

TEST_F(AwaitTest, ASequenceAwaitingAnotherResumesInTheStepTheOtherEnds) {
    bool child_destroyed = false;
    const auto f = engine.frame();
    auto n = [f](std::uint64_t k) { return std::to_string(f + k); };
    // Started before it has a scheduler: the child it awaits is taken with it.
    Sequence parent = parent_of_two(*this, child_destroyed);
    host.start_sequence(std::move(parent));
    frames(6);
    EXPECT_TRUE(child_destroyed);
    EXPECT_EQ(log, (std::vector<std::string>{"child starts @" + n(0), "child ends @" + n(2),
                                             "parent after the wait @" + n(2), "child landed @" + n(4),
                                             "parent after the flight @" + n(4), "child starts @" + n(4),
                                             "child ends @" + n(5), "parent at once @" + n(5)}));
    EXPECT_EQ(engine.scheduler().waiting(), 0u);
}

Sequence parent_awaiting(AwaitTest& t, bool& child_destroyed, bool& resumed) {
    co_await child_waits(t, 10, child_destroyed);
    resumed = true;
}

TEST_F(AwaitTest, DestroyingTheParentDestroysTheChildItAwaits) {
    bool child_destroyed = false, resumed = false;
    Host& doomed = root().add_child("doomed").add_component<Host>();
    doomed.start_sequence(parent_awaiting(*this, child_destroyed, resumed));
    EXPECT_EQ(engine.scheduler().waiting(), 2u);
    frames(1);
    doomed.remove();
    EXPECT_TRUE(child_destroyed);
    EXPECT_EQ(engine.scheduler().waiting(), 0u);
    frames(100);
    EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace tallowby
