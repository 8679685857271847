#include "core/DiskSpace.h"
#include "core/FreedMemory.h"
#include "core/RuntimeError.h"
#include "forms/LoginState.h"
#include "maintenance/BackupWindowEnv.h"
#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "support/ConfigFolder.h"
#include "support/EnablingTimes.h"
#include "support/FullDrive.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"
#include "support/ShellDbEnv.h"
#include "support/SlowClock.h"
#include "support/StaleFile.h"
#include "support/Ui.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ms;
using namespace ms::test;

namespace {

const QString kChoose = QStringLiteral("选择要备份或恢复的文件");
const QString kLost = QStringLiteral("系统数据丢失，不能备份。");
const QString kTooSmall = QStringLiteral("目标磁盘太小，不能备份数据。");
const QString kSameFile = QStringLiteral("所选文件就是系统数据文件，请另选文件。");
const QString kInUse = QStringLiteral("数据库正在使用中，请稍后再进行数据备份或恢复。");
const QString kNotDataFile = QStringLiteral("所选文件不是本系统的数据文件，不能恢复数据。");
// The same refusal where the file does not open with this PC's key, by where the key comes from.
const QString kOtherKeyByVariable =
    kNotDataFile + QStringLiteral("\r\n\r\n它也可能是用另一个密钥建立的。本机的密钥由环境变量 MEMBERSTORE_DB_KEY 给出。");
// Where the key file it was made with must stand, and where the PC that made it keeps that file;
// `middle` says whether one stands there already.
QString otherKeyByFile(const QString& middle, const QString& besideTheBackup)
{
    return kNotDataFile + QStringLiteral("\r\n\r\n") + middle
        + QStringLiteral("\r\n\r\n在建立它的电脑上，密钥文件是 ~/.config/memberstore/dbkey（~ 是用户的主文件夹，.config "
                         "是隐藏文件夹；设置了 XDG_CONFIG_HOME 时是 $XDG_CONFIG_HOME/memberstore/dbkey）。"
                         "不要用它替换本机的密钥文件。\r\n\r\n密钥文件应为：")
        + besideTheBackup;
}
const QString kNoKeyFileBeside =
    QStringLiteral("它也可能是用另一个密钥文件建立的（例如在另一台电脑上备份的数据）：请把建立它时所用的"
                   "密钥文件放在它的旁边，文件名是它的文件名加上“.key”，再恢复数据。");
const QString kWrongKeyFileBeside =
    QStringLiteral("它旁边已有的密钥文件打不开它（那可能是本机的或另一台电脑的密钥文件）。如果它是在另一台"
                   "电脑上备份的数据，请用建立它时所用的密钥文件替换旁边的这个文件，文件名不变，再恢复数据。");

// A file of the program's tables with one member, made under another key.
void writeOtherKeyFile(const QString& path, const QString& key)
{
    dao::Database db = dao::Database::create(path, key);
    for (const dao::TableDef& t : SchemaTables())
        db.createTable(t);
    db.execute(AddMember, MemberRow(QStringLiteral("M0777"), QStringLiteral("赵六")), dao::ExecOption::FailOnError);
}

// This PC's key in its key file, as a shop without the variable keeps it, while it lives.
struct KeyInKeyFile
{
    KeyInKeyFile()
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeFile(path, key.toLatin1() + '\n');
        ForgetDatabaseKeyFromEnvironment();
    }
    const ConfigFolder config;
    const QString key = DatabaseKey();
    const QString path = DatabaseKeyFilePath();
};

// Opens a named pipe for writing whenever a reader has it open: the moment the program opens the
// pipe it is seen (and let go, so nothing waits for ever).
class PipeWatch
{
public:
    explicit PipeWatch(const QString& path) : path_(QFile::encodeName(path))
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                ::usleep(2000);
            }
        });
    }
    ~PipeWatch()
    {
        stop_ = true;
        thread_.join();
    }
    bool opened() const { return opened_; }

private:
    QByteArray path_;
    std::atomic<bool> stop_{false}, opened_{false};
    std::thread thread_;
};

// What the window shows while its clip is up, looked at from inside the handler.
struct WaitState
{
    bool seen = false;
    bool copyVisible = true, exitVisible = true, copyEnabled = true, exitEnabled = true;
    bool clipVisible = false, clipPlaying = false, pathEnabled = true, optionsEnabled = true;
    QString path;
};

class BackupRestoreTest : public BackupWindowEnv
{
protected:
    BackupRestoreTest() : BackupWindowEnv(150) {}

    // Clicks the copy button and looks at the window once while it waits.
    WaitState copyAndWatch(Frmcopy* w)
    {
        WaitState s;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, w, [&] {
            if (s.seen || !w->Aniplay->isVisible() || !w->Cmdcopy->isHidden())
                return;
            s.seen = true;
            s.copyVisible = w->Cmdcopy->isVisible();
            s.exitVisible = w->CmdExit->isVisible();
            s.copyEnabled = w->Cmdcopy->isEnabled();
            s.exitEnabled = w->CmdExit->isEnabled();
            s.clipVisible = w->Aniplay->isVisible();
            s.clipPlaying = w->clip() && w->clip()->state() == QMovie::Running;
            s.pathEnabled = w->CmdPath->isEnabled();
            s.optionsEnabled = w->Optsave->isEnabled() || w->Optcove->isEnabled();
            s.path = w->TxtPath->text();
        });
        watch.start(5);
        click(w->Cmdcopy);
        settle();
        return s;
    }

    // A backup of the file as it is now, made by the window.
    QString makeBackup(Frmcopy* w, const QString& name)
    {
        choose(w, inD(name));
        click(w->Cmdcopy);
        settle();
        EXPECT_TRUE(boxes.empty());
        return inD(name);
    }

    // Restores the backup once for each step, the step failing: each time the box, the data file
    // as it was, nothing left behind.
    void restoreFailingAtEach(Frmcopy* w, const QString& backup, std::initializer_list<CopyStep> steps,
                              const RuntimeError& error = RuntimeError(75, QStringLiteral("路径/文件访问错误")))
    {
        const QByteArray before = readFile(dbPath());
        for (CopyStep failing : steps) {
            SCOPED_TRACE(int(failing));
            SetCopyFaultHook([=](CopyStep step) {
                if (step == failing)
                    throw error;
            });
            boxes.clear();
            choose(w, backup);
            click(w->Cmdcopy);
            settle();
            expectRefused(w,
                          QStringLiteral("错误号码： %1\r\n错误内容：%2").arg(error.number()).arg(error.description()),
                          before);
        }
    }

    QStringList memberCodes()
    {
        QStringList codes;
        dao::Recordset rs = open().openRecordset(QStringLiteral("select khbm from kh00 order by khbm"));
        for (; !rs.eof(); rs.moveNext())
            codes << rs.value(0).toText();
        return codes;
    }
};

}  // namespace

