#pragma once
// The game in a window: SDL2 video, input, sound and the frame loop.

#include <string>

#include "app/options.h"

namespace tallowby {

// Runs until the window is closed; returns the exit code. Without a display
// or with no usable font it says why in one line on stderr and returns 1.
class StoreLock;

// `lock`, when given, is the store's lock, held by the caller for the whole
// run; it follows the store file when a new one is made.
int run_window(const AppOptions& options, const std::string& default_data_dir, StoreLock* lock = nullptr);

}  // namespace tallowby
