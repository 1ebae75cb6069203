#pragma once
// Asks an X window to close through the window manager's protocol
// (WM_DELETE_WINDOW), as a desktop's close button does. Kept apart from the
// tests because Xlib's macros clash with GoogleTest's names.

#include <string>

namespace tallowby::testkit {

bool request_close(const std::string& display, unsigned long window);

}  // namespace tallowby::testkit
