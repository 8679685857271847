#pragma once

#include <QPoint>

class QWidget;

namespace ms::test {

// A left click as the window system hands it to the program: queued, and delivered at the next
// turn of the events that takes the user's input, not at one that holds it (a click given while
// the program works). `at` is in the widget's coordinates; the widget's window must be shown.
void QueueClick(QWidget* widget, const QPoint& at);

}  // namespace ms::test
