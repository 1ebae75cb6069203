// The rate prompt: when a scene start offers it, and what its three answers
// do.

#include <cctype>

#include "screens/rate.h"
#include "screens_fixture.h"

namespace tallowby::test {
namespace {

// Each test launches a deal, puts win and loss counts in the store, and restarts GameScene with a
// chosen random draw to see whether rate_panel appears. The tests of the answers go through
// offer(), press one button, then check the stored values and the opened pages. expect_closing()
// has to follow the press directly, because its waits are timed from the start of the shrinking. A
// further start_scene() shows whether the stored answer stops later offers.
class RatePromptTest : public ScreensTest {
protected:
    void SetUp() override { launch_on_deal(3); }
    // Starts the scene again (a replay of the deal, which draws nothing from
    // the program's generator) with the prompt's draw from 0-99 set to `draw`.
    void start_scene(int draw) {
        run("pref int try_again 1");
        // Seed right before the load: the seed fixes only the first draw from 0-99, so any draw in
        // between would use it up.
        engine().random().set_seed(seed_drawing(draw, 100));
        engine().load_scene("GameScene");
        run("settle");
    }
    void offer() {
        run("pref int win_number 2");
        start_scene(99);
        ASSERT_TRUE(shown("rate_panel"));
        // Full scale here is what lets expect_closing() read a scale below 1 as shrinking.
        ASSERT_FLOAT_EQ(scene_node("rate_panel").scale().x, 1.0f);
    }
    const std::vector<std::string>& opened() { return session_.app().opened; }
    // The panel shrinks for 0.4 s and is hidden at the end.
    void expect_closing() {
        // 0.3 s falls inside the shrink; the further 0.15 s makes 0.45 s, just past its end.
        run("wait 0.3");
        EXPECT_TRUE(shown("rate_panel"));
        EXPECT_LT(scene_node("rate_panel").scale().x, 1.0f);
        run("wait 0.15");
        EXPECT_FALSE(shown("rate_panel"));
    }
};

// https://HOST/store/apps/details?id=PACKAGE, with a host and a package.
bool is_store_page(const std::string& url) {
    const std::string scheme = "https://", path = "/store/apps/details?id=";
    if (url.rfind(scheme, 0) != 0) return false;
    const auto at = url.find(path);
    if (at == std::string::npos || at == scheme.size()) return false;
    const std::string host = url.substr(scheme.size(), at - scheme.size());
    const std::string package = url.substr(at + path.size());
    const auto plain = [](const std::string& t, const std::string& extra) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [&](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string::npos;
        });
    };
    // Neither set of extra characters holds a slash or an ampersand, so a longer path or a second
    // query parameter fails.
    return plain(host, ".-") && plain(package, "._");
}

struct Offer {
    const char* what;
    int wins;
    int losses;
    int rate;  // -1: never answered
    int draw;
    bool offered;
};

class RateOfferTest : public RatePromptTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(RateOfferTest, ASceneStartOffersThePromptToAWinningPlayerOnAHighDraw) {
    const Offer& c = GetParam();
    run("pref int win_number " + std::to_string(c.wins));
    run("pref int lost_number " + std::to_string(c.losses));
    // For -1 the key stays unwritten, which keeps "never answered" apart from a stored 0.
    if (c.rate >= 0) run("pref int rate " + std::to_string(c.rate));
    start_scene(c.draw);
    EXPECT_EQ(shown("rate_panel"), c.offered);
}

// The rows pin both limits: a draw of 51 offers and 50 does not; a lead of 3 - 1 = 2 offers and 3
// - 2 = 1 does not.
INSTANTIATE_TEST_SUITE_P(
    Starts, RateOfferTest,
    ::testing::Values(Offer{"draw_51", 2, 0, -1, 51, true}, Offer{"draw_50", 2, 0, -1, 50, false},
                      Offer{"lead_of_two", 3, 1, -1, 99, true}, Offer{"lead_of_one", 3, 2, -1, 99, false},
                      Offer{"one_win", 1, 0, -1, 99, false}, Offer{"answered", 9, 0, 1, 99, false},
                      Offer{"rate_zero_is_no_answer", 9, 0, 0, 99, true}),
    [](const ::testing::TestParamInfo<Offer>& c) { return std::string(c.param.what); });

TEST_F(RatePromptTest, YesAddsCoinsOpensTheStorePageAndEndsTheOffers) {
    offer();
    run("press rate_yes");
    // No coins were stored before, so the reward is added to a starting 900.
    EXPECT_EQ(pref_int("coins"), 900 + 5000);
    EXPECT_EQ(pref_int("rate"), 1);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], Rate::store_page());
    EXPECT_TRUE(is_store_page(opened()[0])) << opened()[0];
    expect_closing();

    // Wins and draw match the first offer, so only the stored answer can hold the prompt back.
    start_scene(99);
    EXPECT_FALSE(shown("rate_panel"));
}

TEST_F(RatePromptTest, YesPressedTwiceCountsTwice) {
    run("pref int coins 100");
    offer();
    run("press rate_yes");
    // No frames run between the presses, so the panel is still shown and takes the second one.
    run("press rate_yes");
    EXPECT_EQ(pref_int("coins"), 100 + 2 * 5000);
    EXPECT_EQ(opened().size(), 2u);
    run("settle");
    EXPECT_FALSE(shown("rate_panel"));
}

TEST_F(RatePromptTest, NeverEndsTheOffersWithoutCoinsOrStorePage) {
    offer();
    run("press rate_never");
    EXPECT_EQ(pref_int("rate"), 1);
    // -999 is what pref_int gives for a key that was never written.
    EXPECT_EQ(pref_int("coins"), -999);
    EXPECT_TRUE(opened().empty());
    expect_closing();
    start_scene(99);
    EXPECT_FALSE(shown("rate_panel"));
}

TEST_F(RatePromptTest, LaterKeepsThePromptOnOffer) {
    offer();
    run("press rate_later");
    // With rate still unwritten, the next start offers again.
    EXPECT_EQ(pref_int("rate"), -999);
    EXPECT_EQ(pref_int("coins"), -999);
    EXPECT_TRUE(opened().empty());
    expect_closing();
    start_scene(99);
    EXPECT_TRUE(shown("rate_panel"));
}

}  // namespace
}  // namespace tallowby::test
