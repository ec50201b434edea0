/*
 * Keeps an Xlib connection of its own, opened in the constructor and closed again unless the
 * server offers XTest. Press and release both go through send, which does nothing without a
 * connection, fakes the key event with a short server-side delay and waits until the server has
 * handled it.
 */
#include "XTestKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

Display* xDisplay(void* display) {
    return static_cast<Display*>(display);
}

} // namespace

XTestKeyboard::XTestKeyboard(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (d && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        d = nullptr;
    }
    display_ = d;
}

XTestKeyboard::~XTestKeyboard() {
    if (display_) {
        XCloseDisplay(xDisplay(display_));
    }
}

void XTestKeyboard::press(unsigned keycode) {
    send(keycode, true);
}

void XTestKeyboard::release(unsigned keycode) {
    send(keycode, false);
}

void XTestKeyboard::send(unsigned keycode, bool down) {
    if (!display_) {
        return;
    }
    // The server holds the event back this long: its time stamp is a later one.
    constexpr unsigned long delayMs = 2;
    XTestFakeKeyEvent(xDisplay(display_), keycode, down ? True : False, delayMs);
    // XSync blocks until the server has processed the fake event; False keeps any queued events.
    XSync(xDisplay(display_), False);
}
