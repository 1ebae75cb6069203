/*
 * Holds one pending action: ask() stores it, confirm() closes the panel and then runs it, cancel()
 * drops it, and all three do nothing while the panel moves.
 */
#include "screens/confirm_panel.h"

namespace tallowby {

void ConfirmPanel::awake() {
    if (!register_instance(*this)) remove();
}

void ConfirmPanel::ask(const std::string& words, std::function<void()> yes) {
    if (is_open() || tweener.is_playing()) return;
    if (question) question->set_text(words);
    yes_ = std::move(yes);
    open();
}

void ConfirmPanel::confirm() {
    if (!is_open() || tweener.is_playing()) return;
    // Taken out before it runs, so one question runs its action once at most.
    const auto yes = std::exchange(yes_, {});
    close();
    if (yes) yes();
}

void ConfirmPanel::cancel() {
    if (!is_open() || tweener.is_playing()) return;
    yes_ = {};
    close();
}

}  // namespace tallowby
