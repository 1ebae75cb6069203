#pragma once
// The win's fireworks sound loops and the decorative flare that turns.

#include <string>

#include "platform/audio.h"
#include "platform/node.h"
#include "platform/sequence.h"

namespace tallowby {

// On the fireworks node: while it is shown, a whistle every 6 s and a bang
// every 6.2 s, on two outputs of its own that the sound switch leaves alone.
// The particles themselves are drawn by the window for the shown node.
class FireworksParticleSoundSystem : public Component {
public:
    Node* _parentParticleSystem = nullptr;  // nothing reads it; kept as part of the component's state
    AudioOutput* audio_core = nullptr;
    AudioOutput* audio_core_2 = nullptr;
    std::string fiyu = "fiyu";
    std::string fireCracker = "fireCracker";

    void awake() override;
    void on_shown() override;
    void on_hidden() override;

private:
    Sequence loop(AudioOutput* output, std::string clip, double period);
};

// Turns its node by 60°/s about y, 30°/s about x and 12°/s about z, each
// turn applied in the node's own frame after the one before.
class RotateFlareHolder : public Component {
public:
    void update(float dt) override;

private:
    // The node's orientation as a unit quaternion (w, x, y, z).
    double q_[4] = {1, 0, 0, 0};
};

}  // namespace tallowby
