#include "platform/graphic.h"

#include "platform/engine.h"

namespace tallowby {

void Picture::fade_to(float target, float seconds) {
    engine().tweens().fade(*this, target, seconds).set_unscaled();
}

bool Button::press() {
    if (!interactable_ || !live()) return false;
    if (on_click) on_click();
    return true;
}

}  // namespace tallowby
