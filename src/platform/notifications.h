/*
 * Defines a local notification as plain data and puts scheduling behind an interface, with an
 * implementation that only collects the requests in a list.
 */
#pragma once
// Local notifications scheduled with the device.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tallowby {

struct NotificationRequest {
    std::int32_t id = 0;
    double delay_s = 0;
    std::string title, message, ticker;
    bool sound = false, vibration = false, light = false;
    std::string small_icon;
    Color small_icon_color;
    std::string large_icon;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void cancel_all() = 0;
    virtual void schedule(const NotificationRequest& request) = 0;
};

// Keeps the schedule in memory.
class RecordingNotifications : public NotificationService {
public:
    void cancel_all() override { scheduled.clear(); }
    // Appends without looking at the id, so two requests with the same id both stay, in call
    // order, until cancel_all empties the list.
    void schedule(const NotificationRequest& request) override { scheduled.push_back(request); }
    std::vector<NotificationRequest> scheduled;
};

}  // namespace tallowby
