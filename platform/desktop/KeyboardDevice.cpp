#include "KeyboardDevice.h"

#include "KeyCodes.h"
#include "X11Keyboard.h"

#include <QApplicationStateChangeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

KeyboardDevice& KeyboardDevice::instance() {
    static KeyboardDevice* device = new KeyboardDevice; // lives as long as the application
    return *device;
}

bool KeyboardDevice::available() {
    return QGuiApplication::instance() != nullptr;
}

KeyboardDevice::KeyboardDevice() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        setParent(app);
        app->installEventFilter(this);
        useDetectableAutoRepeat();
        // Keys already held when the program starts watching count as down.
        if (const auto held = heldX11Keycodes()) {
            for (std::uint32_t keycode : *held) {
                const int code = keys::dikFromX11Keycode(keycode);
                if (code != 0) {
                    state_[static_cast<std::size_t>(code)] = 0x80;
                }
            }
        }
        if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
            connect(gui, &QGuiApplication::focusWindowChanged, this,
                    [this] { letGoOfKeysNoLongerHeld(); });
        }
    }
}

int KeyboardDevice::subscribe(std::function<void()> fn) {
    const int id = nextId_++;
    subscribers_.emplace(id, std::move(fn));
    return id;
}

void KeyboardDevice::unsubscribe(int id) {
    subscribers_.erase(id);
}

void KeyboardDevice::applyChanges(const std::vector<std::pair<int, bool>>& changes) {
    bool changed = false;
    for (const auto& [code, down] : changes) {
        if (code <= 0 || code > 255) {
            continue;
        }
        const std::uint8_t v = down ? 0x80 : 0;
        if (state_[static_cast<std::size_t>(code)] != v) {
            state_[static_cast<std::size_t>(code)] = v;
            changed = true;
        }
    }
    if (changed) {
        notify();
    }
}

void KeyboardDevice::releaseAll() {
    presses_.fill(Press{});
    letGoOfAll();
}

void KeyboardDevice::letGoOfAll() {
    std::vector<std::pair<int, bool>> changes;
    for (int code = 1; code < 256; ++code) {
        if (physicalKeyDown(code)) {
            releasePhysical(code, changes);
        }
    }
    applyChanges(changes);
}

bool KeyboardDevice::physicalKeyDown(int code) const {
    return code == keys::PrintScreen ? keyDown(keys::PrintScreen) || keyDown(keys::AltPrintScreen)
                                     : code != keys::AltPrintScreen && keyDown(code);
}

void KeyboardDevice::releasePhysical(int code, std::vector<std::pair<int, bool>>& changes) {
    Press& last = presses_[static_cast<std::size_t>(code)];
    last.letGo = last.counted;
    changes.emplace_back(code, false);
    if (code == keys::PrintScreen) {
        changes.emplace_back(keys::AltPrintScreen, false);
    }
}

void KeyboardDevice::letGoOfKeysNoLongerHeld() {
    const auto held = heldX11Keycodes();
    if (!held) {
        return; // only the key events tell
    }
    std::array<bool, 256> stillHeld{};
    for (std::uint32_t keycode : *held) {
        stillHeld[static_cast<std::size_t>(keys::dikFromX11Keycode(keycode))] = true;
    }
    std::vector<std::pair<int, bool>> changes;
    for (int code = 1; code < 256; ++code) {
        if (physicalKeyDown(code) && !stillHeld[static_cast<std::size_t>(code)]) {
            releasePhysical(code, changes);
        }
    }
    applyChanges(changes);
}

void KeyboardDevice::notify() {
    // Copy: a subscriber may go away while the others run.
    const auto subscribers = subscribers_;
    for (const auto& [id, fn] : subscribers) {
        if (subscribers_.count(id) != 0 && fn) {
            fn();
        }
    }
}

void KeyboardDevice::keyEvent(const QKeyEvent& key) {
    int code = keys::dikFromX11Keycode(key.nativeScanCode());
    if (code == 0 && key.nativeScanCode() == 0) {
        code = keys::dikFromQtKey(key.key());
    }
    if (code <= 0 || code > 255 || code == keys::AltPrintScreen) {
        return;
    }
    Press& last = presses_[static_cast<std::size_t>(code)];
    const std::uint64_t time = key.timestamp();
    if (key.type() == QEvent::KeyRelease) {
        std::vector<std::pair<int, bool>> changes;
        releasePhysical(code, changes);
        last.letGo = last.counted && time != last.time;
        applyChanges(changes);
        return;
    }
    if (last.counted && time == last.time) {
        // The press counted already, seen again: as the press event after its shortcut
        // check, or after a box its first copy opened (the key let go inside it, perhaps
        // with Alt). Only a press let go within the same millisecond comes again as a
        // press of its own.
        if (key.type() == QEvent::KeyPress && last.pressToCome) {
            last.pressToCome = false;
            return;
        }
        if (physicalKeyDown(code) || last.letGo) {
            return;
        }
    } else if (physicalKeyDown(code)) {
        return; // a held key's repeat, which detectable auto-repeat leaves unmarked
    }
    last = Press{time, true, key.type() == QEvent::ShortcutOverride, false};
    // Alt + Print Screen is a key of its own on PC keyboards.
    if (code == keys::PrintScreen && (keyDown(keys::LeftAlt) || keyDown(keys::RightAlt))) {
        code = keys::AltPrintScreen;
    }
    applyChanges({{code, true}});
}

bool KeyboardDevice::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // A press comes to the window first as a shortcut check; a key that a shortcut then
    // takes brings no KeyPress, yet it is down all the same.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Every key event reaches its window first and is then passed on to widgets (and
        // their parents, perhaps after a handler ran a nested loop): only the window's
        // copy counts.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched->isWindowType() && !key->isAutoRepeat()) {
            keyEvent(*key);
        }
        break;
    }
    case QEvent::WindowUnblocked:
        // Keys let go while a box had the window blocked never reached it.
        if (watched->isWindowType()) {
            letGoOfKeysNoLongerHeld();
        }
        break;
    case QEvent::ApplicationDeactivate:
        letGoOfAll();
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
            Qt::ApplicationActive) {
            letGoOfAll();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
