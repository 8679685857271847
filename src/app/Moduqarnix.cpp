#include "app/Moduqarnix.h"

#include "app/ConversionWindow.h"
#include "app/MdiFkvhy.h"
#include "app/frmSplash.h"
#include "core/DriveMap.h"
#include "core/Events.h"
#include "core/FreedMemory.h"
#include "core/OwnFiles.h"
#include "core/ProgramEnd.h"
#include "core/RuntimeError.h"
#include "core/SingleCopyLock.h"
#include "forms/DbErrorBox.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "maintenance/DataFileCopy.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "widgets/Fonts.h"
#include "widgets/FrameStyle.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/Translations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <exception>
#include <new>

#include <cerrno>
#include <sys/stat.h>

namespace ms::Moduqarnix {

void CheckDrive()
{
    if (DriveExists(u'd'))
        return;
    MsgBox(QStringLiteral("本系统要求硬盘分区至少在两个以上"), mb::Information, QString());
    EndProgram(1);
}

namespace {

// c:\kvdata, the data file's folder.
QString DataFolder() { return QFileInfo(DbFilePath()).absolutePath(); }

void SecondCopy()
{
    MsgBox(QStringLiteral("程序已经开始运行"), mb::Information, QString());
    EndProgram(0);
}

// The data folder, readable by this user only: it holds the shop's data.
void MakeDataFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (!QDir().mkpath(QFileInfo(folder).absolutePath())
        || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
        raisePathFileAccess();
}

// The part of the start-up whose failures end the program with the start-up error box.
void StartUpSteps()
{
    SetPointer(Pointer::Hourglass);
    CheckDrive();
    DoEvents();

    const QString folder = DataFolder();
    if (!QFileInfo::exists(folder))
        MakeDataFolder(folder);
    // A copy that started at the same moment and made the folder first keeps it.
    if (!AcquireDataFolderLock(folder))
        SecondCopy();
    // Earlier builds left the folder and the files readable by others; a run ended midway left
    // its copies.
    for (const QString& path : {folder, DbFilePath(), DatabaseKeyFilePath()})
        KeepPrivate(path);
    DataFileCopy::removeLeftovers(folder);
    if (!QFileInfo::exists(DbFilePath())) {
        CreateDb();
        DoEvents();
        DoEvents();
    } else {
        ConversionWindow::convert();
    }
    DoEvents();

    auto* main = new MdiFkvhy();
    main->MDIForm_Load();
    // The whole screen: the windows placed over it, the splash first, then stand in its middle.
    // Sized so before it is shown, as the window manager maximises it only a moment later.
    main->setGeometry(ProgramScreen()->availableGeometry());
    main->showMaximized();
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
    // Before any window or program of ours can start: nothing started later inherits the key.
    TakeDatabaseKeyFromEnvironment();
    // The toolkit's dialogs and menus speak Chinese as the windows do, under any locale.
    InstallToolkitTranslations();
    try {
        // One copy per user session and, whatever session or runtime folder a copy has, one
        // per data file.
        const QString folder = DataFolder();
        if (!AcquireSingleCopy() || (QFileInfo(folder).isDir() && !AcquireDataFolderLock(folder)))
            SecondCopy();
        try {
            StartUpSteps();
        } catch (const RuntimeError& e) {
            StartUpFailed(e.number(), e.description());
        } catch (const std::bad_alloc&) {
            StartUpFailed(7, QStringLiteral("内存不足"));
        } catch (const std::exception& e) {
            StartUpFailed(51, QString::fromLocal8Bit(e.what()));
        }
    } catch (const ProgramEnded&) {
        return false;
    }
    return true;
}

int Main(int argc, char** argv)
{
    HoldFreedMemory();
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    InstallFrameStyle();
    if (!StartUp())
        return 0;
    return app.exec();
}

}  // namespace ms::Moduqarnix
