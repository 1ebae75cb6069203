/*
 * Writes analytics as appended lines and reminders as a whole document replaced at each change.
 * Every analytics event goes through one append, which tracks the file's size and moves the file
 * aside when the next line would pass the bound. Reminders sit in two parallel lists, requests and
 * due times, and the document is built by index from both. Write failures end in the log; these
 * methods throw nothing for them.
 */
#include "platform/file_services.h"

#include <chrono>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace tallowby {

using nlohmann::json;

void FileAnalytics::rotate() {
    std::error_code ec;
    std::filesystem::rename(file_, file_.string() + ".1", ec);
    if (ec) {
        // Keep the bound anyway: the events go, the disk is not filled.
        std::filesystem::remove(file_, ec);
        if (!failed_) log_.line("analytics: cannot rotate " + file_.string() + "; starting it afresh");
    }
    size_ = 0;
}

void FileAnalytics::append(const std::string& line) {
    // The size is learnt once and then counted, so later lines need no disk query. A file that
    // does not exist yet gives an error here and counts as empty.
    if (!size_) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(file_, ec);
        size_ = ec ? 0 : size;
    }
    const std::uintmax_t bytes = line.size() + 1;
    // The newline counts too: with a bound of 100 and 90 bytes held, a 9-character line fits
    // exactly, while a 10-character one rotates first. An empty file is never rotated, so an
    // oversized line is still written.
    if (*size_ > 0 && *size_ + bytes > max_bytes_) rotate();
    std::ofstream out(file_, std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out && !failed_) log_.line("analytics: cannot write " + file_.string());
    // Only the first of a run of failures is logged; a write that succeeds arms the message again.
    failed_ = !out;
    if (out) *size_ += bytes;
}

void FileAnalytics::progression(const std::string& status, const std::string& name) {
    append(json{{"kind", "progression"}, {"status", status}, {"name", name}}.dump());
}

void FileAnalytics::ad_event(const std::string& action, const std::string& ad_type, const std::string& sdk,
                             const std::string& placement) {
    append(json{{"kind", "ad"}, {"action", action}, {"ad_type", ad_type}, {"sdk", sdk}, {"placement", placement}}
               .dump());
}

FileNotifications::FileNotifications(std::filesystem::path file, Log& log, std::int64_t (*now_s)())
    : file_(std::move(file)), log_(log), now_s_(now_s) {}

void FileNotifications::cancel_all() {
    scheduled_.clear();
    due_.clear();
    write();
}

void FileNotifications::schedule(const NotificationRequest& request) {
    scheduled_.push_back(request);
    // Delays round to the nearest second: at 1000, a delay of 90.5 falls due at 1091.
    due_.push_back(now_s_() + static_cast<std::int64_t>(std::llround(request.delay_s)));
    write();
}

void FileNotifications::write() {
    json list = json::array();
    for (std::size_t i = 0; i < scheduled_.size(); ++i) {
        const auto& r = scheduled_[i];
        list.push_back({{"id", r.id},
                        {"due_unix_s", due_[i]},
                        {"title", r.title},
                        {"message", r.message},
                        {"ticker", r.ticker},
                        {"sound", r.sound},
                        {"vibration", r.vibration},
                        {"light", r.light},
                        {"small_icon", r.small_icon},
                        {"small_icon_color", {r.small_icon_color.r, r.small_icon_color.g, r.small_icon_color.b,
                                              r.small_icon_color.a}},
                        {"large_icon", r.large_icon}});
    }
    // Written beside, then renamed, so a reader never sees half a schedule.
    const auto temp = std::filesystem::path(file_.string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::trunc);
        out << json{{"reminders", list}}.dump(2) << '\n';
        if (!out) {
            log_.line("reminders: cannot write " + temp.string());
            // The rename is skipped, so the previous schedule stays in place.
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    if (ec) log_.line("reminders: cannot replace " + file_.string() + ": " + ec.message());
}

}  // namespace tallowby
