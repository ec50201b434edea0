#pragma once

#include <string>

// A keyboard on an X server through its XTest extension: the server takes each press and
// release as a keyboard's own and sends it to whichever window has the keyboard at that
// moment, repeats a held key, and its key map says what is held.
class XTestKeyboard {
public:
    // Opens a connection of its own to the display; usable() tells whether it could.
    explicit XTestKeyboard(const std::string& display);
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    bool usable() const { return display_ != nullptr; }

    // X11 keycodes. Each returns once the server has taken the event, a millisecond or more
    // after the one before, so that no two events share a time stamp.
    void press(unsigned keycode);
    void release(unsigned keycode);

private:
    void send(unsigned keycode, bool down);

    void* display_ = nullptr; // Xlib's Display, kept out of the callers' sight with its macros
};
