#include "BoxPlayer.h"
#include "DialogService.h"
#include "EndSignals.h"
#include "ModalBox.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The three signals as a desktop starts a program, whatever this test was started with (a
// background job inherits SIGINT ignored); their former actions come back afterwards.
class SignalsAtDefault {
public:
    SignalsAtDefault() {
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
            sigaction(endingSignals[i], &defaults, &before_[i]);
        }
    }
    ~SignalsAtDefault() {
        for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
            sigaction(endingSignals[i], &before_[i], nullptr);
        }
        resumeBoxesForTesting();
    }

private:
    struct sigaction before_[std::size(endingSignals)]{};
};

void (*actionOf(int sig))(int) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

// Runs what the event loop has to run now: a pending socket, then what it posted.
void runPending() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

} // namespace

// The handler does nothing but wake the event loop, which ends the program once, whatever
// follows: a second signal while it closes, another kind of signal. Afterwards the signals
// have their former actions back.
TEST(EndSignals, EachSignalEndsTheProgramOnceFromTheEventLoop) {
    for (const int sig : endingSignals) {
        SCOPED_TRACE(strsignal(sig));
        const SignalsAtDefault defaults;
        int ends = 0;
        {
            const EndSignals ending([&] { ++ends; });
            raise(sig);
            EXPECT_EQ(ends, 0);
            runPending();
            EXPECT_EQ(ends, 1);
            EXPECT_TRUE(boxesEnded());
            for (const int next : endingSignals) {
                raise(next);
                runPending();
            }
            EXPECT_EQ(ends, 1);
        }
        for (const int s : endingSignals) {
            EXPECT_EQ(actionOf(s), SIG_DFL) << strsignal(s);
        }
    }
}

// A box open when the signal comes ends as Esc would end it, and its caller goes on with
// that answer before the end runs. Boxes asked from then on show nothing and answer at
// once the same way, for nobody is there to answer them.
TEST(EndSignals, AnOpenBoxEndsAsCancelledAndNoBoxShowsAfterIt) {
    const SignalsAtDefault defaults;
    std::vector<std::string> said;
    QEventLoop loop;
    const EndSignals ending([&] {
        said.push_back("end");
        said.push_back("asked then: " + std::to_string(MsgBox("Save changes before quitting?",
                                                              mb::YesNoCancel + mb::Exclamation)));
        said.push_back("typed then: [" + InputBox("Name?", "", "ACE") + "]");
        said.push_back("told then: " + std::to_string(MsgBox("Unable to save!", mb::OKOnly)));
        loop.quit();
    });
    BoxPlayer player({[](QDialog&) { raise(SIGTERM); }});
    QTimer::singleShot(0, &loop, [&] {
        const int answer = MsgBox("Are you sure you wanna quit now?", mb::OKCancel + mb::Question);
        said.push_back("answered: " + std::to_string(answer));
    });
    // Only when the end never comes: the box must not hold the test up.
    QTimer::singleShot(30000, &loop, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QDialog*>(w)) {
                box->reject();
            }
        }
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(said, (std::vector<std::string>{"answered: 2", "end", "asked then: 2",
                                              "typed then: []", "told then: 1"}));
    EXPECT_EQ(player.shown().size(), 1u);
}

// A program started with a signal ignored (nohup's SIGHUP, a background job's SIGINT) keeps
// it ignored; the others end it.
TEST(EndSignals, ASignalIgnoredAtTheStartStaysIgnored) {
    const SignalsAtDefault defaults;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, nullptr);
    int ends = 0;
    {
        const EndSignals ending([&] { ++ends; });
        EXPECT_EQ(actionOf(SIGHUP), SIG_IGN);
        raise(SIGHUP);
        runPending();
        EXPECT_EQ(ends, 0);
        EXPECT_FALSE(boxesEnded());
        raise(SIGTERM);
        runPending();
        EXPECT_EQ(ends, 1);
    }
    EXPECT_EQ(actionOf(SIGHUP), SIG_IGN);
}
