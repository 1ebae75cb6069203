// Timed sequences: when they start, when their waits end, in which order they
// resume and that they die with whatever hosts them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sequence.h"
#include "scene_fixture.h"

namespace tallowby {
namespace {

using testkit::Host;
using testkit::Witness;

// The body runs up to its first co_await during the call, so "first step" is logged before the
// caller has a Sequence to hand on. The log is held by reference across the wait and must outlive
// the sequence.
Sequence log_then_wait(std::vector<std::string>& log) {
    log.push_back("first step");
    co_await wait_seconds(1);
    log.push_back("after the wait");
}

// resumed_at is left alone until the wait is over, so a caller that starts it at 0 can poll it for
// "not resumed yet".
Sequence mark_after_wait(double seconds, Engine& engine, std::uint64_t& resumed_at) {
    co_await wait_seconds(seconds);
    resumed_at = engine.frame();
}

Sequence mark_frames(Engine& engine, std::vector<std::uint64_t>& frames) {
    for (int i = 0; i < 3; ++i) {
        co_await next_frame();
        frames.push_back(engine.frame());
    }
    // A wait much shorter than a frame still costs a whole one: 1 ms ends at the next boundary
    // 1/60 s later, which gives the fourth entry.
    co_await wait_seconds(0.001);
    frames.push_back(engine.frame());
}

// The name is taken by value, so the coroutine keeps its own copy; a reference to the temporary
// string made from "a" would dangle after the first wait. Logging it twice shows the order of two
// separate resumptions.
Sequence named(std::string name, double first_wait, std::vector<std::string>& log) {
    co_await wait_seconds(first_wait);
    log.push_back(name);
    co_await next_frame();
    log.push_back(name);
}

// The witness fires both when the body runs to its end and when the frame is destroyed while
// suspended. The resumed flag tells the two apart: destroyed without resumed means the sequence
// was cut off in its wait.
Sequence guarded_wait(double seconds, bool& destroyed, bool& resumed) {
    Witness witness{&destroyed};
    co_await wait_seconds(seconds);
    resumed = true;
}

using SequenceTest = testkit::SceneTest;

TEST_F(SequenceTest, TheFirstStepRunsInsideTheCallThatCreatesIt) {
    Host& host = root().add_component<Host>();
    std::vector<std::string> log;
    Sequence sequence = log_then_wait(log);
    EXPECT_EQ(log, std::vector<std::string>{"first step"});
    EXPECT_FALSE(sequence.done());

    host.start_sequence(std::move(sequence));
    EXPECT_EQ(engine.scheduler().waiting(), 1u);
    // 59 frames of 1/60 s come to about 0.983 s, short of the 1 s wait; the 60th reaches it.
    steps(59);
    EXPECT_EQ(log.size(), 1u);
    steps(1);
    EXPECT_EQ(log.back(), "after the wait");
    EXPECT_EQ(engine.scheduler().waiting(), 0u);
}

TEST_F(SequenceTest, AWaitEndsAtTheFirstFrameBoundaryWhereItsTimeHasPassed) {
    struct Case {
        double seconds;
        double frame;
        double time_already_run;  // the engine's clock when the wait begins
        // Frames from the one in which the wait begins to the one in which it ends. With 0.25 s at
        // 0.1 s a frame the boundaries fall at 0.1, 0.2 and 0.3, so the third is the first one
        // past the wait.
        std::uint64_t frames;
    };
    const Case cases[] = {
        {1.0, 1.0 / 60, 0, 60},       // not the 61st frame for rounding in the sum of frame lengths
        {1.0, 1.0 / 60, 3600, 60},    // nor late in a long session
        {0.01, 1.0 / 60, 0, 1},
        {0.0, 1.0 / 60, 0, 1},        // never in the frame that started it
        {0.3, 0.1, 0, 3},
        {0.25, 0.1, 0, 3},
        {2.5, 1.0 / 30, 0, 75},
    };
    for (const Case& c : cases) {
        for (bool from_update : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.seconds << " s at " << c.frame << " s a frame after "
                                            << c.time_already_run << " s"
                                            << (from_update ? ", started in an update" : ", started between frames"));
            // One long step moves the clock on without running thousands of frames. The engine is
            // shared by the whole table, so this adds to the time earlier cases have used.
            if (c.time_already_run > 0) engine.step(c.time_already_run);
            std::uint64_t started = 0, resumed = 0;
            Node& holder = root().add_child("holder");
            if (from_update) {
                // The callback runs in the first step of the loop below, so both `started` and the
                // wait belong to that frame. A zero wait therefore takes two steps of the loop
                // while the difference in frame numbers is 1.
                holder.add_component<testkit::OnFirstUpdate>([&](testkit::OnFirstUpdate& self) {
                    started = engine.frame();
                    self.start_sequence(mark_after_wait(c.seconds, engine, resumed));
                });
            } else {
                started = engine.frame();
                holder.add_component<Host>().start_sequence(mark_after_wait(c.seconds, engine, resumed));
            }
            // The cap of 1000 ends the loop if the sequence never resumes; the longest wait in the
            // table needs 75 frames.
            for (int i = 0; i < 1000 && resumed == 0; ++i) engine.step(c.frame);
            EXPECT_EQ(resumed - started, c.frames);
            holder.destroy();
            engine.step(c.frame);
        }
    }
}

TEST_F(SequenceTest, NextFrameResumesOnTheFollowingFrameEveryTime) {
    std::vector<std::uint64_t> frames;
    std::uint64_t started = 0;
    root().add_component<testkit::OnFirstUpdate>([&](testkit::OnFirstUpdate& self) {
        started = engine.frame();
        self.start_sequence(mark_frames(engine, frames));
    });
    steps(10);
    ASSERT_NE(started, 0u);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{started + 1, started + 2, started + 3, started + 4}));
}

