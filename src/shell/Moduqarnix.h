#pragma once

#include <QString>

#include <functional>

namespace ms {
class Form;
}

// The program's module: start-up, the state the windows pass to one another, and the shared
// procedures of the menus and the help protocol.
namespace ms::Moduqarnix {

// 0 nobody logged in, 1 administrator, 2 counter clerk.
inline short UserLevel = 0;
// The logged-in user's name.
inline QString LoginUser;
// The key of the window whose help is open; empty while no help window is open.
inline QString HelpKey;
// What the import window imports ("Hyzl", "Ywzl", "Spzl"), or "Hylx" while the contact log
// stands open over the sale window.
inline QString FormMode;

// Back to the state of a program that has just started (for tests that run in one process).
void ResetState();

// The program's entry: start-up, then the event loop. Returns the process's exit code.
int Main(int argc, char** argv);

// The start-up without the event loop: single copy, drive d:\, the data folder and the file,
// the main window and the splash. False when the program ended during it.
bool StartUp();

// Ends the program when drive d:\ does not exist.
void CheckDrive();

// The five top menus unavailable.
void MenuLock();
// The five top menus by UserLevel; any other level leaves them as they are.
void MenuByLevel();

// Rebuilds the reminder table of the member contacts due.
void MakeSwtx();

// Opens a working window as the menu items do: pending events, MenuLock, the hourglass (unless
// told not to), then `show` (which shows the window modeless), pending events. A window that
// fails to load shows the common error box; then the arrow and the menus by level come back.
//   Moduqarnix::OpenWindow([] { Form::open<FrmHyzl>(); });
void OpenWindow(const std::function<void()>& show, bool hourglass = true);

// The help protocol of a window's help button: disable the window, remember its key, show the
// help window.
void ShowHelp(Form* window, const QString& key, bool pumpEvents = true);

}  // namespace ms::Moduqarnix
