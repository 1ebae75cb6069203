// webicon: draws the browser site's home-screen icons with the game's own
// art and writes them as PNG files into a folder (src/web/page keeps them).
// Usage: webicon OUT_DIR [--font FILE]

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <iostream>
#include <string>

#include "art/app_icon.h"
#include "app/sdl_draw.h"
#include "app/sdl_text.h"
#include "art/web_icons.h"

int main(int argc, char** argv) {
    using namespace tallowby;
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: webicon OUT_DIR [--font FILE]\n";
        return 2;
    }
    const std::string out = argv[1];
    // The count is tested before argv[2] is read. The option is recognised only right after the
    // folder and with a file following it; otherwise kDefaultFont is used.
    const std::string font = argc >= 4 && std::string(argv[2]) == "--font" ? argv[3] : kDefaultFont;
    if (TTF_Init() != 0) {
        std::cerr << "webicon: cannot start the font library: " << TTF_GetError() << "\n";
        return 1;
    }
    std::string error;
    int rc = 0;
    // fonts lives until the end of this if/else, so it goes out of scope before TTF_Quit shuts the
    // library down. Keep that order.
    if (auto fonts = FontSet::open(font, error)) {
        // The lambda holds fonts by reference, so glyphs must not be used beyond this block.
        const art::GlyphSource glyphs = [&](const std::string& s, int px) { return fonts->mask(s, px); };
        for (const WebIcon& icon : kWebIcons) {
            SDL_Surface* surface = make_surface(art::app_icon(icon.pixels, icon.maskable, glyphs));
            const std::string path = out + "/" + icon.file;
            // A null surface skips the save. Either failure sets rc to 1 but the loop goes on, so
            // the remaining icons are still attempted.
            if (!surface || IMG_SavePNG(surface, path.c_str()) != 0) {
                std::cerr << "webicon: cannot write " << path << ": " << IMG_GetError() << "\n";
                rc = 1;
            }
            if (surface) SDL_FreeSurface(surface);
        }
    } else {
        std::cerr << "webicon: " << error << "\n";
        rc = 1;
    }
    TTF_Quit();
    return rc;
}
