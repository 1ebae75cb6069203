// The browser site's home-screen icons: the files kept in the page folder
// are what our art draws now (run `webicon src/web/page` after changing the
// art), and a maskable icon keeps its card inside the circle every launcher
// leaves whole.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <string>

#include "art/app_icon.h"
#include "app/sdl_text.h"
#include "art/web_icons.h"

namespace tallowby {
namespace {

class WebIcons : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        std::string error;
        fonts_ = FontSet::open(kDefaultFont, error);
        ASSERT_TRUE(fonts_) << error;
    }
    void TearDown() override {
        fonts_.reset();
        TTF_Quit();
    }
    art::Image draw(const WebIcon& icon) {
        return art::app_icon(icon.pixels, icon.maskable, [this](const std::string& s, int px) { return fonts_->mask(s, px); });
    }
    std::unique_ptr<FontSet> fonts_;
};

TEST_F(WebIcons, KeptFilesAreWhatTheArtDrawsNow) {
    for (const WebIcon& icon : kWebIcons) {
        SCOPED_TRACE(icon.file);
        const std::string path = std::string(TALLOWBY_WEB_PAGE) + "/" + icon.file;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_TRUE(loaded) << IMG_GetError();
        SDL_Surface* file = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->w, icon.pixels);
        ASSERT_EQ(file->h, icon.pixels);
        const auto drawn = draw(icon).to_rgba8();
        int worst = 0;
        for (int y = 0; y < file->h; ++y) {
            const auto* row = static_cast<const Uint8*>(file->pixels) + y * file->pitch;
            for (int i = 0; i < file->w * 4; ++i)
                worst = std::max(worst, std::abs(row[i] - drawn[static_cast<std::size_t>(y * file->w * 4 + i)]));
        }
        SDL_FreeSurface(file);
        EXPECT_LE(worst, 1) << "the kept icon is out of date: run webicon src/web/page";
    }
}

TEST_F(WebIcons, MaskableCardStaysInsideTheSafeCircleAndPlainIconHasRoundCorners) {
    const art::Image maskable = draw({"", 256, true});
    const art::Image plain = draw({"", 256, false});
    const art::Rgba felt = maskable.at(4, 4);
    int off_felt_outside = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 128, dy = static_cast<float>(y) + 0.5f - 128;
            if (std::sqrt(dx * dx + dy * dy) < 0.4f * 256) continue;
            const art::Rgba c = maskable.at(x, y);
            // The felt's shading varies gently; a card's light face does not look like it.
            if (c.r > felt.r + 0.25f || c.g > felt.g + 0.25f) ++off_felt_outside;
        }
    EXPECT_EQ(off_felt_outside, 0);
    EXPECT_FLOAT_EQ(maskable.at(0, 0).a, 1);
    EXPECT_FLOAT_EQ(plain.at(0, 0).a, 0);
    EXPECT_FLOAT_EQ(plain.at(128, 128).a, 1);
}

}  // namespace
}  // namespace tallowby
