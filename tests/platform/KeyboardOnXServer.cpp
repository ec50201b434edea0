// The keyboard on a real X server without a window manager, with keys pressed through the
// server as a player presses them: each press and release goes to the window that has the
// keyboard at that moment, whatever the program did in between.
#include "BoxPlayer.h"
#include "DialogService.h"
#include "KeyCodes.h"
#include "KeyboardDevice.h"
#include "RealBoxes.h"
#include "XTestKeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// X11 keycodes of a PC keyboard.
constexpr unsigned xEsc = 9, xLeftAlt = 64, xPrint = 107, xF12 = 96;

bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

bool hasTheKeyboard(const QWidget& w) {
    return w.windowHandle() && QGuiApplication::focusWindow() == w.windowHandle();
}

// The program's keyboard as a game reads it: the presses of each key, and a handler for the
// press of one key that runs the moment it comes, as the game's key commands do.
class KeyWatch {
public:
    KeyWatch(int code, std::function<void()> onPress) : code_(code), onPress_(std::move(onPress)) {
        KeyboardDevice& keyboard = KeyboardDevice::instance();
        keyboard.releaseAll();
        id_ = keyboard.subscribe([this] { changed(); });
    }
    ~KeyWatch() {
        KeyboardDevice::instance().unsubscribe(id_);
        KeyboardDevice::instance().releaseAll();
    }
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

    // Presses by key code, since the last take.
    const std::map<int, int>& presses() const { return presses_; }
    std::map<int, int> takePresses() { return std::exchange(presses_, {}); }
    static std::vector<int> keysDown() {
        std::vector<int> down;
        for (int code = 1; code < 256; ++code) {
            if (KeyboardDevice::instance().keyDown(code)) {
                down.push_back(code);
            }
        }
        return down;
    }

private:
    void changed() {
        // Each edge is noted before its handler runs: a box it opens brings nested changes.
        for (int code = 1; code < 256; ++code) {
            const bool down = KeyboardDevice::instance().keyDown(code);
            if (down == held_[static_cast<std::size_t>(code)]) {
                continue;
            }
            held_[static_cast<std::size_t>(code)] = down;
            if (down) {
                ++presses_[code];
                if (code == code_) {
                    onPress_();
                }
            }
        }
    }

    int code_;
    std::function<void()> onPress_;
    int id_ = 0;
    std::array<bool, 256> held_{};
    std::map<int, int> presses_;
};

class KeyboardOnXServer : public testing::Test {
protected:
    void SetUp() override {
        keyboard = std::make_unique<XTestKeyboard>(std::getenv("DISPLAY"));
        ASSERT_TRUE(keyboard->usable()) << "no XTest on the server";
    }

    // keys down in order, then up in the opposite order.
    void pressAll(const std::vector<unsigned>& keys) {
        for (unsigned k : keys) {
            keyboard->press(k);
        }
    }
    void releaseAll(const std::vector<unsigned>& keys) {
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
            keyboard->release(*k);
        }
    }

    std::unique_ptr<XTestKeyboard> keyboard;
};

// A key's press opens a box (Alt+Print Screen asks for the series of screen dumps, a screen
// dump that fails says so); the hand lets go of the keys inside the box, or before it has
// even shown, and Esc closes it. The press is one press: no Print Screen of its own
// afterwards, no key left down, and the next press asks again.
TEST_F(KeyboardOnXServer, AKeyThatOpensABoxIsOnePressAndComesUp) {
    struct Case {
        const char* what;
        std::vector<unsigned> keys;
        int code;
        bool letGoAtOnce;
    };
    const Case cases[] = {
        {"Alt+Print Screen, let go inside the box",
         {xLeftAlt, xPrint},
         keys::AltPrintScreen,
         false},
        {"Alt+Print Screen, let go before the box shows",
         {xLeftAlt, xPrint},
         keys::AltPrintScreen,
         true},
        {"Print Screen, let go inside the box", {xPrint}, keys::PrintScreen, false},
        {"Print Screen, let go before the box shows", {xPrint}, keys::PrintScreen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = activeWindowAt({100, 80, 609, 474});
        ASSERT_TRUE(becomesActive(window.get()));
        int asked = 0;
        KeyWatch watch(c.code, [&] {
            ++asked;
            if (c.code == keys::AltPrintScreen) {
                InputBox("Enter interval in milliseconds (min 100) (max 10000):");
            } else {
                MsgBox("ERROR! Unable to save the screen dump!", mb::Exclamation);
            }
        });
        const auto playerAtTheBox = [&](QDialog& box) {
            ASSERT_TRUE(waitFor([&] { return hasTheKeyboard(box); }));
            if (!c.letGoAtOnce) {
                releaseAll(c.keys);
            }
            keyboard->press(xEsc);
            keyboard->release(xEsc);
        };
        BoxPlayer player({playerAtTheBox, playerAtTheBox});
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round == 1 ? "first press" : "next press");
            pressAll(c.keys);
            if (c.letGoAtOnce) {
                releaseAll(c.keys);
            }
            ASSERT_TRUE(waitFor([&] { return asked == round && hasTheKeyboard(*window); }));
            // Whatever of the press is still on its way arrives.
            ASSERT_TRUE(waitFor([&] { return KeyWatch::keysDown().empty(); }))
                << "down: " << testing::PrintToString(KeyWatch::keysDown());
            std::map<int, int> expected = {{c.code, 1}, {keys::Escape, 1}};
            if (c.code == keys::AltPrintScreen) {
                expected[keys::LeftAlt] = 1;
            }
            EXPECT_EQ(watch.takePresses(), expected);
        }
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(player.shown().size(), 2u);
    }
}

// A key is let go while the window it was pressed in still stands, and the window goes
// before the program reads the release: the release goes nowhere. The key comes up all the
// same once another window has the keyboard, and its next press counts.
TEST_F(KeyboardOnXServer, AKeyLetGoWhileItsWindowGoesComesUp) {
    auto main = activeWindowAt({100, 80, 609, 474});
    auto* tool = new QWidget(main.get(), Qt::Tool);
    tool->setGeometry(760, 100, 300, 400);
    tool->show();
    tool->activateWindow();
    ASSERT_TRUE(becomesActive(tool));
    KeyWatch watch(keys::F12, [] {});
    const auto f12Down = [] { return KeyboardDevice::instance().keyDown(keys::F12); };
    keyboard->press(xF12);
    ASSERT_TRUE(waitFor(f12Down));
    keyboard->release(xF12);
    delete tool;
    ASSERT_TRUE(waitFor([&] { return hasTheKeyboard(*main); }));
    EXPECT_TRUE(waitFor([&] { return !f12Down(); }));
    keyboard->press(xF12);
    keyboard->release(xF12);
    EXPECT_TRUE(waitFor([&] { return watch.presses() == std::map<int, int>{{keys::F12, 2}}; }));
    EXPECT_TRUE(waitFor([] { return KeyWatch::keysDown().empty(); }));
}

} // namespace
