#pragma once
// The speaker: one-shots on SDL2_mixer, each on a free channel so they
// overlap; muted ones are skipped. The clips are synthesised when the device
// opens. Without an audio device the game runs silent and says so once.

#include <SDL_mixer.h>

#include <map>
#include <string>

#include "platform/audio.h"

namespace tallowby {

class Log;

class MixerAudio : public AudioDevice {
public:
    explicit MixerAudio(Log& log);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(const OneShot& shot) override;
    bool available() const { return open_; }
    int played() const { return played_; }

private:
    Log& log_;
    bool open_ = false;
    bool subsystem_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, bool> unknown_logged_;
    int played_ = 0;
};

}  // namespace tallowby
