/*
 * Holds the registered main window in a QPointer, which reads null once the window is destroyed.
 * MdiArea and ProgramScreen find the window's MDI area and screen through it.
 */
#include "platform/MainWindowRef.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>

namespace ms {

namespace {
QPointer<QMainWindow>& mainWindow()
{
    static QPointer<QMainWindow> w;
    return w;
}
}  // namespace

void SetMainWindow(QMainWindow* window) { mainWindow() = window; }

QMainWindow* MainWindow() { return mainWindow().data(); }

QMdiArea* MdiArea()
{
    QMainWindow* w = MainWindow();
    if (!w)
        return nullptr;
    // The central widget is tried first, then any MDI area inside the window.
    if (auto* area = qobject_cast<QMdiArea*>(w->centralWidget()))
        return area;
    return w->findChild<QMdiArea*>();
}

QScreen* ProgramScreen()
{
    if (QMainWindow* w = MainWindow())
        if (QScreen* s = w->screen())
            return s;
    // Without a GUI application there is no screen, and null is returned.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::primaryScreen();
    return nullptr;
}

}  // namespace ms
