#include "support/SlowClock.h"

#include "core/Clock.h"

#include <QEvent>

#include <algorithm>

namespace ms::test {

SlowMonotonicClock::SlowMonotonicClock(double rate)
{
    const auto start = std::chrono::steady_clock::now();
    SetMonotonicClock([start, rate] {
        const auto real = std::chrono::steady_clock::now() - start;
        // Elapsed real time is scaled by the rate: with the default 0.9, 100 ms of real time reads
        // as 90 ms.
        return std::chrono::nanoseconds(static_cast<long long>(double(real.count()) * rate));
    });
}

SlowMonotonicClock::~SlowMonotonicClock() { SetMonotonicClock({}); }

std::chrono::nanoseconds SlowMonotonicClock::now() const { return MonotonicNow(); }

SteppingMonotonicClock::SteppingMonotonicClock(std::chrono::milliseconds step)
{
    // The mutable lambda owns its counter and advances it before each reading, so with the 30 ms
    // default the readings are 30, 60, 90 ms.
    SetMonotonicClock([step, now = std::chrono::nanoseconds()]() mutable { return now += step; });
}

SteppingMonotonicClock::~SteppingMonotonicClock() { SetMonotonicClock({}); }

EventCounter::EventCounter(QObject* watched, std::vector<QEvent::Type> types) : types_(std::move(types))
{
    watched->installEventFilter(this);
}

bool EventCounter::eventFilter(QObject*, QEvent* event)
{
    if (std::find(types_.begin(), types_.end(), event->type()) != types_.end())
        ++count;
    // Returning false lets every event go on to the watched object; the filter only counts.
    return false;
}

}  // namespace ms::test
