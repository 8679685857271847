#include "shell/Moduqarnix.h"

#include "platform/Events.h"
#include "shell/Form.h"
#include "shell/FrmHelp.h"
#include "shell/MdiFkvhy.h"

#include <QAction>
#include <QApplication>

namespace ms::Moduqarnix {

namespace {

const char* const kTopMenus[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

void setTopMenu(const char* name, bool available)
{
    if (MdiFkvhy* main = MdiFkvhy::instance())
        if (QAction* menu = main->menuControl(QString::fromLatin1(name)))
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
    show();
    DoEvents();
}

void ShowHelp(Form* window, const QString& key, bool pumpEvents)
{
    window->setEnabled(false);
    HelpKey = key;
    if (pumpEvents)
        DoEvents();
    Form::open<FrmHelp>();
    if (pumpEvents)
        DoEvents();
}

void MakeSwtx()
{
    // Comes with the contact log.
}

void CheckDrive()
{
    // Written with the start-up sequence.
}

bool StartUp()
{
    auto* main = new MdiFkvhy();
    main->show();
    MenuLock();
    return true;
}

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!StartUp())
        return 0;
    return app.exec();
}

}  // namespace ms::Moduqarnix
