/*
 * Animates nodes and pictures over time by keeping a list of shared animation records, each also
 * reachable through the handle given to the caller. A factory call fills in a record and appends
 * it; the per-frame advance then waits out its delay, reads the starting value from the target and
 * writes an interpolated value until the duration is used up. Finished records leave the list
 * before their completion steps run and their waiting sequences are woken with true; a kill wakes
 * them with false and skips the step. Targets are held as bare pointers, so a target's animations
 * must be killed before its memory goes.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graphic.h"
#include "platform/node.h"

namespace tallowby {

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

// Maps progress 0..1 to a blend factor that starts at 0 and ends at 1. The two back curves leave
// that range on the way: out_back peaks near 1.1 at about t = 0.58, and in_back, its mirror image,
// dips to about -0.1 near t = 0.42, so values written with them pass beyond their endpoints.
float apply_ease(Ease ease, float t) {
    switch (ease) {
        case Ease::linear: return t;
        case Ease::out_quad: return 1 - (1 - t) * (1 - t);
        case Ease::out_back: {
            const float c = kBackOvershoot, u = t - 1;
            return 1 + (c + 1) * u * u * u + c * u * u;
        }
        case Ease::in_back: {
            const float c = kBackOvershoot;
            return (c + 1) * t * t * t - c * t * t;
        }
    }
    return t;
}

enum class TweenKind { move_local, move_world, scale, scale_x, size, fade, shake_position, shake_rotation };

// Shared by the list and the handles, so a handle can still ask how an animation ended after the
// list has dropped it. `from` means nothing until `started` is set, and one-number kinds keep
// their value in x.
struct TweenState {
    TweenKind kind{};
    Node* node = nullptr;
    Picture* picture = nullptr;
    Vec3 from{}, to{};
    double duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::out_quad;
    std::function<void()> complete_step;
    // The sequences waiting for this animation, resumed after complete_step.
    std::vector<Waker> waiting;
    std::uint64_t born_frame = 0;
    bool started = false, finished = false, killed = false;
    // Shakes: the offsets of the oscillation's turning points, ending at zero.
    std::vector<Vec3> shake_points;
};

namespace {
// A killed animation tells the sequence waiting for it, which then resumes at
// the next frame boundary.
void mark_killed(TweenState& s) {
    if (s.killed || s.finished) return;
    s.killed = true;
    for (const Waker& w : std::exchange(s.waiting, {})) w.wake(false);
}
}  // namespace

// True during the delay too; an empty handle answers false.
bool Tween::is_playing() const { return state_ && !state_->finished && !state_->killed; }
bool Tween::finished() const { return state_ && state_->finished; }
void Tween::kill() {
    if (state_) mark_killed(*state_);
}

// An empty or already ended animation does not suspend the sequence, which is why await_suspend
// can use `state` unchecked.
bool Tween::Awaiter::await_ready() const noexcept { return !state || state->finished || state->killed; }
void Tween::Awaiter::await_suspend(Sequence::Handle waiting) {
    waiting.promise().wait = {WaitRequest::Kind::woken, 0};
    state->waiting.push_back(Sequence::waker(waiting));
}
// False after a kill or for an empty handle, so the sequence can tell a natural end from a cut
// one.
bool Tween::Awaiter::await_resume() const noexcept { return state && state->finished; }
Tween& Tween::set_ease(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}
Tween& Tween::set_delay(double seconds) {
    if (state_) state_->delay = seconds;
    return *this;
}
// Holds a single step: a second call replaces the first.
Tween& Tween::on_complete(std::function<void()> step) {
    if (state_) state_->complete_step = std::move(step);
    return *this;
}

Tweener::Tweener() = default;
Tweener::~Tweener() = default;

Tween Tweener::add(std::shared_ptr<TweenState> state) {
    state->born_frame = frame_;
    tweens_.push_back(state);
    return Tween(std::move(state));
}

// A negative duration becomes zero, which ends the animation on the first advance past its delay.
// The start value is left for advance to read.
static std::shared_ptr<TweenState> make(TweenKind kind, Node& node, Vec3 to, double seconds) {
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->node = &node;
    s->to = to;
    s->duration = std::max(0.0, seconds);
    return s;
}

Tween Tweener::move_local(Node& node, Vec3 to, double seconds) {
    return add(make(TweenKind::move_local, node, to, seconds));
}
Tween Tweener::move_world(Node& node, Vec3 to, double seconds) {
    return add(make(TweenKind::move_world, node, to, seconds));
}
Tween Tweener::scale(Node& node, Vec3 to, double seconds) {
    return add(make(TweenKind::scale, node, to, seconds));
}
Tween Tweener::scale_x(Node& node, float to, double seconds) {
    return add(make(TweenKind::scale_x, node, {to, 0, 0}, seconds));
}
Tween Tweener::size(Node& node, Vec2 to, double seconds) {
    return add(make(TweenKind::size, node, {to.x, to.y, 0}, seconds));
}
// The picture's node is recorded as well, so killing by node also ends its fades.
Tween Tweener::fade(Picture& picture, float to, double seconds) {
    auto s = make(TweenKind::fade, picture.node(), {to, 0, 0}, seconds);
    s->picture = &picture;
    return add(std::move(s));
}

// The swings are all drawn here, not while playing. With vibrato 4 and fade_out the signed
// amplitudes are 1, -0.75, 0.5, -0.25, followed by a zero point that brings the node back to its
// start. The random angle turns only x and y.
Tween Tweener::shake_position(Node& node, double seconds, Vec3 strength, int vibrato, float randomness,
                              bool fade_out) {
    auto s = make(TweenKind::shake_position, node, {}, seconds);
    s->ease = Ease::linear;
    const int points = std::max(2, vibrato);
    for (int i = 0; i < points; ++i) {
        const float amplitude = fade_out ? 1.0f - static_cast<float>(i) / static_cast<float>(points) : 1.0f;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        const float angle = static_cast<float>(shake_random_.unit() * 2 - 1) * randomness;
        const Vec2 dir = rotate(strength.xy(), angle);
        s->shake_points.push_back(Vec3{dir.x, dir.y, strength.z} * (sign * amplitude));
    }
    s->shake_points.push_back({});
    return add(std::move(s));
}

Tween Tweener::shake_rotation(Node& node, double seconds, Vec3 strength, int vibrato, float randomness,
                              bool fade_out) {
    auto s = make(TweenKind::shake_rotation, node, {}, seconds);
    s->ease = Ease::linear;
    const int points = std::max(2, vibrato);
    for (int i = 0; i < points; ++i) {
        const float amplitude = fade_out ? 1.0f - static_cast<float>(i) / static_cast<float>(points) : 1.0f;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        // Randomness varies each swing's size for a rotation, within the strength.
        const float jitter = 1.0f - static_cast<float>(shake_random_.unit()) * std::min(randomness, 90.0f) / 180.0f;
        s->shake_points.push_back(strength * (sign * amplitude * jitter));
    }
    s->shake_points.push_back({});
    return add(std::move(s));
}

static Vec3 current_value(const TweenState& s) {
    Node& n = *s.node;
    switch (s.kind) {
        case TweenKind::move_local: return n.local_position();
        case TweenKind::move_world: return n.world_position();
        case TweenKind::scale: return n.scale();
        case TweenKind::scale_x: return {n.scale().x, 0, 0};
        case TweenKind::size: return {n.size().x, n.size().y, 0};
        case TweenKind::fade: return {s.picture->opacity(), 0, 0};
        case TweenKind::shake_position: return n.local_position();
        case TweenKind::shake_rotation: return n.rotation();
    }
    return {};
}

// With five points, t = 0.3 gives pos 1.5, halfway from the first point to the second. At t = 1
// pos equals the size, so the segment is clamped to the last one and the result is the closing
// zero.
static Vec3 shake_offset(const TweenState& s, float t) {
    // Piecewise linear from zero through each turning point back to zero.
    const auto& pts = s.shake_points;
    const float pos = t * static_cast<float>(pts.size());
    const auto seg = std::min(static_cast<std::size_t>(pos), pts.size() - 1);
    const Vec3 a = seg == 0 ? Vec3{} : pts[seg - 1];
    return lerp(a, pts[seg], pos - static_cast<float>(seg));
}

// Writes absolute values computed from `from`, so of two animations on one property the later in
// the list wins the frame. Shakes use the raw t, which leaves them unaffected by the ease.
static void apply(TweenState& s, float t) {
    Node& n = *s.node;
    const float e = apply_ease(s.ease, t);
    const Vec3 v = lerp(s.from, s.to, e);
    switch (s.kind) {
        case TweenKind::move_local: n.set_local_position(v); break;
        case TweenKind::move_world: n.set_world_position(v); break;
        case TweenKind::scale: n.set_scale(v); break;
        case TweenKind::scale_x: n.set_scale({v.x, n.scale().y, n.scale().z}); break;
        case TweenKind::size: n.set_size({v.x, v.y}); break;
        case TweenKind::fade: s.picture->set_opacity(v.x); break;
        case TweenKind::shake_position: n.set_local_position(s.from + shake_offset(s, t)); break;
        case TweenKind::shake_rotation: n.set_rotation(s.from + shake_offset(s, t)); break;
    }
}

void Tweener::advance(double dt, std::uint64_t frame) {
    frame_ = frame;
    std::vector<std::shared_ptr<TweenState>> completed;
    // Completion steps may start new animations; those join the list and are
    // not advanced in this pass.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto s = tweens_[i];
        if (s->killed || s->finished) continue;
        // A node destroyed (or a picture removed) this frame is still here
        // until the frame ends; its animations end now, without completion.
        if (s->node->destroyed() || (s->picture && s->picture->removed())) {
            mark_killed(*s);
            continue;
        }
        // An animation started this frame only takes its start (or, with no
        // duration, its end) value now; its time runs from the next frame.
        const double step = s->born_frame >= frame ? 0.0 : dt;
        s->elapsed += step;
        // The tolerance absorbs rounding in the summed steps: ten steps of 0.1 add up to slightly
        // less than 1.0 and would otherwise miss a delay of 1.0 by a frame.
        if (s->elapsed + 1e-9 < s->delay) continue;
        if (!s->started) {
            s->started = true;
            // Read only once the delay is over, so an animation queued behind another starts from
            // where that one left the target.
            s->from = current_value(*s);
        }
        const double run = s->elapsed - s->delay;
        const float t = s->duration <= 0 ? 1.0f
                                         : static_cast<float>(std::clamp(run / s->duration, 0.0, 1.0));
        if (t >= 1.0f || run + 1e-9 >= s->duration) {
            // Applying exactly 1 makes the target land on its end value however far the last step
            // overshot.
            apply(*s, 1.0f);
            s->finished = true;
            completed.push_back(s);
        } else {
            apply(*s, t);
        }
    }
    // Sweeping before the steps run lets them add or kill animations freely, as the loop below
    // walks its own list.
    std::erase_if(tweens_, [](const auto& s) { return s->killed || s->finished; });
    for (auto& s : completed) {
        if (s->complete_step) {
            // Moved out first, so the step and what it captured are released once it has run, even
            // if a handle keeps the record.
            auto step = std::move(s->complete_step);
            step();
        }
        for (const Waker& w : std::exchange(s->waiting, {})) w.wake(true);
    }
}

void Tweener::kill_node(const Node& node) {
    for (auto& s : tweens_)
        if (s->node == &node) mark_killed(*s);
    std::erase_if(tweens_, [](const auto& s) { return s->killed; });
}

void Tweener::kill_picture(const Picture& picture) {
    for (auto& s : tweens_)
        if (s->picture == &picture) mark_killed(*s);
    std::erase_if(tweens_, [](const auto& s) { return s->killed; });
}

// Lets the visitor shift the endpoints of position animations in place. `from` is null before the
// start, when it has not been read yet, and `to` is null for a shake. The visitor must not add
// animations or kill by node, since the list is being walked.
void Tweener::each_move(const std::function<void(Node& node, bool world, Vec3* from, Vec3* to)>& visit) {
    for (auto& s : tweens_) {
        if (s->killed || s->finished || s->node->destroyed()) continue;
        Vec3* from = s->started ? &s->from : nullptr;
        switch (s->kind) {
            case TweenKind::move_local: visit(*s->node, false, from, &s->to); break;
            case TweenKind::move_world: visit(*s->node, true, from, &s->to); break;
            case TweenKind::shake_position: visit(*s->node, false, from, nullptr); break;
            default: break;
        }
    }
}

// Skips records killed through a handle, which stay listed until the next sweep.
std::size_t Tweener::playing() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                  [](const auto& s) { return !s->killed && !s->finished; }));
}

}  // namespace tallowby
