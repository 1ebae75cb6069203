/*
 * Runs a driver script to its end, then paints the table it leaves into a memory surface and saves
 * that as a PNG. The script, the font library and the fonts are made ready first, so a failure
 * there returns before a session exists. After that, one return code is carried through to the
 * shared clean-up at the end. The nested blocks set the order in which things are destroyed, and
 * that order matters.
 */
#include "app/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/sdl_draw.h"
#include "app/sdl_text.h"
#include "driver/script.h"
#include "driver/sim_session.h"
#include "front/frame_loop.h"
#include "front/painter.h"
#include "platform/engine.h"
#include "scene/table_game.h"

namespace tallowby {

namespace {

// Time the fireworks fly before the picture is taken, so a won table shows
// them mid-burst rather than a first rocket.
constexpr int kEffectFrames = 150;

}  // namespace

int run_screenshot(const AppOptions& options, const std::string& default_data_dir) {
    std::ifstream in(*options.script);
    if (!in) {
        std::cerr << "tallowby: cannot read the script " << options.script->string() << "\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const sim::Script script = sim::parse_script(text.str());

    if (TTF_Init() != 0) {
        std::cerr << "tallowby: cannot start the font library: " << TTF_GetError() << "\n";
        return 1;
    }
    std::string error;
    auto fonts = FontSet::open(options.font ? options.font->string() : kDefaultFont, error);
    if (!fonts) {
        std::cerr << "tallowby: " << error << "\n";
        TTF_Quit();
        return 1;
    }

    // From here on failures set rc instead of returning, so the fonts and the library are closed
    // on every path.
    int rc = 0;
    {
        sim::SessionOptions session_options;
        session_options.store_file = options.store;
        session_options.data_dir = options.data ? *options.data : std::filesystem::path(default_data_dir);
        sim::SimSession session(session_options);
        // The table is laid out for the picture, from the launch on; a
        // script's own `size` changes it as it would a window's.
        session.set_surface({options.shot_w, options.shot_h, 1});
        std::ostringstream dumps;  // the script's dumps are not this mode's output
        rc = session.run_script(script, dumps, std::cerr);
        Engine* engine = session.engine();
        // A script can succeed and still finish with the game shut, which leaves no engine to draw
        // from.
        if (rc == 0 && !engine) {
            std::cerr << "tallowby: the script ends with the game closed; there is no table to draw\n";
            rc = 2;
        }
        if (rc == 0) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, options.shot_w, options.shot_h, 32, SDL_PIXELFORMAT_ARGB8888);
            // A missing surface also gives a null renderer, so one test covers both failures.
            SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            if (!renderer) {
                std::cerr << "tallowby: cannot make an offscreen picture: " << SDL_GetError() << "\n";
                rc = 1;
            } else {
                {
                    // This inner block destroys the backend, and with it the textures it owns,
                    // while their renderer still exists.
                    SdlBackend backend(renderer, *fonts, SdlBackend::Output::surface);
                    front::Painter painter(backend, session.log(), "window");
                    TableGame game(*engine);
                    front::FrameLoop loop(game, painter);
                    loop.resize({options.shot_w, options.shot_h, 1});
                    loop.draw_still(kEffectFrames);
                }
                // The surface holds the finished pixels, since the renderer draws straight into
                // it.
                if (IMG_SavePNG(surface, options.screenshot->string().c_str()) != 0) {
                    std::cerr << "tallowby: cannot write " << options.screenshot->string() << ": " << IMG_GetError()
                              << "\n";
                    rc = 1;
                }
                SDL_DestroyRenderer(renderer);
            }
            if (surface) SDL_FreeSurface(surface);
        }
    }
    // The fonts must close while the library is still running, hence the explicit reset before
    // TTF_Quit.
    fonts.reset();
    TTF_Quit();
    return rc;
}

}  // namespace tallowby
