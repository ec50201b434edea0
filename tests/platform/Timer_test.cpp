#include "Clock.h"
#include "FramePacer.h"
#include "ManualClock.h"
#include "Numbers.h"
#include "Timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ClockFixture : testing::Test {
    ManualClock clock;
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }
};

using TimerContract = ClockFixture;

TEST_F(TimerContract, FiresEveryIntervalOnlyWhileEnabledWithNonZeroInterval) {
    Timer t;
    int ticks = 0;
    t.onTick = [&] { ++ticks; };
    t.setInterval(20);
    clock.advance(100);
    EXPECT_EQ(ticks, 0) << "not enabled";
    t.setEnabled(true);
    clock.advance(100);
    EXPECT_EQ(ticks, 5);
    t.setInterval(0);
    clock.advance(100);
    EXPECT_EQ(ticks, 5) << "interval 0 stops it";
    EXPECT_TRUE(t.Enabled()) << "and leaves Enabled alone";
}

TEST_F(TimerContract, RestartIdiomGivesAFreshFullPeriod) {
    Timer t;
    std::vector<std::uint64_t> at;
    t.onTick = [&] { at.push_back(clock.elapsed()); };
    t.setInterval(100);
    t.setEnabled(true);
    clock.advance(70);
    // Enabling a running timer keeps its period...
    t.setEnabled(true);
    clock.advance(30);
    ASSERT_EQ(at, std::vector<std::uint64_t>{100});
    clock.advance(60);
    // ...the idiom starts a new one.
    t.setInterval(0);
    t.setInterval(100);
    t.setEnabled(true);
    clock.advance(99);
    EXPECT_EQ(at.size(), 1u);
    clock.advance(1);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{100, 260}));
}

TEST_F(TimerContract, SettingIntervalOnARunningTimerRestartsItsPeriod) {
    Timer t;
    std::vector<std::uint64_t> at;
    t.onTick = [&] { at.push_back(clock.elapsed()); };
    t.setInterval(50);
    t.setEnabled(true);
    clock.advance(40);
    t.setInterval(50);
    clock.advance(60);
    EXPECT_EQ(at, std::vector<std::uint64_t>{90});
}

TEST_F(TimerContract, FractionalIntervalsRoundHalfToEven) {
    Timer t;
    t.setInterval(12.5);
    EXPECT_EQ(t.Interval(), 12);
    t.setInterval(13.5);
    EXPECT_EQ(t.Interval(), 14);
    t.setInterval(-3);
    EXPECT_EQ(t.Interval(), 0);
}

TEST_F(TimerContract, DueTimersFireInDeadlineOrder) {
    Timer a, b;
    std::vector<char> order;
    a.onTick = [&] { order.push_back('a'); };
    b.onTick = [&] { order.push_back('b'); };
    a.setInterval(30);
    b.setInterval(20);
    a.setEnabled(true);
    b.setEnabled(true);
    clock.advance(60);
    // At 60 both are due; a's period was booked first (at 30, b's at 40).
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'b', 'a', 'b'}));
}

TEST_F(TimerContract, AHandlerThatPumpsIsNotReentered) {
    Timer self, other;
    int depth = 0, maxDepth = 0, selfTicks = 0, otherTicks = 0;
    self.onTick = [&] {
        ++selfTicks;
        maxDepth = std::max(maxDepth, ++depth);
        // A busy wait that pumps events until the other timer has run three times.
        const int target = otherTicks + 3;
        while (otherTicks < target) {
            DoEvents();
        }
        --depth;
    };
    other.onTick = [&] { ++otherTicks; };
    self.setInterval(10);
    other.setInterval(15);
    self.setEnabled(true);
    other.setEnabled(true);
    clock.advance(10);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(selfTicks, 1);
    EXPECT_GE(otherTicks, 3);
    EXPECT_GT(clock.pumps(), 0u);
}

TEST_F(TimerContract, PumpWithNothingDueLetsTimePass) {
    const auto before = clock.elapsed();
    DoEvents();
    EXPECT_EQ(clock.elapsed(), before + 1);
    Timer t;
    int ticks = 0;
    t.onTick = [&] { ++ticks; };
    t.setInterval(500);
    t.setEnabled(true);
    DoEvents();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(clock.elapsed(), before + 501);
}

