#include "screens/reminders.h"

#include <limits>

#include "base/pref_keys.h"
#include "platform/engine.h"
#include "platform/notifications.h"
#include "platform/prefs.h"

namespace tallowby {

namespace {

NotificationRequest reminder(std::int32_t id, double delay_s) {
    NotificationRequest r;
    r.id = id;
    r.delay_s = delay_s;
    r.title = "Tallowby";
    r.message = "Come back and solve DAILY CHALLENGE!";
    r.ticker = "Tallowby!";
    r.sound = false;
    r.vibration = false;
    r.light = true;
    r.small_icon = "star";
    r.small_icon_color = {218.0f / 255, 146.0f / 255, 121.0f / 255, 1};
    r.large_icon = "app_icon";
    return r;
}

}  // namespace

void Notifications::awake() {
    if (!register_instance(*this)) {
        remove();
        return;
    }
}

void Notifications::start() { notif_SendCustom(); }

void Notifications::notif_SendCustom() {
    auto* service = engine().services().notifications;
    if (service) service->cancel_all();
    constexpr std::int32_t kMaxId = std::numeric_limits<std::int32_t>::max();
    const auto first = reminder(engine().random().range(0, kMaxId), 86401);
    const auto second = reminder(engine().random().range(0, kMaxId), 172802);
    if (engine().prefs().get_int(keys::notif, keys::notif_default) == 1 && service) {
        service->schedule(first);
        service->schedule(second);
    }
}

void Notifications::notif_CancelAll() {
    if (auto* service = engine().services().notifications) service->cancel_all();
}

}  // namespace tallowby
