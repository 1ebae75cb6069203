/*
 * Opens and closes a panel by scaling its sheet and fading its backdrop. Taking hits is what
 * counts as open, so a closing panel is no longer open while it is still shown, and the running
 * tween is what keeps open() from starting until the sheet has gone.
 */
#include "screens/sheet_panel.h"

#include "platform/engine.h"

namespace tallowby {

namespace {
constexpr float kBackdropOpacity = 0.85f;
constexpr double kSeconds = 0.2;
}  // namespace

bool SheetPanel::is_open() const { return panel && panel->shown_self() && panel->takes_hits(); }

void SheetPanel::open() {
    if (tweener.is_playing() || !panel || is_open()) return;
    refresh();
    panel->set_shown(true);
    panel->set_takes_hits(true);
    if (backdrop) backdrop->fade_to(kBackdropOpacity, static_cast<float>(kSeconds));
    if (sheet) tweener = engine().tweens().scale_uniform(*sheet, 1, kSeconds).set_ease(Ease::out_back);
}

void SheetPanel::close() {
    if (tweener.is_playing() || !is_open()) return;
    // What lies under it takes touches again at once.
    panel->set_takes_hits(false);
    if (backdrop) backdrop->fade_to(0, static_cast<float>(kSeconds));
    if (!sheet) {
        panel->set_shown(false);
        return;
    }
    tweener = engine().tweens().scale_uniform(*sheet, 0, kSeconds).set_ease(Ease::in_back);
    // Hidden only once the sheet has shrunk to 0, or the closing animation would not be seen.
    tweener.on_complete([this] { panel->set_shown(false); });
}

}  // namespace tallowby
