// The hint lights the zone its card would go to, with the zones' own drop
// lights, while the card shakes; then the light fades as a drop light does.

#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class HintLightTest : public ScreensTest {
protected:
    // The lights that are not off, by index (collectors 0-3, play zones 4-10).
    std::map<int, float> lit() {
        std::map<int, float> out;
        const auto levels = light_levels();
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] > 0.001f) out[static_cast<int>(i)] = levels[i];
        return out;
    }
    Arrangement table(std::array<std::vector<int>, 4> collectors, std::array<Pile, 7> plays) {
        Arrangement a;
        a.collectors = std::move(collectors);
        a.plays = std::move(plays);
        return a;
    }
};

struct LightCase {
    const char* what;
    Arrangement table;
    int shaken;  // -1: nothing
    int light;   // -1: none
};

class HintLightCaseTest : public HintLightTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(HintLightCaseTest, TheTargetZoneIsLitWhileItsCardShakes) {
    launch_on_deal(3);
    arrange(GetParam().table);
    ASSERT_TRUE(lit().empty());
    run("press hint");
    run("frames 6");  // mid-shake
    const std::map<int, float> expected =
        GetParam().light < 0 ? std::map<int, float>{} : std::map<int, float>{{GetParam().light, 0.5f}};
    EXPECT_EQ(lit(), expected);
    if (GetParam().shaken > 0) {
        EXPECT_GT(std::abs(card(GetParam().shaken).node().rotation().z), 0.5f) << "the card shakes meanwhile";
    }
    // The shake is over at 0.2 s; the light goes within a second.
    run("wait 1");
    EXPECT_TRUE(lit().empty());
}

// Suits 1 and 3 are red, 2 and 4 black.
INSTANTIATE_TEST_SUITE_P(
    Tables, HintLightCaseTest,
    ::testing::Values(
        // A lone ace goes to the first empty collector: light 0.
        LightCase{"collector", Arrangement{{}, {Pile{{209, 101}, 1}}, {}}, 101, 0},
        // 105 goes onto 206 on play zone 5: light 4 + 5.
        LightCase{"play_zone", Arrangement{{}, {Pile{{309}}, Pile{{410}}, {}, {}, {}, Pile{{206}}, Pile{{105}}}, {}},
                  105, 9},
        // A run moved with its base card, onto play zone 1.
        LightCase{"run", Arrangement{{suit_run(1, 1, 4)}, {Pile{{105, 204}}, Pile{{206}}}, {}}, 105, 5},
        // Nothing to propose: nothing lit.
        LightCase{"nothing", Arrangement{{}, {Pile{{105, 104}}}, {}}, -1, -1}),
    [](const ::testing::TestParamInfo<LightCase>& c) { return std::string(c.param.what); });

TEST_F(HintLightTest, TheLightFadesOutAfterTheShakeAsADropLightDoes) {
    launch_on_deal(3);  // the ordered deal: the ace of hearts goes to collector 0
    run("press hint");
    run("frames 1");
    EXPECT_FLOAT_EQ(light_levels()[0], 0.5f);
    run("wait 0.4");
    EXPECT_FLOAT_EQ(light_levels()[0], 0.5f) << "held a little past the shake";
    run("wait 0.25");
    const float fading = light_levels()[0];
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 0.5f);
    run("wait 0.3");
    EXPECT_FLOAT_EQ(light_levels()[0], 0.0f);
}

TEST_F(HintLightTest, APressDuringTheFadeLightsItAgainAndHoldsAnew) {
    launch_on_deal(3);
    run("press hint");
    run("wait 0.6");  // fading now
    ASSERT_LT(light_levels()[0], 0.5f);
    run("press hint");
    run("frames 1");
    EXPECT_FLOAT_EQ(light_levels()[0], 0.5f);
    // The first hint's hold is over long since; the second one's is not.
    run("wait 0.35");
    EXPECT_FLOAT_EQ(light_levels()[0], 0.5f);
}

TEST_F(HintLightTest, ADragStartedMeanwhileKeepsTheLightsItMakes) {
    launch_on_deal(3);
    arrange(table({}, {Pile{{309}}, Pile{{410}}, {}, {}, {}, Pile{{206}}, Pile{{105}}}));
    run("press hint");
    run("frames 1");
    ASSERT_EQ(lit(), (std::map<int, float>{{9, 0.5f}}));
    // The player takes the hint: the card is carried over its zone, whose
    // drop light the hint's fade-out must not put out under the finger.
    hold(105);
    hover("p5");
    run("wait 1");
    EXPECT_EQ(lit(), (std::map<int, float>{{9, 0.5f}}));
    lift_finger();
    run("settle");
    EXPECT_EQ(pile(play(5)), (std::vector<int>{206, 105}));
}

}  // namespace
}  // namespace tallowby::test
