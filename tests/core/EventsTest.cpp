#include "core/Clock.h"
#include "core/Events.h"
#include "support/SlowClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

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
        test::SlowMonotonicClock clock(c.rate);
        int ticks = 0;
        QTimer window;
        QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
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

}  // namespace
