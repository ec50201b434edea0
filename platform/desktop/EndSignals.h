#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

// The ways a desktop ends a program: SIGTERM (logout, shutdown), SIGHUP (its terminal closed)
// and SIGINT (Ctrl+C). They end it as closing its window does, but with nobody there to
// answer. The handler only writes a byte to a socket; the work runs on the GUI thread, from
// the event loop: first every box running closes as cancelled and no box shows any more
// (endEveryBox), then `end` runs. It runs once, whatever signals follow while the program
// closes. A signal the program was started with ignored (nohup, a background job) stays
// ignored. Made before the first display-mode switch, it keeps the display guard's own
// handlers out: the program's close puts the desktop back.
class EndSignals : public QObject {
public:
    // One at a time; the signals take their former actions back when it goes.
    explicit EndSignals(std::function<void()> end);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void take();

    std::function<void()> end_;
    QSocketNotifier* notifier_ = nullptr;
    int readEnd_ = -1;
    bool taken_ = false;
    struct Former {
        int sig;
        struct sigaction action;
        bool replaced;
    };
    Former former_[3]{};
};
