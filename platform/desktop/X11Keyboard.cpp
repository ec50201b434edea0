/*
 * Reaches Xlib through Qt's X11 native interface; when Qt was built without xcb, or the
 * application runs on another platform, there is no display and both functions fall back.
 */
#include "X11Keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
// After the Qt headers: X11's macros (KeyPress, None, Bool) would clash with them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

#if QT_CONFIG(xcb)
Display* display() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Null when the application is not running on X11, so display() is null too.
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
#endif

} // namespace

void useDetectableAutoRepeat() {
#if QT_CONFIG(xcb)
    if (Display* d = display()) {
        Bool supported = False;
        // supported is not checked: a server without the feature keeps sending repeats as before.
        XkbSetDetectableAutoRepeat(d, True, &supported);
    }
#endif
}

std::optional<std::vector<std::uint32_t>> heldX11Keycodes() {
#if QT_CONFIG(xcb)
    if (Display* d = display()) {
        std::vector<std::uint32_t> held;
        char keys[32] = {};
        XQueryKeymap(d, keys);
        for (std::uint32_t code = 0; code < 256; ++code) {
            // XQueryKeymap gives one bit per keycode, lowest bit first in each byte: keycode 38 is
            // bit 6 of byte 4.
            if ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1) {
                held.push_back(code);
            }
        }
        // An empty vector means X answered and no key is down, unlike nullopt, where nothing could
        // be asked.
        return held;
    }
#endif
    return std::nullopt;
}
