/*
 * Answers the current date and time cut to whole seconds, or the answer of the function that
 * SetClock stored; that function stays in place until SetClock is given an empty one.
 */
#include "platform/Clock.h"

namespace ms {

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> f;
    return f;
}
}  // namespace

QDateTime Now()
{
    if (source())
        return source()();
    const QDateTime now = QDateTime::currentDateTime();
    // Whole seconds: the file keeps no fractions.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

QDate Today() { return Now().date(); }

void SetClock(std::function<QDateTime()> now) { source() = std::move(now); }

}  // namespace ms
