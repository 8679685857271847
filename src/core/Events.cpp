/*
 * The DoEvents pair runs pending events only while an application exists; WaitElapsed runs nested
 * event loops against a monotonic deadline.
 */
#include "core/Events.h"

#include "core/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace ms {

void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DoEventsHoldingInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitElapsed(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    const nanoseconds end = MonotonicNow() + duration;
    // The remaining time is recomputed after each loop, so an early timer only starts another
    // loop: 500 ms asked and fired at 498 ms waits 2 ms more.
    for (nanoseconds left = duration; left > nanoseconds::zero(); left = end - MonotonicNow()) {
        QEventLoop loop;
        // The ceiling never asks the timer for less than what is left, so 1.2 ms becomes 2 ms.
        QTimer::singleShot(ceil<milliseconds>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        if (loop.exec() < 0)
            return;
    }
}

}  // namespace ms
