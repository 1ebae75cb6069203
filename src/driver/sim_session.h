#pragma once
// One run of the headless game: the fakes, the store, the engine, and the
// commands of the script grammar carried out on them.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "driver/script.h"
#include "platform/analytics.h"
#include "platform/app_services.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/notifications.h"
#include "platform/prefs.h"
#include "platform/scripted_ads.h"
#include "platform/sqlite_store.h"
#include "platform/store_lock.h"
#include "platform/surface.h"

namespace tallowby {
class Engine;
class Node;
class Card;
}  // namespace tallowby

namespace tallowby::sim {

struct SessionOptions {
    std::optional<std::filesystem::path> store_file;  // none: a fresh temporary store
    std::filesystem::path data_dir;                   // the read-only data folder
    // Keep the store in memory (tests): it survives quit and launch within
    // the session but never touches the disk.
    bool memory_store = false;
};

// What a command asks of the caller when it cannot go on.
struct CommandFailure {
    int exit_code = 2;
    std::string message;
};

class SimSession {
public:
    explicit SimSession(SessionOptions options);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // Parses and carries out one line of the grammar (tests).
    std::optional<CommandFailure> run_line(const std::string& line);
    // Carries out one command; a failure says how the run must end.
    std::optional<CommandFailure> run(const Command& command);
    // Carries out every command in order, printing dumps to `out`; returns
    // the exit code (0, or the failing command's).
    int run_script(const Script& script, std::ostream& out, std::ostream& err);

    nlohmann::json dump();
    Engine* engine() const { return engine_.get(); }
    PreferenceStore& store() {
        ensure_store();
        return *store_;
    }
    FakeClock& clock() { return clock_; }
    Log& log() { return log_; }
    RecordingAudio& audio() { return audio_; }
    RecordingAnalytics& analytics() { return analytics_; }
    RecordingNotifications& notifications() { return notifications_; }
    RecordingAppServices& app() { return app_; }
    ScriptedAdSdk& ads() { return ads_; }
    const std::string& last_dump_line() const { return last_dump_; }
    // Set when another copy of the game holds the store file: nothing runs
    // and the store is never opened.
    const std::optional<std::string>& store_refusal() const { return store_refusal_; }

    // How the session opens a store file: the lifetime figures and settings
    // are carried over from a damaged one.
    static SqliteBackend::Options store_options();

    // The surface the table is laid out for, now and at every launch after
    // (the starting portrait canvas until one is given).
    void set_surface(const Surface& surface);

    // The game's own operations, for tests that drive the session directly.
    // launch's first step (the table's scene made) in parts as `enough`
    // allows (Engine::step_part), as the browser's start runs it.
    void launch(const std::function<bool()>& enough = {});
    void quit();
    void crash();
    void frames(int n);
    void settle();

private:
    void ensure_store();
    void ensure_launched();
    void fresh_ad_sdk();
    Node* card_node(int code) const;
    Node* zone_node(const std::string& zone) const;
    std::optional<Vec2> point_on(const Node& target, bool whole_subtree) const;
    void tap_at(Vec2 p);
    // Taps a card (by code) or "stock" where it is topmost; false when it
    // is nowhere.
    bool tap_target(const std::string& what);
    std::optional<CommandFailure> drag(int code, const std::optional<std::string>& zone, Vec2 point);
    std::optional<CommandFailure> press(const std::string& control, const std::string& arg);
    // The node path of the statistics button that `press stats` means.
    std::string statistics_button() const;
    // The path of the calendar's cell showing `day` (a day of the month).
    std::string calendar_cell(const std::string& day) const;
    std::optional<CommandFailure> play_moves(const std::vector<std::string>& tokens);
    std::optional<CommandFailure> ad_command(const std::vector<std::string>& args);

    SessionOptions options_;
    std::filesystem::path store_path_;
    bool temporary_store_ = false;
    StoreLock store_lock_;  // held from the start to the end of the session
    std::optional<std::string> store_refusal_;
    Log log_;
    FakeClock clock_;
    Assets assets_;
    RecordingAudio audio_;
    RecordingAnalytics analytics_;
    RecordingNotifications notifications_;
    RecordingAppServices app_;
    ScriptedAdSdk ads_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<Engine> engine_;
    std::string last_dump_;
    int current_line_ = 0;
    std::optional<Surface> surface_;
};

}  // namespace tallowby::sim
