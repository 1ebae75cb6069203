#pragma once
// Analytics and reminders for the desktop window, kept in the user's data
// folder: analytics as one JSON object a line, the reminder schedule as one
// JSON document rewritten whenever it changes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/notifications.h"

namespace tallowby {

class Log;

// The analytics file is kept bounded: once the next line would take it past
// `max_bytes`, it is renamed to FILE.1 (replacing the older one) and a new
// file begins, so the two together never hold more than twice the bound.
class FileAnalytics : public Analytics {
public:
    static constexpr std::uintmax_t kMaxBytes = 1u << 20;

    FileAnalytics(std::filesystem::path file, Log& log, std::uintmax_t max_bytes = kMaxBytes)
        : file_(std::move(file)), log_(log), max_bytes_(max_bytes) {}
    void initialize() override {}
    void progression(const std::string& status, const std::string& name) override;
    void ad_event(const std::string& action, const std::string& ad_type, const std::string& sdk,
                  const std::string& placement) override;

private:
    void append(const std::string& line);
    void rotate();
    std::filesystem::path file_;
    Log& log_;
    std::uintmax_t max_bytes_;
    std::optional<std::uintmax_t> size_;  // the file's size, learnt at the first write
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
