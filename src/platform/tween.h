#pragma once
// Value animations on node properties and picture opacity.
//
// Each animation runs for a duration after an optional delay, eases its value
// (out-quad unless told otherwise) and may run a completion step. Every frame
// the animations are advanced in the order they were started, so when two
// animate the same property the one started last writes last. An animation
// never outlives its node: destroying the node kills it without running its
// completion step. An animation started during a frame begins counting at the
// next frame; one with no duration and no delay takes its end value at once.
//
// A timed sequence may `co_await` an animation: it resumes right after the
// animation's completion step, in the same frame step (true), or at the next
// frame boundary when the animation is killed (false). See platform/sequence.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/random.h"
#include "platform/math.h"
#include "platform/sequence.h"

namespace tallowby {

class Node;
class Picture;

enum class Ease { linear, out_quad, out_back, in_back };

float apply_ease(Ease ease, float t);

struct TweenState;

// A handle to an animation; empty handles are never playing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}

    // Still running or waiting for its delay.
    bool is_playing() const;
    // Ran to its end (and so took its end value).
    bool finished() const;
    // Stops it where it is, without its completion step.
    void kill();

    Tween& set_ease(Ease ease);
    Tween& set_delay(double seconds);
    Tween& on_complete(std::function<void()> step);

    struct Awaiter {
        std::shared_ptr<TweenState> state;
        bool await_ready() const noexcept;
        void await_suspend(Sequence::Handle waiting);
        bool await_resume() const noexcept;
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    std::shared_ptr<TweenState> state_;
};

class Tweener {
public:
    Tweener();
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    Tween move_local(Node& node, Vec3 to, double seconds);
    Tween move_world(Node& node, Vec3 to, double seconds);
    Tween scale(Node& node, Vec3 to, double seconds);
    Tween scale_uniform(Node& node, float to, double seconds) { return scale(node, {to, to, to}, seconds); }
    Tween scale_x(Node& node, float to, double seconds);
    Tween size(Node& node, Vec2 to, double seconds);
    Tween fade(Picture& picture, float to, double seconds);
    // Shakes add a decaying oscillation around the value the node has when
    // the shake begins and end exactly there.
    Tween shake_position(Node& node, double seconds, Vec3 strength, int vibrato, float randomness,
                         bool fade_out = true);
    Tween shake_rotation(Node& node, double seconds, Vec3 strength, int vibrato, float randomness,
                         bool fade_out = true);

    // Called as a frame begins, so that animations started before this
    // frame's advance (by input, updates or sequences) count from the next one.
    void begin_frame(std::uint64_t frame) { frame_ = frame; }
    // One frame of dt seconds of game time (unscaled: the same here, the
    // engine has no time scale of its own).
    void advance(double dt, std::uint64_t frame);
    // Kills every animation of the node, without completion steps.
    void kill_node(const Node& node);
    // Kills the fades of a picture that is going away, without completion steps.
    void kill_picture(const Picture& picture);

    // Animations still running or waiting for their delay.
    std::size_t playing() const;

    // Every live animation of a node's position, for re-placing it when the
    // table is laid out anew: `world` tells a table point from a point of the
    // node's parent; `from` is null until the animation starts (it takes the
    // node's value then), and `to` is null for a shake, which ends at `from`.
    void each_move(const std::function<void(Node& node, bool world, Vec3* from, Vec3* to)>& visit);

private:
    Tween add(std::shared_ptr<TweenState> state);
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::uint64_t frame_ = 0;
    Random shake_random_{0x5eed};
};

}  // namespace tallowby
