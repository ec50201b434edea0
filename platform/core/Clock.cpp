/*
 * Routes tick count, time of day and event pumping through the installed Clock, else a lazily made
 * RealClock.
 */
#include "Clock.h"

#include "FramePacer.h"
#include "RealClock.h"
#include "Timer.h"

namespace {
Clock* installed = nullptr;
} // namespace

Clock& Clock::instance() {
    if (installed) {
        return *installed;
    }
    static RealClock real;
    return real;
}

void Clock::install(Clock* c) {
    installed = c;
    // Pacing measured on the old clock stops, and held changes are delivered at once.
    FramePacer::instance().clockChanged();
}

void Clock::deliver(Timer& t) {
    t.fire();
}

std::uint32_t GetTickCountMs() {
    return Clock::instance().tickCount();
}
double TimeOfDay() {
    return Clock::instance().timeOfDay();
}
void DoEvents() {
    Clock::instance().pumpEvents();
}