TEST_F(BackupRestoreTest, TheWindowStandsOnTheScreenAsDesigned)
{
    Frmcopy* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "数据备份及数据恢复");
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->subWindow(), nullptr);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->size(), TwipsToPixels(7110, 1800));
    struct Control { QWidget* widget; const char* name; const char* text; int x, y, width, height; };
    const Control controls[] = {
        {w->CmdPath, "CmdPath", "文件名称路径", 120, 120, 1455, 375},
        {w->TxtPath, "TxtPath", "", 1680, 120, 5055, 375},
        {w->Optsave, "Optsave", "备份数据", 2160, 600, 1335, 375},
        {w->Optcove, "Optcove", "恢复数据", 4320, 600, 1335, 375},
        {w->Cmdcopy, "Cmdcopy", "保存数据&B", 720, 1200, 2535, 495},
        {w->CmdExit, "CmdExit", "退出&T", 3960, 1080, 2535, 495},
        {w->Aniplay, "Aniplay", "", 480, 600, 6495, 1095},
    };
    for (const Control& c : controls) {
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->geometry(), QRect(QPoint(TwipsToPixels(c.x), TwipsToPixels(c.y)), TwipsToPixels(c.width, c.height)))
            << c.name;
        if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) {
            EXPECT_EQ(b->text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    EXPECT_TRUE(w->TxtPath->isReadOnly());
    EXPECT_TRUE(w->TxtPath->text().isEmpty());
    EXPECT_TRUE(w->Optsave->isChecked());
    EXPECT_FALSE(w->Aniplay->isVisible());
    EXPECT_EQ(focusedControl(w), w->TxtPath);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    for (const char* top : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
        EXPECT_FALSE(menu(top)->isEnabled()) << top;
    // Placed on the screen: a third of the free height above it, half the free width beside it.
    const QPointF expected = PlacePosition(QSizeF(PixelsToTwips(w->screen()->geometry().width()),
                                                  PixelsToTwips(w->screen()->geometry().height())),
                                           QSizeF(7110, 1800), Placement(PlaceRef::Screen, PlaceSize::Inner, 3));
    EXPECT_NEAR(w->frameWidget()->x(), TwipsToPixels(expected.x()), 1);
    EXPECT_NEAR(w->frameWidget()->y(), TwipsToPixels(expected.y()), 1);
}

TEST_F(BackupRestoreTest, TheOptionsSetTheCaptionAndEmptyThePath)
{
    Frmcopy* w = openWindow();
    choose(w, inD("a.mdb"));
    click(w->Optcove);
    EXPECT_EQ(w->Cmdcopy->text(), "数据恢复");
    EXPECT_EQ(w->TxtPath->text(), "");
    EXPECT_EQ(focusedControl(w), w->TxtPath);
    choose(w, inD("b.mdb"));
    click(w->Optsave);
    EXPECT_EQ(w->Cmdcopy->text(), "数据备份");
    EXPECT_EQ(w->TxtPath->text(), "");
    EXPECT_EQ(focusedControl(w), w->TxtPath);
}

TEST_F(BackupRestoreTest, TheDialogKeepsItsNameForTheWholeLoad)
{
    Frmcopy* w = openWindow();
    choose(w, QString());  // cancelled the first time: empty
    EXPECT_EQ(w->TxtPath->text(), "");
    ASSERT_EQ(fileDialogs.count(), 1);
    EXPECT_EQ(fileDialogs.last().kind, FileDialogKind::Save);
    EXPECT_EQ(fileDialogs.last().filter, "数据库文件(*.mdb)|*.mdb");
    EXPECT_EQ(fileDialogs.last().initialFolder, "d:\\");
    EXPECT_EQ(fileDialogs.last().title, "");
    EXPECT_EQ(focusedControl(w), w->Cmdcopy);

    choose(w, QStringLiteral("  ") + inD("备份.mdb") + QStringLiteral(" "));
    EXPECT_EQ(w->TxtPath->text(), inD("备份.mdb"));
    click(w->Optcove);
    choose(w, QString());  // cancelled after a choice and a mode change: the earlier name
    EXPECT_EQ(fileDialogs.last().kind, FileDialogKind::Open);
    EXPECT_EQ(w->TxtPath->text(), inD("备份.mdb"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BackupRestoreTest, WithoutTheDataFileTheCopyButtonDoesNothing)
{
    Frmcopy* w = openWindow();
    removeDatabase();
    for (QRadioButton* mode : {w->Optsave, w->Optcove}) {
        click(mode);
        choose(w, inD("x.mdb"));
        writeFile(inD("x.mdb"), "old");
        click(w->Cmdcopy);
        settle();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(w->TxtPath->text(), inD("x.mdb"));
        EXPECT_EQ(readFile(inD("x.mdb")), "old");
        EXPECT_FALSE(QFileInfo::exists(dbPath()));
        expectReady(w);
    }
}

TEST_F(BackupRestoreTest, AnEmptyPathAsksForAFile)
{
    Frmcopy* w = openWindow();
    click(w->Cmdcopy);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, kChoose);
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(focusedControl(w), w->CmdPath);
    expectReady(w);
}

TEST_F(BackupRestoreTest, TheWaitGivesTheButtonsBackOnlyWhenTheMonotonicClockShowsItsWholeTime)
{
    // A clock behind the timers, as a timer that fires early leaves it.
    SlowMonotonicClock clock(0.9);
    Frmcopy* w = openWindow();
    EnablingTimes copy(w->Cmdcopy);
    EnablingTimes exit(w->CmdExit);
    w->WaitMent(w->Cmdcopy, w->CmdExit, w->Aniplay);
    ASSERT_TRUE(w->Cmdcopy->isEnabled());
    ASSERT_TRUE(w->CmdExit->isEnabled());
    EXPECT_GE(copy.enabledAt - copy.disabledAt, std::chrono::milliseconds(150));
    EXPECT_GE(exit.enabledAt - exit.disabledAt, std::chrono::milliseconds(150));
}

TEST_F(BackupRestoreTest, ABackupIsAByteCopyAndTheWindowWaitsWithTheClip)
{
    Frmcopy* w = openWindow();
    writeFile(inD("old.mdb"), "an older backup");
    choose(w, inD("old.mdb"));
    const WaitState s = copyAndWatch(w);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(readFile(inD("old.mdb")), readFile(dbPath()));
    ASSERT_TRUE(s.seen);
    EXPECT_FALSE(s.copyVisible);
    EXPECT_FALSE(s.exitVisible);
    EXPECT_FALSE(s.copyEnabled);
    EXPECT_FALSE(s.exitEnabled);
    EXPECT_TRUE(s.clipVisible);
    EXPECT_TRUE(s.clipPlaying);
    EXPECT_FALSE(s.pathEnabled);
    EXPECT_FALSE(s.optionsEnabled);
    EXPECT_EQ(s.path, inD("old.mdb"));
    // Afterwards the path is empty and the window ready.
    EXPECT_EQ(w->TxtPath->text(), "");
    expectReady(w);
    EXPECT_TRUE(leftovers(driveD()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
}

TEST_F(BackupRestoreTest, ABackupPlaysTheClipOnlyAfterItsCopy)
{
    Frmcopy* w = openWindow();
    std::vector<bool> clipDuringCopy;
    SetCopyFaultHook([&](CopyStep step) {
        if (step == CopyStep::Copy)
            clipDuringCopy.push_back(w->Aniplay->isVisible());
    });
    choose(w, inD("b.mdb"));
    click(w->Cmdcopy);
    settle();
    ASSERT_FALSE(clipDuringCopy.empty());
    EXPECT_FALSE(clipDuringCopy.front());
}

TEST_F(BackupRestoreTest, AFailureMidCopyKeepsTheOlderBackup)
{
    Frmcopy* w = openWindow();
    writeFile(inD("old.mdb"), "an older backup");
    SetCopyFaultHook([](CopyStep step) {
        if (step == CopyStep::Copy)
            throw RuntimeError(61, QStringLiteral("磁盘已满"));
    });
    choose(w, inD("old.mdb"));
    click(w->Cmdcopy);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "错误号码： 61\r\n错误内容：磁盘已满");
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(readFile(inD("old.mdb")), "an older backup");
    EXPECT_TRUE(leftovers(driveD()).isEmpty());
    EXPECT_EQ(w->TxtPath->text(), inD("old.mdb"));  // kept after an error
    expectReady(w);
}

TEST_F(BackupRestoreTest, FailuresOfTheSystemCarryTheirNumbers)
{
    Frmcopy* w = openWindow();
    struct Case { const char* mode; QString path; const char* box; };
    const Case cases[] = {
        {"save", inD("no such folder/b.mdb"), "错误号码： 76\r\n错误内容：路径未找到"},
        {"cove", inD("missing.mdb"), "错误号码： 53\r\n错误内容：文件未找到"},
    };
    const QByteArray before = readFile(dbPath());
    for (const Case& c : cases) {
        boxes.clear();
        click(QString::fromLatin1(c.mode) == u"save" ? w->Optsave : w->Optcove);
        choose(w, c.path);
        click(w->Cmdcopy);
        settle();
        ASSERT_EQ(boxes.count(), 1) << c.mode;
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.box));
        EXPECT_EQ(boxes.last().style, 0);
        EXPECT_EQ(w->TxtPath->text(), c.path);
        expectReady(w);
    }
    EXPECT_EQ(readFile(dbPath()), before);
}

TEST_F(BackupRestoreTest, TheFreeSpaceOfTheTargetFolderDecides)
{
    Frmcopy* w = openWindow();
    const long long length = QFileInfo(dbPath()).size();
    QStringList asked;
    std::optional<long long> answer;
    SetFreeSpaceHandler([&](const QString& folder) {
        asked << folder;
        return answer;
    });
    struct Case { std::optional<long long> free; bool copied; };
    const Case cases[] = {{length - 1, false}, {length, true}, {std::nullopt, true}, {1LL << 40, true}};
    for (const Case& c : cases) {
        answer = c.free;
        boxes.clear();
        asked.clear();
        QFile::remove(inD("b.mdb"));
        choose(w, inD("b.mdb"));
        click(w->Cmdcopy);
        settle();
        EXPECT_EQ(asked, QStringList{QFileInfo(inD("b.mdb")).absolutePath()});
        EXPECT_EQ(QFileInfo::exists(inD("b.mdb")), c.copied);
        if (!c.copied) {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, kTooSmall);
            EXPECT_EQ(boxes.last().style, 64);
            EXPECT_EQ(boxes.last().title, "");
            EXPECT_EQ(focusedControl(w), w->TxtPath);
            EXPECT_EQ(selectionOf(w->TxtPath), std::make_pair(0, int(inD("b.mdb").size())));
            EXPECT_EQ(w->TxtPath->text(), inD("b.mdb"));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        expectReady(w);
    }
    // A restore asks for the data folder and measures the chosen file.
    const QString backup = inD("b.mdb");
    click(w->Optcove);
    answer = QFileInfo(backup).size() - 1;
    asked.clear();
    boxes.clear();
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    EXPECT_EQ(asked, QStringList{dataFolder()});
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, kTooSmall);
    EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
}

TEST_F(BackupRestoreTest, TheDataFileItselfIsNoTarget)
{
    Frmcopy* w = openWindow();
    const QByteArray before = readFile(dbPath());
    QFile::link(dbPath(), inD("link.mdb"));
    struct Case { const char* mode; QString path; };
    const Case cases[] = {
        {"save", dbPath()}, {"save", inD("link.mdb")},
        {"cove", dbPath()}, {"cove", inD("link.mdb")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        click(QString::fromLatin1(c.mode) == u"save" ? w->Optsave : w->Optcove);
        choose(w, c.path);
        bool buttonsShown = false;
        boxes.onShow([&](const MsgBoxCall&) { buttonsShown = w->Cmdcopy->isVisible() && w->CmdExit->isVisible(); });
        click(w->Cmdcopy);
        settle();
        ASSERT_EQ(boxes.count(), 1) << c.mode << " " << c.path.toStdString();
        EXPECT_EQ(boxes.last().prompt, kSameFile);
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_TRUE(buttonsShown);
        EXPECT_EQ(focusedControl(w), w->CmdPath);
        expectReady(w);
    }
    boxes.onShow({});
    EXPECT_EQ(readFile(dbPath()), before);
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
}

TEST_F(BackupRestoreTest, NothingIsCopiedWhileTheFileIsInUse)
{
    Frmcopy* w = openWindow();
    const QString backup = makeBackup(w, "b.mdb");
    for (QRadioButton* mode : {w->Optsave, w->Optcove}) {
        click(mode);
        choose(w, mode == w->Optsave ? inD("new.mdb") : backup);
        dao::Database held = open();
        bool buttonsShown = false;
        boxes.clear();
        boxes.onShow([&](const MsgBoxCall&) { buttonsShown = w->Cmdcopy->isVisible(); });
        click(w->Cmdcopy);
        settle();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, kInUse);
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_TRUE(buttonsShown);
        EXPECT_FALSE(QFileInfo::exists(inD("new.mdb")));
        expectReady(w);
        boxes.onShow({});
    }
}

TEST_F(BackupRestoreTest, ARestoreBringsTheBackupBackAndTheProgramReadsIt)
{
    Frmcopy* w = openWindow();
    const QString backup = makeBackup(w, "before.mdb");
    addMember(QStringLiteral("M0002"), QStringLiteral("李四"));
    EXPECT_EQ(memberCodes(), (QStringList{"M0001", "M0002"}));
    // A journal the file left behind must not be played into the restored file.
    writeFile(dbPath() + QStringLiteral("-journal"), QByteArray());

    selectRestore(w);
    std::vector<bool> clipDuringCopy;
    SetCopyFaultHook([&](CopyStep step) {
        if (step == CopyStep::Copy)
            clipDuringCopy.push_back(w->Aniplay->isVisible() && w->clip() && w->clip()->state() == QMovie::Running);
    });
    choose(w, backup);
    const WaitState s = copyAndWatch(w);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(readFile(dbPath()), readFile(backup));
    EXPECT_EQ(memberCodes(), QStringList{"M0001"});
    ASSERT_FALSE(clipDuringCopy.empty());
    EXPECT_TRUE(clipDuringCopy.front());  // the clip plays while a restore copies
    EXPECT_TRUE(s.seen);
    EXPECT_TRUE(s.clipPlaying);
    EXPECT_EQ(w->TxtPath->text(), "");
    expectReady(w);
    EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_EQ(QFileInfo(dbPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(BackupRestoreTest, ABackupMadeByAnEarlierBuildIsConvertedAsItComesBack)
{
    const QString backup = inD(QStringLiteral("earlier.mdb"));
    WriteEarlierBuildFile(backup, DatabaseKey());
    {
        dao::Database db = dao::Database::open(backup, DatabaseKey());
        db.execute(AddMember, MemberRow(QStringLiteral("M0009"), QStringLiteral("王五")), dao::ExecOption::FailOnError);
    }
    Frmcopy* w = openWindow();
    selectRestore(w);
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(open().isCurrentFormat());
    EXPECT_EQ(memberCodes(), QStringList{"M0009"});
    expectReady(w);
}

TEST_F(BackupRestoreTest, WhatIsNoDataFileOfThisProgramIsRefused)
{
    Frmcopy* w = openWindow();
    const QString backup = makeBackup(w, "good.mdb");
    const QByteArray good = readFile(backup);
    // Another key: the same tables under a key of its own.
    const QString otherKey = inD("otherkey.mdb");
    {
        dao::Database db = dao::Database::create(otherKey, QStringLiteral("another program's key"));
        for (const dao::TableDef& t : SchemaTables())
            db.createTable(t);
    }
    // Another program's file: the right key, other tables.
    const QString otherTables = inD("othertables.mdb");
    {
        dao::Database db = dao::Database::create(otherTables, DatabaseKey());
        db.execute(QStringLiteral("create table things (name text(10))"));
    }
    // One table short of a column.
    const QString shortColumn = inD("shortcolumn.mdb");
    {
        dao::Database db = dao::Database::create(shortColumn, DatabaseKey());
        for (dao::TableDef t : SchemaTables()) {
            if (t.name == u"kh02") {
                t.fields.removeLast();
            }
            db.createTable(t);
        }
    }
    writeFile(inD("truncated.mdb"), good.left(good.size() / 2));
    QByteArray damaged = good;
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i)
        damaged[i] = char(~damaged[i]);
    writeFile(inD("damaged.mdb"), damaged);
    writeFile(inD("text.mdb"), "编码,名称\r\nM0001,张三\r\n");
    writeFile(inD("empty.mdb"), QByteArray());

    selectRestore(w);
    const QByteArray before = readFile(dbPath());
    const QString unreadable = notADataFileBox(QStringLiteral("文件打不开，它不是本系统加密的数据库文件，或者已经不完整、损坏。"));
    const std::pair<const char*, QString> refusals[] = {
        {"otherkey.mdb", kOtherKeyByVariable},
        {"othertables.mdb", notADataFileBox(QStringLiteral("缺少表 kh00。"))},
        {"shortcolumn.mdb", notADataFileBox(QStringLiteral("表 kh02 与本系统的不同：缺少字段 khpi。"))},
        {"truncated.mdb", unreadable},
        {"damaged.mdb",
         notADataFileBox(QStringLiteral("数据库引擎的完整性检查（PRAGMA integrity_check）发现文件的页或索引已经损坏。"))},
        {"text.mdb", unreadable},
        {"empty.mdb", unreadable},
    };
    for (const auto& [name, box] : refusals) {
        boxes.clear();
        const int returned = FreedMemoryReturns();
        choose(w, inD(QString::fromLatin1(name)));
        click(w->Cmdcopy);
        settle();
        // What the check took is given back with the window still open.
        WaitForDisposals();
        EXPECT_GT(FreedMemoryReturns(), returned) << name;
        ASSERT_EQ(boxes.count(), 1) << name;
        EXPECT_EQ(boxes.last().prompt, box) << name;
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(readFile(dbPath()), before) << name;
        EXPECT_TRUE(leftovers(dataFolder()).isEmpty()) << name;
        EXPECT_EQ(w->TxtPath->text(), inD(QString::fromLatin1(name)));
        expectReady(w);
    }
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_EQ(memberCodes(), QStringList{"M0001"});
}

TEST_F(BackupRestoreTest, ABackupThatCannotBeConvertedLeavesTheDataFileAsItWas)
{
    // Made by an earlier build, with a code whose length that build counted short: today's
    // format refuses it.
    const QString backup = inD(QStringLiteral("earlier.mdb"));
    WriteEarlierBuildFile(backup, DatabaseKey());
    {
        dao::Database db = dao::Database::open(backup, DatabaseKey());
        db.execute(AddMember, MemberRow(QString(19, u'A') + QChar(0) + QString(23, u'B'), QStringLiteral("王五")),
                   dao::ExecOption::FailOnError);
    }
    const QByteArray backupBytes = readFile(backup);
    const QByteArray before = readFile(dbPath());
    Frmcopy* w = openWindow();
    selectRestore(w);
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral(
        "错误号码： 3163\r\n错误内容：数据库文件是本系统以前的版本建立的，不能转换为现在的格式，文件没有改动（")))
        << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().style, 0);
    // The box is true: the data file is the one it was, and so is the backup.
    EXPECT_EQ(readFile(dbPath()), before);
    EXPECT_EQ(readFile(backup), backupBytes);
    EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    expectReady(w);
    // The next start converts nothing and finds the shop's data.
    EXPECT_NO_THROW(UpgradeDb());
    EXPECT_TRUE(open().isCurrentFormat());
    EXPECT_EQ(memberCodes(), QStringList{"M0001"});
}

