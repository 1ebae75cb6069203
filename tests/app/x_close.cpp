/*
 * The two functions connect to the display for a single call, while OtherWindow keeps its
 * connection open for as long as its window has to exist.
 */
#include "x_close.h"

#include <X11/Xlib.h>

namespace tallowby::testkit {

bool request_close(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window.
    const Status sent = XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return sent != 0;
}

bool give_focus(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    // Waits until the server has processed the focus request, so the caller does not go on ahead
    // of it.
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

OtherWindow::OtherWindow(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    display_ = d;
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(d, window_);
    XSync(d, False);
}

OtherWindow::~OtherWindow() {
    if (!display_) return;
    auto* d = static_cast<Display*>(display_);
    XDestroyWindow(d, window_);
    XCloseDisplay(d);
}

}  // namespace tallowby::testkit
