/*
 * Keeps the registered main window and its hooks in function-local statics, and each helper looks
 * through them at call time. The QPointer makes MainWindow null once the window is destroyed, so
 * the helpers then return null or do nothing.
 */
#include "widgets/MainWindowRef.h"

#include <QAction>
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
MainWindowHooks& hooks()
{
    static MainWindowHooks h;
    return h;
}
}  // namespace

void SetMainWindow(QMainWindow* window, MainWindowHooks given)
{
    mainWindow() = window;
    hooks() = std::move(given);
}

QMainWindow* MainWindow() { return mainWindow().data(); }

QMdiArea* MdiArea()
{
    QMainWindow* w = MainWindow();
    if (!w)
        return nullptr;
    // The central widget is taken first; otherwise the first QMdiArea found among its descendants.
    if (auto* area = qobject_cast<QMdiArea*>(w->centralWidget()))
        return area;
    return w->findChild<QMdiArea*>();
}

QAction* MainMenuControl(const QString& name)
{
    QMainWindow* w = MainWindow();
    return w ? w->findChild<QAction*>(name) : nullptr;
}

void SetMainWindowPicture(const QPixmap& picture)
{
    if (MainWindow() && hooks().setPicture)
        hooks().setPicture(picture);
}

QScreen* ProgramScreen()
{
    if (QMainWindow* w = MainWindow())
        if (QScreen* s = w->screen())
            return s;
    // primaryScreen needs a GUI application, so with only a core one there is no screen to give.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::primaryScreen();
    return nullptr;
}

}  // namespace ms
