/*
 * Two ways to let a test's window run. One spins the event queue itself every 10 ms for a fixed
 * time. The other calls WaitElapsed in 20 ms steps until a condition holds or 30 s pass.
 */
#include "support/IdleWindow.h"

#include "core/Events.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <thread>

namespace ms::test {

void KeepWindowAtWork(std::chrono::milliseconds duration)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < duration.count()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool LeaveWindowIdleUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000)
        WaitElapsed(std::chrono::milliseconds(20));
    // The condition is asked once more, so a condition met during the last wait still counts as
    // done.
    return done();
}

}  // namespace ms::test
