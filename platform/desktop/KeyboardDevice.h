#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QKeyEvent;

// The keyboard as the game reads it: a 256-byte state table by DirectInput key code (a key
// is down when its byte is non-zero) and a notification after each change. The table is
// kept from the key events of all the program's windows: auto-repeat is dropped, and every
// key counts as released once the program loses the focus. A release the program never
// gets (it went to a window that was gone, or under a box) is made up for as soon as the
// keyboard moves to another window or a box closes: under X11 the keys no longer held then
// count as released.
class KeyboardDevice : public QObject {
public:
    using State = std::array<std::uint8_t, 256>;

    // The program's keyboard; watching starts with the first call.
    static KeyboardDevice& instance();
    // True while there is a GUI application whose key events can be read.
    static bool available();

    bool keyDown(int code) const {
        return code >= 0 && code < 256 && state_[static_cast<std::size_t>(code)] != 0;
    }

    // fn runs after every change of the table. Returns an id for unsubscribe.
    int subscribe(std::function<void()> fn);
    void unsubscribe(int id);

    // Sets keys (code, down) and notifies once.
    void applyChanges(const std::vector<std::pair<int, bool>>& changes);
    // Every key up, and no press remembered: as when watching starts.
    void releaseAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The last press counted of a physical key (Print Screen's for both of its codes). One
    // press reaches the window as its shortcut check and as the press proper, and the check
    // may come twice, once before and once after a box that its handler opened, with the
    // key let go inside: every copy carries the press's time stamp.
    struct Press {
        std::uint64_t time = 0;
        bool counted = false;
        // Seen as the shortcut check; the press event proper is still to come.
        bool pressToCome = false;
        // Let go since, later than it went down: a copy that comes now is no new press.
        bool letGo = false;
    };

    KeyboardDevice();
    void keyEvent(const QKeyEvent& key);
    // Print Screen is down under either of its codes; Alt + Print Screen's is no key.
    bool physicalKeyDown(int code) const;
    void releasePhysical(int code, std::vector<std::pair<int, bool>>& changes);
    void letGoOfAll();
    void letGoOfKeysNoLongerHeld();
    void notify();

    State state_{};
    std::array<Press, 256> presses_{};
    int nextId_ = 1;
    std::map<int, std::function<void()>> subscribers_;
};