TEST_F(BackupRestoreTest, AFailureWhileTheCopyIsConvertedLeavesTheDataFileAsItWas)
{
    const QString backup = inD(QStringLiteral("earlier.mdb"));
    WriteEarlierBuildFile(backup, DatabaseKey());
    const QByteArray before = readFile(dbPath());
    std::vector<CopyStep> steps;
    bool convertedBeforeRename = false;
    SetCopyFaultHook([&](CopyStep step) {
        steps.push_back(step);
        if (step == CopyStep::Rename) {
            // What is about to take the data file's name is already in today's format.
            const QStringList copies = QDir(dataFolder()).entryList({QStringLiteral(".tolv6.mdb.copying-*")},
                                                                    QDir::Files | QDir::Hidden);
            convertedBeforeRename = copies.size() == 1
                && dao::Database::openReadOnly(dataFolder() + u'/' + copies.front(), DatabaseKey()).isCurrentFormat();
        }
    });
    Frmcopy* w = openWindow();
    selectRestore(w);
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(convertedBeforeRename);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<CopyStep>(steps.end() - 3, steps.end()),
              (std::vector<CopyStep>{CopyStep::Check, CopyStep::Convert, CopyStep::Rename}));

    // A failure at the conversion: nothing changes.
    writeFile(dbPath(), before);
    restoreFailingAtEach(w, backup, {CopyStep::Convert}, RuntimeError(61, QStringLiteral("磁盘已满")));
    EXPECT_EQ(readFile(dbPath()), before);
}

