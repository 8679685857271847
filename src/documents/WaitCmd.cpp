/*
 * Holds a button disabled for the set duration, then enables it again.
 */
#include "documents/WaitCmd.h"

#include "core/Events.h"

#include <QAbstractButton>
#include <QPointer>

namespace ms {

namespace {
std::chrono::milliseconds g_duration{5000};
}

void SetWaitCmdDuration(std::chrono::milliseconds duration) { g_duration = duration; }
std::chrono::milliseconds WaitCmdDuration() { return g_duration; }

void WaitCmd(QAbstractButton* button)
{
    // The QPointer turns null if the button is destroyed during the wait, so a deleted button is
    // not touched.
    const QPointer<QAbstractButton> target(button);
    if (target)
        target->setEnabled(false);

    WaitElapsed(g_duration);
    DoEvents();
    if (target)
        target->setEnabled(true);
}

}  // namespace ms
