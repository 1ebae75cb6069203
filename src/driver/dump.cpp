// The driver's dump: the state of the table as one JSON object.

#include "ads/ad_mob_manager.h"
#include "driver/sim_session.h"
#include "driver/table_dump.h"
#include "driver/utf8_escape.h"
#include "platform/engine.h"

namespace tallowby::sim {

using nlohmann::json;

// Gathers the state of the session into one JSON object: the frame and clock, the table, then
// sounds, log, analytics, notifications and adverts. The table part comes from dump_table, which
// works on the same object; the rest is read from the session's own service objects, so those
// fields are present even while no engine runs. SimSession::run turns the result into the text
// that a script's `dump` prints.
nlohmann::json SimSession::dump() {
    json d;
    d["frame"] = engine_ ? engine_->frame() : 0;
    d["clock"] = clock_.now().iso();
    driver::dump_table(engine_.get(), store_.get(), d);

    json sounds = json::array();
    for (const auto& s : audio_.take()) sounds.push_back({{"clip", s.clip}, {"muted", s.muted}});
    d["sounds"] = sounds;
    d["log"] = log_.take_lines();
    json events = json::array();
    for (const auto& e : analytics_.take()) {
        if (e.kind == AnalyticsEvent::Kind::progression)
            events.push_back({{"kind", "progression"}, {"status", e.status}, {"name", e.name}});
        else
            events.push_back({{"kind", "ad"}, {"action", e.action}, {"ad_type", e.ad_type}, {"sdk", e.sdk},
                              {"placement", e.placement}});
    }
    d["analytics"] = events;
    json schedule = json::array();
    for (const auto& n : notifications_.scheduled)
        schedule.push_back({{"id", n.id}, {"delay_s", n.delay_s}, {"title", n.title}, {"message", n.message},
                            {"ticker", n.ticker}, {"sound", n.sound}, {"vibration", n.vibration}, {"light", n.light}});
    d["notifications"] = schedule;
    using Kind = ScriptedAdSdk::Kind;
    // Calls the given function once for each kind of advert, so that the three counters below
    // share the same field names.
    const auto by_kind = [&](auto count) {
        return json{{"banner", count(Kind::banner)}, {"interstitial", count(Kind::interstitial)},
                    {"rewarded", count(Kind::rewarded)}};
    };
    json ads = {{"initialised", ads_.initialised()},
                {"requests", by_kind([&](Kind k) { return ads_.requests(k); })},
                {"pending", by_kind([&](Kind k) { return ads_.pending(k); })},
                {"shown", by_kind([&](Kind k) { return ads_.shown(k); })}};
    // Without a running engine, or with no manager, `loaded` and the two try counts are left out
    // rather than reported as false or zero.
    if (const AdMobManager* m = engine_ ? AdMobManager::instance : nullptr) {
        // An advert object that does not exist yet reads as not loaded.
        ads["loaded"] = {{"interstitial", m->interstitial && m->interstitial->is_loaded()},
                         {"rewarded1", m->rewardedAd && m->rewardedAd->is_loaded()},
                         {"rewarded2", m->rewardedAd_2 && m->rewardedAd_2->is_loaded()}};
        ads["inter_try_count"] = m->inter_try_count;
        ads["rewarded_try_count"] = m->rewarded_try_count;
    }
    d["ads"] = ads;
    // Comes after the last field is set, so that the strings gathered above are covered too.
    escape_invalid_utf8(d);
    return d;
}

}  // namespace tallowby::sim