TEST_F(BackupRestoreTest, APipeASocketOrADeviceIsRefusedWithoutBeingOpened)
{
    const QString pipe = inD(QStringLiteral("pipe.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socketPath = inD(QStringLiteral("socket.mdb"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    Frmcopy* w = openWindow();
    selectRestore(w);
    const QByteArray before = readFile(dbPath());
    PipeWatch watch(pipe);
    for (const QString& path : {pipe, socketPath, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        boxes.clear();
        choose(w, path);
        click(w->Cmdcopy);
        settle();
        expectRefused(w, notADataFileBox(QStringLiteral("它不是普通的文件，而是设备、管道或套接字。")), before, 64);
    }
    EXPECT_FALSE(watch.opened()) << "the pipe was opened";
    ::close(sock);
}

TEST_F(BackupRestoreTest, WhatAnEndedCopyLeftGoesBeforeTheNextCopyIntoItsFolderAndNothingElse)
{
    struct Case { QString path; bool old; bool kept; };
    const Case files[] = {
        {inD(".new.mdb.copying-AbC123"), true, false},    // a backup to the same name, killed
        {inD(".new.mdb.copying-XyZ789"), false, true},    // a copy of this run
        {inD(".older.mdb.copying-AbC123"), true, true},   // whatever bears another name
        {inD(".notes.txt.copying-AbC123"), true, true},
        {inD(".new.mdb.copying-1"), true, true},          // look-alikes and the shop's own files
        {inD("new.mdb.copying-AbC123"), true, true},
        {inD("older.mdb"), true, true},
        {dataFolder() + "/.tolv6.mdb.copying-AbC123", true, false},  // a restore, killed
        {dataFolder() + "/.tolv6.mdb.copying-AbC123-journal", true, false},
        {dataFolder() + "/.tolv6.mdb.copying-XyZ789", false, true},
        {dataFolder() + "/.tolv6.mdb.copying-AbC123.keep", true, true},
    };
    for (const Case& f : files) {
        writeFile(f.path, QByteArray(4096, 'x'));
        if (f.old) {
            ASSERT_TRUE(MakeStale(f.path));
        }
    }
    Frmcopy* w = openWindow();
    const QString backup = makeBackup(w, "new.mdb");
    selectRestore(w);
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    for (const Case& f : files)
        EXPECT_EQ(QFileInfo::exists(f.path), f.kept) << f.path.toStdString();
}

TEST_F(BackupRestoreTest, AFileOfAnotherKeyIsRefusedNamingWhereItsKeyFileMustStand)
{
    const KeyInKeyFile thisPC;
    const QString key = thisPC.key;
    const QString keyFile = thisPC.path;
    ASSERT_EQ(DatabaseKey(), key);

    // A good backup of the old PC, made with the old PC's key, without its key file.
    const QString oldKey = QStringLiteral("TheOldPCsKey01234567");
    const QString backup = inD(QStringLiteral("old pc.mdb"));
    writeOtherKeyFile(backup, oldKey);
    Frmcopy* w = openWindow();
    selectRestore(w);
    const QByteArray before = readFile(dbPath());
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, otherKeyByFile(kNoKeyFileBeside, inD(QStringLiteral("old pc.mdb.key"))));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_FALSE(boxes.last().prompt.contains(key));
    EXPECT_FALSE(boxes.last().prompt.contains(keyFile));
    EXPECT_EQ(readFile(dbPath()), before);
    expectReady(w);

    // As the box says: the old PC's key file beside the backup under that name, and the backup
    // comes back under this PC's key, whose key file stays as it was.
    writeFile(inD(QStringLiteral("old pc.mdb.key")), oldKey.toLatin1() + '\n');
    boxes.clear();
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(memberCodes(), QStringList{"M0777"});
    EXPECT_EQ(readFile(keyFile), key.toLatin1() + '\n');
    EXPECT_TRUE(DataFileCopy::isDataFile(dbPath(), key));
}

TEST_F(BackupRestoreTest, ARefusalForWantOfItsKeyTellsWhichKeyFileAndWhetherTheOneBesideItIsWrong)
{
    const KeyInKeyFile thisPC;
    const QString oldKey = QStringLiteral("TheOldPCsKey01234567");
    const QString thirdKey = QStringLiteral("TheThirdPCsKey987654");
    const QString backup = inD(QStringLiteral("old pc.mdb"));
    writeOtherKeyFile(backup, oldKey);
    const QString besideIt = DataFileCopy::keyFileOf(backup);
    Frmcopy* w = openWindow();
    selectRestore(w);
    const QByteArray before = readFile(dbPath());
    const QByteArray chosen = readFile(backup);
    struct Case
    {
        const char* what;
        QByteArray beside;  // null: no key file there
        QString middle;
    };
    const Case cases[] = {
        {"no key file beside it", {}, kNoKeyFileBeside},
        {"this PC's own key file beside it", thisPC.key.toLatin1() + '\n', kWrongKeyFileBeside},
        {"a third PC's key file beside it", thirdKey.toLatin1() + '\n', kWrongKeyFileBeside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(besideIt);
        if (!c.beside.isNull())
            writeFile(besideIt, c.beside);
        copyWith(w, backup);
        expectRefused(w, otherKeyByFile(c.middle, besideIt), before, 64);
        for (const QString& key : {thisPC.key, oldKey, thirdKey})
            EXPECT_FALSE(boxes.last().prompt.contains(key));
        EXPECT_EQ(readFile(backup), chosen);
        EXPECT_EQ(readFile(besideIt), c.beside);
        EXPECT_EQ(readFile(thisPC.path), thisPC.key.toLatin1() + '\n');
    }
}

TEST_F(BackupRestoreTest, ABackupNamedWithoutAnExtensionTakesTheDialogsOne)
{
    Frmcopy* w = openWindow();
    choose(w, inD("backup1"));
    EXPECT_EQ(w->TxtPath->text(), inD("backup1.mdb"));
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(QDir(driveD()).entryList({QStringLiteral("*.mdb")}, QDir::Files), QStringList{"backup1.mdb"});
    EXPECT_FALSE(QFileInfo::exists(inD("backup1")));
    // The restore's dialog takes the name as it is given.
    selectRestore(w);
    choose(w, inD("backup1.mdb"));
    EXPECT_EQ(w->TxtPath->text(), inD("backup1.mdb"));
    EXPECT_EQ(fileDialogs.last().kind, FileDialogKind::Open);
}

TEST_F(BackupRestoreTest, FailuresAtCopyCheckAndRenameLeaveTheDataFileAsItWas)
{
    Frmcopy* w = openWindow();
    const QString backup = makeBackup(w, "b.mdb");
    addMember(QStringLiteral("M0002"), QStringLiteral("李四"));
    selectRestore(w);
    restoreFailingAtEach(w, backup, {CopyStep::Copy, CopyStep::Check, CopyStep::Rename});
    EXPECT_EQ(memberCodes(), (QStringList{"M0001", "M0002"}));
}

TEST_F(BackupRestoreTest, ARestoreLooksAgainForConnectionsJustBeforeItReplacesTheFile)
{
    Frmcopy* w = openWindow();
    const QString backup = makeBackup(w, "b.mdb");
    addMember(QStringLiteral("M0002"), QStringLiteral("李四"));
    const QByteArray before = readFile(dbPath());
    std::optional<dao::Database> opened;
    SetCopyFaultHook([&](CopyStep step) {
        if (step == CopyStep::Check)
            opened = open();  // another window's action began during the copy
    });
    selectRestore(w);
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, kInUse);
    opened.reset();
    EXPECT_EQ(readFile(dbPath()), before);
    EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
    expectReady(w);
}

TEST_F(BackupRestoreTest, AMissingClipPlaysNothingAndShowsNoBox)
{
    Frmcopy::SetClipPath(inD("no clip here.avi"));
    Frmcopy* w = openWindow();
    choose(w, inD("b.mdb"));
    const WaitState backup = copyAndWatch(w);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(backup.seen);
    EXPECT_FALSE(backup.clipPlaying);
    EXPECT_EQ(readFile(inD("b.mdb")), readFile(dbPath()));

    addMember(QStringLiteral("M0002"), QStringLiteral("李四"));
    selectRestore(w);
    choose(w, inD("b.mdb"));
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(memberCodes(), QStringList{"M0001"});
    // A file that is no clip plays nothing either.
    writeFile(inD("clip.avi"), "not a picture");
    Frmcopy::SetClipPath(inD("clip.avi"));
    click(w->Optsave);
    choose(w, inD("c.mdb"));
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty());
    expectReady(w);
}

// Inside the program, the clip plays wherever the program is installed, whatever its folder holds.
TEST_F(BackupRestoreTest, TheClipIsTheProgramsOwnInsideIt)
{
    EXPECT_EQ(Frmcopy::ClipPath(), QStringLiteral(":/memberstore/working.avi"));
    QMovie clip(Frmcopy::ClipPath());
    ASSERT_TRUE(clip.isValid());
    EXPECT_GT(clip.frameCount(), 1);
    EXPECT_EQ(clip.format(), "gif");
}

TEST_F(BackupRestoreTest, TheExitGivesTheMenusBackByLevel)
{
    Frmcopy* w = openWindow();
    click(w->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<Frmcopy>(), nullptr);
    for (const char* top : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
        EXPECT_TRUE(menu(top)->isEnabled()) << top;
}

TEST_F(BackupRestoreTest, AClerkCannotReachItButTheFirstRunCanRestore)
{
    Frmcopy* w = openWindow();
    const QString backup = makeBackup(w, "b.mdb");
    click(w->CmdExit);
    settle();
    addMember(QStringLiteral("M0002"), QStringLiteral("李四"));

    logInAs(2);
    EXPECT_FALSE(reachable(menu("XtwhData")));
    // Level 0: the first run, before any account exists.
    logInAs(0);
    ASSERT_TRUE(reachable(menu("XtwhData")));
    w = openWindow();
    ASSERT_NE(w, nullptr);
    selectRestore(w);
    choose(w, backup);
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(memberCodes(), QStringList{"M0001"});
    click(w->CmdExit);
    settle();
    EXPECT_FALSE(menu("Zldl")->isEnabled());
    EXPECT_TRUE(menu("Xtwh")->isEnabled());
}

TEST_F(BackupRestoreTest, ABackupTakesThisPCsKeyBesideItAndComesBackOnANewPC)
{
    const KeyInKeyFile thisPC;
    const QString key = thisPC.key;
    const QString keyFile = thisPC.path;
    ASSERT_EQ(DatabaseKey(), key);

    // A second backup under the same name replaces the first and its key file.
    Frmcopy* w = openWindow();
    writeFile(inD("shop.mdb"), "an older backup");
    writeFile(inD("shop.mdb.key"), "TheOldPCsKey01234567\n");
    const QString backup = makeBackup(w, "shop.mdb");
    const QString besideIt = DataFileCopy::keyFileOf(backup);
    EXPECT_EQ(readFile(backup), readFile(dbPath()));
    EXPECT_EQ(readFile(besideIt), key.toLatin1() + '\n');
    EXPECT_EQ(QFileInfo(besideIt).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_TRUE(leftovers(driveD()).isEmpty());
    // The restore's dialog lists the backup, not its key file.
    selectRestore(w);
    choose(w, backup);
    const QString patterns = fileDialogs.last().filter.section(u'|', 1, 1);
    EXPECT_EQ(QDir(driveD()).entryList(patterns.split(u';'), QDir::Files), QStringList{"shop.mdb"});
    click(w->CmdExit);
    settle();
    const QByteArray backupBytes = readFile(backup);

    // The PC dies; the new one made a key and a data file of its own at its first start, and has
    // only the stick.
    writeFile(keyFile, "TheNewPCsKey76543210\n");
    ASSERT_TRUE(QFile::remove(dbPath()));
    CreateDb();
    ASSERT_TRUE(memberCodes().isEmpty());
    w = openWindow();
    selectRestore(w);
    copyWith(w, backup);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(memberCodes(), QStringList{"M0001"});
    // The data file holds the new PC's key alone; the stick stays as it was.
    EXPECT_THROW(dao::Database::openReadOnly(dbPath(), key), RuntimeError);
    EXPECT_TRUE(DataFileCopy::isDataFile(dbPath(), QStringLiteral("TheNewPCsKey76543210")));
    EXPECT_EQ(readFile(backup), backupBytes);
    EXPECT_EQ(readFile(besideIt), key.toLatin1() + '\n');
    EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_EQ(QFileInfo(dbPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    expectReady(w);
}

TEST_F(BackupRestoreTest, AKeyGivenByTheVariableIsNeverWrittenButAKeyFileBesideABackupIsTried)
{
    Frmcopy* w = openWindow();
    const QString ours = makeBackup(w, "ours.mdb");
    EXPECT_FALSE(QFileInfo::exists(DataFileCopy::keyFileOf(ours)));
    EXPECT_TRUE(QDir(driveD()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("key")).isEmpty());

    // A backup of another PC, and beside it what does not open it.
    const QString oldKey = QStringLiteral("TheOldPCsKey01234567");
    const QString backup = inD(QStringLiteral("old pc.mdb"));
    writeOtherKeyFile(backup, oldKey);
    const QString besideIt = DataFileCopy::keyFileOf(backup);
    selectRestore(w);
    const QByteArray before = readFile(dbPath());
    struct Case { const char* what; QByteArray content; };
    const Case cases[] = {
        {"no key file", {}},
        {"a third PC's key", "TheThirdPCsKey987654\n"},
        {"an empty key file", "\n"},
        {"bytes of no text", QByteArray("\xff\xfe\x00\x01", 4)},
        {"a key file that is a folder", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(besideIt);
        QDir(besideIt).removeRecursively();
        if (QByteArray(c.what) == "a key file that is a folder")
            ASSERT_TRUE(QDir().mkpath(besideIt));
        else if (!c.content.isNull())
            writeFile(besideIt, c.content);
        copyWith(w, backup);
        expectRefused(w, kOtherKeyByVariable, before);
    }
    QDir(besideIt).removeRecursively();

    // Its own key beside it: the backup comes back under the key the variable gives.
    writeFile(besideIt, oldKey.toLatin1() + "\r\n");
    copyWith(w, backup);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(memberCodes(), QStringList{"M0777"});
    EXPECT_THROW(dao::Database::openReadOnly(dbPath(), oldKey), RuntimeError);
    EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
}

TEST_F(BackupRestoreTest, ACopyIsMadeOverToThisPCsKeyBeforeItTakesTheDataFilesName)
{
    const QString oldKey = QStringLiteral("TheOldPCsKey01234567");
    const QString backup = inD(QStringLiteral("old pc.mdb"));
    WriteEarlierBuildFile(backup, oldKey);
    {
        dao::Database db = dao::Database::open(backup, oldKey);
        db.execute(AddMember, MemberRow(QStringLiteral("M0777"), QStringLiteral("赵六")), dao::ExecOption::FailOnError);
    }
    writeFile(DataFileCopy::keyFileOf(backup), oldKey.toLatin1() + '\n');
    const QByteArray before = readFile(dbPath());
    Frmcopy* w = openWindow();
    selectRestore(w);

    restoreFailingAtEach(w, backup, {CopyStep::Convert, CopyStep::Rekey, CopyStep::Rename});
    EXPECT_EQ(readFile(dbPath()), before);

    // What a kill just before the copy takes the name would leave: the data file as it was, and
    // beside it a whole copy in today's format that opens with this PC's key alone.
    std::vector<CopyStep> steps;
    bool copyMadeOver = false, dataFileAsItWas = false;
    SetCopyFaultHook([&](CopyStep step) {
        steps.push_back(step);
        if (step != CopyStep::Rename)
            return;
        dataFileAsItWas = readFile(dbPath()) == before;
        const QStringList copies =
            QDir(dataFolder()).entryList({QStringLiteral(".tolv6.mdb.copying-*")}, QDir::Files | QDir::Hidden);
        if (copies.size() != 1)
            return;
        const QString copy = dataFolder() + u'/' + copies.front();
        copyMadeOver = DataFileCopy::isDataFile(copy, DatabaseKey())
            && dao::Database::openReadOnly(copy, DatabaseKey()).isCurrentFormat()
            && !DataFileCopy::isDataFile(copy, oldKey);
    });
    copyWith(w, backup);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(dataFileAsItWas);
    EXPECT_TRUE(copyMadeOver);
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(std::vector<CopyStep>(steps.end() - 4, steps.end()),
              (std::vector<CopyStep>{CopyStep::Check, CopyStep::Rekey, CopyStep::Convert, CopyStep::Rename}));
    EXPECT_EQ(memberCodes(), QStringList{"M0777"});
    EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
}

TEST_F(BackupRestoreTest, AKeyFileThatCannotBeWrittenIsReportedWithTheBackupMade)
{
    const KeyInKeyFile thisPC;
    const QString key = thisPC.key;

    // A folder stands where the key file would go.
    const QString backup = inD(QStringLiteral("b.mdb"));
    ASSERT_TRUE(QDir().mkpath(DataFileCopy::keyFileOf(backup) + QStringLiteral("/x")));
    Frmcopy* w = openWindow();
    copyWith(w, backup);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码： ")));
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("错误内容：数据已经备份，但备份的密钥文件没有写成（")))
        << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.endsWith(DataFileCopy::keyFileOf(backup)));
    EXPECT_FALSE(boxes.last().prompt.contains(key));
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(readFile(backup), readFile(dbPath()));
    EXPECT_TRUE(leftovers(driveD()).isEmpty());
    EXPECT_EQ(w->TxtPath->text(), backup);
    expectReady(w);
}

TEST_F(BackupRestoreTest, AFileWithoutTheListedIndexesOrOfALaterFormatIsRefused)
{
    // Made in today's format, then changed past the program.
    const auto todays = [&](const char* name, const QString& statements) {
        const QString path = inD(QString::fromLatin1(name));
        {
            dao::Database db = dao::Database::create(path, DatabaseKey());
            for (const dao::TableDef& t : SchemaTables())
                db.createTable(t);
        }
        ExecRawSql(path, DatabaseKey(), statements);
        return path;
    };
    // Made by an earlier build, then changed.
    const auto earlier = [&](const char* name, const QString& statements) {
        const QString path = inD(QString::fromLatin1(name));
        WriteEarlierBuildFile(path, DatabaseKey());
        ExecRawSql(path, DatabaseKey(), statements);
        return path;
    };
    const QString twoUnderOneCode = AddMemberSql(QStringLiteral("M0005"), QStringLiteral("甲"))
                                    + AddMemberSql(QStringLiteral("M0005"), QStringLiteral("乙"), QStringLiteral("2"));
    // The member index made again otherwise, then two members under one code.
    const auto kh00Index = [&](const char* made) {
        return QStringLiteral("DROP INDEX \"kh00.khbmi\"; ") + QString::fromUtf8(made) + twoUnderOneCode;
    };
    const QString kh00IndexOther = notADataFileBox(QStringLiteral("索引 kh00.khbmi 与本系统的不同。"));
    struct Case { QString path; QString box; };
    const Case cases[] = {
        {todays("dropped.mdb", kh00Index("")), notADataFileBox(QStringLiteral("缺少索引 kh00.khbmi。"))},
        {todays("not unique.mdb", kh00Index("CREATE INDEX \"kh00.khbmi\" ON kh00 (khbm); ")), kh00IndexOther},
        {todays("some rows.mdb", kh00Index("CREATE UNIQUE INDEX \"kh00.khbmi\" ON kh00 (khbm) WHERE khzt = '1'; ")),
         kh00IndexOther},
        {todays("case.mdb", QStringLiteral("DROP INDEX \"kh00.khbmi\"; "
                                           "CREATE UNIQUE INDEX \"kh00.khbmi\" ON kh00 (khbm COLLATE BINARY); ")
                                + AddMemberSql(QStringLiteral("m0005"), QStringLiteral("甲"))
                                + AddMemberSql(QStringLiteral("M0005"), QStringLiteral("乙"))),
         kh00IndexOther},
        {todays("order.mdb",
                QStringLiteral("DROP INDEX \"hw04.ddbmi\"; CREATE UNIQUE INDEX \"hw04.ddbmi\" ON hw04 (hwbm, ddhm);")),
         notADataFileBox(QStringLiteral("索引 hw04.ddbmi 与本系统的不同。"))},
        {todays("unlisted.mdb", QStringLiteral("DELETE FROM MSysIndexes WHERE tbl = 'kh04';")),
         notADataFileBox(QStringLiteral("表 MSysIndexes 中缺少索引 kh04.khbmi 的一行。"))},
        {todays("listed otherwise.mdb",
                QStringLiteral("UPDATE MSysIndexes SET isunique = 0 WHERE tbl = 'usepa' AND name = 'passi';")),
         notADataFileBox(QStringLiteral("表 MSysIndexes 中索引 usepa.passi 的一行，与本系统的不同。"))},
        {todays("one more.mdb", QStringLiteral("CREATE UNIQUE INDEX \"kh00.khmci\" ON kh00 (khmc); "
                                               "INSERT INTO MSysIndexes VALUES ('kh00', 1, 'khmci', 'kh00.khmci', 1, 1, 0);")),
         notADataFileBox(QStringLiteral("多出了索引 kh00.khmci。"))},
        {earlier("earlier dropped.mdb", QStringLiteral("DROP INDEX \"kh00.khbmi\";")),
         notADataFileBox(QStringLiteral("缺少索引 kh00.khbmi。"))},
        {earlier("earlier not unique.mdb", kh00Index("CREATE INDEX \"kh00.khbmi\" ON kh00 (khbm); ")), kh00IndexOther},
        {todays("later.mdb", QStringLiteral("INSERT OR REPLACE INTO MSysInfo VALUES ('format', 99);")),
         QStringLiteral("所选文件是本系统较新的版本建立的，这个版本的程序不能恢复它。")},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    const QByteArray before = readFile(dbPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray chosen = readFile(c.path);
        copyWith(w, c.path);
        expectRefused(w, c.box, before, 64);
        EXPECT_EQ(readFile(c.path), chosen);
    }
    EXPECT_EQ(memberCodes(), QStringList{"M0001"});
}

TEST_F(BackupRestoreTest, AFileNotWhollyThisProgramsOwnIsRefusedUnderEitherKey)
{
    Frmcopy* w = openWindow();
    const QString good = makeBackup(w, "good.mdb");
    // kh00 with its columns as today's but none of their checks.
    QStringList unchecked;
    for (const dao::FieldDef& f : SchemaTables().front().fields) {
        const QString type = f.type == dao::FieldType::Text   ? QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(f.size)
                             : f.type == dao::FieldType::Memo ? QStringLiteral("LONGTEXT COLLATE NOCASE")
                                                              : QStringLiteral("DATETIME");
        unchecked << QStringLiteral("\"%1\" %2%3").arg(f.name, type, f.name == u"khbm" ? QStringLiteral(" NOT NULL") : QString());
    }
    const QString khbmOther = QStringLiteral("表 kh00 与本系统的不同：字段 khbm 的 NOT NULL、排序规则或检查不同。");
    struct Case
    {
        const char* what;
        QString statements;
        QString found;                // what the box says was found
        QString thenStatements = {};  // on a connection that reads the changed list of tables afresh
    };
    const Case cases[] = {
        {"a trigger", QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON kh02 BEGIN DELETE FROM kh00; END;"),
         QStringLiteral("多出了触发器 wipe。")},
        {"a table", QStringLiteral("CREATE TABLE notes (a TEXT);"), QStringLiteral("多出了表 notes。")},
        {"a view", QStringLiteral("CREATE VIEW everyone AS SELECT * FROM kh00;"), QStringLiteral("多出了视图 everyone。")},
        {"a unique index", QStringLiteral("CREATE UNIQUE INDEX points ON kh02 (dslj);"), QStringLiteral("多出了索引 points。")},
        {"an index for speed made unique",
         QStringLiteral("DROP INDEX \"hw01.khbmsj\"; "
                        "CREATE UNIQUE INDEX \"hw01.khbmsj\" ON \"hw01\" (\"khbm\", \"hwsj\");"),
         QStringLiteral("索引 hw01.khbmsj 与本系统的不同。")},
        {"a column renamed",
         QStringLiteral("PRAGMA writable_schema = 1; "
                        "UPDATE sqlite_master SET sql = replace(sql, '\"khmc\"', '\"khxm\"') WHERE name = 'kh00';"),
         QStringLiteral("表 kh00 与本系统的不同：缺少字段 khmc。")},
        {"a column added", QStringLiteral("ALTER TABLE kh00 ADD COLUMN note TEXT;"),
         QStringLiteral("表 kh00 与本系统的不同：多出了字段 note。")},
        {"kh00 without its checks",
         QStringLiteral("ALTER TABLE kh00 RENAME TO old; CREATE TABLE \"kh00\" (%1); INSERT INTO kh00 SELECT * FROM old; "
                        "DROP TABLE old; CREATE UNIQUE INDEX \"kh00.khbmi\" ON \"kh00\" (\"khbm\");")
             .arg(unchecked.join(QStringLiteral(", "))),
         khbmOther},
        {"kh00's code compared by bytes",
         QStringLiteral("PRAGMA writable_schema = 1; "
                        "UPDATE sqlite_master SET sql = replace(sql, '\"khbm\" TEXT(20) COLLATE NOCASE', "
                        "'\"khbm\" TEXT(20) COLLATE BINARY') WHERE name = 'kh00';"),
         khbmOther, QStringLiteral("REINDEX \"kh00.khbmi\";")},
        {"another locale", QStringLiteral("UPDATE MSysInfo SET value = ';LANGID=0x0409;CP=1252;COUNTRY=0' WHERE name = 'locale';"),
         QStringLiteral("表 MSysInfo 中名为 locale 的一行，与本系统的不同。")},
    };
    selectRestore(w);
    const QByteArray before = readFile(dbPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString crafted = inD(QStringLiteral("crafted.mdb"));
        QFile::remove(crafted);
        ASSERT_TRUE(QFile::copy(good, crafted));
        ExecRawSql(crafted, DatabaseKey(), c.statements);
        if (!c.thenStatements.isEmpty())
            ExecRawSql(crafted, DatabaseKey(), c.thenStatements);
        for (const QString& chosen : {crafted, asAnotherPCsBackup(crafted, QStringLiteral("crafted other pc.mdb"))}) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            expectRefused(w, notADataFileBox(c.found), before);
        }
    }
    // The same file unchanged comes back.
    copyWith(w, good);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
}

TEST_F(BackupRestoreTest, WhatTheProgramPutsInAFileComesBackUnderEitherKey)
{
    Frmcopy* w = openWindow();
    const auto withMember = [&](const QString& path, const char* code) {
        dao::Database db = dao::Database::open(path, DatabaseKey());
        db.execute(AddMember, MemberRow(QString::fromLatin1(code), QStringLiteral("王五")), dao::ExecOption::FailOnError);
        return path;
    };
    // A backup holding the run-time tables: a run that ended with the birthday window open, and
    // the reminders of the last login.
    {
        dao::Database db = open();
        db.execute(QString::fromUtf16(BirthdayTableStatement));
        db.execute(QString::fromUtf16(ReminderTableStatement));
    }
    const QString runTime = withMember(makeBackup(w, "run time.mdb"), "M0002");
    {
        dao::Database db = open();
        db.execute(QStringLiteral("DROP TABLE srqk"));
        db.execute(QStringLiteral("DROP TABLE 事务提醒"));
    }
    const QString analyzed = withMember(makeBackup(w, "analyzed.mdb"), "M0003");
    RunSqlcipherShell(analyzed, DatabaseKey(), QStringLiteral("ANALYZE;\n"));
    ASSERT_EQ(RunSqlcipherShell(analyzed, DatabaseKey(),
                                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1';\n")),
              "1");
    struct Case { QString path; QStringList members; };
    std::vector<Case> cases{{runTime, {"M0001", "M0002"}}, {analyzed, {"M0001", "M0003"}}};
    for (const int format : {1, 2}) {
        const QString path = inD(QStringLiteral("format %1.mdb").arg(format));
        WriteEarlierBuildFile(path, DatabaseKey(), format, true);
        cases.push_back({withMember(path, format == 1 ? "M0011" : "M0012"), {format == 1 ? "M0011" : "M0012"}});
    }
    selectRestore(w);
    for (const Case& c : cases) {
        for (const QString& chosen : {c.path, asAnotherPCsBackup(c.path, QStringLiteral("other pc.mdb"))}) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(memberCodes(), c.members);
            dao::Database db = open();
            EXPECT_TRUE(db.isCurrentFormat());
            EXPECT_TRUE(HasOwnSchema(db));
        }
    }
}

// Backups that need more than their copy: another PC's (made over to this PC's key), an earlier
// build's (converted), and an earlier build's of another PC (both).
struct Unfinished
{
    const char* what;
    QString path;
    bool convert, rekey;
};

std::vector<Unfinished> backupsNeedingWork(const QString& folder)
{
    const auto earlier = [&](const char* name) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        WriteEarlierBuildFile(path, DatabaseKey());
        dao::Database db = dao::Database::open(path, DatabaseKey());
        db.execute(AddMember, MemberRow(QStringLiteral("M0777"), QStringLiteral("赵六")), dao::ExecOption::FailOnError);
        return path;
    };
    const QString today = QDir(folder).filePath(QStringLiteral("today.mdb"));
    writeOtherKeyFile(today, DatabaseKey());
    {
        dao::Database db = dao::Database::open(today, DatabaseKey());
        EnsureUnlistedIndexes(db);
    }
    return {{"another PC's", asAnotherPCsBackup(today, QStringLiteral("another pc.mdb")), false, true},
            {"an earlier build's", earlier("earlier.mdb"), true, false},
            {"an earlier build's of another PC",
             asAnotherPCsBackup(earlier("earlier of another pc.mdb"), QStringLiteral("earlier other pc.mdb")), true, true}};
}

TEST_F(BackupRestoreTest, ADataDriveWithoutRoomToConvertOrMakeOverTheCopyShowsTheDiskSpaceBox)
{
    Frmcopy* w = openWindow();
    selectRestore(w);
    long long free = 0;
    SetFreeSpaceHandler([&](const QString&) { return std::optional<long long>(free); });
    for (const Unfinished& backup : backupsNeedingWork(driveD())) {
        SCOPED_TRACE(backup.what);
        const QByteArray before = readFile(dbPath());
        const long long size = QFileInfo(backup.path).size();
        const long long room = DataFileCopy::roomToFinish(size, backup.convert, backup.rekey);
        ASSERT_GE(room, size);  // the copy fits: the work after it does not
        free = room - 1;
        copyWith(w, backup.path);
        expectRefused(w, kTooSmall, before, 64);
        EXPECT_EQ(focusedControl(w), w->TxtPath);
        EXPECT_EQ(selectionOf(w->TxtPath), std::make_pair(0, int(backup.path.size())));

        free = room;
        copyWith(w, backup.path);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(memberCodes(), QStringList{"M0777"});
    }
}

TEST_F(BackupRestoreTest, ADriveThatFillsWhileTheCopyIsConvertedOrMadeOverIsToldAsAFullDrive)
{
    Frmcopy* w = openWindow();
    selectRestore(w);
    std::optional<long long> free;
    SetFreeSpaceHandler([&](const QString&) { return free; });
    const QByteArray before = readFile(dbPath());
    for (const Unfinished& backup : backupsNeedingWork(driveD())) {
        for (const CopyStep filling : {CopyStep::Convert, CopyStep::Rekey}) {
            if ((filling == CopyStep::Convert && !backup.convert) || (filling == CopyStep::Rekey && !backup.rekey))
                continue;
            SCOPED_TRACE(QStringLiteral("%1, filling at %2").arg(QString::fromLatin1(backup.what)).arg(int(filling)).toStdString());
            free = 1LL << 40;
            FullDrive drive(dataFolder());
            SetCopyFaultHook([&](CopyStep step) {
                if (step != filling)
                    return;
                drive.fill();
                free = 0;
            });
            copyWith(w, backup.path);
            SetCopyFaultHook({});
            EXPECT_GT(drive.refused(), 0);
            expectRefused(w, QStringLiteral("错误号码： 61\r\n错误内容：磁盘已满"), before);
        }
    }
}

TEST(DataFileCopyTest, SameFileComparesFilesNotSpellings)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.mdb");
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(DataFileCopy::sameFile(a, dir.path() + QStringLiteral("/./a.mdb")));
    ASSERT_TRUE(QFile::link(a, dir.filePath("l.mdb")));
    EXPECT_TRUE(DataFileCopy::sameFile(a, dir.filePath("l.mdb")));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.filePath("h.mdb")).constData()), 0);
    EXPECT_TRUE(DataFileCopy::sameFile(a, dir.filePath("h.mdb")));
    EXPECT_FALSE(DataFileCopy::sameFile(a, dir.filePath("missing.mdb")));
    EXPECT_TRUE(DataFileCopy::sameFile(dir.filePath("x/../missing.mdb"), dir.filePath("missing.mdb")));
}