TEST_F(TimerContract, AHandlerMayStopOrDestroyItsTimer) {
    auto t = std::make_unique<Timer>();
    int ticks = 0;
    t->onTick = [&] {
        ++ticks;
        t.reset();
    };
    t->setInterval(5);
    t->setEnabled(true);
    clock.advance(50);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerContract, TicksAndTimeOfDayFollowTheClockAndWrap) {
    ManualClock nearWrap(0xFFFFFFF0u, 86399.5);
    Clock::install(&nearWrap);
    EXPECT_EQ(GetTickCountMs(), 0xFFFFFFF0u);
    nearWrap.advance(1000);
    EXPECT_EQ(GetTickCountMs(), 0x3D8u);
    EXPECT_NEAR(TimeOfDay(), 0.5, 1e-9);
}

// What each tick saw: 'F' a frame, 'R' another timer, at the clock's milliseconds.
struct Tick {
    char what;
    std::uint64_t at;
};

using TimerFrames = ClockFixture;

// While frames run, a timer that falls due between two of them runs at the start of the next
// one, straight before its tick, and keeps its own average period; once frames stop it runs
// on its own again, and the periods it missed whole meanwhile are dropped, not caught up.
TEST_F(TimerFrames, TimersDueBetweenFramesRunWithTheNextFrame) {
    std::vector<Tick> ticks;
    Timer frames;
    frames.setPacesFrames(true);
    frames.onTick = [&] { ticks.push_back({'F', clock.elapsed()}); };
    Timer other;
    other.onTick = [&] { ticks.push_back({'R', clock.elapsed()}); };
    other.setInterval(30);
    other.setEnabled(true);
    clock.advance(5); // out of step with the frames: on its own it would run 5 or 15 ms from one
    frames.setInterval(20);
    frames.setEnabled(true);
    clock.advance(600);

    std::vector<std::uint64_t> runs;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i].what != 'R') {
            continue;
        }
        const std::uint64_t at = ticks[i].at;
        const std::uint64_t due = 30 * (runs.size() + 1);
        runs.push_back(at);
        SCOPED_TRACE("due at " + std::to_string(due) + ", ran at " + std::to_string(at));
        EXPECT_GE(at + 1, due);
        if (runs.size() == 1) {
            continue; // booked before the frames began: on its own
        }
        EXPECT_LT(at, due + 20);
        ASSERT_LT(i + 1, ticks.size());
        EXPECT_EQ(ticks[i + 1].what, 'F');
        EXPECT_EQ(ticks[i + 1].at, at);
    }
    EXPECT_EQ(runs.size(), 20u); // every period of the 605 ms

    frames.setEnabled(false);
    const std::uint64_t stopped = clock.elapsed();
    ticks.clear();
    clock.advance(300);
    ASSERT_GE(ticks.size(), 7u);
    // Its last booking counted on a frame to come: it runs within two frames of it.
    EXPECT_LE(ticks.front().at, stopped + 30 + 2ULL * 20 + 1);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].what, 'R');
        EXPECT_EQ(ticks[i].at - ticks[i - 1].at, 30u) << "at " << ticks[i].at;
    }
}

// Timers faster than the frames, and frames slower than a frame rate, do not wait.
TEST_F(TimerFrames, OnlyTimersAsSlowAsTheFramesWaitForThem) {
    struct Case {
        std::uint32_t frameMs;
        std::uint32_t otherMs;
        const char* what;
    };
    for (const Case c : {Case{20, 10, "faster than the frames"},
                         Case{FramePacer::SlowestFrameMs + 10, 70, "no frame rate"}}) {
        SCOPED_TRACE(c.what);
        ManualClock own;
        Clock::install(&own);
        std::vector<std::uint64_t> runs;
        Timer frames;
        frames.setPacesFrames(true);
        frames.onTick = [] {};
        frames.setInterval(c.frameMs);
        frames.setEnabled(true);
        own.advance(c.frameMs + 3);
        Timer other;
        other.onTick = [&] { runs.push_back(own.elapsed()); };
        other.setInterval(c.otherMs);
        other.setEnabled(true);
        const std::uint64_t start = own.elapsed();
        own.advance(5ULL * c.otherMs);
        ASSERT_EQ(runs.size(), 5u);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i], start + (i + 1) * c.otherMs);
        }
    }
    Clock::install(&clock);
}

