#include "documents/WaitCmd.h"

#include "platform/Events.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace ms {

namespace {
std::chrono::milliseconds g_duration{5000};
}

void SetWaitCmdDuration(std::chrono::milliseconds duration) { g_duration = duration; }
std::chrono::milliseconds WaitCmdDuration() { return g_duration; }

void WaitCmd(QAbstractButton* button)
{
    const QPointer<QAbstractButton> target(button);
    if (target)
        target->setEnabled(false);

    // A monotonic clock: a change of the system time, or midnight, does not shorten the wait.
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 total = g_duration.count();
    for (qint64 left = total; left > 0; left = total - elapsed.elapsed()) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        if (loop.exec() < 0)
            break;  // the application is quitting
    }
    DoEvents();
    if (target)
        target->setEnabled(true);
}

}  // namespace ms
