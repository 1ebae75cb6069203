/*
 * Runs a script's commands against the real game, with a scripted clock, audio, adverts and other
 * services in place of the device's. A command goes through run, which launches the game when the
 * command needs a table and turns a failure into a message and an exit code. Input is queued on
 * the engine as pointer events and takes effect as frames are stepped, so time in the game passes
 * only through the commands. The engine holds plain pointers to the store and services, so it is
 * torn down before the store. The store is opened on first need and, unless kept in memory, opened
 * anew after a quit or crash.
 */
#include "driver/sim_session.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "base/lifetime_keys.h"
#include "driver/controls.h"
#include "driver/targets.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/sqlite_store.h"
#include "scene/game_scene.h"
#include "scene/table_layout.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::sim {

namespace {

// The fixed length of a frame in seconds; `wait 0.5` is 30 frames.
constexpr double kFrame = 1.0 / 60.0;
// Seconds of game time, about 3600 frames, not time on the wall.
constexpr double kSettleLimit = 60.0;

std::filesystem::path make_temp_dir() {
    // mkdtemp writes the chosen name over the six X's, so it needs a string of its own that it may
    // change.
    std::string pattern = (std::filesystem::temp_directory_path() / "tallowby-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

}  // namespace

SimSession::SimSession(SessionOptions options) : options_(std::move(options)), assets_(options_.data_dir) {
    // The store has one of three homes: the named file, guarded by a lock; memory; or a file in a
    // new temporary folder. When memory is asked for, it wins over a named file, which is then
    // neither locked nor opened.
    if (options_.store_file && !options_.memory_store) {
        store_path_ = *options_.store_file;
        // One copy of the game per store, for the whole run: a quit and a
        // launch within the script keep the lock.
        store_lock_ = StoreLock::take(store_path_);
        if (store_lock_.state() == StoreLock::State::in_use) {
            // The constructor does not throw for a store in use. The refusal is kept, and run and
            // run_script answer with it before doing anything.
            store_refusal_ = StoreLock::in_use_message(store_path_);
        } else if (store_lock_.state() == StoreLock::State::failed) {
            log_.line("prefs: " + store_lock_.reason() + "; another copy of the game could use " +
                      store_path_.string() + " at the same time");
        }
    } else if (options_.store_file) {
        store_path_ = *options_.store_file;
    } else if (!options_.memory_store) {
        store_path_ = make_temp_dir() / "prefs.db";
        // Marks the folder as the session's own, which is what allows the destructor to delete it.
        temporary_store_ = true;
    }
}

SimSession::~SimSession() {
    // The order matters: the engine still points at the store, and the store must be closed before
    // its file is deleted.
    engine_.reset();
    if (store_) store_->close();
    store_.reset();
    if (temporary_store_ && !options_.memory_store) {
        std::error_code ec;
        // The parent is the folder made by make_temp_dir. The error code overload is used so that
        // a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(store_path_.parent_path(), ec);
    }
}

SqliteBackend::Options SimSession::store_options() {
    SqliteBackend::Options options;
    options.carried_keys = keys::lifetime_keys();
    return options;
}

void SimSession::ensure_store() {
    if (store_) return;
    if (options_.memory_store || store_refusal_) {
        // A store without a backend. After a refusal it stands in so that the file in use is not
        // opened here.
        store_ = std::make_unique<PreferenceStore>();
    } else {
        SqliteBackend::Options options = store_options();
        // The lock follows the store file to a new one made at its name.
        if (store_lock_.state() != StoreLock::State::in_use)
            options.on_new_file = [this] { store_lock_.cover(store_path_); };
        store_ = std::make_unique<PreferenceStore>(std::make_unique<SqliteBackend>(store_path_, log_, options));
    }
}

// The text is parsed as a whole before its first command runs, so a malformed line changes
// nothing. A command that fails later leaves the effects of those before it in place.
std::optional<CommandFailure> SimSession::run_line(const std::string& line) {
    const Script script = parse_script(line);
    if (script.error) return CommandFailure{2, script.error->why};
    for (const Command& c : script.commands)
        if (auto failure = run(c)) return failure;
    return std::nullopt;
}

// The launch's frame only loads the scene; its components start on the
// next one (the cards get their identities there). A command that launches
// the app runs that frame too, so it finds the table `launch` and `frames 1`
// would have left.
void SimSession::ensure_launched() {
    if (engine_) return;
    launch();
    engine_->step(kFrame);
}

void SimSession::launch(const std::function<bool()>& enough) {
    // A launch while the game is running does nothing; `quit` or `crash` has to come first for a
    // fresh start.
    if (engine_) return;
    ensure_store();
    Services services;
    services.prefs = store_.get();
    services.clock = &clock_;
    services.log = &log_;
    services.assets = &assets_;
    services.audio = &audio_;
    services.analytics = &analytics_;
    services.notifications = &notifications_;
    services.app = &app_;
    services.ads = &ads_;
    engine_ = std::make_unique<Engine>(services, layout::canvas);
    // A size given before the launch is applied before the scene loads.
    if (surface_) tallowby::set_surface(*engine_, *surface_);
    register_game_scene(*engine_);
    engine_->load_scene(kGameScene);
    // One frame is carried out in parts until step_part reports that it is done; `enough` is
    // handed through to it.
    while (!engine_->step_part(kFrame, enough)) {
    }
}

void SimSession::set_surface(const Surface& surface) {
    // Remembered as well as applied, so that `size` works before a launch and still holds for the
    // launch after a quit.
    surface_ = surface;
    if (engine_) {
        tallowby::set_surface(*engine_, surface);
        // The table is drawn laid out anew from the next frame on.
        engine_->step(kFrame);
    }
}

void SimSession::fresh_ad_sdk() {
    // A new run of the app meets a new SDK: nothing queued for the old run's
    // adverts reaches the next one. The scripted mode is the script's setting.
    const auto mode = ads_.mode();
    ads_ = ScriptedAdSdk{};
    ads_.set_mode(mode);
}

void SimSession::quit() {
    engine_.reset();
    fresh_ad_sdk();
    if (store_) store_->close();
    // A store in memory is kept, as dropping it would lose the preferences that the next launch
    // should find.
    if (!options_.memory_store) store_.reset();
}

void SimSession::crash() {
    // The frame is dropped before the engine goes, and again below for whatever taking the engine
    // down wrote. quit has neither call, which is the difference between the two.
    if (store_) store_->drop_frame();
    engine_.reset();
    fresh_ad_sdk();
    if (store_) store_->drop_frame();
    // Whatever was handed to the disk before this frame is there; the frame
    // itself is lost.
    if (store_) store_->close();
    if (!options_.memory_store) store_.reset();
}

void SimSession::frames(int n) {
    ensure_launched();
    for (int i = 0; i < n; ++i) engine_->step(kFrame);
}

void SimSession::settle() {
    ensure_launched();
    const double start = engine_->time();
    // The test comes before the step, so a table already at rest costs no frame. Tweens, a locked
    // table, a kept tap, a scene load, pending work, adverts and waiting sequences each count as
    // busy.
    while (true) {
        const GameManager* gm = GameManager::instance;
        const bool busy = engine_->tweens().playing() > 0 || (gm && (gm->isLocked || gm->kept_tap)) || engine_->scene_load_pending() ||
                          engine_->has_pending_work() || ads_.busy() ||
                          engine_->scheduler().waiting_except([](Sequence::Handle h) {
                              // Sequences marked as endless are not counted; with one of them
                              // waiting the table would otherwise never be at rest.
                              return h.promise().runs == Runs::endlessly;
                          }) > 0;
        if (!busy) return;
        // Thrown rather than returned, since play_moves calls this too; run catches it and hands
        // it on as an ordinary failure.
        if (engine_->time() - start > kSettleLimit)
            throw CommandFailure{2, "settle: the table is still busy after 60 s of game time"};
        engine_->step(kFrame);
    }
}

Node* SimSession::card_node(int code) const { return driver::card_node(code); }

Node* SimSession::zone_node(const std::string& zone) const { return driver::zone_node(zone); }

std::optional<Vec2> SimSession::point_on(const Node& target, bool whole_subtree) const {
    return driver::topmost_point(*engine_, target, whole_subtree);
}

bool SimSession::tap_target(const std::string& what) {
    // A word that is not a number becomes code 0, which is no card code.
    Node* target = what == "stock" ? engine_->scene_root()->find("stock") : card_node(static_cast<int>(whole_number(what).value_or(0)));
    const auto p = target ? point_on(*target, false) : std::nullopt;
    if (p) tap_at(*p);
    // True says that a point was found and tapped, not that the tap had an effect on the game.
    return p.has_value();
}

// Press and release are queued together and handled within one frame.
void SimSession::tap_at(Vec2 p) {
    engine_->queue_pointer_down(1, p);
    engine_->queue_pointer_up(1, p);
    engine_->step(kFrame);
}

// The gesture takes ten frames: one for the press, three for a short pull, five for the way to the
// target and one for the release. Success means the gesture was made, not that the card was
// accepted; play_moves checks that itself.
std::optional<CommandFailure> SimSession::drag(int code, const std::optional<std::string>& zone, Vec2 point) {
    Node* card = card_node(code);
    if (!card) return CommandFailure{2, "no card " + std::to_string(code) + " on the table"};
    const auto from = point_on(*card, false);
    if (!from) return CommandFailure{2, "card " + std::to_string(code) + " is not the topmost target anywhere"};
    engine_->queue_pointer_down(1, *from);
    engine_->step(kFrame);
    Vec2 at = *from;
    // Three small moves of 6 units, 18 in all, get the drag going before it heads for the target.
    for (int i = 0; i < 3; ++i) {
        at = at + Vec2{0, 6};
        engine_->queue_pointer_move(1, at);
        engine_->step(kFrame);
    }
    Vec2 to = point;
    if (zone) {
        Node* z = zone_node(*zone);
        // The zone is looked up only now, with the card already lifted, so the point suits the
        // table as it is during the drag. The subtree is included because cards lying in a zone
        // are its child nodes and may cover it.
        const auto p = z ? point_on(*z, true) : std::nullopt;
        if (!p) {
            // The pointer is released before giving up, or it would still be down for the next
            // command.
            engine_->queue_pointer_up(1, at);
            engine_->step(kFrame);
            return CommandFailure{2, "zone " + *zone + " is not the topmost target anywhere"};
        }
        to = *p;
    }
    const Vec2 start = at;
    for (int i = 1; i <= 5; ++i) {
        // Steps of a fifth: from x = 0 to x = 100 the pointer passes 20, 40, 60 and 80 and ends on
        // 100.
        at = lerp(start, to, static_cast<float>(i) / 5.0f);
        engine_->queue_pointer_move(1, at);
        engine_->step(kFrame);
    }
    engine_->queue_pointer_up(1, to);
    engine_->step(kFrame);
    return std::nullopt;
}

std::optional<CommandFailure> SimSession::press(const std::string& control, const std::string& arg) {
    const Control* known = find_control(control);
    if (!known) return CommandFailure{2, "control " + control + " is not built yet"};
    std::string path;
    // An empty path stands for the button found in two menus, and a day needs a search; other
    // controls have their path from the table, with the argument appended if they take one.
    if (known->node.empty())
        path = statistics_button();
    else if (known->argument == Control::Argument::day_of_month)
        path = calendar_cell(arg);
    else if (known->argument != Control::Argument::none)
        path = std::string(known->node) + arg;
    else
        path = std::string(known->node);
    Node* n = engine_->scene_root() ? engine_->scene_root()->find(path) : nullptr;
    Button* b = n ? n->get_component<Button>() : nullptr;
    if (!b) return CommandFailure{2, "control " + control + " is not on the table"};
    // A hidden control cannot be touched; a covered one passes the touch to
    // whatever covers it, as a finger would.
    if (!n->shown()) {
        // A frame passes here too, so a press takes one frame whether or not the control is shown.
        // It counts as success in both cases.
        engine_->step(kFrame);
        return std::nullopt;
    }
    tap_at(point_on(*n, true).value_or(n->world_position().xy()));
    return std::nullopt;
}

// Finds the cell by the number printed on it, since a cell's place in the grid need not be its
// day. When none matches, the path ends in a name meant to find no node, and press reports the
// control as not on the table.
std::string SimSession::calendar_cell(const std::string& day) const {
    const Node* days = engine_->scene_root() ? engine_->scene_root()->find("calendar_panel/sheet/days") : nullptr;
    for (std::size_t i = 0; days && i < days->child_count(); ++i) {
        const Node* number = days->child(i)->find("number");
        const auto* t = number ? number->get_component<TextLabel>() : nullptr;
        if (t && t->text() == day) return "calendar_panel/sheet/days/" + days->child(i)->name();
    }
    return "calendar_panel/sheet/days/none";
}

std::string SimSession::statistics_button() const {
    // Both menus carry one; the pause panel's when it is open, as it lies on top.
    const Node* pause = engine_->scene_root() ? engine_->scene_root()->find("pause_panel") : nullptr;
    return pause && pause->shown() ? "pause_panel/stats" : "settings_panel/stats";
}

std::optional<CommandFailure> SimSession::play_moves(const std::vector<std::string>& tokens) {
    for (const auto& token : tokens) {
        if (token == "s") {
            if (!tap_target("stock")) return CommandFailure{3, "move " + token + ": the stock cannot be tapped"};
            // Each move is played out before the next, because the next one looks for its card and
            // zone on the table as it then stands.
            settle();
            continue;
        }
        // In "113>p6" the part before the sign is card 113 and the part after it zone p6.
        const int code = static_cast<int>(whole_number(token.substr(0, token.find('>'))).value_or(0));
        const std::string zone = token.substr(token.find('>') + 1);
        // drag reports its failures with exit code 2; they are wrapped as 3 here, the code for a
        // move that could not be played.
        if (auto failure = drag(code, zone, {})) return CommandFailure{3, "move " + token + ": " + failure->message};
        settle();
        Node* card = card_node(code);
        // A card the game accepted has become a child of the zone's node. One that was sent back
        // has another parent, and the sequence stops there.
        if (!card || card->parent() != zone_node(zone))
            return CommandFailure{3, "move " + token + ": the card did not land on " + zone};
    }
    return std::nullopt;
}

std::optional<CommandFailure> SimSession::run(const Command& c) {
    const auto& a = c.args;
    current_line_ = c.line;
    if (store_refusal_) return CommandFailure{2, *store_refusal_};
    try {
        // The verbs from here to `crash` do not launch the game by themselves, so a script can set
        // the clock, preferences and size first. Those in the last branch launch it if needed.
        if (c.verb == "clock") {
            DateTime t;
            // The result is not tested because the script reader has already parsed the same text.
            DateTime::parse_iso(a[0], t);
            clock_.set_now(t);
        } else if (c.verb == "tick") {
            clock_.set_tick(*whole_number(a[0]));
        } else if (c.verb == "pref") {
            ensure_store();
            // The script reader has checked that the number is one and fits the type.
            if (a[0] == "int") store_->set_int(a[1], static_cast<std::int32_t>(*whole_number(a[2])));
            else if (a[0] == "float") store_->set_float(a[1], static_cast<float>(*number(a[2])));
            else store_->set_text(a[1], a[2]);
        } else if (c.verb == "ad") {
            return ad_command(a);
        } else if (c.verb == "size") {
            // The script reader has checked the density's range.
            set_surface({std::stoi(a[0]), std::stoi(a[1]), a.size() == 3 ? std::stof(a[2]) : 1.0f});
        } else if (c.verb == "launch") {
            launch();
        } else if (c.verb == "quit") {
            quit();
        } else if (c.verb == "crash") {
            crash();
        } else {
            ensure_launched();
            if (c.verb == "frames") {
                frames(static_cast<int>(*whole_number(a[0])));
            } else if (c.verb == "wait") {
                // Rounded up to whole frames, less a tiny amount so that an error in the division
                // does not add one: 0.1 s gives 6 frames, 0.11 s gives 7, and 0 gives none.
                const int n = static_cast<int>(std::ceil(*number(a[0]) / kFrame - 1e-6));
                frames(n);
            } else if (c.verb == "settle") {
                settle();
            } else if (c.verb == "tap") {
                if (!tap_target(a[0])) return CommandFailure{2, "tap " + a[0] + ": not the topmost target anywhere"};
            } else if (c.verb == "drag") {
                const int code = static_cast<int>(*whole_number(a[0]));
                if (a.size() == 2) return drag(code, a[1], {});
                return drag(code, std::nullopt, {static_cast<float>(*number(a[1])), static_cast<float>(*number(a[2]))});
            } else if (c.verb == "press") {
                return press(a[0], a.size() > 1 ? a[1] : "");
            } else if (c.verb == "moves") {
                return play_moves(a);
            } else if (c.verb == "focus") {
                engine_->queue_focus(a[0] == "1");
                engine_->step(kFrame);
            } else if (c.verb == "dump") {
                // Every string is valid UTF-8 by now; replacing rather than
                // throwing keeps a dump from ever ending the run.
                last_dump_ = dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            }
        }
    } catch (const CommandFailure& f) {
        return f;
    }
    return std::nullopt;
}

std::optional<CommandFailure> SimSession::ad_command(const std::vector<std::string>& a) {
    using Kind = ScriptedAdSdk::Kind;
    // The mode is a setting and needs no running game, so it can be chosen before the launch it is
    // meant for.
    if (a[0] == "mode") {
        ads_.set_mode(a[1] == "manual" ? ScriptedAdSdk::Mode::manual : ScriptedAdSdk::Mode::automatic);
        return std::nullopt;
    }
    ensure_launched();
    bool acted = false;
    if (a[0] == "init") {
        acted = ads_.init_now();
    } else if (a[0] == "load") {
        const Kind kind = a[1] == "banner" ? Kind::banner : a[1] == "interstitial" ? Kind::interstitial : Kind::rewarded;
        std::string message;
        // Puts the message together again from its words with single blanks between them; for `ok`
        // there are none and it stays empty.
        for (std::size_t i = 3; i < a.size(); ++i) message += (i > 3 ? " " : "") + a[i];
        acted = ads_.settle_load(kind, a[2] == "ok", message);
    } else if (a[0] == "rewarded") {
        std::string message;
        for (std::size_t i = 2; i < a.size(); ++i) message += (i > 2 ? " " : "") + a[i];
        acted = a[1] == "earned" ? ads_.rewarded_earned() : a[1] == "closed" ? ads_.rewarded_closed()
                                                                              : ads_.rewarded_failed(message);
    } else if (a[0] == "interstitial") {
        acted = ads_.interstitial_closed();
    }
    // Each call above tells whether something was waiting for it. An event with nothing to settle
    // is an error in the script, not a silent no-op.
    if (!acted) return CommandFailure{2, "ad " + a[0] + ": nothing is waiting for that"};
    // The SDK delivers its events during the next frame.
    engine_->step(kFrame);
    return std::nullopt;
}

// Returns the process's exit code: 0 when the whole script ran, otherwise that of the first
// failure, which ends the run. Dumps go to `out` and errors to `err`, so the two can be read
// apart.
int SimSession::run_script(const Script& script, std::ostream& out, std::ostream& err) {
    if (store_refusal_) {
        err << "error: " << *store_refusal_ << "\n";
        return 2;
    }
    if (script.error) {
        err << "error: line " << script.error->line << ": " << script.error->why << "\n";
        return 2;
    }
    for (const Command& c : script.commands) {
        const bool dumping = c.verb == "dump";
        if (auto failure = run(c)) {
            err << "error: line " << c.line << ": " << failure->message << "\n";
            return failure->exit_code;
        }
        // run only stores the dump; it is written here as one line and flushed at once, so dumps
        // made before a later failure have already gone out.
        if (dumping) out << last_dump_ << "\n" << std::flush;
    }
    return 0;
}

}  // namespace tallowby::sim
