// tallowby: the Klondike table in a window, or (--screenshot) one frame of
// a driver script drawn offscreen into a PNG file. See --help.

#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/screenshot.h"
#include "app/window_app.h"
#include "app/window_services.h"
#include "platform/store_lock.h"

#ifndef TALLOWBY_DEFAULT_ASSETS
#define TALLOWBY_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    using namespace tallowby;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parse_options(args);
    if (!parsed.error.empty()) {
        std::cerr << "tallowby: " << parsed.error << " (see --help)\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << usage();
        return 0;
    }
    // The screenshot mode's driver session takes the store's lock itself.
    if (parsed.options.screenshot) return run_screenshot(parsed.options, TALLOWBY_DEFAULT_ASSETS);

    // One copy of the game per store, checked before anything else starts
    // and held until the program ends.
    std::string error;
    const auto store = window_store_file(parsed.options, error);
    if (!store) {
        std::cerr << "tallowby: " << error << "\n";
        return 1;
    }
    StoreLock lock = StoreLock::take(*store);
    if (lock.state() == StoreLock::State::in_use) {
        std::cerr << "tallowby: " << StoreLock::in_use_message(*store) << "\n";
        return 1;
    }
    if (lock.state() == StoreLock::State::failed)
        std::cerr << "tallowby: " << lock.reason() << "; another copy of the game could use " << store->string()
                  << " at the same time\n";
    return run_window(parsed.options, TALLOWBY_DEFAULT_ASSETS, &lock);
}
