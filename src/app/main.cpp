// tallowby: the Klondike table in a window, or (--screenshot) one frame of
// a driver script drawn offscreen into a PNG file. See --help.

#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/screenshot.h"
#include "app/window_app.h"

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
    if (parsed.options.screenshot) return run_screenshot(parsed.options, TALLOWBY_DEFAULT_ASSETS);
    return run_window(parsed.options, TALLOWBY_DEFAULT_ASSETS);
}
