/*
 * Runs the menu over the table: it opens and closes the settings and pause panels, ends the
 * current game for a new one, and stores the settings. Opening a panel darkens the table through
 * panel_on() and starts a tween, and closing it undoes both. The ways to end a game write their
 * wishes to the prefs first and then load GameScene again, so the prefs carry the choice across
 * the load. Theme and draw choices are also written first, and set_settings() then places the
 * highlights from the stored values.
 */
#include "screens/pop_ups.h"

#include "ads/ad_mob_manager.h"
#include "base/pref_keys.h"
#include "persistence/statistics.h"
#include "persistence/stored_values.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "screens/rate.h"
#include "screens/sounds.h"
#include "table/card_creator.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {
void place_on(Node* highlight, const std::vector<Node*>& options, std::size_t i) {
    // An index past the end leaves the highlight where it is instead of reading outside the list.
    if (highlight && i < options.size()) highlight->set_local_position(options[i]->local_position());
}
}  // namespace

void PopUps::awake() {
    if (!register_instance(*this)) {
        remove();
        return;
    }
}

void PopUps::start() {
    // Only the off state needs a change here; otherwise the picture keeps the sprite it already
    // has.
    if (engine().prefs().get_int(keys::notif, keys::notif_default) == 0 && notif) notif->set_sprite(notif_off);
    set_settings();
    offer_rate();
}

void PopUps::offer_rate() {
    auto& prefs = engine().prefs();
    // Once the player has answered yes or never, the prompt is not offered again.
    if (prefs.get_int(keys::rate, 0) == 1) return;
    const std::int64_t wins = stored::count(engine(), keys::win_number);
    // The prompt needs at least two more wins than losses: 5 wins and 4 losses stop here, 5 and 3
    // go on to the random draw.
    if (wins - stored::count(engine(), keys::lost_number) < 2) return;
    if (engine().random().range(0, 100) >= 51 && Rate::instance) Rate::instance->open_rate();
}

void PopUps::set_settings() {
    // The highlight marks the theme the cards show, so it is read as the
    // cards read it: against the pictures there are.
    const std::size_t themes =
        CardCreator::instance ? CardCreator::instance->back_sprite.size() : back_theme_positions.size();
    place_on(back_theme_light, back_theme_positions, stored::back_theme(engine(), themes));
    place_on(front_theme_light, front_theme_positions, stored::mini_faces(engine()) ? 0 : 1);
    place_on(draw_theme_light, draw_theme_positions, stored::draw_count(engine()) == 1 ? 0 : 1);
}

// --- panels ------------------------------------------------------------------------

void PopUps::panel_on() {
    panel->node().set_shown(true);
    panel->fade_to(0.7f, 0.3f);
    panel->node().set_takes_hits(true);
}

void PopUps::panel_off() {
    // Cleared before the fade starts, because the fade's end reads this flag to tell whether
    // another panel has been opened meanwhile.
    panel->node().set_takes_hits(false);
    // A panel opened while this fade runs has turned the darkening back on;
    // the fade's end must not hide it from under that panel.
    panel->fade_to(0, 0.2f).on_complete([this] {
        if (!panel->node().takes_hits()) panel->node().set_shown(false);
    });
}

void PopUps::open_settings() {
    // A press while the panel's tween runs is dropped, so opening and closing cannot pull on the
    // same panel at once.
    if (settings_tweener.is_playing()) return;
    // Set at the press and not at the tween's end, so covers_table() already holds while the panel
    // grows.
    settings_open_ = true;
    set_settings();
    panel_on();
    settings_panel->set_shown(true);
    settings_tweener = engine().tweens().scale_uniform(*settings_panel, 1, 0.2).set_ease(Ease::out_back);
    settings_tweener.on_complete([this] { set_settings(); });
}

void PopUps::close_settings() {
    if (settings_tweener.is_playing()) return;
    settings_open_ = false;
    panel_off();
    settings_tweener = engine().tweens().scale_uniform(*settings_panel, 0, 0.2).set_ease(Ease::in_back);
    // Hidden only once the shrink is over; hiding it earlier would cut the movement off.
    settings_tweener.on_complete([this] { settings_panel->set_shown(false); });
}

void PopUps::open_pause() {
    if (pause_tweener.is_playing()) return;
    pause_open_ = true;
    // Kept for close_pause(), which moves the panel back here. The check above keeps a position
    // halfway through a move from being stored.
    old_position = pause_panel->world_position();
    panel_on();
    pause_panel->set_shown(true);
    pause_tweener =
        engine().tweens().move_world(*pause_panel, panel->node().world_position(), 0.3).set_ease(Ease::out_back);
}

void PopUps::close_pause() {
    if (pause_tweener.is_playing()) return;
    pause_open_ = false;
    panel_off();
    pause_tweener = engine().tweens().move_world(*pause_panel, old_position, 0.3).set_ease(Ease::in_back);
    pause_tweener.on_complete([this] { pause_panel->set_shown(false); });
}

