/*
 * Carries the game's service calls over to the page: preference writes, sound clips, links and
 * changes to the user's files. Each sound clip is made at most once, either ahead of time through
 * make_next() or when it is first played. The synced services write through the file service they
 * wrap and then tell the page.
 */
#include "web/web_services.h"

#include <variant>

#include "art/clips.h"
#include "platform/log.h"
#include "platform/url.h"
#include "web/js_bridge.h"

namespace tallowby {

// Each write goes out by the type it holds, text being what is left after the two numbers. The
// commit comes after the loop, so the batch lands in one transaction.
void IndexedDbBackend::submit(PrefBatch batch) {
    for (const PrefWrite& w : batch) {
        if (const auto* i = std::get_if<std::int32_t>(&w.value))
            twjs_store_put_int(w.key.c_str(), *i);
        else if (const auto* f = std::get_if<float>(&w.value))
            twjs_store_put_float(w.key.c_str(), static_cast<double>(*f));
        else
            twjs_store_put_text(w.key.c_str(), std::get<std::string>(w.value).c_str());
    }
    twjs_store_commit();
}

bool IndexedDbBackend::keeping() const { return twjs_store_keeping() != 0; }

void WebAudio::make(std::size_t index) {
    constexpr int kRate = 44100;
    const auto& makers = audio::clip_makers();
    // Growing the flags keeps those already set, so repeating this on each call is harmless.
    made_.resize(makers.size(), false);
    if (made_[index]) return;
    made_[index] = true;
    const audio::Clip clip = makers[index].make(kRate);
    twjs_clip(makers[index].name, clip.samples.data(), static_cast<int>(clip.samples.size()), clip.rate);
}

// Makes the first clip still missing and stops, which spreads the work over many calls. The call
// that makes the last clip still returns true; the one after it returns false.
bool WebAudio::make_next() {
    const auto& makers = audio::clip_makers();
    made_.resize(makers.size(), false);
    for (std::size_t i = 0; i < makers.size(); ++i) {
        if (made_[i]) continue;
        make(i);
        return true;
    }
    return false;
}

void WebAudio::play(const OneShot& shot) {
    // Before the first tap the page plays nothing: no clip is made for it.
    if (shot.muted || !twjs_sound_unlocked()) return;
    const auto& makers = audio::clip_makers();
    // A clip not yet made ahead is made now, before the page is asked to play it. A name no maker
    // has still goes to the page.
    for (std::size_t i = 0; i < makers.size(); ++i)
        if (shot.clip == makers[i].name) make(i);
    twjs_play(shot.clip.c_str());
}

void WebAppServices::open_url(const std::string& url) {
    if (!is_web_address(url)) {
        log_.line("web: not opening \"" + url + "\": only web addresses are opened");
        return;
    }
    twjs_open_url(url.c_str());
}

void WebAppServices::set_target_frame_rate(int fps) {
    // A rate outside 1 to 240 is ignored and the earlier one stays: 0 changes nothing.
    if (fps >= 1 && fps <= 240) fps_ = fps;
}

void SyncedAnalytics::progression(const std::string& status, const std::string& name) {
    // The file is written before the page is told, since the page copies the files on that signal
    // and could otherwise copy the old state. The other synced calls keep the same order.
    files_->progression(status, name);
    twjs_files_changed();
}

void SyncedAnalytics::ad_event(const std::string& action, const std::string& ad_type, const std::string& sdk,
                               const std::string& placement) {
    files_->ad_event(action, ad_type, sdk, placement);
    twjs_files_changed();
}

void SyncedNotifications::cancel_all() {
    files_->cancel_all();
    twjs_files_changed();
}

void SyncedNotifications::schedule(const NotificationRequest& request) {
    files_->schedule(request);
    twjs_files_changed();
}

}  // namespace tallowby
