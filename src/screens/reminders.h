#pragma once
// The two daily-challenge reminders, rescheduled at every scene start.

#include <optional>
#include <utility>

#include "platform/node.h"
#include "platform/notifications.h"
#include "platform/shared_instance.h"

namespace tallowby {

class Notifications : public Component, public SharedInstance<Notifications> {
public:
    void awake() override;
    void start() override;
    // The start in pieces: the service's reminders cancelled, then each of
    // the two new ones scheduled.
    bool start_piece() override;

    void notif_SendCustom();
    void notif_CancelAll();

private:
    // Two fresh reminders, a day and two days ahead; none while the player
    // has them switched off or there is no service (their identities are
    // drawn all the same).
    std::optional<std::pair<NotificationRequest, NotificationRequest>> reminders();
    int start_pieces_done_ = 0;
    std::optional<std::pair<NotificationRequest, NotificationRequest>> start_reminders_;
};

}  // namespace tallowby
