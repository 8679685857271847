#pragma once

#include <QDate>
#include <QDateTime>

#include <chrono>
#include <functional>

namespace ms {

// The system clock, read through one seam so tests can fix it.
QDate Today();
QDateTime Now();

// Test seam: a function that answers Now(); an empty one restores the system clock.
void SetClock(std::function<QDateTime()> now);

// The monotonic clock the timed waits read: time from an arbitrary start, never set back.
std::chrono::nanoseconds MonotonicNow();

// Test seam: a function that answers MonotonicNow(); an empty one restores the steady clock.
void SetMonotonicClock(std::function<std::chrono::nanoseconds()> now);

}  // namespace ms
