// Re-theming the table from the settings panel: the face style and the back
// picture of every card, the covered waste fan, and the stock picture.

#include "screens_fixture.h"

namespace tallowby::test {
namespace {

class ThemeTest : public ScreensTest {
protected:
    void open_settings() {
        run("press settings");
        run("settle");
        ASSERT_TRUE(shown("settings_panel"));
    }
    static std::string face(int code) {
        return "card/face/" + std::to_string(code_suit(code)) + "/" + std::to_string(code_rank(code));
    }
    static std::string mini(int code) { return "card/mini/" + std::to_string(code_suit(code)); }
    std::string sprite(int code) { return card(code).image->sprite(); }
    bool label_shown(int code) { return card(code).card_number->enabled(); }
    // The slot numbers set_theme wrote to the log, in order.
    std::vector<int> logged_slots() {
        std::vector<int> out;
        for (const auto& line : log_lines())
            if (!line.empty() && std::all_of(line.begin(), line.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                out.push_back(std::stoi(line));
        return out;
    }
    static std::vector<int> all_slots() {
        std::vector<int> v(52);
        for (int i = 0; i < 52; ++i) v[static_cast<std::size_t>(i)] = i;
        return v;
    }
};

// The ordered deal in draw three after two draws: 306 307 308 fanned (306
// and 307 covered), 303 304 305 older waste cards, 18 in the stock; the
// play zones hold 21 face-down cards and 7 face-up ones.
constexpr int kCoveredA = 306, kCoveredB = 307, kFanTop = 308;
const std::vector<int> kFaceUpPlay = {101, 108, 201, 206, 210, 213, 302};

TEST_F(ThemeTest, FaceStyleRedrawsFaceUpAndFannedCardsAndLeavesBacksAlone) {
    launch_on_deal(3);
    run("tap stock");
    run("tap stock");
    run("settle");
    ASSERT_EQ(waste(), (std::vector<int>{303, 304, 305, 306, 307, 308}));
    open_settings();
    log_lines();

    run("press not_mini");
    EXPECT_EQ(pref_int("isMini"), 0);
    EXPECT_EQ(logged_slots(), all_slots());
    for (int code : kFaceUpPlay) {
        EXPECT_EQ(sprite(code), face(code));
        EXPECT_FALSE(label_shown(code)) << code;
    }
    // The covered cards of the fan are locked but keep their faces.
    for (int code : {kCoveredA, kCoveredB, kFanTop}) EXPECT_EQ(sprite(code), face(code));
    EXPECT_FALSE(card(kCoveredA).isEnable);
    for (int code : stock()) EXPECT_EQ(sprite(code), "card/back/0") << code;
    for (int code : face_down_play_cards()) {
        EXPECT_EQ(sprite(code), "card/back/0") << code;
        EXPECT_FALSE(label_shown(code)) << code;
    }

    run("press mini");
    EXPECT_EQ(pref_int("isMini"), 1);
    EXPECT_EQ(logged_slots(), all_slots());
    for (int code : kFaceUpPlay) {
        EXPECT_EQ(sprite(code), mini(code));
        EXPECT_TRUE(label_shown(code)) << code;
        EXPECT_EQ(card(code).card_number->text(), Card::get_number(code_rank(code)));
    }
    for (int code : {kCoveredA, kCoveredB, kFanTop}) EXPECT_EQ(sprite(code), mini(code));
    for (int code : face_down_play_cards()) EXPECT_FALSE(label_shown(code)) << code;
}

TEST_F(ThemeTest, BackThemeRedrawsEveryFaceDownCardAndTheStockPicture) {
    launch_on_deal(3);
    run("tap stock");
    run("tap stock");
    run("settle");
    open_settings();

    run("press back 4");
    EXPECT_EQ(pref_int("back_theme"), 4);
    for (int code : stock()) EXPECT_EQ(sprite(code), "card/back/4") << code;
    for (int code : face_down_play_cards()) EXPECT_EQ(sprite(code), "card/back/4") << code;
    EXPECT_EQ(stock_picture(), "card/back/4");
    // The face-up cards and the whole fan keep their (mini) faces.
    for (int code : kFaceUpPlay) EXPECT_EQ(sprite(code), mini(code));
    for (int code : {kCoveredA, kCoveredB, kFanTop}) EXPECT_EQ(sprite(code), mini(code));

    // Later flips draw the new back too.
    run("press close_settings");
    run("settle");
    run("press undo");
    run("settle");
    for (int code : {306, 307, 308}) EXPECT_EQ(sprite(code), "card/back/4") << code;
}

TEST_F(ThemeTest, StoredStyleAppliesWhateverTheButtonAndMiniIsTheDefault) {
    // No style stored: the theme redraws in mini faces.
    launch_on_deal(3);
    open_settings();
    run("press back 2");
    EXPECT_EQ(sprite(101), mini(101));
    // A style stored by other means is what set_theme draws.
    run("pref int isMini 0");
    run("press back 3");
    EXPECT_EQ(sprite(101), face(101));
    EXPECT_EQ(sprite(302), face(302));
}

TEST_F(ThemeTest, AnEmptyStockShowsTheBackAfterAThemeChangeAndStillTurnsOver) {
    launch_on_deal(3);
    arrange(with_stock({210, 310, 410}));
    run("tap stock");
    run("settle");
    ASSERT_TRUE(stock().empty());
    ASSERT_EQ(stock_picture(), "card/empty");
    open_settings();
    run("press back 5");
    EXPECT_EQ(stock_picture(), "card/back/5");
    run("press close_settings");
    run("settle");

    run("tap stock");
    run("settle");
    EXPECT_EQ(stock(), (std::vector<int>{210, 310, 410}));
    EXPECT_TRUE(waste().empty());
    EXPECT_EQ(stock_picture(), "card/back/5");
}

}  // namespace
}  // namespace tallowby::test
