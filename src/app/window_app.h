#pragma once
// The game in a window: SDL2 video, input, sound and the frame loop.

#include <string>

#include "app/options.h"

namespace tallowby {

// Runs until the window is closed; returns the exit code. Without a display
// or with no usable font it says why in one line on stderr and returns 1.
int run_window(const AppOptions& options, const std::string& default_data_dir);

}  // namespace tallowby
