#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

namespace ms {

// The system clock, read through one seam so tests can fix it.
QDate Today();
QDateTime Now();

// Test seam: a function that answers Now(); an empty one restores the system clock.
void SetClock(std::function<QDateTime()> now);

}  // namespace ms
