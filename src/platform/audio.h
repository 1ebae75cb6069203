#pragma once
// Audio outputs on nodes play named clips as overlapping one-shots.

#include <string>
#include <utility>
#include <vector>

#include "platform/node.h"

namespace tallowby {

struct OneShot {
    std::string clip;
    std::string output;  // name of the output's node
    bool muted = false;
};

// Where one-shots go: the speaker in the window, a list in tests.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const OneShot& shot) = 0;
};

// Records every one-shot, muted ones included, in order.
class RecordingAudio : public AudioDevice {
public:
    void play(const OneShot& shot) override { shots.push_back(shot); }
    std::vector<OneShot> take() { return std::exchange(shots, {}); }
    std::vector<OneShot> shots;
};

// An audio output on a node. A muted output still "plays" (the device is told,
// with the mute flag) so that a one-shot's place in time is kept.
class AudioOutput : public Component {
public:
    void play_one_shot(const std::string& clip);
    bool muted() const { return muted_; }
    void set_muted(bool m) { muted_ = m; }
    float volume = 1;

private:
    bool muted_ = false;
};

}  // namespace tallowby
