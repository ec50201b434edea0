#pragma once

#include "DisplayModesXRandR.h"

#include <string>

// Lets go of a switched X configuration when the process is ended by SIGINT, SIGTERM or
// SIGHUP: the desktop comes back unless another program of ours still holds a switch. The
// handler only wakes a watcher thread, which does this over its own X connection while the
// handler waits (a few seconds at most), and then lets the signal end the process as before.
namespace display::guard {

// From now until disarm(), those signals let go of the switch on the named display, with
// `saved` as the desktop.
void arm(const std::string& xDisplayName, const XScreenConfig& saved);
void disarm();

// Stops the watcher thread; at exit.
void shutdown();

} // namespace display::guard
