#pragma once
// Small X11 helpers for the window tests, kept apart from the tests because
// Xlib's macros clash with GoogleTest's names.

#include <string>

namespace tallowby::testkit {

// Asks an X window to close through the window manager's protocol
// (WM_DELETE_WINDOW), as a desktop's close button does.
bool request_close(const std::string& display, unsigned long window);

// Gives the keyboard focus to a window, as clicking on it under a desktop does.
bool give_focus(const std::string& display, unsigned long window);

// Another application's window on the display, to take the focus away.
class OtherWindow {
public:
    explicit OtherWindow(const std::string& display);
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    unsigned long id() const { return window_; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace tallowby::testkit
