#pragma once
// The services the window hands the engine: the real clock, the SQLite
// store in the user's data folder, the speaker, analytics and reminders kept
// as files beside the store, and the app services (web addresses, frame rate).
// Built in one place so any of them can be swapped without touching the loop.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/sdl_audio.h"
#include "platform/analytics.h"
#include "platform/app_services.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"

namespace tallowby {

struct AppOptions;
class StoreLock;

// Opens web addresses with the system's handler through SDL (never a
// shell), and keeps the frame rate the game asks for.
class SdlAppServices : public AppServices {
public:
    explicit SdlAppServices(Log& log) : log_(log) {}
    void open_url(const std::string& url) override;
    void set_target_frame_rate(int fps) override;
    int target_frame_rate() const { return fps_; }
    // Only web addresses are handed on.
    static bool acceptable_url(const std::string& url);

private:
    Log& log_;
    int fps_ = 60;
};

struct WindowServices {
    Log log;
    SystemClock clock;
    std::unique_ptr<Assets> assets;
    std::unique_ptr<PreferenceStore> prefs;
    SqliteBackend* store_backend = nullptr;  // owned by prefs
    std::unique_ptr<MixerAudio> audio;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<SdlAppServices> app;
    std::filesystem::path store_file;

    Services engine_services();
    // Waits until every preference written is on the disk.
    void close();
};

// The store file the window uses: the one named with --store, or the one in
// the user's data folder, which is made (owner-only) if need be. Nothing
// and a reason when there is no place for it.
std::optional<std::filesystem::path> window_store_file(const AppOptions& options, std::string& error);

// Sets everything up; null and a reason when the store's folder cannot be made.
// `lock` (may be null) is made to follow the store file.
std::unique_ptr<WindowServices> open_window_services(const AppOptions& options, const std::string& default_data_dir,
                                                     std::string& error, StoreLock* lock = nullptr);

}  // namespace tallowby
