/*
 * Records the monotonic time of each enable or disable of one widget through an event filter, into
 * the field matching the state it changed to.
 */
#include "support/EnablingTimes.h"

#include "core/Clock.h"

namespace ms::test {

EnablingTimes::EnablingTimes(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

EnablingTimes::~EnablingTimes()
{
    // The QPointer is null once the widget is gone, so no filter is removed from a destroyed
    // widget.
    if (widget_)
        widget_->removeEventFilter(this);
}

bool EnablingTimes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::EnabledChange)
        (widget_->isEnabled() ? enabledAt : disabledAt) = MonotonicNow();
    // Returning false lets the event still reach the widget.
    return false;
}

}  // namespace ms::test
