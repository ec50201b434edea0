// Display modes against a real X server: Xorg with the dummy driver, started for this binary.
#include "DesktopSignalDefaults.h"
#include "DirectX7Display.h"
#include "DirectX8Display.h"
#include "DisplayModes.h"
#include "DisplayRestoreMarker.h"
#include "Settings.h"
#include "XServerFixture.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
// clang-format on

extern char** environ;

namespace {

using display::DisplayMode;
using display::DisplayModes;

// What the server itself says, over a connection of the test's own.
struct ServerState {
    // The root window's size, which can be larger than the CRTC's mode after a resize, so both are
    // kept apart from the mode's size.
    int rootWidth = 0;
    int rootHeight = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    int rate = 0;
    bool operator==(const ServerState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ServerState& s) {
    return out << "screen " << s.rootWidth << "x" << s.rootHeight << ", mode " << s.modeWidth << "x"
               << s.modeHeight << "@" << s.rate;
}

// The server's start-up desktop that SetUp requires before each test and TearDown brings back
// after it.
constexpr ServerState desktopState{1280, 1024, 1280, 1024, 60};
constexpr DisplayMode desktopMode{1280, 1024, 32, 60};

ServerState stateOf(int w, int h, int rate) {
    return {w, h, w, h, rate};
}

int rateOf(const XRRModeInfo& m) {
    // Refresh rate in whole hertz from the mode's timings: for example, a dot clock of 40000000
    // with totals 1056 and 628 gives 60.32, rounded to 60.
    return static_cast<int>(std::lround(double(m.dotClock) / (double(m.hTotal) * m.vTotal)));
}

// Runs `use` with the primary output's resources, output and CRTC.
template <typename Use> void withOutput(const std::string& name, Use use) {
    // A separate client connection, so the checks see the server's real state and not what
    // DisplayModes believes.
    Display* dpy = XOpenDisplay(name.c_str());
    ASSERT_NE(dpy, nullptr);
    const Window root = DefaultRootWindow(dpy);
    XRRScreenResources* res = XRRGetScreenResources(dpy, root);
    RROutput out = XRRGetOutputPrimary(dpy, root);
    // When no output is marked primary the first output of the screen resources is used.
    if (!out) {
        out = res->outputs[0];
    }
    XRROutputInfo* oi = XRRGetOutputInfo(dpy, res, out);
    // Every pointer passed to use is freed right after it returns, so use must not keep any of
    // them.
    use(dpy, root, res, oi);
    XRRFreeOutputInfo(oi);
    XRRFreeScreenResources(res);
    XCloseDisplay(dpy);
}

ServerState probe(const std::string& name) {
    ServerState s;
    withOutput(name, [&](Display* dpy, Window root, XRRScreenResources* res, XRROutputInfo* oi) {
        Window r;
        int x, y;
        unsigned w, h, b, d;
        XGetGeometry(dpy, root, &r, &x, &y, &w, &h, &b, &d);
        s.rootWidth = int(w);
        s.rootHeight = int(h);
        XRRCrtcInfo* ci = XRRGetCrtcInfo(dpy, res, oi->crtc);
        for (int i = 0; i < res->nmode; ++i) {
            // If the CRTC's mode is not among the screen's modes, the mode fields and rate stay 0
            // and the comparison with an expected state fails.
            if (res->modes[i].id == ci->mode) {
                s.modeWidth = int(res->modes[i].width);
                s.modeHeight = int(res->modes[i].height);
                s.rate = rateOf(res->modes[i]);
            }
        }
        XRRFreeCrtcInfo(ci);
    });
    return s;
}

// A mode change made by someone else (the user with a desktop tool).
void switchBehindOurBack(const std::string& name, int width, int height, int rate) {
    withOutput(name, [&](Display* dpy, Window root, XRRScreenResources* res, XRROutputInfo* oi) {
        RRMode mode = 0;
        for (int i = 0; i < oi->nmode; ++i) {
            for (int j = 0; j < res->nmode; ++j) {
                const XRRModeInfo& m = res->modes[j];
                if (m.id == oi->modes[i] && int(m.width) == width && int(m.height) == height &&
                    rateOf(m) == rate && !mode) {
                    mode = m.id;
                }
            }
        }
        ASSERT_NE(mode, 0u);
        XRRCrtcInfo* ci = XRRGetCrtcInfo(dpy, res, oi->crtc);
        // The grab keeps other clients, including the code under test, from seeing the screen
        // between the resize and the CRTC change.
        XGrabServer(dpy);
        // A CRTC cannot show a mode larger than the screen, so the screen grows first; the size in
        // millimetres is a quarter of the pixel size.
        if (width > int(ci->width) || height > int(ci->height)) {
            XRRSetScreenSize(dpy, root, width, height, width / 4, height / 4);
        }
        XRRSetCrtcConfig(dpy, res, oi->crtc, CurrentTime, 0, 0, mode, ci->rotation, ci->outputs,
                         ci->noutput);
        // Sets the screen to exactly the new mode, which shrinks it when the mode is smaller than
        // before; XSync makes the change complete before the caller probes.
        XRRSetScreenSize(dpy, root, width, height, width / 4, height / 4);
        XUngrabServer(dpy);
        XSync(dpy, False);
        XRRFreeCrtcInfo(ci);
    });
}

bool markerPending(const std::string& name) {
    // "1" in the display's marker section means a switch was recorded and not yet undone.
    return GetSetting(display::markerApp, display::markerSectionOf(name), "Pending", "") == "1";
}

// The helper program, with its stdout on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;

