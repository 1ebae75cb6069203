/*
 * Plays two repeating sounds while the node is shown, and turns a flare a little each frame. The
 * sounds are endless sequences started in on_shown() and stopped in on_hidden(), on the outputs
 * found in awake(). The flare keeps its orientation in q_ between frames, adds three small turns
 * to it and converts the result to Euler angles for the node.
 */
#include "screens/fireworks.h"

#include <algorithm>
#include <cmath>

namespace tallowby {

void FireworksParticleSoundSystem::awake() {
    const auto outputs = node().get_components<AudioOutput>();
    if (outputs.size() > 0) audio_core = outputs[0];
    if (outputs.size() > 1) audio_core_2 = outputs[1];
}

void FireworksParticleSoundSystem::on_shown() {
    start_sequence(loop(audio_core, fiyu, 6.0), "fireworks", Runs::endlessly);
    start_sequence(loop(audio_core_2, fireCracker, 6.2), "fireworks", Runs::endlessly);
}

void FireworksParticleSoundSystem::on_hidden() { stop_sequences(); }

Sequence FireworksParticleSoundSystem::loop(AudioOutput* output, std::string clip, double period) {
    while (true) {
        if (output) output->play_one_shot(clip);
        co_await wait_seconds(period);
    }
}

namespace {

constexpr double kPi = 3.14159265358979323846;

void multiply(double (&a)[4], const double (&b)[4]) {
    // All four parts are worked out before a is written, since each needs its old values.
    const double w = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
    const double x = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
    const double y = a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1];
    const double z = a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0];
    a[0] = w, a[1] = x, a[2] = y, a[3] = z;
}

// Turns `q` by `degrees` about one of its own axes (0 x, 1 y, 2 z).
void turn_local(double (&q)[4], int axis, double degrees) {
    // A quaternion holds half the angle, hence 360 and not 180: 60 degrees gives pi/6, so cos
    // 0.866 and sin 0.5.
    const double half = degrees * kPi / 360.0;
    double r[4] = {std::cos(half), 0, 0, 0};
    r[1 + axis] = std::sin(half);
    // Multiplying on the right turns about q's own axis; on the left it would be the parent's.
    multiply(q, r);
}

}  // namespace

void RotateFlareHolder::update(float dt) {
    turn_local(q_, 1, -60.0 * dt);
    turn_local(q_, 0, -30.0 * dt);
    turn_local(q_, 2, -12.0 * dt);
    const double n = std::sqrt(q_[0] * q_[0] + q_[1] * q_[1] + q_[2] * q_[2] + q_[3] * q_[3]);
    // Rounding would slowly pull q_ away from unit length, which the angle formulas below assume.
    for (double& c : q_) c /= n;
    // Euler angles (x, then y, then z order of application reversed: z-x-y),
    // in degrees, for the node; the table is drawn flat, so z matters most.
    const double w = q_[0], x = q_[1], y = q_[2], z = q_[3];
    // Rounding can push this just past 1, where asin gives NaN.
    const double sx = std::clamp(2 * (w * x - y * z), -1.0, 1.0);
    const double ex = std::asin(sx);
    const double ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    const double ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    node().set_rotation({static_cast<float>(ex * 180 / kPi), static_cast<float>(ey * 180 / kPi),
                         static_cast<float>(ez * 180 / kPi)});
}

}  // namespace tallowby
