/*
 * Keeps the program's pointer in file-level state and mirrors each change onto Qt's override
 * cursor, telling the observer first. Setting the current pointer again does nothing.
 */
#include "widgets/MousePointer.h"

#include <QApplication>
#include <QCoreApplication>

namespace ms {

namespace {
Pointer g_pointer = Pointer::Arrow;
std::function<void(Pointer)> g_observer;
}

void SetPointer(Pointer pointer)
{
    if (pointer == g_pointer)
        return;
    g_pointer = pointer;
    if (g_observer)
        g_observer(pointer);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (pointer == Pointer::Arrow) {
        // Pops every override, including any pushed elsewhere, so the arrow shows.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    const Qt::CursorShape shape = pointer == Pointer::Hourglass ? Qt::BusyCursor : Qt::WaitCursor;
    // Replaces the top override rather than pushing another.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(shape);
    else
        QApplication::setOverrideCursor(shape);
}

Pointer CurrentPointer() { return g_pointer; }

void ObservePointer(std::function<void(Pointer)> observer) { g_observer = std::move(observer); }

}  // namespace ms
