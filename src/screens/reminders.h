#pragma once
// The two daily-challenge reminders, rescheduled at every scene start.

#include "platform/node.h"

namespace tallowby {

class Notifications : public Component {
public:
    static Notifications* instance;

    ~Notifications() override;
    void awake() override;
    void start() override;

    void notif_SendCustom();
    void notif_CancelAll();
};

}  // namespace tallowby