// A clock put in force knows nothing of the frames that ran on the one before it, even where
// its milliseconds read the same.
TEST_F(TimerFrames, ANewClockDoesNotWaitForTheFramesOfTheLastOne) {
    {
        Timer frames;
        frames.setPacesFrames(true);
        frames.onTick = [] {};
        frames.setInterval(20);
        frames.setEnabled(true);
        clock.advance(100);
    }
    ManualClock next(GetTickCountMs());
    Clock::install(&next);
    Timer other;
    int runs = 0;
    other.onTick = [&] { ++runs; };
    other.setInterval(30);
    other.setEnabled(true);
    next.advance(30);
    EXPECT_EQ(runs, 1);
    Clock::install(&clock);
}

} // namespace

TEST(RealClockTimer, FiresOnTheEventLoopAndIsNotReentered) {
    Timer t;
    int ticks = 0, depth = 0, maxDepth = 0;
    t.onTick = [&] {
        ++ticks;
        maxDepth = std::max(maxDepth, ++depth);
        if (ticks == 1) {
            // Pump long enough for several periods to pass inside the handler.
            const auto start = GetTickCountMs();
            while (num::tickDelta(GetTickCountMs(), start) < 30) {
                DoEvents();
            }
        }
        --depth;
    };
    t.setInterval(5);
    t.setEnabled(true);
    const auto start = GetTickCountMs();
    while (ticks < 3 && num::tickDelta(GetTickCountMs(), start) < 5000) {
        DoEvents();
    }
    t.setEnabled(false);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(maxDepth, 1);
}

TEST(RealClockTimer, TimeOfDayIsTheLocalClockTime) {
    const char* before = std::getenv("TZ");
    const std::optional<std::string> saved =
        before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "NPT-5:45"}) {
        setenv("TZ", zone, 1);
        tzset();
        // Read between two looks at the desktop's clock, however long each look takes (both
        // in whole milliseconds; midnight may fall in between).
        const int first = QTime::currentTime().msecsSinceStartOfDay();
        const double ours = TimeOfDay();
        const int last = QTime::currentTime().msecsSinceStartOfDay();
        const auto ms = static_cast<int>(std::lround(ours * 1000.0));
        const bool between = first <= last ? first <= ms && ms <= last : first <= ms || ms <= last;
        EXPECT_TRUE(between) << zone << ": " << first << " <= " << ms << " <= " << last;
        EXPECT_GE(ours, 0.0);
        EXPECT_LT(ours, 86400.0 + 1.0);
    }
    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// The rule itself is checked on the test clock (TimerFrames); here, only what a busy
// machine cannot upset: a timer due between frames does run straight before a frame's tick,
// it never runs more often than its period allows, and once the frames stop it goes on alone.
TEST(RealClockTimer, TimersDueBetweenFramesRunWithTheNextFrame) {
    using Steady = std::chrono::steady_clock;
    std::vector<char> events;
    Timer frames;
    frames.setPacesFrames(true);
    frames.onTick = [&] { events.push_back('F'); };
    Timer other;
    int runs = 0;
    other.onTick = [&] {
        events.push_back('R');
        ++runs;
    };
    const auto withAFrame = [&] {
        for (std::size_t i = 0; i + 1 < events.size(); ++i) {
            if (events[i] == 'R' && events[i + 1] == 'F') {
                return true;
            }
        }
        return false;
    };
    const auto start = Steady::now();
    other.setInterval(30);
    other.setEnabled(true);
    frames.setInterval(20);
    frames.setEnabled(true);
    const auto pumpUntil = [](const std::function<bool()>& done) {
        const auto giveUp = Steady::now() + std::chrono::seconds(10);
        while (!done() && Steady::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    pumpUntil([&] { return runs >= 3 && withAFrame(); });
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
    EXPECT_TRUE(withAFrame());
    // Each period is booked from when the last one was due, never from a late run.
    EXPECT_LE(runs, (elapsedMs + 1) / 30) << "in " << elapsedMs << " ms";

    frames.setEnabled(false);
    const int before = runs;
    pumpUntil([&] { return runs >= before + 3; });
    EXPECT_GE(runs, before + 3);
}
