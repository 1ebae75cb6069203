// The command line and the letterbox that maps the canvas to the window.

#include <gtest/gtest.h>

#include "art/letterbox.h"
#include "app/options.h"

namespace tallowby {
namespace {

// Feeds argument lists to parse_options and checks the options or the error that come back, then
// fits the canvas into windows of different shapes with Letterbox. A parse reports failure through
// a non-empty error text. The letterbox tests compare scale and offset with worked values and send
// a point to pixels and back.
TEST(Options, ScreenshotNeedsAScriptAndSizesAreChecked) {
    auto p = parse_options({"--screenshot", "a.png", "--script", "s.txt", "--size", "720x1280", "--data", "d"});
    // The optional paths are dereferenced below, so a failed parse has to end the test here.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.screenshot->string(), "a.png");
    EXPECT_EQ(p.options.shot_w, 720);
    EXPECT_EQ(p.options.shot_h, 1280);
    EXPECT_EQ(p.options.data->string(), "d");
    // Neither half of the pair is accepted alone.
    EXPECT_NE(parse_options({"--screenshot", "a.png"}).error, "");
    EXPECT_NE(parse_options({"--script", "s.txt"}).error, "");
    EXPECT_NE(parse_options({"--size", "720"}).error, "");
    // A zero width is refused, and so is anything left over after the height.
    EXPECT_NE(parse_options({"--size", "0x10"}).error, "");
    EXPECT_NE(parse_options({"--size", "100x100x"}).error, "");
    EXPECT_NE(parse_options({"--store"}).error, "");
    EXPECT_NE(parse_options({"--frobnicate"}).error, "");
    EXPECT_NE(parse_options({"--quit-after", "0"}).error, "");
    EXPECT_EQ(parse_options({"--quit-after", "3"}).options.quit_after_frames, 3);
}

TEST(Options, HelpNamesEveryOption) {
    const std::string u = usage();
    for (const char* o : {"--store", "--data", "--font", "--window", "--screenshot", "--script", "--size",
                          "--quit-after", "--help"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}

TEST(Options, VerboseIsOffUnlessAskedAndHelpListsTheKeys) {
    EXPECT_FALSE(parse_options({}).options.verbose);
    EXPECT_TRUE(parse_options({"--verbose"}).options.verbose);
    EXPECT_TRUE(parse_options({"--store", "p.db", "-v"}).options.verbose);
    const std::string u = usage();
    // The blank after H keeps a capital H at the start of some word from passing as the key.
    for (const char* k : {"--verbose", "Ctrl+Z", "Backspace", "Space", "H ", "Escape", "Enter"})
        EXPECT_NE(u.find(k), std::string::npos) << k;
}

TEST(Letterbox, FitsWholeAndCentresWithBarsOnTheLongSides) {
    // A wide window: bars left and right.
    const Letterbox wide = Letterbox::fit({1320, 2346}, 2000, 1173);
    // The smaller ratio wins: 2000 / 1320 is about 1.52, 1173 / 2346 is 0.5. The canvas becomes
    // 660 wide, and the 1340 left over is split into two bars of 670.
    EXPECT_FLOAT_EQ(wide.scale, 0.5f);
    EXPECT_FLOAT_EQ(wide.offset.y, 0);
    EXPECT_FLOAT_EQ(wide.offset.x, (2000 - 660) / 2.0f);
    // A tall one: bars above and below.
    const Letterbox tall = Letterbox::fit({1320, 2346}, 660, 2000);
    EXPECT_FLOAT_EQ(tall.scale, 0.5f);
    EXPECT_FLOAT_EQ(tall.offset.x, 0);
    // 827 pixels are left over, so the offset is 413.5: it is not rounded to whole pixels.
    EXPECT_FLOAT_EQ(tall.offset.y, (2000 - 1173) / 2.0f);
    const Vec2 p{100, 2000};
    // The point goes to (50, 1413.5) in pixels and must return to where it was.
    const Vec2 back = tall.to_canvas(tall.to_pixels(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
    EXPECT_EQ(tall.to_pixels({0, 0}), tall.offset);
}

}  // namespace
}  // namespace tallowby