TEST_F(SequenceTest, SequencesResumeInTheOrderTheyWereStarted) {
    Host& first_host = root().add_component<Host>();
    Host& second_host = root().add_component<Host>();
    std::vector<std::string> log;
    // Started out of the hosts' creation order, with waits that end out of order.
    second_host.start_sequence(named("a", 0.3, log));
    first_host.start_sequence(named("b", 0.1, log));
    second_host.start_sequence(named("c", 0.2, log));

    // Ordering by the end of the waits would give b, c, a, and ordering by host would give b, a,
    // c. Only the order of starting gives a, b, c, so the three rules cannot be confused.
    engine.step(0.5);  // all three are due in this frame
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    engine.step(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
}

TEST_F(SequenceTest, ASequenceDiesWithItsHostAndNeverResumes) {
    struct Case {
        const char* how;
        std::function<void(Engine&, Host&)> end_host;
        // Tells the cleanup below what is left after the host has ended: the outer node, nothing
        // because it was destroyed itself, or a fresh scene whose root has to be put back at the
        // origin.
        enum class Leaves { outer, nothing, new_scene } leaves = Leaves::outer;
    };
    using L = Case::Leaves;
    const Case cases[] = {
        {"removing the host component", [](Engine&, Host& host) { host.remove(); }},
        {"stopping the host's sequences", [](Engine&, Host& host) { host.stop_sequences(); }},
        {"destroying the host's node", [](Engine&, Host& host) { host.node().destroy(); }},
        {"destroying an ancestor of the host's node", [](Engine&, Host& host) { host.node().parent()->destroy(); },
         L::nothing},
        {"loading another scene", [](Engine& e, Host&) { e.load_scene("empty"); }, L::new_scene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Node& outer = root().add_child("outer");
        Host& host = outer.add_child("holder").add_component<Host>();
        bool destroyed = false, resumed = false;
        // Only 0.25 + 0.25 = 0.5 s have passed when `destroyed` is checked, less than the 0.75 s
        // wait, so the frame can have gone only because its host ended.
        host.start_sequence(guarded_wait(0.75, destroyed, resumed));
        engine.step(0.25);
        c.end_host(engine, host);
        engine.step(0.25);  // a scene load happens late in this frame
        EXPECT_TRUE(destroyed);
        steps(3, 0.25);  // the wait would have ended in the first of these
        EXPECT_FALSE(resumed);
        EXPECT_EQ(engine.scheduler().waiting(), 0u);
        if (c.leaves == L::outer) outer.destroy();
        if (c.leaves == L::new_scene) root().set_local_position({});
        engine.step(0.25);
    }
}

TEST_F(SequenceTest, AHostDestroyedInTheFrameItsWaitEndsDoesNotResume) {
    struct Case {
        const char* by;
        bool from_sequence;  // else from a component's update
    };
    for (const Case c : {Case{"an update before the sequences run", false},
                         Case{"a sequence that resumes earlier in the same frame", true}}) {
        SCOPED_TRACE(c.by);
        Node& victim = root().add_child("victim");
        Node& killer = root().add_child("killer");
        bool destroyed = false, resumed = false;
        Host& killer_host = killer.add_component<Host>();
        if (c.from_sequence) {
            // The doomed node is a parameter, not a capture: the lambda object is a temporary that
            // is gone after this statement, while the coroutine frame keeps its parameters.
            // Starting this sequence before the victim's makes it resume first when both waits end
            // together.
            killer_host.start_sequence([](Node& doomed) -> Sequence {
                co_await wait_seconds(0.5);
                doomed.destroy();
            }(victim));
        }
        victim.add_component<Host>().start_sequence(guarded_wait(0.5, destroyed, resumed));
        engine.step(0.25);
        // Added after the first step, so its first update falls in the second one, the frame in
        // which the victim's wait ends.
        if (!c.from_sequence)
            killer.add_component<testkit::OnFirstUpdate>([&](testkit::OnFirstUpdate&) { victim.destroy(); });
        engine.step(0.25);  // both waits end in this frame
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(resumed);
        killer.destroy();
        engine.step(0.25);
    }
}

// The function is taken by value so that the frame owns a copy across the wait. The host is not
// touched after end(host), since it may be on its way out by then.
Sequence ends_its_own_host(Host& host, std::function<void(Host&)> end, bool& destroyed, bool& went_on,
                           bool& resumed) {
    Witness witness{&destroyed};
    co_await next_frame();
    end(host);
    went_on = true;  // the statement under way still finishes
    co_await next_frame();
    resumed = true;
}

TEST_F(SequenceTest, ASequenceThatEndsItsOwnHostStopsAtItsNextWait) {
    struct Case {
        const char* how;
        std::function<void(Host&)> end;
        bool destroys_node;
    };
    const Case cases[] = {
        {"destroying the host's node", [](Host& host) { host.node().destroy(); }, true},
        {"removing the host", [](Host& host) { host.remove(); }, false},
        {"stopping the host's sequences", [](Host& host) { host.stop_sequences(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Node& holder = root().add_child("holder");
        Host& host = holder.add_component<Host>();
        bool destroyed = false, went_on = false, resumed = false;
        host.start_sequence(ends_its_own_host(host, c.end, destroyed, went_on, resumed));
        // This one step ends the first wait, runs the ending and reaches the second co_await, so
        // both flags must be set by the time it returns.
        steps(1);
        EXPECT_TRUE(went_on);
        EXPECT_TRUE(destroyed);
        steps(3);
        EXPECT_FALSE(resumed);
        EXPECT_EQ(engine.scheduler().waiting(), 0u);
        if (!c.destroys_node) holder.destroy();
        steps(1);
    }
}

TEST_F(SequenceTest, AHostOnItsWayOutTakesNoNewSequence) {
    for (bool remove_host : {true, false}) {
        SCOPED_TRACE(remove_host ? "host removed" : "host's node destroyed");
        Node& holder = root().add_child("holder");
        Host& host = holder.add_component<Host>();
        if (remove_host)
            host.remove();
        else
            holder.destroy();
        // The sequence has already run to its first wait, and so built its witness, before
        // start_sequence() sees it. Refusing it must destroy that frame at once, which is checked
        // before any step; the zero wait would otherwise end within the two steps below.
        bool destroyed = false, resumed = false;
        host.start_sequence(guarded_wait(0, destroyed, resumed));
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(engine.scheduler().waiting(), 0u);
        steps(2);
        EXPECT_FALSE(resumed);
        if (remove_host) holder.destroy();
        steps(1);
    }
}

}  // namespace
}  // namespace tallowby