    std::string readLine(int timeoutMs = 20000) {
        std::string line;
        char c;
        pollfd p{out, POLLIN, 0};
        // Reads one byte at a time until a newline, end of file, a read error or a poll timeout;
        // the newline is dropped and each byte gets the full timeout again.
        while (poll(&p, 1, timeoutMs) > 0 && read(out, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }
    // Its exit status; a child that does not end in time is killed, and counts as such.
    int wait() {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 10 ms for up to 20 seconds; after SIGKILL the blocking waitpid collects the
        // status, so it shows the kill.
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(10000);
        }
        close(out);
        // pid -1 marks the child as reaped, so Reaper skips it.
        pid = -1;
        return status;
    }
};

// Ends whatever a failed check left running.
struct Reaper {
    std::vector<Child*> children;
    // Runs even when an ASSERT returns early from a test, so no switching child outlives its test;
    // the Child objects must be declared before the Reaper so they still exist here.
    ~Reaper() {
        for (Child* c : children) {
            if (c->pid > 0) {
                kill(c->pid, SIGKILL);
                c->wait();
            }
        }
    }
};

bool exitedCleanly(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Child spawnChild(const std::string& how, int width = 800, int height = 600, int rate = 0) {
    // The child's arguments: width, height, rate, bits fixed at 32, then how it is to end.
    std::vector<std::string> args = {DISPLAY_SWITCH_CHILD,
                                     std::to_string(width),
                                     std::to_string(height),
                                     std::to_string(rate),
                                     "32",
                                     how};
    std::vector<char*> argv;
    for (auto& a : args) {
        // argv points into the strings of args, which stay alive until posix_spawn has run.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        // A failed pipe gives a Child with pid -1, which the tests' ASSERTs on the pid or on the
        // first line catch.
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end and it does not keep the read end; the
    // parent closes its own write end below so reads see end of file once the child is gone.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const DesktopSignalDefaults attr;
    Child child;
    if (posix_spawn(&child.pid, DISPLAY_SWITCH_CHILD, &actions, attr.get(), argv.data(), environ) !=
        0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.out = fds[0];
    return child;
}

class XDisplayTest : public testing::Test {
protected:
    // One server for the whole suite; whyNot gets the reason when none could be started.
    static void SetUpTestSuite() { server = XServerFixture::start(whyNot); }
    static void TearDownTestSuite() {
        // Off the server before it goes.
        DisplayModes::reopen("");
        server.reset();
    }

    void SetUp() override {
        // Without a server the test fails when the server is installed and is skipped when it is
        // not.
        if (!server) {
            if (XServerFixture::installed()) {
                FAIL() << whyNot;
            }
            GTEST_SKIP() << whyNot;
        }
        name = server->displayName();
        // DISPLAY names the test server so child processes and DisplayModes use it and not the
        // display of the person running the tests.
        setenv("DISPLAY", name.c_str(), 1);
        DisplayModes::reopen(name);
        ASSERT_TRUE(DisplayModes::instance().usesXRandR());
        ASSERT_EQ(probe(name), desktopState);
    }

    void TearDown() override {
        if (!server) {
            return;
        }
        // If a test left the screen elsewhere, the mode is forced back so the next test's SetUp
        // check of the desktop holds.
        DisplayModes::instance().restore();
        if (!(probe(name) == desktopState)) {
            switchBehindOurBack(name, 1280, 1024, 60);
        }
    }

    static std::unique_ptr<XServerFixture> server;
    static std::string whyNot;
    std::string name;
};

std::unique_ptr<XServerFixture> XDisplayTest::server;
std::string XDisplayTest::whyNot;

// Two runs that see one display number free at once: the run whose server loses the number
// must not take the winner's server for its own, which goes when the winner's run ends.
TEST_F(XDisplayTest, AServerThatLosesTheRaceForItsNumberTakesAnother) {
    std::string why;
    // The display name has the form ":N"; dropping the colon gives the number that the second
    // server competes for.
    const auto second = XServerFixture::startRacingFor(std::stoi(name.substr(1)), why);
    ASSERT_TRUE(second) << why;
    EXPECT_NE(second->displayName(), name);
    Display* dpy = XOpenDisplay(second->displayName().c_str());
    EXPECT_NE(dpy, nullptr);
    if (dpy) {
        XCloseDisplay(dpy);
    }
}

TEST_F(XDisplayTest, ListsEveryModeOfThePrimaryOutputOnce) {
    const auto modes = DisplayModes::instance().modes();
    for (const DisplayMode m : {DisplayMode{640, 480, 32, 60}, DisplayMode{800, 600, 32, 60},
                                DisplayMode{800, 600, 32, 75}, DisplayMode{1024, 768, 32, 60},
                                DisplayMode{1280, 1024, 32, 60}}) {
        EXPECT_NE(std::find(modes.begin(), modes.end(), m), modes.end())
            << m.width << "x" << m.height << "@" << m.refreshRate;
    }
    // Strictly increasing by bits, width, height, then rate: sorted, with no mode listed twice.
    for (std::size_t i = 1; i < modes.size(); ++i) {
        const auto& a = modes[i - 1];
        const auto& b = modes[i];
        EXPECT_LT(std::tie(a.bitsPerPixel, a.width, a.height, a.refreshRate),
                  std::tie(b.bitsPerPixel, b.width, b.height, b.refreshRate));
    }
    EXPECT_EQ(DisplayModes::instance().current(), desktopMode);
}

TEST_F(XDisplayTest, OffscreenQtLeavesTheXServerAlone) {
    // Tests run with DISPLAY set must never switch the screen of the person running them.
    DisplayModes::reopen();
    EXPECT_FALSE(DisplayModes::instance().usesXRandR());
}

TEST_F(XDisplayTest, SetDisplayModeSwitchesAndRestoreBringsTheDesktopBack) {
    struct Case {
        VbInteger width, height, rate;
        std::uint8_t bits;
        int wantRate;
    };
    // Rate 0: the size's rate nearest 60; 24 bits is the 32-bit true-colour screen.
    for (const Case c : {Case{800, 600, 0, 32, 60}, Case{800, 600, 75, 32, 75},
                         Case{640, 480, 60, 24, 60}, Case{1024, 768, 60, 32, 60}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.rate);
        DirectX7Display d;
        d.SetDisplayMode(c.width, c.height, c.rate, c.bits);
        EXPECT_EQ(d.GetDisplayWidth(), c.width);
        EXPECT_EQ(d.GetDisplayHeight(), c.height);
        // The depth is always 32, even when 24 bits were asked for.
        EXPECT_EQ(d.GetDisplayBitDepth(), 32);
        EXPECT_EQ(d.GetDisplayRefreshRate(), c.wantRate);
        EXPECT_EQ(probe(name), stateOf(c.width, c.height, c.wantRate));
        // The marker stays pending for as long as the switch holds.
        EXPECT_TRUE(markerPending(name));

        d.RestoreDisplayMode();
        EXPECT_EQ(d.GetDisplayWidth(), 1280);
        EXPECT_EQ(d.GetDisplayHeight(), 1024);
        EXPECT_EQ(d.GetDisplayBitDepth(), 32);
        EXPECT_EQ(d.GetDisplayRefreshRate(), 60);
        EXPECT_EQ(probe(name), desktopState);
        EXPECT_FALSE(markerPending(name));
    }
}

TEST_F(XDisplayTest, RestoreGoesBackToTheModeBeforeTheFirstOfSeveralSwitches) {
    DirectX7Display d;
    d.SetDisplayMode(800, 600, 75, 32);
    d.SetDisplayMode(1024, 768, 0, 32);
    d.SetDisplayMode(640, 480, 0, 32);
    EXPECT_EQ(probe(name), stateOf(640, 480, 60));
    d.RestoreDisplayMode();
    EXPECT_EQ(probe(name), desktopState);
    d.RestoreDisplayMode(); // nothing left to restore is no error
    EXPECT_EQ(probe(name), desktopState);
}

TEST_F(XDisplayTest, UnsupportedModesChangeNothing) {
    struct Case {
        VbInteger width, height, rate;
        std::uint8_t bits;
    };
    // Sizes the output lacks, a rate it does not offer, 16 and 8 bits, zero, negative values, and
    // a size larger than any mode.
    const Case unsupported[] = {{1234, 567, 0, 32},  {800, 600, 61, 32}, {800, 600, 60, 16},
                                {800, 600, 60, 8},   {0, 0, 0, 32},      {-800, 600, 0, 32},
                                {800, 600, -60, 32}, {4096, 3072, 0, 32}};
    DirectX7Display d;
    for (const Case c : unsupported) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << "@" << c.rate << "/" << int(c.bits));
        d.SetDisplayMode(c.width, c.height, c.rate, c.bits);
        EXPECT_EQ(probe(name), desktopState);
        // A refused mode neither switches nor writes a marker.
        EXPECT_FALSE(DisplayModes::instance().switched());
        EXPECT_FALSE(markerPending(name));
    }
    // Nor does one after a switch: the switched mode stays.
    d.SetDisplayMode(800, 600, 0, 32);
    for (const Case c : unsupported) {
        d.SetDisplayMode(c.width, c.height, c.rate, c.bits);
        EXPECT_EQ(probe(name), stateOf(800, 600, 60));
    }
    d.RestoreDisplayMode();
    EXPECT_EQ(probe(name), desktopState);
}

TEST_F(XDisplayTest, ReleasingTheObjectThatSwitchedRestores) {
    {
        DirectX7Display d;
        d.SetDisplayMode(800, 600, 0, 32);
        EXPECT_EQ(probe(name), stateOf(800, 600, 60));
    }
    EXPECT_EQ(probe(name), desktopState);

    // An object that only looked leaves the other's switch in place.
    DirectX7Display owner;
    owner.SetDisplayMode(1024, 768, 0, 32);
    { DirectX7Display reader; }
    EXPECT_EQ(probe(name), stateOf(1024, 768, 60));
}

TEST_F(XDisplayTest, DirectX8DisplayReadsTheModeInUse) {
    DirectX7Display switcher;
    switcher.SetDisplayMode(800, 600, 75, 32);
    DirectX8Display d;
    EXPECT_EQ(d.GetDisplayWidth(), 800);
    EXPECT_EQ(d.GetDisplayHeight(), 600);
    EXPECT_EQ(d.GetDisplayRefreshRate(), 75);
    QImage surface(16, 16, QImage::Format_RGB32);
    // The depth is read from the surface's format: RGB32 gives 32.
    EXPECT_EQ(d.GetDisplayColorDepth(surface), 32);
}

TEST_F(XDisplayTest, NextStartRestoresWhatADeadProcessLeftSwitched) {
    // quit ends through _exit and kill through SIGKILL, so neither process restores anything
    // itself.
    for (const char* how : {"quit", "kill"}) {
        SCOPED_TRACE(how);
        Child child = spawnChild(how);
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(child.readLine(), "switched");
        child.wait();
        // The switch outlives its process...
        EXPECT_EQ(probe(name), stateOf(800, 600, 60));
        EXPECT_TRUE(markerPending(name));
        // ...until the next start.
        EXPECT_TRUE(display::restoreLeftoverSwitch());
        EXPECT_EQ(probe(name), desktopState);
        EXPECT_FALSE(markerPending(name));
        // A second start finds nothing left to restore.
        EXPECT_FALSE(display::restoreLeftoverSwitch());
    }
}

TEST_F(XDisplayTest, NextStartLeavesAModeTheUserSetSinceAlone) {
    Child child = spawnChild("quit");
    ASSERT_EQ(child.readLine(), "switched");
    child.wait();
    switchBehindOurBack(name, 1024, 768, 60);
    // The user's mode differs from the one the child applied, so it is kept, while the marker is
    // still cleared.
    EXPECT_FALSE(display::restoreLeftoverSwitch());
    EXPECT_EQ(probe(name), stateOf(1024, 768, 60));
    EXPECT_FALSE(markerPending(name));
}

TEST_F(XDisplayTest, ExitRestores) {
    Child child = spawnChild("exit", 640, 480, 60);
    ASSERT_EQ(child.readLine(), "switched");
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(probe(name), desktopState);
    EXPECT_FALSE(markerPending(name));
}

TEST_F(XDisplayTest, TerminationSignalsRestoreAndStillEndTheProcess) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Child child = spawnChild("wait", 1024, 768, 0);
        ASSERT_EQ(child.readLine(), "switched");
        EXPECT_EQ(probe(name), stateOf(1024, 768, 60));
        // A start meanwhile leaves the running program's switch alone.
        EXPECT_FALSE(display::restoreLeftoverSwitch());
        EXPECT_EQ(probe(name), stateOf(1024, 768, 60));

        kill(child.pid, sig);
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status));
        // The process still ends by the same signal, after the screen has been put back.
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(probe(name), desktopState);
        // The marker the handler could not clear goes at the next start, changing nothing.
        display::restoreLeftoverSwitch();
        EXPECT_FALSE(markerPending(name));
        EXPECT_EQ(probe(name), desktopState);
    }
}

