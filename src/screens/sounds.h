#pragma once
// The table's sound-effect player: every effect plays as a one-shot on its
// one output, which the sound switch mutes.

#include <string>

#include "platform/audio.h"
#include "platform/node.h"
#include "platform/shared_instance.h"

namespace tallowby {

class Sounds : public Component, public SharedInstance<Sounds> {
public:
    AudioOutput* audio_core = nullptr;
    std::string draw = "draw";
    std::string error = "error";
    std::string playcard = "playcard";
    std::string shuffle = "shuffle";
    std::string fiyu = "fiyu";
    std::string fireCracker = "fireCracker";

    void awake() override;
    void start() override;

    void draw_sound();
    void error_sound();
    void playcard_sound();
    void shuffle_sound();
    void fiyu_sound();
    void fireCracker_sound();

private:
    void play(const std::string& clip);
};

}  // namespace tallowby
