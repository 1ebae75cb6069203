/*
 * Forwards a one-shot to the engine's audio device, or drops it without one.
 */
#include "platform/audio.h"

#include "platform/engine.h"

namespace tallowby {

void AudioOutput::play_one_shot(const std::string& clip) {
    if (auto* device = engine().services().audio) device->play({clip, node().name(), muted_});
}

}  // namespace tallowby
