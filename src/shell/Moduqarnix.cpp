/*
 * Runs the program's start-up and keeps the main window's top menus in step with the user level.
 * StartUp makes sure only one copy runs. StartUpSteps then checks the drive, creates or upgrades
 * the database, shows the main window and the splash, and leaves the menus locked; a failure there
 * is reported and ends the program. OpenWindow locks the menus while a window is shown and
 * restores them by level if showing it throws. MenuByLevel and MenuLock share the menu names in
 * kTopMenus.
 */
#include "shell/Moduqarnix.h"

#include "platform/DriveMap.h"
#include "platform/Events.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "platform/RuntimeError.h"
#include "platform/SingleCopyLock.h"
#include "shell/Form.h"
#include "shell/FrmHelp.h"
#include "shell/MdiFkvhy.h"
#include "shell/frmSplash.h"
#include "store/DbAccess.h"
#include "store/Schema.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <new>

namespace ms::Moduqarnix {

namespace {

// This order is the column order of kByLevel in MenuByLevel.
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
    // A level outside 0 to 2 leaves the menus as they are. Level 0 enables only Xtwh, Xtsm and
    // XExit, level 1 enables all five, and level 2 enables all but Xtwh.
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
    try {
        show();
    } catch (...) {
        // A window that could not load must not leave the program without its menus.
        SetPointer(Pointer::Arrow);
        MenuByLevel();
        // The exception is passed on once the pointer and the menus are restored.
        throw;
    }
    DoEvents();
}

void ShowHelp(Form* window, const QString& key, bool pumpEvents)
{
    window->setEnabled(false);
    // HelpKey is set, and the window disabled, before FrmHelp opens.
    HelpKey = key;
    if (pumpEvents)
        DoEvents();
    Form::open<FrmHelp>();
    if (pumpEvents)
        DoEvents();
}

void CheckDrive()
{
    if (DriveExists(u'd'))
        return;
    MsgBox(QStringLiteral("本系统要求硬盘分区至少在两个以上"), mb::Information, QString());
    EndProgram(1);
}

namespace {

// The part of the start-up whose failures end the program with the start-up error box.
void StartUpSteps()
{
    SetPointer(Pointer::Hourglass);
    CheckDrive();
    DoEvents();

    const QString folder = MapPath(QStringLiteral("c:\\kvdata"));
    // A missing folder that cannot be made raises, and the start-up error box reports it.
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        throw RuntimeError(75, QStringLiteral("路径/文件访问错误"));
    // A missing database file is created; an existing one is upgraded.
    if (!QFileInfo::exists(DbFilePath())) {
        CreateDb();
        DoEvents();
        DoEvents();
    } else {
        UpgradeDb();
    }
    DoEvents();

    auto* main = new MdiFkvhy();
    main->MDIForm_Load();
    main->show();
    for (int i = 0; i < 4; ++i)
        DoEvents();

    DoEvents();
    Form::open<frmSplash>();
    MenuLock();
    SetPointer(Pointer::Arrow);
}

void StartUpFailed(int number, const QString& description)
{
    ShowDbError(number, description, DbErrorBox::C);
    SetPointer(Pointer::Arrow);
    EndProgram(1);
}

}  // namespace

bool StartUp()
{
    // A ProgramEnded from anywhere inside, including the failure handlers, makes StartUp return
    // false, and Main then returns 0 without running the event loop.
    try {
        if (!AcquireSingleCopy()) {
            MsgBox(QStringLiteral("程序已经开始运行"), mb::Information, QString());
            EndProgram(0);
        }
        try {
            StartUpSteps();
        } catch (const RuntimeError& e) {
            StartUpFailed(e.number(), e.description());
        } catch (const std::bad_alloc&) {
            StartUpFailed(7, QStringLiteral("内存不足"));
        } catch (const std::exception& e) {
            // Any other standard exception is reported with its message text read in the local
            // encoding.
            StartUpFailed(51, QString::fromLocal8Bit(e.what()));
        }
    } catch (const ProgramEnded&) {
        return false;
    }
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
