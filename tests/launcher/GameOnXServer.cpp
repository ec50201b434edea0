// The real game program on a real X server (Xorg's dummy driver, started by each case), played
// with key events as the server delivers them, and ended the ways a desktop ends it.
#include "DesktopSignalDefaults.h"
#include "HiscoreFile.h"
#include "Settings.h"
#include "XServerFixture.h"
#include "XTestKeyboard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

extern char** environ;

void PrintTo(const HiscoreEntry& e, std::ostream* out) {
    *out << "{" << e.Score << ", \"" << e.Name << "\", " << e.Level << "}";
}

namespace {

using Clock = std::chrono::steady_clock;

// Generous: the game gets there at its own pace, however loaded the machine.
constexpr auto patience = std::chrono::seconds(90);

// The screen as a program of the test sees it: the windows and their titles, and keys sent
// to a window.
class Screen {
public:
    explicit Screen(const std::string& name) : dpy_(XOpenDisplay(name.c_str())), keyboard_(name) {
        // A window that goes between the look and the key is no failure of the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Screen() {
        if (dpy_) {
            XCloseDisplay(dpy_);
        }
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool open() const { return dpy_ != nullptr && keyboard_.usable(); }

    // The first shown window whose title passes, or 0.
    Window find(const std::function<bool(const std::string&)>& title) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable &&
                    title(titleOf(children[i]))) {
                    found = children[i];
                }
            }
            XFree(children);
        }
        return found;
    }

    // Waits for such a window; `meanwhile` runs between the looks.
    Window waitFor(const std::function<bool(const std::string&)>& title,
                   const std::function<void()>& meanwhile = {}) {
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            if (const Window w = find(title)) {
                return w;
            }
            if (meanwhile) {
                meanwhile();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return 0;
    }

    bool waitUntilGone(Window w, const std::function<void()>& meanwhile = {}) {
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy_, w, &a) || a.map_state != IsViewable) {
                return true;
            }
            if (meanwhile) {
                meanwhile();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // The window takes the keyboard, as a click on it would give it.
    void focus(Window w) {
        XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
        XSync(dpy_, False);
    }

    // One press and release of the key, typed on the server's keyboard: it goes to the
    // window that has the keyboard.
    void key(KeySym sym) {
        const unsigned code = XKeysymToKeycode(dpy_, sym);
        keyboard_.press(code);
        keyboard_.release(code);
    }

private:
    std::string titleOf(Window w) {
        std::string title;
        const Atom netName = XInternAtom(dpy_, "_NET_WM_NAME", False);
        for (const Atom property : {netName, Atom(XA_WM_NAME)}) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(dpy_, w, property, 0, 1024, False, AnyPropertyType, &type,
                                   &format, &items, &after, &data) == Success &&
                data) {
                if (format == 8 && title.empty()) {
                    title.assign(reinterpret_cast<const char*>(data), items);
                }
                XFree(data);
            }
        }
        return title;
    }

    Display* dpy_;
    XTestKeyboard keyboard_;
};

bool startDialog(const std::string& t) {
    return t.rfind("Vantorix v", 0) == 0;
}
bool gameWindow(const std::string& t) {
    return t.rfind("Vantorix {", 0) == 0;
}
// The name entry (and any other box of the game) bears the bare title.
bool box(const std::string& t) {
    return t == "Vantorix";
}

