#pragma once
// Helpers for the tests of the screens around the table: the menus, the
// power-ups, the hint, the themes, sounds, reminders, the rate prompt and
// the ad manager. Built on TableTest, so every test still drives the game as
// a player (and the scripted advert SDK) would.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/random.h"
#include "platform/analytics.h"
#include "platform/scripted_ads.h"
#include "table_fixture.h"

namespace tallowby::test {

using AdKind = ScriptedAdSdk::Kind;

class ScreensTest : public TableTest {
protected:
    Node& scene_node(const std::string& path) {
        Node* n = engine().scene_root()->find(path);
        if (!n) throw std::runtime_error("no node " + path);
        return *n;
    }
    bool shown(const std::string& path) { return scene_node(path).shown(); }
    std::string sprite_of(const std::string& path) { return scene_node(path).get_component<Picture>()->sprite(); }

    // Runs a line that must not be carried out (for example a tap on a
    // target that something covers).
    bool refused(const std::string& line) { return session_.run_line(line).has_value(); }

    std::vector<std::string> log_lines() { return session_.log().take_lines(); }
    std::vector<AnalyticsEvent> analytics_events() { return session_.analytics().take(); }
    std::vector<OneShot> one_shots() { return session_.audio().take(); }
    ScriptedAdSdk& ads() { return session_.ads(); }

    // Every stored key and value, to show that something wrote nothing.
    std::map<std::string, std::string> store_contents() {
        std::map<std::string, std::string> out;
        for (const auto& [key, value] : prefs().all())
            std::visit([&, k = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>)
                    out[k] = v;
                else
                    out[k] = std::to_string(v);
            }, value);
        return out;
    }

    // A seed after which the program's generator first draws `wanted` from
    // [0, bound).
    static std::int64_t seed_drawing(std::int32_t wanted, std::int32_t bound) {
        for (std::int64_t s = 0; s < 100000; ++s) {
            Random r(s);
            if (r.range(0, bound) == wanted) return s;
        }
        throw std::runtime_error("no seed draws " + std::to_string(wanted));
    }

    // Plays the last card and runs frames until the table counts the win.
    void win() {
        arrange(one_king_from_win(1));
        run("tap 113");
        for (int i = 0; i < 120 && !gm().isFinished; ++i) run("frames 1");
        ASSERT_TRUE(gm().isFinished);
    }

    // Manual adverts: initialised, with rewarded slot 1 loaded.
    void launch_with_manual_ads(int draw_count = 3, int index = 0) {
        run("ad mode manual");
        launch_on_deal(draw_count, "EASY", index);
        run("ad init");
        run("ad load rewarded ok");
    }
    // Presses a power-up button and lets the loaded advert grant its reward.
    void earn(const std::string& control) {
        run("press " + control);
        run("ad rewarded earned");
    }

    std::vector<int> face_up_play_cards() {
        std::vector<int> out;
        for (int j = 0; j < 7; ++j)
            for (int code : pile(play(j)))
                if (card(code).isEnable) out.push_back(code);
        return out;
    }
    std::vector<int> face_down_play_cards() {
        std::vector<int> out;
        for (int j = 0; j < 7; ++j)
            for (int code : pile(play(j)))
                if (!card(code).isEnable) out.push_back(code);
        return out;
    }
};

}  // namespace tallowby::test
