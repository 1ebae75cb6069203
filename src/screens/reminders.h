#pragma once
// The two daily-challenge reminders, rescheduled at every scene start.

#include "platform/node.h"
#include "platform/shared_instance.h"

namespace tallowby {

class Notifications : public Component, public SharedInstance<Notifications> {
public:
    void awake() override;
    void start() override;

    void notif_SendCustom();
    void notif_CancelAll();
};

}  // namespace tallowby
