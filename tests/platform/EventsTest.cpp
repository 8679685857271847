/*
 * Tests that WaitElapsed keeps running queued events while it waits and returns only once
 * MonotonicNow has moved by the whole wait, and that SetPointer sets a matching override cursor
 * for each Pointer value and reports every change to the observer.
 */
#include "platform/Clock.h"
#include "platform/Events.h"
#include "support/SlowClock.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace ms;
using namespace std::chrono;

namespace {

// A timed wait ends once its clock shows the whole time, never before: against the real clock,
// and against one that runs behind the timers (as a timer that fires early leaves it).
TEST(WaitElapsed, NeverEndsBeforeTheMonotonicClockShowsTheWholeTime)
{
    struct Case { const char* clock; double rate; milliseconds wait; };
    const Case cases[] = {
        {"steady", 1.0, milliseconds(40)},
        {"behind by a twentieth", 0.95, milliseconds(80)},
        {"behind by a half", 0.5, milliseconds(40)},
        {"no wait", 1.0, milliseconds(0)},
    };
    for (const Case& c : cases) {
        // The rate sets how far this clock falls behind the timers while the case runs; the wait
        // is judged by MonotonicNow, the clock WaitElapsed must honour.
        test::SlowMonotonicClock clock(c.rate);
        int ticks = 0;
        QTimer window;
        QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
        // A 5 ms repeating timer counts ticks during the wait, and a positive count shows the wait
        // runs events rather than blocking; a zero wait is exempt because it may return before any
        // tick.
        window.start(milliseconds(5));
        const nanoseconds start = MonotonicNow();
        WaitElapsed(c.wait);
        EXPECT_GE(MonotonicNow() - start, c.wait) << c.clock;
        if (c.wait > milliseconds(0)) {
            EXPECT_GT(ticks, 0) << c.clock << ": events run while it waits";
        }
    }
}

TEST(WaitElapsed, TheRealWaitIsNeverShortOfItsTime)
{
    for (int k = 0; k < 5; ++k) {
        QElapsedTimer elapsed;
        elapsed.start();
        WaitElapsed(milliseconds(30));
        EXPECT_GE(elapsed.nsecsElapsed(), 30'000'000);
    }
}

TEST(Pointer, EachShapeShowsItsOwnCursorAndTheArrowTakesItAway)
{
    std::vector<Pointer> heard;
    ObservePointer([&](Pointer p) { heard.push_back(p); });
    struct Case { Pointer pointer; int cursor; };  // -1: no cursor of the program's own
    const Case cases[] = {
        {Pointer::Hourglass, Qt::BusyCursor},      {Pointer::PlainHourglass, Qt::WaitCursor},
        {Pointer::Hourglass, Qt::BusyCursor},      {Pointer::Arrow, -1},
        {Pointer::PlainHourglass, Qt::WaitCursor}, {Pointer::Arrow, -1},
    };
    for (const Case& c : cases) {
        SetPointer(c.pointer);
        EXPECT_EQ(CurrentPointer(), c.pointer);
        // Arrow leaves no override cursor, so overrideCursor() is null and the case expects -1.
        const QCursor* shown = QApplication::overrideCursor();
        EXPECT_EQ(shown ? int(shown->shape()) : -1, c.cursor) << int(c.pointer);
    }
    // Clearing the observer stops later pointer changes from reaching a lambda that refers to this
    // test's local vector.
    ObservePointer({});
    EXPECT_EQ(heard, (std::vector<Pointer>{Pointer::Hourglass, Pointer::PlainHourglass, Pointer::Hourglass,
                                           Pointer::Arrow, Pointer::PlainHourglass, Pointer::Arrow}));
}

}  // namespace
