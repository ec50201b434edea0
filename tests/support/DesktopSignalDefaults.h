#pragma once

#include <csignal>
#include <initializer_list>
#include <spawn.h>

// Spawn attributes that start a program as a desktop does: SIGINT, SIGTERM and SIGHUP at
// their default actions and no signal blocked, whatever the test inherited (a test run in
// the background has SIGINT ignored).
class DesktopSignalDefaults {
public:
    DesktopSignalDefaults() {
        posix_spawnattr_init(&attr_);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigemptyset(&none);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&defaults, sig);
        }
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~DesktopSignalDefaults() { posix_spawnattr_destroy(&attr_); }
    DesktopSignalDefaults(const DesktopSignalDefaults&) = delete;
    DesktopSignalDefaults& operator=(const DesktopSignalDefaults&) = delete;

    const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};
