/*
 * Replaces the reminders scheduled with the platform's notification service by two new ones. The
 * work runs in one go through start() or is spread over repeated calls of start_piece(); both
 * cancel first, then take the pair from reminders(), which decides whether there is anything to
 * schedule.
 */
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

bool Notifications::start_piece() {
    // Each of the service's calls rewrites its file: one a piece.
    auto* service = engine().services().notifications;
    // The counter moves on with each call: the first two return false, the third returns true and
    // sets it back to 0, so a later start begins with the cancel again.
    switch (start_pieces_done_++) {
        case 0:
            if (service) service->cancel_all();
            return false;
        case 1:
            // Kept in a member because the second reminder is scheduled one call later.
            start_reminders_ = reminders();
            if (start_reminders_) service->schedule(start_reminders_->first);
            return false;
        default:
            if (start_reminders_) service->schedule(start_reminders_->second);
            start_reminders_.reset();
            start_pieces_done_ = 0;
            return true;
    }
}

std::optional<std::pair<NotificationRequest, NotificationRequest>> Notifications::reminders() {
    constexpr std::int32_t kMaxId = std::numeric_limits<std::int32_t>::max();
    // 86401 is a day of 86400 seconds plus one, and 172802 is twice that. Drawing both ids before
    // the switch is read takes two random numbers whatever the setting.
    auto first = reminder(engine().random().range(0, kMaxId), 86401);
    auto second = reminder(engine().random().range(0, kMaxId), 172802);
    if (engine().prefs().get_int(keys::notif, keys::notif_default) != 1 || !engine().services().notifications)
        return std::nullopt;
    return std::pair{std::move(first), std::move(second)};
}

void Notifications::notif_SendCustom() {
    auto* service = engine().services().notifications;
    if (service) service->cancel_all();
    if (const auto both = reminders()) {
        service->schedule(both->first);
        service->schedule(both->second);
    }
}

void Notifications::notif_CancelAll() {
    if (auto* service = engine().services().notifications) service->cancel_all();
}

}  // namespace tallowby
