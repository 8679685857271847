/*
 * Now and MonotonicNow each answer from a function-local seam when one is set, otherwise from the
 * system or steady clock; Today takes its date from Now, so one seam fixes both.
 */
#include "core/Clock.h"

namespace ms {

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> f;
    return f;
}
std::function<std::chrono::nanoseconds()>& monotonicSource()
{
    static std::function<std::chrono::nanoseconds()> f;
    return f;
}
}  // namespace

QDateTime Now()
{
    // A set seam's value is returned as it is, fractions included; only the system reading is cut
    // to whole seconds.
    if (source())
        return source()();
    const QDateTime now = QDateTime::currentDateTime();
    // Whole seconds: the file keeps no fractions.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

QDate Today() { return Now().date(); }

void SetClock(std::function<QDateTime()> now) { source() = std::move(now); }

std::chrono::nanoseconds MonotonicNow()
{
    if (monotonicSource())
        return monotonicSource()();
    // The steady clock's start is arbitrary, so only differences between two readings mean
    // anything.
    return std::chrono::steady_clock::now().time_since_epoch();
}

void SetMonotonicClock(std::function<std::chrono::nanoseconds()> now) { monotonicSource() = std::move(now); }

}  // namespace ms