// Of two switchers, the one that switched first, or the other.
enum class First { Earlier, Later };

// Two programs of ours hold a switch at once, the display tool testing a mode while the game
// plays in full screen: whichever ends first, and however, the screen shows the mode of the one
// still running, and the desktop from before the first switch comes back when the last ends.
TEST_F(XDisplayTest, TwoSwitchersAgreeOnTheDesktop) {
    struct Case {
        const char* what;
        int laterWidth, laterHeight; // the earlier one switches to 800x600
        First endsFirst;
        int how; // SIGUSR1: lets go as a program leaving full screen does
        // The state expected after the first child ends and before the last one lets go.
        ServerState meanwhile;
    };
    const ServerState earlierMode = stateOf(800, 600, 60);
    const ServerState laterMode = stateOf(640, 480, 60);
    const Case cases[] = {
        {"the earlier ends first", 640, 480, First::Earlier, SIGUSR1, laterMode},
        {"the later ends first", 640, 480, First::Later, SIGUSR1, earlierMode},
        {"the earlier is killed", 640, 480, First::Earlier, SIGKILL, laterMode},
        {"the later is killed", 640, 480, First::Later, SIGKILL, laterMode},
        {"the earlier gets SIGTERM", 640, 480, First::Earlier, SIGTERM, laterMode},
        {"the later gets SIGTERM", 640, 480, First::Later, SIGTERM, earlierMode},
        {"the later asks for the mode on screen", 800, 600, First::Earlier, SIGUSR1, earlierMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Child earlier = spawnChild("hold", 800, 600, 0);
        Child later;
        // Declared before the first ASSERT so any early return kills both; later has pid -1 until
        // it is spawned.
        Reaper reaper{{&earlier, &later}};
        ASSERT_EQ(earlier.readLine(), "switched");
        later = spawnChild("hold", c.laterWidth, c.laterHeight, 0);
        ASSERT_EQ(later.readLine(), "switched");
        EXPECT_EQ(probe(name), stateOf(c.laterWidth, c.laterHeight, 60));

        Child& first = c.endsFirst == First::Earlier ? earlier : later;
        Child& last = c.endsFirst == First::Earlier ? later : earlier;
        kill(first.pid, c.how);
        const int firstStatus = first.wait();
        // Only SIGUSR1 ends with a normal exit; the other signals end the process through the
        // signal.
        if (c.how == SIGUSR1) {
            EXPECT_TRUE(exitedCleanly(firstStatus));
        }
        EXPECT_EQ(probe(name), c.meanwhile);
        EXPECT_TRUE(markerPending(name));

        // The last holder lets go normally, and the desktop from before the first switch returns.
        kill(last.pid, SIGUSR1);
        EXPECT_TRUE(exitedCleanly(last.wait()));
        EXPECT_EQ(probe(name), desktopState);
        EXPECT_FALSE(markerPending(name));
    }
}

TEST_F(XDisplayTest, NextStartRestoresTheDesktopWhenEverySwitcherDied) {
    for (const First dyingFirst : {First::Earlier, First::Later}) {
        SCOPED_TRACE(dyingFirst == First::Earlier ? "the earlier dies first" : "the later first");
        Child earlier = spawnChild("hold", 800, 600, 0);
        Child later;
        Reaper reaper{{&earlier, &later}};
        ASSERT_EQ(earlier.readLine(), "switched");
        later = spawnChild("hold", 640, 480, 0);
        ASSERT_EQ(later.readLine(), "switched");
        // A start while they run leaves them alone.
        EXPECT_FALSE(display::restoreLeftoverSwitch());
        EXPECT_EQ(probe(name), stateOf(640, 480, 60));

        Child& first = dyingFirst == First::Earlier ? earlier : later;
        Child& second = dyingFirst == First::Earlier ? later : earlier;
        kill(first.pid, SIGKILL);
        first.wait();
        kill(second.pid, SIGKILL);
        second.wait();
        // Neither child restored anything, so the later one's 640x480 stays on screen.
        EXPECT_EQ(probe(name), stateOf(640, 480, 60));
        EXPECT_TRUE(markerPending(name));

        EXPECT_TRUE(display::restoreLeftoverSwitch());
        EXPECT_EQ(probe(name), desktopState);
        EXPECT_FALSE(markerPending(name));
    }
}

// A switch of this process while another program holds one takes that program's desktop too.
TEST_F(XDisplayTest, ASwitchWhileAnotherProgramHoldsOneKeepsTheDesktop) {
    Child other = spawnChild("hold", 800, 600, 0);
    Reaper reaper{{&other}};
    ASSERT_EQ(other.readLine(), "switched");
    {
        DirectX7Display d;
        d.SetDisplayMode(640, 480, 0, 32);
        EXPECT_EQ(probe(name), stateOf(640, 480, 60));
    }
    // Its own mode back for the one still testing...
    EXPECT_EQ(probe(name), stateOf(800, 600, 60));
    DirectX7Display again;
    again.SetDisplayMode(1024, 768, 0, 32);
    kill(other.pid, SIGUSR1);
    EXPECT_TRUE(exitedCleanly(other.wait()));
    // again still holds its switch, so the other program ending keeps 1024x768 on screen.
    EXPECT_EQ(probe(name), stateOf(1024, 768, 60));
    // ...and the desktop once the last one lets go.
    again.RestoreDisplayMode();
    EXPECT_EQ(probe(name), desktopState);
    EXPECT_FALSE(markerPending(name));
}

// A marker that the version before left (one section for any display, one owner) is mended.
TEST_F(XDisplayTest, NextStartMendsTheMarkerOfTheVersionBefore) {
    Child child = spawnChild("quit");
    ASSERT_EQ(child.readLine(), "switched");
    child.wait();
    const std::string section = display::markerSectionOf(name);
    // The child's marker names exactly one holder, whose process and applied mode are copied into
    // the single section used before.
    const auto holders = display::parseHolders(GetSetting(display::markerApp, section, "Holders"));
    ASSERT_TRUE(holders && holders->size() == 1u);
    const std::string saved = GetSetting(display::markerApp, section, "Saved");
    DeleteSetting(display::markerApp, section);
    // The old layout: the screen number appended to the display name and a single owner in place
    // of a holder list.
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"Display", name + ".0"},
                                     {"Owner", holders->front().process},
                                     {"Saved", saved},
                                     {"Applied", holders->front().applied},
                                     {"Pending", "1"}}) {
        SaveSetting(display::markerApp, display::markerSection, key, value);
    }
    EXPECT_EQ(probe(name), stateOf(800, 600, 60));

    EXPECT_TRUE(display::restoreLeftoverSwitch());
    EXPECT_EQ(probe(name), desktopState);
    // The old section's pending flag is cleared once the desktop is back.
    EXPECT_EQ(GetSetting(display::markerApp, display::markerSection, "Pending"), "");
}

