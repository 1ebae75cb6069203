/*
 * Gathers the services the game engine runs on into one WindowServices. open_window_services first
 * settles the store file, then puts the analytics and reminder files in the same folder and gives
 * the services that write a log the shared one; if the store has no place, it returns null with
 * the reason in `error`. engine_services lends out plain pointers, so the WindowServices must
 * outlive whatever uses them.
 */
#include "app/window_services.h"

#include <SDL.h>

#include <chrono>

#include "app/options.h"
#include "base/lifetime_keys.h"
#include "platform/data_dir.h"
#include "platform/file_services.h"
#include "platform/sqlite_store.h"
#include "platform/store_lock.h"
#include "platform/url.h"

namespace tallowby {

namespace {

std::int64_t unix_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

bool SdlAppServices::acceptable_url(const std::string& url) { return is_web_address(url); }

void SdlAppServices::open_url(const std::string& url) {
    if (!acceptable_url(url)) {
        log_.line("window: not opening \"" + url + "\": only web addresses are opened");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) log_.line("window: cannot open " + url + ": " + SDL_GetError());
}

void SdlAppServices::set_target_frame_rate(int fps) {
    // A rate outside 1 to 240 is ignored and the last accepted one stays: after 30, a request for
    // 0 leaves 30.
    if (fps >= 1 && fps <= 240) fps_ = fps;
}

Services WindowServices::engine_services() {
    Services s;
    s.prefs = prefs.get();
    s.clock = &clock;
    s.log = &log;
    s.assets = assets.get();
    // open_window_services leaves audio unset, so this pointer is null until a caller fills it in.
    s.audio = audio.get();
    s.analytics = analytics.get();
    s.notifications = notifications.get();
    s.app = app.get();
    return s;
}

void WindowServices::close() {
    if (prefs) prefs->close();
}

std::optional<std::filesystem::path> window_store_file(const AppOptions& options, std::string& error) {
    if (options.store) return *options.store;
    const std::filesystem::path folder = user_data_dir();
    if (folder.empty()) {
        error = "cannot find a home folder for the game's data; name a store with --store FILE";
        return std::nullopt;
    }
    if (const auto ec = ensure_private_dir(folder)) {
        error = "cannot make the data folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    return prefs_file(folder);
}

std::unique_ptr<WindowServices> open_window_services(const AppOptions& options, const std::string& default_data_dir,
                                                     std::string& error, StoreLock* lock) {
    auto w = std::make_unique<WindowServices>();
    // The user's own files live together: beside the store named on the
    // command line, or in the user's data folder.
    const auto store = window_store_file(options, error);
    if (!store) return nullptr;
    w->store_file = *store;
    std::filesystem::path folder = w->store_file.parent_path();
    // A bare file name such as game.db has no parent path; the current folder stands in for it.
    if (folder.empty()) folder = ".";
    w->assets = std::make_unique<Assets>(options.data ? *options.data : std::filesystem::path(default_data_dir));
    SqliteBackend::Options store_options;
    store_options.carried_keys = keys::lifetime_keys();
    // The path is copied into the callback but the lock is only pointed to, so the lock must
    // outlive the store.
    if (lock) store_options.on_new_file = [lock, file = w->store_file] { lock->cover(file); };
    auto backend = std::make_unique<SqliteBackend>(w->store_file, w->log, store_options);
    // The plain pointer is taken before the move below, which leaves `backend` empty and makes
    // prefs the owner.
    w->store_backend = backend.get();
    w->prefs = std::make_unique<PreferenceStore>(std::move(backend));
    w->analytics = std::make_unique<FileAnalytics>(folder / "analytics.jsonl", w->log);
    w->notifications = std::make_unique<FileNotifications>(folder / "reminders.json", w->log, &unix_seconds);
    w->app = std::make_unique<SdlAppServices>(w->log);
    return w;
}

}  // namespace tallowby