// A level set of one level whose one alien already stands on the shield line: a game ends
// at the aliens' first step, with 0 points. Its table holds ten entries of -1 points, so
// that 0 points take the first place.
class PlayFolder {
public:
    PlayFolder() {
        QDir(dir.path()).mkpath("run");
        QFile::setPermissions(dir.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeBytes(levels(), "l:End\r\ns:50\r\n1\r\n0,100,370,1,-1,0,100\r\n");
        HiscoreTable old;
        old.fill(HiscoreEntry{-1, "OLD", 1});
        writeBytes(table(), encodeHiscoreFile(old, false));
        // No intro, and the window (not full screen) as the start dialog's first choice.
        SaveSetting("Vantorix", "Global", "FirstUse", "0");
        SaveSetting("Vantorix", "Global", "SkipAmiga", "1");
        SaveSetting("Vantorix", "DEVMODE", "FullScreen", "0");
    }

    std::string levels() const { return dir.filePath("End.dat").toStdString(); }
    std::string table() const { return dir.filePath("End.hsc").toStdString(); }
    std::string runtime() const { return dir.filePath("run").toStdString(); }
    std::string output() const { return dir.filePath("game.out").toStdString(); }

    HiscoreTable tableOnDisk() const {
        QFile f(QString::fromStdString(table()));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray bytes = f.readAll();
        return decodeHiscoreFile(std::string_view(bytes.constData(), bytes.size()), false).Table;
    }

    QTemporaryDir dir;

private:
    static void writeBytes(const std::string& path, const std::string& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
};

// The game program, started as a desktop starts it: the signals at their defaults.
class Game {
public:
    Game(const PlayFolder& folder, const std::string& display) : output_(folder.output()) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
                v.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
                env.push_back(v);
            }
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("QT_QPA_PLATFORM=xcb");
        // The single-instance lock of this run only.
        env.push_back("XDG_RUNTIME_DIR=" + folder.runtime());
        std::vector<std::string> args = {VANTOR_PROGRAM, folder.levels()};
        std::vector<char*> argv, envp;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        for (auto& v : env) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const DesktopSignalDefaults attr;
        if (posix_spawn(&pid_, VANTOR_PROGRAM, &actions, attr.get(), argv.data(), envp.data()) !=
            0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) { kill(pid_, sig); }

    // How it ended; a game that does not end in time is killed, and counts as such.
    int waitForEnd() {
        int status = 0;
        const auto deadline = Clock::now() + patience;
        while (waitpid(pid_, &status, WNOHANG) != pid_) {
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        return status;
    }

    std::string output() const {
        QFile f(QString::fromStdString(output_));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

private:
    pid_t pid_ = -1;
    std::string output_;
};

std::string describe(int status) {
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    }
    return "?";
}

const HiscoreEntry oldEntry{-1, "OLD", 1};

class GameOnXServer : public testing::Test {
protected:
    void SetUp() override {
        server_ = XServerFixture::start(whyNot_);
        if (!server_) {
            if (XServerFixture::installed()) {
                FAIL() << whyNot_;
            }
            GTEST_SKIP() << whyNot_;
        }
        screen_ = std::make_unique<Screen>(server_->displayName());
        ASSERT_TRUE(screen_->open());
        game_ = std::make_unique<Game>(folder_, server_->displayName());
        ASSERT_TRUE(game_->started());
    }
    void TearDown() override {
        if (HasFailure() && game_) {
            std::cout << "the game said:\n" << game_->output() << "\n";
        }
        game_.reset();
        screen_.reset();
    }

    // Plays from the start dialog to the game over: the name entry for 0 points shows.
    Window playToTheNameEntry() {
        const Window start = screen_->waitFor(startDialog);
        if (!start) {
            ADD_FAILURE() << "no start dialog";
            return 0;
        }
        screen_->focus(start);
        screen_->key(XK_Return); // "Play in Window", the default button
        const Window game = screen_->waitFor(gameWindow);
        if (!game) {
            ADD_FAILURE() << "no game window";
            return 0;
        }
        screen_->focus(game);
        // Space starts a game once the game menu is open; before that, and during the game,
        // it changes nothing here (the one alien never comes into the line of fire), and one
        // that reaches the name box is no part of the name (blanks around it are dropped).
        const Window entry = screen_->waitFor(box, [&] { screen_->key(XK_space); });
        if (!entry) {
            ADD_FAILURE() << "no name entry";
        }
        return entry;
    }

    // Types the name "Z" and confirms it; true once the box is gone, the entry made. One
    // letter: the box selects what the name box holds a moment after it shows, and a second
    // letter typed after that would replace the first.
    bool enterName(Window entry) {
        screen_->focus(entry);
        screen_->key(XK_z);
        screen_->key(XK_Return);
        return screen_->waitUntilGone(entry);
    }

    std::unique_ptr<XServerFixture> server_;
    std::string whyNot_;
    PlayFolder folder_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Game> game_;
};

// Logout or shutdown (SIGTERM), a closed terminal (SIGHUP), Ctrl+C (SIGINT) after a table
// entry: the game ends as its window's close does, and keeps the table and the options.
class GameOnXServerSignal : public GameOnXServer, public testing::WithParamInterface<int> {};

TEST_P(GameOnXServerSignal, AfterATableEntryEndsTheGameAsItsCloseDoes) {
    const Window entry = playToTheNameEntry();
    ASSERT_NE(entry, 0u);
    ASSERT_TRUE(enterName(entry));
    game_->signal(GetParam());
    const int status = game_->waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    const HiscoreTable table = folder_.tableOnDisk();
    EXPECT_EQ(table[0], (HiscoreEntry{0, "Z", 1}));
    EXPECT_EQ(table[1], oldEntry);
    EXPECT_EQ(GetSetting("Vantorix", "sfx", "explosions", "not written"), "True");
    EXPECT_EQ(GetSetting("Vantorix", "General", "FastMessages", "not written"), "True");
}

INSTANTIATE_TEST_SUITE_P(EachWay, GameOnXServerSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& way) {
                             return std::string(sigabbrev_np(way.param));
                         });

// The name entry is open when the session ends it, twice over: the box ends as its Esc ends
// it, the score goes in under the name it showed (none yet in this run), and the game closes
// once, as its window's close does.
TEST_F(GameOnXServer, ASignalWhileTheNameEntryIsOpenEndsTheBoxThenTheGame) {
    const Window entry = playToTheNameEntry();
    ASSERT_NE(entry, 0u);
    game_->signal(SIGTERM);
    game_->signal(SIGHUP);
    const int status = game_->waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    const HiscoreTable table = folder_.tableOnDisk();
    EXPECT_EQ(table[0], (HiscoreEntry{0, "", 1}));
    EXPECT_EQ(table[1], oldEntry);
}

// The display connection breaks after a table entry (a server crash, the session's end, a
// dropped remote link): Qt ends the program on the spot, and the entry is on disk already.
TEST_F(GameOnXServer, TheServerGoingAwayAfterATableEntryLeavesItOnDisk) {
    const Window entry = playToTheNameEntry();
    ASSERT_NE(entry, 0u);
    ASSERT_TRUE(enterName(entry));
    // The test's own connection goes first: the server's end would end the test too.
    screen_.reset();
    server_.reset();
    const int status = game_->waitForEnd();
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "did not end";
    const HiscoreTable table = folder_.tableOnDisk();
    EXPECT_EQ(table[0], (HiscoreEntry{0, "Z", 1}));
    EXPECT_EQ(table[1], oldEntry);
}

// Before the game window exists: the start dialog closes as Quit closes it.
TEST_F(GameOnXServer, ASignalAtTheStartDialogQuitsAsItsQuitDoes) {
    ASSERT_NE(screen_->waitFor(startDialog), 0u);
    game_->signal(SIGTERM);
    const int status = game_->waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    EXPECT_EQ(GetSetting("Vantorix", "Global", "LastLevel", "not written"), "Original levels");
    EXPECT_EQ(folder_.tableOnDisk()[0], oldEntry);
}

} // namespace
