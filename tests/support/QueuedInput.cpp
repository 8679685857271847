/*
 * Posts a left click through Qt's window-system interface instead of sending events to the widget.
 * The click then waits in the same queue real input uses. Positions are converted to the window's
 * native coordinates first.
 */
#include "support/QueuedInput.h"

#include <QWidget>
#include <QWindow>

#include <private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <utility>

namespace ms::test {

void QueueClick(QWidget* widget, const QPoint& at)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    // Without a native window there is nowhere to post, so the test is failed and nothing is
    // queued.
    if (!window) {
        ADD_FAILURE() << "the window is not shown";
        return;
    }
    // The window-system interface takes native positions, so device-independent points are scaled
    // by the window's high-DPI factor.
    const QPointF local = QHighDpi::toNativeLocalPosition(QPointF(widget->mapTo(top, at)), window);
    const QPointF global = QHighDpi::toNativeGlobalPosition(QPointF(widget->mapToGlobal(at)), window);
    // Press with the left button held, then release with no buttons; the Qt::LeftButton argument
    // names the button that changed in both events.
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}})
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, local, global, buttons, Qt::LeftButton, type);
}

}  // namespace ms::test
