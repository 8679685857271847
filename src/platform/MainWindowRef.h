#pragma once

class QMainWindow;
class QMdiArea;
class QScreen;

namespace ms {

// The program's main window, as the shell registers it when it creates it. Windows place
// themselves against it and open as child windows of its MDI area.
void SetMainWindow(QMainWindow* window);

// The registered main window; null before one is registered or after it is destroyed.
QMainWindow* MainWindow();

// The main window's MDI area (its central widget, or the first one inside it); null without.
QMdiArea* MdiArea();

// The screen the program shows itself on: the main window's, else the primary screen.
QScreen* ProgramScreen();

}  // namespace ms
