#pragma once
// The services the browser hands the engine: the store over IndexedDB, the
// speaker over Web Audio, web addresses opened in a new tab, and analytics
// and the reminder schedule kept as files in the browser's storage.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/notifications.h"
#include "platform/prefs.h"

namespace tallowby {

class Log;

// The preference store's backend over the page's IndexedDB. The page reads
// every record before the module starts and hands them in (`loaded`); each
// frame's batch then goes to the page as one transaction, so a frame's writes
// are durable together or not at all. The page retries a batch whose
// transaction failed together with the next one, and holds every value
// handed to it, so a database deleted under the tab is made anew whole.
class IndexedDbBackend : public PrefBackend {
public:
    using Values = std::map<std::string, PrefValue, std::less<>>;
    explicit IndexedDbBackend(Values loaded) : loaded_(std::move(loaded)) {}
    Values load_all() override { return std::move(loaded_); }
    void submit(PrefBatch batch) override;
    bool keeping() const override;
    // A browser cannot wait for a transaction; what was handed over commits
    // unless the page is killed first.
    void flush() override {}

private:
    Values loaded_;
};

// One-shots through Web Audio. The clips are synthesised here and handed to
// the page, not at start-up but one at a time after it (`make_next`, called
// by the page while it is idle), and any clip played before then is made
// when it is played; the page plays them once the first tap has unlocked
// its audio, as browsers require (before that nothing is asked of it).
class WebAudio : public AudioDevice {
public:
    void play(const OneShot& shot) override;
    // Makes one clip not yet handed to the page; false once every clip is.
    bool make_next();

private:
    void make(std::size_t index);
    std::vector<bool> made_;
};

// Only web addresses are handed on, and they open in a new tab.
class WebAppServices : public AppServices {
public:
    explicit WebAppServices(Log& log) : log_(log) {}
    void open_url(const std::string& url) override;
    void set_target_frame_rate(int fps) override;
    int target_frame_rate() const { return fps_; }

private:
    Log& log_;
    int fps_ = 60;
};

// Tells the page when the files in the user's folder change, so it copies
// them to the browser's storage; the services themselves are the window's.
class SyncedAnalytics : public Analytics {
public:
    explicit SyncedAnalytics(std::unique_ptr<Analytics> files) : files_(std::move(files)) {}
    void initialize() override { files_->initialize(); }
    void progression(const std::string& status, const std::string& name) override;
    void ad_event(const std::string& action, const std::string& ad_type, const std::string& sdk,
                  const std::string& placement) override;

private:
    std::unique_ptr<Analytics> files_;
};

class SyncedNotifications : public NotificationService {
public:
    explicit SyncedNotifications(std::unique_ptr<NotificationService> files) : files_(std::move(files)) {}
    void cancel_all() override;
    void schedule(const NotificationRequest& request) override;

private:
    std::unique_ptr<NotificationService> files_;
};

}  // namespace tallowby
