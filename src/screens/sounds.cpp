/*
 * Plays named clips through the audio output found on its own node, and applies the stored sound
 * switch at the start. With the switch on, the start plays the shuffle clip; with it off, the
 * output is muted and the menu's sound picture changed to match.
 */
#include "screens/sounds.h"

#include "base/pref_keys.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens/pop_ups.h"

namespace tallowby {

void Sounds::awake() {
    if (!register_instance(*this)) {
        remove();
        return;
    }
    audio_core = node().get_component<AudioOutput>();
}

void Sounds::start() {
    if (engine().prefs().get_int(keys::sound, keys::sound_default) != 0)
        shuffle_sound();
    else {
        if (audio_core) audio_core->set_muted(true);
        if (PopUps* menus = PopUps::instance; menus && menus->sound) menus->sound->set_sprite(menus->sound_off);
    }
}

void Sounds::play(const std::string& clip) {
    // Without an output on the node the clip is dropped silently.
    if (audio_core) audio_core->play_one_shot(clip);
}

void Sounds::draw_sound() { play(draw); }
void Sounds::error_sound() { play(error); }
void Sounds::playcard_sound() { play(playcard); }
void Sounds::shuffle_sound() { play(shuffle); }
void Sounds::fiyu_sound() { play(fiyu); }
void Sounds::fireCracker_sound() { play(fireCracker); }

}  // namespace tallowby
