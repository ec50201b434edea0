#include "ManualClock.h"

#include "FramePacer.h"
#include "Timer.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

ManualClock::ManualClock(std::uint32_t startTicks, double startTimeOfDay)
    : startTicks_(startTicks), startTimeOfDay_(startTimeOfDay) {}

std::uint32_t ManualClock::tickCount() {
    return startTicks_ + static_cast<std::uint32_t>(now_);
}

double ManualClock::timeOfDay() {
    return std::fmod(startTimeOfDay_ + static_cast<double>(now_) / 1000.0, 86400.0);
}

void ManualClock::arm(Entry& e) const {
    e.fireAt = std::max(e.deadline, now_);
    const int frameMs = FramePacer::instance().runningFramePeriod();
    if (e.rides && frameMs > 0 && e.interval >= static_cast<std::uint32_t>(frameMs)) {
        // The next frame runs it; this is for frames that stop before it comes.
        e.fireAt += 2 * static_cast<std::uint64_t>(frameMs) + 1;
    }
}

Timer* ManualClock::nextDue(std::uint64_t limit) {
    Timer* best = nullptr;
    const Entry* bestEntry = nullptr;
    for (auto& [t, e] : entries_) {
        if (e.fireAt > limit) {
            continue;
        }
        if (!bestEntry || e.fireAt < bestEntry->fireAt ||
            (e.fireAt == bestEntry->fireAt && e.order < bestEntry->order)) {
            best = t;
            bestEntry = &e;
        }
    }
    return best;
}

void ManualClock::fireOne(Timer* t) {
    const Entry& e = entries_.at(t);
    if (e.fireAt > now_) {
        now_ = e.fireAt;
    }
    run(t);
}

void ManualClock::run(Timer* t) {
    Entry& e = entries_.at(t);
    if (e.rides == t->pacesFrames()) {
        // It began or stopped setting the pace since it was scheduled.
        schedule(*t, e.interval);
        deliver(*t);
        return;
    }
    // The next period is booked before the handler runs, from when this one was due, as a
    // periodic timer does; periods missed whole are dropped. A handler that restarts or
    // stops the timer overrides it.
    std::uint64_t next = e.deadline + e.interval;
    if (next <= now_) {
        next = now_ + e.interval;
    }
    e.deadline = next;
    e.order = orderCounter_++;
    arm(e);
    if (!e.rides && e.interval <= static_cast<std::uint32_t>(FramePacer::SlowestFrameMs) &&
        !t->inHandler()) {
        // A frame: what fell due since the last one runs first. A handler there may stop or
        // destroy the frame's timer.
        runRidersDue();
        if (entries_.find(t) == entries_.end()) {
            return;
        }
    }
    deliver(*t);
}

void ManualClock::runRidersDue() {
    // Due within a millisecond counts, as on the real clock.
    const std::uint64_t limit = now_ + 1;
    std::vector<std::tuple<std::uint64_t, std::uint64_t, Timer*>> ready;
    for (const auto& [t, e] : entries_) {
        if (e.rides && e.deadline <= limit) {
            ready.emplace_back(e.deadline, e.order, t);
        }
    }
    std::sort(ready.begin(), ready.end());
    for (const auto& [deadline, order, t] : ready) {
        // An earlier handler may have stopped, restarted or destroyed it.
        auto it = entries_.find(t);
        if (it != entries_.end() && it->second.order == order) {
            run(t);
        }
    }
}

void ManualClock::advance(std::uint64_t ms) {
    const std::uint64_t target = now_ + ms;
    while (Timer* t = nextDue(target)) {
        fireOne(t);
    }
    if (now_ < target) {
        now_ = target;
    }
}

void ManualClock::pumpEvents() {
    ++pumps_;
    bool ranAny = false;
    // Only what is due now. A timer whose handler is the one pumping loses that tick.
    for (;;) {
        Timer* t = nullptr;
        for (auto& [cand, e] : entries_) {
            if (e.fireAt > now_) {
                continue;
            }
            if (cand->inHandler()) {
                e.deadline = now_ + e.interval;
                arm(e);
                continue;
            }
            if (!t || e.order < entries_.at(t).order) {
                t = cand;
            }
        }
        if (!t) {
            break;
        }
        fireOne(t);
        ranAny = true;
    }
    if (ranAny) {
        return;
    }
    // Nothing was due: let time pass to the next deadline, or one millisecond.
    Timer* nextTimer = nextDue(UINT64_MAX);
    if (!nextTimer) {
        ++now_;
        return;
    }
    now_ = entries_.at(nextTimer).fireAt;
    if (nextTimer->inHandler()) {
        Entry& e = entries_.at(nextTimer);
        e.deadline = now_ + e.interval;
        arm(e);
        return;
    }
    fireOne(nextTimer);
}

void ManualClock::schedule(Timer& t, std::uint32_t intervalMs) {
    Entry e{now_ + intervalMs, 0, intervalMs, orderCounter_++, !t.pacesFrames()};
    arm(e);
    entries_[&t] = e;
}

void ManualClock::cancel(Timer& t) {
    entries_.erase(&t);
}

void ManualClock::forget(Timer& t) {
    entries_.erase(&t);
}
