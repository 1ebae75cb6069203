// The desktop's keys: each does what a tap on its control does, only when a
// tap could reach that control, and Escape backs out of the panel on top.

#include "scene/keyboard.h"
#include "screens/rate.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class KeyboardTest : public ScreensTest {
protected:
    bool key(Key k) {
        const bool pressed = press_key(engine(), k);
        run("frames 1");
        return pressed;
    }
};

TEST_F(KeyboardTest, SpaceDrawsUndoKeysTakeItBackAndHShakesTheHintsCard) {
    launch_on_deal(3);
    const auto stock_before = stock();
    EXPECT_TRUE(key(Key::draw));
    run("settle");
    EXPECT_EQ(waste().size(), 3u);
    EXPECT_EQ(GameManager::move_number, 1);
    EXPECT_EQ(undo_depth(), 1u);
    EXPECT_TRUE(key(Key::undo));
    run("settle");
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(stock(), stock_before);
    // Nothing left to undo: the control cannot be used, and neither can its key.
    ASSERT_FALSE(undo_usable());
    EXPECT_FALSE(key(Key::undo));

    EXPECT_TRUE(key(Key::hint));
    run("frames 4");
    EXPECT_GT(std::abs(card(101).node().rotation().z), 0.5f);
}

TEST_F(KeyboardTest, EscapeOpensThePauseAndBacksOutOfEachPanel) {
    launch_on_deal(3);
    EXPECT_TRUE(key(Key::back));
    run("settle");
    EXPECT_TRUE(shown("pause_panel"));
    EXPECT_TRUE(shown("panel"));
    EXPECT_TRUE(key(Key::back));
    run("settle");
    EXPECT_FALSE(shown("pause_panel"));
    EXPECT_FALSE(shown("panel"));

    run("press settings");
    run("settle");
    ASSERT_TRUE(shown("settings_panel"));
    EXPECT_TRUE(key(Key::back));
    run("settle");
    EXPECT_FALSE(shown("settings_panel"));
    EXPECT_FALSE(shown("pause_panel")) << "backing out of settings does not pause";

    // The statistics lie over the panel they were opened from: they go first.
    run("press pause");
    run("settle");
    run("press stats");
    run("settle");
    ASSERT_TRUE(shown("stats_panel"));
    EXPECT_TRUE(key(Key::back));
    run("settle");
    EXPECT_FALSE(shown("stats_panel"));
    EXPECT_TRUE(shown("pause_panel"));
    EXPECT_TRUE(key(Key::back));
    run("settle");
    EXPECT_FALSE(shown("pause_panel"));

    // The rate prompt's way out is "later": it closes and stores nothing.
    const auto store_before = store_contents();
    Rate::instance->open_rate();
    run("settle");
    EXPECT_TRUE(key(Key::back));
    run("settle");
    EXPECT_FALSE(shown("rate_panel"));
    EXPECT_EQ(store_contents(), store_before);
}

TEST_F(KeyboardTest, KeysDoNotReachThroughAnOpenPanelOrADrag) {
    launch_on_deal(3);
    run("tap stock");
    run("settle");
    run("press pause");
    run("settle");
    const auto waste_before = waste();
    EXPECT_FALSE(key(Key::draw));
    EXPECT_FALSE(key(Key::undo));
    EXPECT_FALSE(key(Key::hint));
    run("settle");
    EXPECT_EQ(waste(), waste_before);
    EXPECT_EQ(undo_depth(), 1u);
    run("press close_pause");
    run("settle");

    // With a card in the hand, no key changes the table under it.
    hold(101);
    EXPECT_FALSE(key(Key::draw));
    EXPECT_FALSE(key(Key::undo));
    EXPECT_FALSE(key(Key::back));
    EXPECT_EQ(waste(), waste_before);
    EXPECT_FALSE(shown("pause_panel"));
    lift_finger();
    run("settle");
}

TEST_F(KeyboardTest, EnterFinishesOnlyWhileTheFinishIsOffered) {
    launch_on_deal(3);
    EXPECT_FALSE(key(Key::finish));
    Arrangement a;
    a.collectors = {suit_run(1, 1, 12), suit_run(2, 1, 12), suit_run(3, 1, 12), suit_run(4, 1, 11)};
    a.plays[0].cards = {113};
    a.plays[1].cards = {213};
    a.plays[2].cards = {313};
    a.plays[3].cards = {413};
    a.plays[4].cards = {412};
    arrange(a);
    EXPECT_FALSE(key(Key::finish)) << "not offered until a move makes the win check run";
    run("drag 412 c3");
    run("settle");
    ASSERT_TRUE(gm().auto_complete->shown());
    EXPECT_TRUE(key(Key::finish));
    for (int i = 0; i < 600 && !gm().isFinished; ++i) run("frames 1");
    EXPECT_TRUE(gm().isFinished);
}

}  // namespace
}  // namespace tallowby::test
