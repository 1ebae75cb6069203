// A card's identity from its code, its two face styles with the rank label,
// its back, and the timing of its flips.

#include "table_fixture.h"

namespace tallowby::test {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlack{0, 0, 0, 1};

class CardFacesTest : public TableTest {
protected:
    Picture& picture_of(int code) { return *card(code).image; }
    TextLabel& label_of(int code) { return *card(code).card_number; }
    float width_of(int code) { return card(code).node().scale().x; }
};

struct Identity {
    std::size_t slot;  // where the ordered deck deals the code
    int code;
    int suit, rank, colour;
    const char* label;
};

class CardIdentityTest : public CardFacesTest, public ::testing::WithParamInterface<bool> {};

// The ordered deck gives slot n the code 101 + ...; each slot's card decodes
// its code into suit, rank and colour and shows it in the chosen style.
TEST_P(CardIdentityTest, CodeGivesSuitRankColourAndFace) {
    const bool mini = GetParam();
    run(std::string("pref int isMini ") + (mini ? "1" : "0"));
    launch_on_deal(3);
    const Identity ids[] = {{0, 101, 1, 1, 1, "A"},
                            {12, 113, 1, 13, 1, "K"},
                            {22, 210, 2, 10, 0, "10"},
                            {36, 311, 3, 11, 1, "J"},
                            {51, 413, 4, 13, 0, "K"}};
    for (const Identity& id : ids) {
        SCOPED_TRACE(id.code);
        Card& c = *deck().cards.at(id.slot);
        EXPECT_EQ(c.code(), id.code);
        EXPECT_EQ(c.front_value_sign, id.suit);
        EXPECT_EQ(c.front_value_number, id.rank);
        EXPECT_EQ(c.front_value_color, id.colour);
        c.enable_card(false);
        if (mini) {
            EXPECT_EQ(c.image->sprite(), "card/mini/" + std::to_string(id.suit));
            EXPECT_TRUE(c.card_number->enabled());
            EXPECT_EQ(c.card_number->text(), id.label);
            EXPECT_TRUE(c.card_number->color() == (id.colour == 1 ? kRed : kBlack));
        } else {
            EXPECT_EQ(c.image->sprite(), "card/face/" + std::to_string(id.suit) + "/" + std::to_string(id.rank));
            EXPECT_FALSE(c.card_number->enabled());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, CardIdentityTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mini" : "Full"; });

TEST_F(CardFacesTest, RankLabelsOfEveryRank) {
    const char* expected[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (int rank = 1; rank <= 13; ++rank) EXPECT_EQ(Card::get_number(rank), expected[rank - 1]) << rank;
}

// A face-down table card turns up with the flip: it waits 0.1 s, narrows over
// 0.1 s, shows its face (and label) only then, and widens back over 0.1 s;
// the flag is up from the first moment.
TEST_F(CardFacesTest, TurningUpOnTheTableShowsTheFaceOnlyMidFlip) {
    launch_on_deal(3);
    Card& c = card(102);  // face down under the 8 of hearts
    ASSERT_FALSE(c.isEnable);
    ASSERT_EQ(c.image->sprite(), "card/back/0");

    c.enable_card(true);
    EXPECT_TRUE(c.isEnable);
    EXPECT_EQ(c.image->sprite(), "card/back/0");
    int face_at = -1;
    float narrowest = 1;
    for (int f = 1; f <= 30; ++f) {
        run("frames 1");
        if (f <= 5) {
            EXPECT_FLOAT_EQ(width_of(102), 1.0f) << "frame " << f << " is still within the delay";
        }
        if (face_at < 0) {
            if (c.image->sprite() == "card/mini/1") {
                face_at = f;
                EXPECT_TRUE(c.card_number->enabled());
            } else {
                EXPECT_FALSE(c.card_number->enabled()) << "frame " << f;
            }
        }
        narrowest = std::min(narrowest, width_of(102));
    }
    // 0.2 s is twelve frames; the face shows at the first boundary after it.
    EXPECT_GE(face_at, 12);
    EXPECT_LE(face_at, 14);
    EXPECT_LT(narrowest, 0.05f);
    EXPECT_FLOAT_EQ(width_of(102), 1.0f);
    EXPECT_EQ(label_of(102).text(), "2");
}

TEST_F(CardFacesTest, TurningDownStartsAtOnceAndShowsTheBackMidFlip) {
    launch_on_deal(3);
    Card& c = card(108);  // face up on play zone 1
    ASSERT_TRUE(c.isEnable);
    c.disable_card(true);
    EXPECT_FALSE(c.isEnable);
    EXPECT_EQ(c.image->sprite(), "card/mini/1");
    run("frames 3");
    EXPECT_LT(width_of(108), 1.0f);  // no delay before narrowing
    EXPECT_EQ(c.image->sprite(), "card/mini/1");
    run("frames 5");
    EXPECT_EQ(c.image->sprite(), "card/back/0");
    EXPECT_FALSE(c.card_number->enabled());
    run("settle");
    EXPECT_FLOAT_EQ(width_of(108), 1.0f);
}

// The cases where a flip is asked for but the card is drawn at once.
TEST_F(CardFacesTest, FlipsThatDrawAtOnce) {
    launch_on_deal(3);
    const std::size_t animations = engine().tweens().playing();

    // Already face up: redrawn at once, here in the other style.
    Card& up = card(101);
    up.isMini = false;
    up.enable_card(true);
    EXPECT_EQ(up.image->sprite(), "card/face/1/1");
    EXPECT_FALSE(up.card_number->enabled());

    // A stock card is not on the table: it turns at once.
    Card& in_stock = card(303);
    ASSERT_FALSE(in_stock.isOnTable);
    in_stock.enable_card(true);
    EXPECT_TRUE(in_stock.isEnable);
    EXPECT_EQ(in_stock.image->sprite(), "card/mini/3");
    EXPECT_EQ(in_stock.card_number->text(), "3");
    EXPECT_TRUE(in_stock.card_number->enabled());

    // Already face down: the back is drawn again, with the theme of now.
    run("pref int back_theme 4");
    Card& down = card(102);
    down.disable_card(true);
    EXPECT_EQ(down.image->sprite(), "card/back/4");
    EXPECT_FALSE(down.isEnable);

    EXPECT_EQ(engine().tweens().playing(), animations);
    run("frames 2");
    EXPECT_FLOAT_EQ(width_of(101), 1.0f);
    EXPECT_FLOAT_EQ(width_of(303), 1.0f);
    EXPECT_FLOAT_EQ(width_of(102), 1.0f);
}

TEST_F(CardFacesTest, BackThemeIsReadWhenTheBackIsDrawn) {
    launch_on_deal(3);
    run("pref int back_theme 2");
    card(108).disable_card(false);
    EXPECT_EQ(picture_of(108).sprite(), "card/back/2");
    // Cards drawn earlier keep the back they were drawn with.
    EXPECT_EQ(picture_of(102).sprite(), "card/back/0");
}

TEST_F(CardFacesTest, StyleSwitchRedrawsAndNamesTheStyleInTheLog) {
    launch_on_deal(3);
    Card& c = card(210);
    c.enable_card(false);
    session_.log().take_lines();

    c.isMini = false;
    c.set_images();
    EXPECT_EQ(session_.log().take_lines(), std::vector<std::string>{"lol2"});
    EXPECT_EQ(c.image->sprite(), "card/face/2/10");
    EXPECT_FALSE(c.card_number->enabled());

    c.isMini = true;
    c.set_images();
    EXPECT_EQ(session_.log().take_lines(), std::vector<std::string>{"lol"});
    EXPECT_EQ(c.image->sprite(), "card/mini/2");
    EXPECT_TRUE(c.card_number->enabled());
    EXPECT_EQ(c.card_number->text(), "10");
    EXPECT_TRUE(c.card_number->color() == kBlack);
}

}  // namespace
}  // namespace tallowby::test
