// The table's words at the window's smallest size: every label of the table
// and of its panels stays legible, and the control bar has its words.

#include <gtest/gtest.h>

#include <algorithm>

#include <map>

#include "app/window_size.h"
#include "art/letterbox.h"
#include "driver/sim_session.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "scene/control_labels.h"
#include "screens/rate.h"

namespace tallowby {
namespace {

class TableTextTest : public ::testing::Test {
protected:
    TableTextTest() : session(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true}) { start(); }
    void start() {
        for (const char* line : {"pref int try_again 1", "pref text try_again_draw_count 3",
                                 "pref text try_again_diff EASY", "pref text try_again_random_deck 0", "pref text try_again_deal_set 2", "launch",
                                 "settle"})
            EXPECT_FALSE(session.run_line(line).has_value()) << line;
    }
    void words_are_legible(int w, int h);
    std::vector<DrawItem> texts() {
        std::vector<DrawItem> out;
        for (const DrawItem& i : build_draw_list(*session.engine()))
            if (i.kind == DrawItem::Kind::text) out.push_back(i);
        return out;
    }
    void run(const char* line) { ASSERT_FALSE(session.run_line(line).has_value()) << line; }
    sim::SimSession session;
};

// At the window's smallest size, and on the smallest landscape window,
// every word of the table and its panels is drawn at 10 pixels or more.
TEST_F(TableTextTest, AtTheSmallestWindowEveryLabelIsAtLeastTenPixels) {
    for (const auto& [w, h] : {std::pair{kMinWindowW, kMinWindowH}, std::pair{640, 360}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        session.quit();
        session.set_surface({w, h, 1});
        start();
        words_are_legible(w, h);
    }
}

void TableTextTest::words_are_legible(int w, int h) {
    // The table fills the window at the layout's scale.
    const Letterbox smallest = Letterbox::fit(session.engine()->canvas_size(), w, h);
    EXPECT_NEAR(smallest.offset.x, 0, 0.5f);
    EXPECT_NEAR(smallest.offset.y, 0, 0.5f);
    // The table with its labels, then each panel over it.
    std::vector<DrawItem> seen = texts();
    run("press settings");
    run("settle");
    for (const DrawItem& t : texts()) seen.push_back(t);
    run("press close_settings");
    run("press pause");
    run("settle");
    for (const DrawItem& t : texts()) seen.push_back(t);
    run("press close_pause");
    run("settle");
    Rate::instance->open_rate();
    run("settle");
    for (const DrawItem& t : texts()) seen.push_back(t);
    run("press rate_later");
    run("press pause");
    run("settle");
    run("press stats");
    run("settle");
    for (const DrawItem& t : texts()) seen.push_back(t);
    run("press close_stats");
    run("settle");
    // A daily game shows its date on the table.
    run("press new_daily_game");
    run("settle");
    const std::size_t before_daily = seen.size();
    for (const DrawItem& t : texts()) seen.push_back(t);
    EXPECT_TRUE(std::any_of(seen.begin() + static_cast<std::ptrdiff_t>(before_daily), seen.end(),
                            [](const DrawItem& t) { return t.name.rfind("DAILY CHALLENGE", 0) == 0; }));
    ASSERT_GT(seen.size(), 20u);
    std::size_t ranks = 0;
    for (const DrawItem& t : seen) {
        EXPECT_GE(t.font_size, kSmallestFontUnits) << "\"" << t.name << "\" is smaller than the minimum allows for";
        EXPECT_GE(t.font_size * smallest.scale, kLegibleFontPixels - 0.01f) << t.name;
        if (t.name.size() <= 2) ++ranks;
    }
    EXPECT_GE(ranks, 7u) << "the face-up cards' rank labels are among them";
    run("press pause");
    run("press new_game");
    run("settle");
}

TEST_F(TableTextTest, EachControlOfTheBarHasItsWordUnderIt) {
    const Node* controls = session.engine()->scene_root()->find("controls");
    ASSERT_NE(controls, nullptr);
    std::map<std::string, const DrawItem*> by_text;
    const auto list = texts();
    for (const DrawItem& t : list) by_text[t.name] = &t;
    int labelled = 0;
    for (std::size_t i = 0; i < controls->child_count(); ++i) {
        const Node& button = *controls->child(i);
        const char* word = control_label(button.name().c_str());
        ASSERT_NE(word, nullptr) << button.name();
        ASSERT_TRUE(by_text.count(word)) << word;
        const DrawItem& t = *by_text[word];
        const Vec3 at = button.world_position();
        EXPECT_NEAR(t.centre.x, at.x, 0.5f) << word;
        // Below the round button, inside the canvas.
        EXPECT_GT(t.centre.y - t.font_size / 2, at.y + button.size().y / 2 - 15) << word;
        EXPECT_LT(t.centre.y + t.font_size / 2, session.engine()->canvas_size().y) << word;
        // No wider than its share of the bar, so neighbours stay apart.
        EXPECT_LE(t.layout_size.x, session.engine()->canvas_size().x / 6) << word;
        ++labelled;
    }
    EXPECT_EQ(labelled, 6);
    for (const char* w : {"SETTINGS", "HINT", "MAGIC", "SHUFFLE", "UNDO", "PAUSE"}) EXPECT_TRUE(by_text.count(w)) << w;
}

}  // namespace
}  // namespace tallowby
