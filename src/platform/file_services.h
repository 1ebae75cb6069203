#pragma once
// Analytics and reminders for the desktop window, kept in the user's data
// folder: analytics as one JSON object a line, the reminder schedule as one
// JSON document rewritten whenever it changes.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/notifications.h"

namespace tallowby {

class Log;

class FileAnalytics : public Analytics {
public:
    FileAnalytics(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}
    void initialize() override {}
    void progression(const std::string& status, const std::string& name) override;
    void ad_event(const std::string& action, const std::string& ad_type, const std::string& sdk,
                  const std::string& placement) override;

private:
    void append(const std::string& line);
    std::filesystem::path file_;
    Log& log_;
    bool failed_ = false;
};

class FileNotifications : public NotificationService {
public:
    // Due times are stored as seconds since the epoch, computed from `now`.
    FileNotifications(std::filesystem::path file, Log& log, std::int64_t (*now_s)());
    void cancel_all() override;
    void schedule(const NotificationRequest& request) override;
    const std::vector<NotificationRequest>& scheduled() const { return scheduled_; }

private:
    void write();
    std::filesystem::path file_;
    Log& log_;
    std::int64_t (*now_s_)();
    std::vector<NotificationRequest> scheduled_;
    std::vector<std::int64_t> due_;
};

}  // namespace tallowby
