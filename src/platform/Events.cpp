/*
 * Runs pending events on demand and waits a span while events keep running. It also keeps the
 * program's one pointer state in file-level globals, which only SetPointer changes. SetPointer
 * passes each change to the observer and mirrors it onto Qt's override cursor.
 */
#include "platform/Events.h"

#include "platform/Clock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace ms {

namespace {
Pointer g_pointer = Pointer::Arrow;
std::function<void(Pointer)> g_observer;
}

void DoEvents()
{
    // Without an application object there is no event loop, and the call does nothing.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DoEventsHoldingInput()
{
    // User input (keys, clicks) stays queued while timers, paints and queued calls run.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitElapsed(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    // A deadline on the monotonic clock lets the loop start again if its event loop quits before
    // the time is up.
    const nanoseconds end = MonotonicNow() + duration;
    for (nanoseconds left = duration; left > nanoseconds::zero(); left = end - MonotonicNow()) {
        QEventLoop loop;
        // Rounded up so the timer never fires early: 0.4 ms left waits 1 ms.
        QTimer::singleShot(ceil<milliseconds>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // A negative exit code, from whatever quit this loop, ends the wait at once.
        if (loop.exec() < 0)
            return;
    }
}

void SetPointer(Pointer pointer)
{
    // Setting the same pointer again does nothing, so the observer hears changes only.
    if (pointer == g_pointer)
        return;
    g_pointer = pointer;
    if (g_observer)
        g_observer(pointer);
    // The observer hears the change even in a program without widgets; only the cursor needs a
    // QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (pointer == Pointer::Arrow) {
        // Pops every override cursor on the stack, whoever pushed it.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    const Qt::CursorShape shape = pointer == Pointer::Hourglass ? Qt::BusyCursor : Qt::WaitCursor;
    // Replacing the top keeps this code's share of the override stack at one level.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(shape);
    else
        QApplication::setOverrideCursor(shape);
}

Pointer CurrentPointer() { return g_pointer; }

void ObservePointer(std::function<void(Pointer)> observer) { g_observer = std::move(observer); }

}  // namespace ms
