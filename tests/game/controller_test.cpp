// The table controller: its creation and scene start, the score and move
// counters with their labels, and the zone lights.

#include "table_fixture.h"

namespace tallowby::test {
namespace {

class ControllerTest : public TableTest {
protected:
    // The lights that are not fully off, as (index, level).
    std::vector<std::pair<int, float>> lit() {
        std::vector<std::pair<int, float>> out;
        const auto levels = light_levels();
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] > 0.001f) out.emplace_back(static_cast<int>(i), levels[i]);
        return out;
    }
};

TEST_F(ControllerTest, ScoreFloorsAtZeroAndEveryChangeRedisplays) {
    launch_on_deal(3);
    ASSERT_EQ(gm().score, 0);
    gm().update_score(3);
    gm().update_score(-20);
    EXPECT_EQ(gm().score, 0);
    EXPECT_EQ(gm().score_text->text(), "0");
    gm().update_score(5);
    EXPECT_EQ(gm().score, 5);
    EXPECT_EQ(gm().score_text->text(), "5");
    gm().update_score(1234);
    EXPECT_EQ(gm().score_text->text(), "1239");
    // Adding nothing still writes the label.
    gm().score_text->set_text("stale");
    gm().update_score(0);
    EXPECT_EQ(gm().score, 1239);
    EXPECT_EQ(gm().score_text->text(), "1239");
}

TEST_F(ControllerTest, MoveCounterCountsUpAndShowsIt) {
    launch_on_deal(3);
    ASSERT_EQ(GameManager::move_number, 0);
    gm().update_move();
    gm().update_move();
    EXPECT_EQ(GameManager::move_number, 2);
    EXPECT_EQ(gm().move_text->text(), "2");
}

TEST_F(ControllerTest, LightingOneZoneAfterAnotherLeavesOnlyTheSecondLit) {
    launch_on_deal(3);
    ASSERT_EQ(gm().dropzone_lights.size(), 11u);

    gm().set_dropzone_light(4);
    run("wait 0.1");
    // Still fading in: not at once.
    ASSERT_EQ(lit().size(), 1u);
    EXPECT_LT(lit()[0].second, 0.5f);
    run("wait 0.3");
    EXPECT_EQ(lit(), (std::vector<std::pair<int, float>>{{4, 0.5f}}));

    gm().set_dropzone_light(6);
    run("wait 0.4");
    EXPECT_EQ(lit(), (std::vector<std::pair<int, float>>{{6, 0.5f}}));

    // Asked within the same frame, the later request wins as well.
    gm().set_dropzone_light(9);
    gm().set_dropzone_light(5);
    run("wait 0.4");
    EXPECT_EQ(lit(), (std::vector<std::pair<int, float>>{{5, 0.5f}}));

    gm().remove_dropzone_light(5);
    run("wait 0.4");
    EXPECT_TRUE(lit().empty());
}

TEST_F(ControllerTest, RemovingALightFadesEveryLight) {
    launch_on_deal(3);
    for (Picture* l : gm().dropzone_lights) l->set_opacity(0.5f);
    gm().remove_dropzone_light(2);
    run("wait 0.4");
    EXPECT_TRUE(lit().empty());
}

TEST_F(ControllerTest, SceneStartTurnsEveryLightOffAtOnce) {
    run("pref int back_theme 5");
    launch_on_deal(3);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(session_.app().target_frame_rate, 60);
    EXPECT_EQ(stock_picture(), "card/back/5");

    // The start's fade takes no time: lights left on are off by the end of
    // the frame, where a timed fade would have barely begun.
    for (Picture* l : gm().dropzone_lights) l->set_opacity(0.5f);
    session_.app().target_frame_rate = 0;
    const int plays = pref_int("number_of_play");
    gm().start();
    run("frames 1");
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(session_.app().target_frame_rate, 60);
    EXPECT_EQ(pref_int("number_of_play"), plays + 1);
}

TEST_F(ControllerTest, EverySceneStartCountsAPlay) {
    EXPECT_EQ(pref_int("number_of_play"), -999);
    launch_and_settle();  // a new game
    EXPECT_EQ(pref_int("number_of_play"), 1);

    run("quit");  // the deal left a replay source
    launch_and_settle();
    EXPECT_EQ(pref_int("number_of_play"), 2);
    EXPECT_FALSE(gm().isLoaded);

    // Any drag saves the game, even one dropped nowhere.
    run("drag " + std::to_string(front_card(play(0).node())->code()) + " 60 2300");
    run("settle");
    ASSERT_EQ(pref_int("isSaved"), 1);
    run("quit");
    launch_and_settle();  // resumed
    EXPECT_TRUE(gm().isLoaded);
    EXPECT_EQ(pref_int("number_of_play"), 3);

    run("press pause");
    run("settle");
    run("press new_game");
    run("settle");
    EXPECT_EQ(pref_int("number_of_play"), 4);
}

TEST_F(ControllerTest, CreationReadsTheDrawCountOnceAndInitialisesAnalytics) {
    launch_and_settle();
    EXPECT_EQ(gm().draw_count, 3);  // no key yet
    EXPECT_EQ(session_.analytics().initialize_calls, 1);

    run("pref int draw_count 1");
    run("tap stock");
    run("settle");
    EXPECT_EQ(gm().draw_count, 3);
    EXPECT_EQ(waste().size(), 3u);

    run("quit");
    run("launch");
    EXPECT_EQ(gm().draw_count, 1);
    EXPECT_EQ(session_.analytics().initialize_calls, 2);
}

TEST_F(ControllerTest, CreationStartsWithEmptyPilesAndNoHistory) {
    launch_on_deal(3);
    run("tap stock");
    run("drag 101 c0");
    run("settle");
    ASSERT_GT(GameManager::move_number, 0);
    ASSERT_FALSE(GameManager::undoProporties.empty());
    run("quit");
    // The next controller is created at the launch's first frame, before the
    // deal or the resume has put anything back.
    run("launch");
    EXPECT_EQ(GameManager::move_number, 0);
    EXPECT_TRUE(GameManager::undoProporties.empty());
    EXPECT_TRUE(gm().stack.empty());
    EXPECT_TRUE(gm().temp_stack.empty());
}

}  // namespace
}  // namespace tallowby::test
