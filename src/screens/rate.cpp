/*
 * Shows the rating prompt and stores the answer. open_rate() and close_rate() scale the panel up
 * and down and change open_ at once, before the movement ends. Yes and never both set the rate
 * pref to 1, which PopUps checks before it offers the prompt.
 */
#include "screens/rate.h"

#include "base/pref_keys.h"
#include "persistence/stored_values.h"
#include "platform/app_services.h"
#include "platform/engine.h"
#include "platform/prefs.h"

#ifndef TALLOWBY_STORE_HOST
// A default, used when the build does not define its own host.
#define TALLOWBY_STORE_HOST "play.google.com"
#endif
#ifndef TALLOWBY_PACKAGE_ID
#define TALLOWBY_PACKAGE_ID "com.tallowby.klondike"
#endif

namespace tallowby {

void Rate::awake() {
    if (!register_instance(*this)) {
        remove();
        return;
    }
}

std::string Rate::store_page() {
    return std::string("https://") + TALLOWBY_STORE_HOST + "/store/apps/details?id=" + TALLOWBY_PACKAGE_ID;
}

void Rate::open_rate() {
    open_ = true;
    rate_panel->set_shown(true);
    engine().tweens().scale_uniform(*rate_panel, 1, 0.4).set_ease(Ease::out_back);
}

void Rate::close_rate() {
    open_ = false;
    engine().tweens().scale_uniform(*rate_panel, 0, 0.4).set_ease(Ease::in_back).on_complete([this] {
        rate_panel->set_shown(false);
    });
}

void Rate::rate_yes() {
    auto& prefs = engine().prefs();
    // With no coins stored yet, the 5000 are added to coins_default.
    prefs.set_int(keys::coins, saturating_add(stored::count(engine(), keys::coins, keys::coins_default), 5000));
    prefs.set_int(keys::rate, 1);
    close_rate();
    if (auto* app = engine().services().app) app->open_url(store_page());
}

// The rate pref is left alone, so the prompt may be offered again at a later start.
void Rate::rate_later() { close_rate(); }

void Rate::rate_never() {
    engine().prefs().set_int(keys::rate, 1);
    close_rate();
}

}  // namespace tallowby
