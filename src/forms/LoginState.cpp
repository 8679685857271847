/*
 * Keeps the logged-in user's state and the steps every window shares: the five top menus locked or
 * set by level, the opening of a working window under locked menus and the hourglass, and the help
 * hand-off. OpenWindow locks the menus before it shows the window, and a successful open leaves
 * them locked; they come back only when something calls MenuByLevel, as WorkingForm::exitToMenus
 * does. A failed open restores them itself.
 */
#include "forms/LoginState.h"

#include "core/Events.h"
#include "core/ProgramEnd.h"
#include "forms/Form.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MousePointer.h"

#include <QAction>

#include <exception>

namespace ms::Moduqarnix {

namespace {

const char* const kTopMenus[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

// A function-local static, so the stored opener exists on first use whatever the start-up order;
// it stays empty until SetHelpWindow is called.
std::function<void()>& helpWindow()
{
    static std::function<void()> show;
    return show;
}

void setTopMenu(const char* name, bool available)
{
    // A name with no menu action behind it changes nothing.
    if (QAction* menu = MainMenuControl(QString::fromLatin1(name)))
        menu->setEnabled(available);
}

}  // namespace

void ResetState()
{
    UserLevel = 0;
    LoginUser.clear();
    HelpKey.clear();
    FormMode.clear();
}

void MenuLock()
{
    for (const char* name : kTopMenus)
        setTopMenu(name, false);
}

void MenuByLevel()
{
    // Zldl, Zlfd, Xtwh, Xtsm, XExit
    static const bool kByLevel[3][5] = {
        {false, false, true, true, true},
        {true, true, true, true, true},
        {true, true, false, true, true},
    };
    // Guards the row index: a level outside 0 to 2 would read past the three rows.
    if (UserLevel < 0 || UserLevel > 2)
        return;
    for (int i = 0; i < 5; ++i)
        setTopMenu(kTopMenus[i], kByLevel[UserLevel][i]);
}

void OpenWindow(const std::function<void()>& show, bool hourglass)
{
    DoEvents();
    MenuLock();
    if (hourglass)
        SetPointer(Pointer::Hourglass);
    // The failure is kept and handled after the catch, so the error box runs outside the handler;
    // ProgramEnded is rethrown so the end of the program shows no box.
    std::exception_ptr failure;
    try {
        show();
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Form::guard([&] { std::rethrow_exception(failure); });
        // After the box, never before it: a window that could not load must not leave the
        // program with the hourglass and without its menus.
        SetPointer(Pointer::Arrow);
        MenuByLevel();
        return;
    }
    DoEvents();
}

void ShowHelp(Form* window, const QString& key, bool pumpEvents)
{
    window->handOff();
    HelpKey = key;
    if (pumpEvents)
        DoEvents();
    // Without an opener the window is still disabled and the key recorded, but no help window
    // appears.
    if (helpWindow())
        helpWindow()();
    if (pumpEvents)
        DoEvents();
}

void SetHelpWindow(std::function<void()> show) { helpWindow() = std::move(show); }

}  // namespace ms::Moduqarnix
