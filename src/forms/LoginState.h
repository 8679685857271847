#pragma once

#include <QString>

#include <functional>

namespace ms {
class Form;
}

// The state the windows pass to one another while a user is logged in, and the procedures every
// window shares: the menus locked or given by level, the menu opener and the help protocol.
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

// The five top menus unavailable.
void MenuLock();
// The five top menus by UserLevel; any other level leaves them as they are.
void MenuByLevel();

// Opens a working window as the menu items do: pending events, MenuLock, the hourglass (unless
// told not to), then `show` (which shows the window modeless), pending events. A window that
// fails to load shows the common error box; then the arrow and the menus by level come back.
//   Moduqarnix::OpenWindow([] { Form::open<FrmHyzl>(); });
void OpenWindow(const std::function<void()>& show, bool hourglass = true);

// The help protocol of a window's help button: disable the window, remember its key, show the
// help window.
void ShowHelp(Form* window, const QString& key, bool pumpEvents = true);

// How ShowHelp shows the help window, which lives with the system's own windows above this
// floor; the main window gives it when it is made.
void SetHelpWindow(std::function<void()> show);

}  // namespace ms::Moduqarnix
