#pragma once
// The speaker: one-shots on SDL2_mixer, each on a free channel so they
// overlap; muted ones are skipped. The clips are synthesised when the device
// opens. Without an audio device the game runs silent and says so once.
//
// Opening the device can take a tenth of a second (the system probes its
// sound servers), so the window opens it after its first frame is on
// screen; one-shots played before then wait and sound as it opens.

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace tallowby {

class Log;

class MixerAudio : public AudioDevice {
public:
    explicit MixerAudio(Log& log) : log_(log) {}
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the device and makes the clips; false (logged) without a device.
    bool open();
    void play(const OneShot& shot) override;
    bool available() const { return open_; }
    int played() const { return played_; }

private:
    Log& log_;
    bool open_ = false;
    bool tried_ = false;
    bool subsystem_ = false;
    std::vector<OneShot> waiting_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, bool> unknown_logged_;
    int played_ = 0;
};

}  // namespace tallowby