// A switch here leaves the marker of a program of ours on another X display as it was.
TEST_F(XDisplayTest, AMarkerOfAnotherDisplayIsLeftAlone) {
    const std::string other = "otherhost:7";
    const std::string saved = "1920 1080 0";
    struct Case {
        std::string section;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    // One marker in the old single section and one in the section of the other display, each
    // naming this process.
    const Case cases[] = {
        {display::markerSection,
         {{"Display", other},
          {"Owner", display::thisProcess()},
          {"Saved", saved},
          {"Applied", ""},
          {"Pending", "1"}}},
        {display::markerSectionOf(other),
         {{"Saved", saved}, {"Holders", display::thisProcess()}, {"Pending", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        for (const auto& [key, value] : c.keys) {
            SaveSetting(display::markerApp, c.section, key, value);
        }
        DirectX7Display d;
        d.SetDisplayMode(800, 600, 0, 32);
        d.RestoreDisplayMode();
        EXPECT_EQ(probe(name), desktopState);
        EXPECT_FALSE(markerPending(name));
        for (const auto& [key, value] : c.keys) {
            // The default "?" makes a deleted key show up as a mismatch.
            EXPECT_EQ(GetSetting(display::markerApp, c.section, key, "?"), value) << key;
        }
        // Removed so the next case starts without it.
        DeleteSetting(display::markerApp, c.section);
    }
}

} // namespace
