#pragma once

#include <functional>

class QAction;
class QMainWindow;
class QMdiArea;
class QPixmap;
class QScreen;
class QString;

namespace ms {

// What a window may ask of the main window beyond what QMainWindow offers; the main window
// gives it when it registers.
struct MainWindowHooks
{
    std::function<void(const QPixmap&)> setPicture;
};

// The program's main window, as the start-up registers it when it creates it. Windows place
// themselves against it and open as child windows of its MDI area.
void SetMainWindow(QMainWindow* window, MainWindowHooks hooks = {});

// The registered main window; null before one is registered or after it is destroyed.
QMainWindow* MainWindow();

// The main window's MDI area (its central widget, or the first one inside it); null without.
QMdiArea* MdiArea();

// A menu control of the main window by its name ("Zldl", "ZldlKh"); null without.
QAction* MainMenuControl(const QString& name);

// Puts a background picture on the main window; nothing without one.
void SetMainWindowPicture(const QPixmap& picture);

// The screen the program shows itself on: the main window's, else the primary screen.
QScreen* ProgramScreen();

}  // namespace ms