// --- ending the game -------------------------------------------------------------------

void PopUps::new_game() {
    auto& prefs = engine().prefs();
    GameManager* gm = GameManager::instance;
    if (gm) gm->set_time_values();
    // A finished game is not a loss. One given up counts twice over: in the overall total and in
    // the statistics for its draw count.
    if (gm && !gm->isFinished) {
        stored::add_to_count(engine(), keys::lost_number, 1);
        stats::record_loss(prefs, gm->draw_count);
    }
    prefs.set_int(keys::isSaved, 0);
    // try_again() leaves 1 here, so it is cleared, or an earlier wish to replay would carry over
    // into this new game.
    prefs.set_int(keys::try_again, 0);
    if (auto* analytics = engine().services().analytics) analytics->progression("fail", "1");
    if (AdMobManager::instance) AdMobManager::instance->ShowInterstitial();
    start_sequence(scene_load(), "scene_load");
}

void PopUps::new_solvable_game() {
    // Must be written before new_game(), which sets off the scene load. ChoicesPanel shows and
    // changes the same flag.
    engine().prefs().set_int(keys::isSolvable, 1);
    new_game();
}

void PopUps::new_daily_game() {
    engine().prefs().set_int(keys::daily_challenge, 1);
    new_game();
}

void PopUps::try_again() {
    auto& prefs = engine().prefs();
    GameManager* gm = GameManager::instance;
    if (auto* analytics = engine().services().analytics) analytics->progression("fail", "1");
    if (gm) gm->set_time_values();
    prefs.set_int(keys::isSaved, 0);
    // This sets a replay apart from new_game(), which writes 0. The saved game is dropped in both
    // cases, and an unfinished one counts as lost.
    prefs.set_int(keys::try_again, 1);
    if (gm && !gm->isFinished) {
        stored::add_to_count(engine(), keys::lost_number, 1);
        stats::record_loss(prefs, gm->draw_count);
    }
    if (AdMobManager::instance) AdMobManager::instance->ShowInterstitial();
    start_sequence(scene_load(), "scene_load");
}

Sequence PopUps::scene_load() {
    // The wait lets the calling method return before the scene is replaced.
    co_await wait_seconds(0.1);
    engine().load_scene("GameScene");
}

// --- settings ---------------------------------------------------------------------------

void PopUps::set_mini() {
    engine().prefs().set_int(keys::isMini, 1);
    if (CardCreator::instance) CardCreator::instance->set_theme();
    set_settings();
}

void PopUps::set_not_mini() {
    engine().prefs().set_int(keys::isMini, 0);
    if (CardCreator::instance) CardCreator::instance->set_theme();
    set_settings();
}

void PopUps::set_back(std::int32_t i) {
    // Only the offered themes can be chosen; a stray index would name no picture.
    if (i < 0 || static_cast<std::size_t>(i) >= back_theme_positions.size()) return;
    engine().prefs().set_int(keys::back_theme, i);
    if (CardCreator::instance) CardCreator::instance->set_theme();
    set_settings();
}

void PopUps::set_draw_count(std::int32_t i) {
    // Only the pref changes; the draw_count of the game in play is not touched here.
    engine().prefs().set_int(keys::draw_count, i);
    set_settings();
}

void PopUps::set_sound() {
    auto& prefs = engine().prefs();
    AudioOutput* out = Sounds::instance ? Sounds::instance->audio_core : nullptr;
    // A pref not yet written reads as the default, so the first press flips that default. Any
    // value but 0 counts as on.
    if (prefs.get_int(keys::sound, keys::sound_default) != 0) {
        prefs.set_int(keys::sound, 0);
        if (out) out->set_muted(true);
        if (sound) sound->set_sprite(sound_off);
    } else {
        prefs.set_int(keys::sound, 1);
        if (out) out->set_muted(false);
        if (sound) sound->set_sprite(sound_on);
    }
}

void PopUps::set_notif() {
    auto& prefs = engine().prefs();
    if (prefs.get_int(keys::notif, keys::notif_default) != 0) {
        prefs.set_int(keys::notif, 0);
        if (notif) notif->set_sprite(notif_off);
    } else {
        prefs.set_int(keys::notif, 1);
        if (notif) notif->set_sprite(notif_on);
    }
}

// --- power-ups ---------------------------------------------------------------------------

void PopUps::magic_video() {
    engine().log().line("wtf");
    // The two video flags are set as a pair, so just the power-up pressed last is marked when the
    // ad is asked for.
    engine().prefs().set_int(keys::magic_video, 1);
    engine().prefs().set_int(keys::shuffle_video, 0);
    if (AdMobManager::instance) AdMobManager::instance->ShowRewardedAd();
}

void PopUps::shuffle_video() {
    engine().prefs().set_int(keys::shuffle_video, 1);
    engine().prefs().set_int(keys::magic_video, 0);
    if (AdMobManager::instance) AdMobManager::instance->ShowRewardedAd();
}

}  // namespace tallowby
