/*
 * Turns the ending signals into work on the GUI thread through a socket pair: the handler writes
 * one byte to one end, a QSocketNotifier on the other end calls take(), which empties the socket,
 * closes every box once and queues end_. Each signal's former action is saved first so that the
 * destructor can put it back.
 */
#include "EndSignals.h"

#include "ModalBox.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// File-scope and sig_atomic_t because the handler can reach no object; -1 means there is no
// socket, and the handler then writes nothing.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int) {
    // write may change errno under whatever code the signal interrupted, so the handler gives the
    // old value back.
    const int savedErrno = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        // A full socket already holds a wake-up.
        const char wake = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &wake, 1);
    }
    errno = savedErrno;
}

} // namespace

EndSignals::EndSignals(std::function<void()> end) : end_(std::move(end)) {
    int fds[2];
    // Non-blocking, so the handler never waits on a full socket; close-on-exec keeps both ends out
    // of programs this one starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        return; // the signals keep their default actions
    }
    readEnd_ = fds[1];
    writeEnd = fds[0];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { take(); });

    struct sigaction ours {};
    ours.sa_handler = onSignal;
    // SA_RESTART lets system calls interrupted by the signal resume, and the mask below keeps the
    // other ending signals out while the handler runs.
    ours.sa_flags = SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (int sig : endingSignals) {
        sigaddset(&ours.sa_mask, sig);
    }
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        Former& f = former_[i];
        f.sig = endingSignals[i];
        if (::sigaction(f.sig, nullptr, &f.action) != 0) {
            continue;
        }
        // A disposition that is SIG_IGN, outside the siginfo form, is left alone, so a program
        // started ignoring the signal keeps ignoring it.
        const bool ignored = !(f.action.sa_flags & SA_SIGINFO) && f.action.sa_handler == SIG_IGN;
        // False also when installing fails, so the destructor restores only what was actually
        // replaced.
        f.replaced = !ignored && ::sigaction(f.sig, &ours, nullptr) == 0;
    }
}

EndSignals::~EndSignals() {
    for (const Former& f : former_) {
        if (f.replaced) {
            ::sigaction(f.sig, &f.action, nullptr);
        }
    }
    if (readEnd_ >= 0) {
        const int fd = writeEnd;
        // Cleared before the close, so a handler running from here on writes nothing.
        writeEnd = -1;
        ::close(fd);
        delete notifier_;
        ::close(readEnd_);
    }
}

void EndSignals::take() {
    char bytes[64];
    // Reads until the non-blocking socket is empty, so a burst of signals costs one pass.
    while (::read(readEnd_, bytes, sizeof bytes) > 0) {
    }
    // Later signals only drain the socket: end_ is queued once.
    if (taken_) {
        return;
    }
    taken_ = true;
    endEveryBox();
    // Once the boxes' loops have returned to their callers.
    QTimer::singleShot(0, this, [this] { end_(); });
}
