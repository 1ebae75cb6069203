#pragma once
// The screenshot mode: the driver's script on the headless game (the fake
// clock, the driver's own session) and the last frame drawn by the software
// renderer into a PNG file. Needs no display.

#include <string>

#include "app/options.h"

namespace tallowby {

// Returns the exit code: 0, the script's failure code, or 1 when the
// picture cannot be made or written.
int run_screenshot(const AppOptions& options, const std::string& default_data_dir);

}  // namespace tallowby
