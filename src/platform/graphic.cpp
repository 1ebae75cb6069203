/*
 * Starts picture fades on the engine's tweens and lets a button act only while usable.
 */
#include "platform/graphic.h"

#include "platform/engine.h"

namespace tallowby {

Tween Picture::fade_to(float target, float seconds) { return engine().tweens().fade(*this, target, seconds); }

bool Button::press() {
    if (!interactable_ || !live()) return false;
    if (on_click) on_click();
    return true;
}

}  // namespace tallowby
