#include "app/MdiFkvhy.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "core/DriveMap.h"
#include "core/ProgramEnd.h"
#include "core/ShellOpen.h"
#include "core/SingleCopyLock.h"
#include "forms/Form.h"
#include "members/FrmHyzl.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "support/ConfigFolder.h"
#include "support/PeakMemory.h"
#include "support/RawSql.h"
#include "support/StaleFile.h"
#include "support/StartUpEnv.h"
#include "support/Ui.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ms;
using namespace ms::test;

namespace {

class StartUpTest : public StartUpEnv
{
protected:
    QString dataFolder() const { return driveC() + QStringLiteral("/kvdata"); }
};

// Another copy of the program holding the lock: a second open file description takes the lock
// as another process would.
class OtherCopy
{
public:
    OtherCopy()
    {
        fd_ = ::open(QFile::encodeName(SingleCopyLockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherCopy()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// A copy of the program in another process, with a runtime folder of its own, holding the lock
// of a data folder until it is killed.
class CopyInAnotherProcess
{
public:
    explicit CopyInAnotherProcess(const QString& dataFolder)
    {
        const QByteArray folder = QFile::encodeName(dataFolder);
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only what is safe after fork: open, lock, tell, wait to be killed.
            ::close(ready[0]);
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = '0';
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
    }
    ~CopyInAnotherProcess() { kill(); }
    bool held() const { return held_; }
    // Killed as a crash or the task manager would end it: nothing of it runs any more.
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

int modeOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

}  // namespace

TEST_F(StartUpTest, EndsBeforeMakingAnythingWhenASecondCopyOrDriveDIsMissing)
{
    struct Case
    {
        const char* what;
        bool secondCopy;
        bool noDriveD;
        const char* message;
    };
    const Case cases[] = {
        {"second copy", true, false, "程序已经开始运行"},
        {"no d:\\", false, true, "本系统要求硬盘分区至少在两个以上"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        programEnd.clear();
        std::optional<OtherCopy> other;
        if (c.secondCopy) {
            other.emplace();
            ASSERT_TRUE(other->held());
        }
        if (c.noDriveD)
            removeDriveD();

        EXPECT_FALSE(startUp());
        EXPECT_TRUE(programEnd.ended());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_FALSE(QFileInfo::exists(dataFolder()));
        EXPECT_EQ(mainWindow(), nullptr);
        shutDown();
    }
}

TEST_F(StartUpTest, AFirstStartCreatesTheFileAndShowsTheSplashWithEveryMenuOff)
{
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(programEnd.ended());
    ASSERT_TRUE(QFileInfo(DbFilePath()).isFile());
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{"tolv6.mdb"});
    EXPECT_EQ(open().tableNames().size(), SchemaTables().size());

    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_EQ(mainWindow()->windowTitle(), "Korvan会员消费系统");
    auto* splash = Form::instance<frmSplash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->Timer1->isActive());
    EXPECT_EQ(splash->Timer1->interval(), 6000);
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
    EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
    EXPECT_FALSE(trigger(menu("XExit")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(StartUpTest, AnExistingFileIsUsedAsItIsWhateverItHolds)
{
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    const QByteArray junk("not a database of this program, whatever it holds");
    {
        QFile f(DbFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    // The main window cannot read its picture from it: the start-up box, then the end.
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(programEnd.ended());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码： 3"));
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "");
    QFile f(DbFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
}

TEST_F(StartUpTest, ASplashThatCannotOpenTheFileEndsTheProgram)
{
    ASSERT_TRUE(startUp());
    Form::unloadForm<frmSplash>();
    settle();
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    bool stopped = false;
    try {
        Form::open<frmSplash>();
    } catch (const ProgramEnded&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "系统发生错误，请卸载后重新进行安装");
    EXPECT_EQ(boxes.last().style, 32);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_TRUE(programEnd.ended());
}

TEST_F(StartUpTest, ACreationFailureShowsTheStartUpBoxAndEndsLeavingNoFile)
{
    SetCreateDbStepHook([](int made) {
        if (made == 5)
            throw RuntimeError(3051, QStringLiteral("不能打开文件"));
    });
    Pointer atBox = Pointer::Arrow;
    boxes.onShow([&](const MsgBoxCall&) { atBox = CurrentPointer(); });

    EXPECT_FALSE(startUp());
    EXPECT_TRUE(programEnd.ended());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "错误号码： 3051\r\n错误内容：不能打开文件");
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "");
    // The hourglass stays until the box is closed, then the arrow.
    EXPECT_EQ(atBox, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());  // made before the failure, it stays
    EXPECT_TRUE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(mainWindow(), nullptr);
}

TEST_F(StartUpTest, AStartWithUsersShowsTheLoginAfterTheSplashWithTheMenusStillOff)
{
    makeDatabase();
    addUser("admin", "clear-text", 1);
    ASSERT_TRUE(startUp());
    auto* splash = Form::instance<frmSplash>();
    ASSERT_NE(splash, nullptr);
    splash->Timer1_Timer();
    settle();
    EXPECT_EQ(Form::instance<frmSplash>(), nullptr);
    auto* login = Form::instance<frmLogin>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
}

// A saved query the stock shell put into the file under a name that is not whole UTF-8 (read back
// with U+FFFD in it, so no search by that name finds it), or as bytes, or with values that are no
// values: the start clears what is stored and reaches the login.
TEST_F(StartUpTest, ASavedQueryWhoseNameOrValuesCannotBeReadIsClearedAndTheStartReachesTheLogin)
{
    struct Case
    {
        const char* what;
        QString name, values;
    };
    const auto named = [](const char* hex) { return QStringLiteral("CAST(X'%1' AS TEXT)").arg(QLatin1String(hex)); };
    const QString none = QStringLiteral("X'0100000000'");
    const Case cases[] = {
        {"a Latin-1 letter", named("71E9"), none},
        {"bytes no UTF-8 begins with", named("C1C2C3"), none},
        {"an overlong form", named("71C0B1"), none},
        {"a surrogate", named("71EDA080"), none},
        {"the byte FF", named("71FF"), none},
        {"past U+10FFFF", named("71F4908080"), none},
        {"a lone Latin-1 letter", named("E9"), none},
        {"a name as bytes", QStringLiteral("X'797A'"), none},
        {"values that are no values", QStringLiteral("'yz'"), QStringLiteral("X'09'")},
    };
    makeDatabase();
    addUser("admin", "clear-text", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExecRawSql(QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES (%1, 'select passuser from usepa', %2);")
                       .arg(c.name, c.values));
        boxes.clear();
        ASSERT_TRUE(startUp());
        auto* splash = Form::instance<frmSplash>();
        ASSERT_NE(splash, nullptr);
        try {
            splash->Timer1_Timer();
            settle();
        } catch (const ProgramEnded&) {
        }
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_FALSE(programEnd.ended());
        auto* login = Form::instance<frmLogin>();
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(login->isVisible());
        // What the login stored after the clearing, and nothing else.
        EXPECT_EQ(RawSqlColumn(DbFilePath(), DatabaseKey(), QStringLiteral("SELECT name FROM \"MSysQueries\"")),
                  QStringList{"yhmc"});
        shutDown();
    }
}

TEST_F(StartUpTest, ASecondCopyOnTheSameDataFileIsRefusedWhateverItsRuntimeFolder)
{
    // The other copy runs in another session: its runtime folder, and so its own lock, differ.
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    makeDatabase();
    CopyInAnotherProcess other(dataFolder());
    ASSERT_TRUE(other.held());
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(programEnd.ended());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "程序已经开始运行");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(mainWindow(), nullptr);
    shutDown();

    // Killed, it keeps no copy out: the system let go of its lock with it.
    other.kill();
    boxes.clear();
    programEnd.clear();
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(boxes.empty());
    // This copy now holds the data file for the rest of its run.
    CopyInAnotherProcess third(dataFolder());
    EXPECT_FALSE(third.held());
}

TEST_F(StartUpTest, ACopyThatMadeTheDataFolderHoldsItFromThen)
{
    ASSERT_TRUE(startUp());
    CopyInAnotherProcess other(dataFolder());
    EXPECT_FALSE(other.held());
    // Nothing of the lock is left in the folder: only the data file is there.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"tolv6.mdb"});
}

TEST_F(StartUpTest, TheDataFolderAndTheFileAreTheUsersOnly)
{
    ASSERT_TRUE(startUp());
    EXPECT_EQ(modeOf(dataFolder()), 0700);
    EXPECT_EQ(modeOf(DbFilePath()), 0600);
}

TEST_F(StartUpTest, EveryStartHoldsTheDataFolderTheFileAndTheKeyFileAtTheUsersOnly)
{
    // The key file where a shop without the variable keeps it; this start takes the key from the
    // environment, but the file is the shop's key all the same.
    const ConfigFolder config;
    makeDatabase();
    const QString keyFile = DatabaseKeyFilePath();
    ASSERT_TRUE(keyFile.startsWith(config.path()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keyFile).absolutePath()));
    {
        QFile f(keyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(DatabaseKey().toLatin1() + '\n');
    }
    // As an earlier build left them.
    struct Case { QString path; int loose; int held; };
    const Case cases[] = {{dataFolder(), 0755, 0700}, {DbFilePath(), 0644, 0600}, {keyFile, 0644, 0600}};
    for (const Case& c : cases)
        ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), mode_t(c.loose)), 0);
    ASSERT_TRUE(startUp());
    for (const Case& c : cases)
        EXPECT_EQ(modeOf(c.path), c.held) << c.path.toStdString();
}

TEST_F(StartUpTest, WhatACopyEndedMidwayLeftInTheDataFolderGoesAtTheStart)
{
    makeDatabase();
    struct Case { const char* name; bool old; bool kept; };
    const Case files[] = {
        {".tolv6.mdb.copying-AbC123", true, false},  // a restore that was killed
        {".tolv6.mdb.copying-AbC123-journal", true, false},  // killed while converting
        {".tolv6.mdb.copying-XyZ789", false, true},  // a copy of this run
        {".tolv6.mdb.copying-1", true, true},        // look-alikes
        {"tolv6.mdb.copying-AbC123", true, true},
        {".tolv6.mdb.copying-AbC123.keep", true, true},
        {"tolv6.mdb.bak", true, true},
    };
    for (const Case& f : files) {
        QFile file(dataFolder() + u'/' + QString::fromLatin1(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        if (f.old) {
            ASSERT_TRUE(MakeStale(file.fileName()));
        }
    }
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(boxes.empty());
    for (const Case& f : files)
        EXPECT_EQ(QFileInfo::exists(dataFolder() + u'/' + QString::fromLatin1(f.name)), f.kept) << f.name;
}

TEST_F(StartUpTest, AFileWhoseFirstPageDoesNotOpenWithTheKeyIsCalledDamagedOrOfAnotherKey)
{
    const QString box = QStringLiteral(
        "错误号码： 3031\r\n错误内容：数据文件已损坏，或者不是用本机的密钥建立的。可以用备份恢复数据。");
    struct Case { const char* what; qint64 offset; };
    // The salt at the start of the file, then the first page's own bytes.
    const Case cases[] = {{"salt", 3}, {"first page", 100}, {"end of the first page", 4000}, {"another key", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(DbFilePath());
        if (c.offset < 0) {
            QDir(driveC()).mkpath(QStringLiteral("kvdata"));
            dao::Database other = dao::Database::create(DbFilePath(), QStringLiteral("the other PC's key"));
            for (const dao::TableDef& t : SchemaTables())
                other.createTable(t);
        } else {
            makeDatabase();
            QFile f(DbFilePath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(c.offset));
            const QByteArray byte = f.read(1);
            ASSERT_TRUE(f.seek(c.offset));
            f.write(QByteArray(1, char(~byte[0])));
        }
        QFile f(DbFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        boxes.clear();
        programEnd.clear();
        EXPECT_FALSE(startUp());
        EXPECT_TRUE(programEnd.ended());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, box);
        EXPECT_EQ(boxes.last().style, 0);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
        shutDown();
    }
}

TEST_F(StartUpTest, TheKeyLeavesTheEnvironmentAndNoProgramStartedLaterSeesIt)
{
    makeDatabase();
    // The key as the shop's start script gives it.
    const QString key = DatabaseKey();
    qputenv("MEMBERSTORE_DB_KEY", key.toLocal8Bit());
    ASSERT_TRUE(startUp());
    EXPECT_FALSE(qEnvironmentVariableIsSet("MEMBERSTORE_DB_KEY"));
    EXPECT_TRUE(open().isOpen());  // the file still opens with the key kept in memory

    // The mail program started from the member window: a stand-in opener first on the path
    // writes down the environment it was given.
    QTemporaryDir bin;
    const QString seen = bin.filePath(QStringLiteral("environment"));
    {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\nenv > '%1.part'\nmv '%1.part' '%1'\n").arg(seen).toUtf8());
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
    SetShellOpenHandler({});  // the real open path
    auto* member = Form::open<FrmHyzl>();
    member->TxtMail->setText(QStringLiteral("zs@example.com"));
    member->TxtMail_MouseDown();
    qputenv("PATH", savedPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(seen); }, 10000));
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray environment = f.readAll();
    EXPECT_TRUE(environment.contains("PATH="));
    EXPECT_FALSE(environment.contains("MEMBERSTORE_DB_KEY"));
    EXPECT_FALSE(environment.contains(key.toLatin1()));
}

TEST_F(StartUpTest, TheMainWindowFillsTheScreenAndTheSplashStandsInItsMiddle)
{
    ASSERT_TRUE(startUp());
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isMaximized());
    auto* splash = Form::instance<frmSplash>();
    ASSERT_NE(splash, nullptr);
    const QRect screen = mainWindow()->screen()->availableGeometry();
    EXPECT_NEAR(splash->geometry().center().x(), screen.center().x(), 2);
    EXPECT_GT(splash->y(), screen.y() + screen.height() / 6);
}

// Every start reads the shop's picture. One as large as the picture window stores shows; a larger
// one in the file (a hand edit, a build before the bound) is never read whole: the start reaches
// the login without it, in a few MB.
TEST_F(StartUpTest, APictureLargerThanTheWindowStoresIsNotReadAndTheStartReachesTheLogin)
{
    // A small bitmap at the start of the stored bytes, zero bytes after it: the readers stop at the
    // picture's end.
    QByteArray bitmap;
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
    }
    struct Case
    {
        const char* what;
        long long bytes;
        bool shown;
    };
    const Case cases[] = {
        {"as large as the window stores", LargestPictureBytes, true},
        {"a byte larger", LargestPictureBytes + 1, false},
        {"of 40 MB", 40LL << 20, false},
    };
    makeDatabase();
    addUser("admin", "clear-text", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExecRawSql(QStringLiteral("DELETE FROM usezl; INSERT INTO usezl (rowid, kv003) VALUES (1, zeroblob(%1));").arg(c.bytes));
        WriteRawBytes(DbFilePath(), DatabaseKey(), QStringLiteral("usezl"), QStringLiteral("kv003"), 1, 0, bitmap);
        shutDown();
        boxes.clear();
        bool started = false;
        const long peakKb = PeakKbDuring([&] {
            started = startUp();
            if (auto* splash = Form::instance<frmSplash>())
                splash->Timer1_Timer();
            settle();
        });
        ASSERT_TRUE(started);
        EXPECT_NE(Form::instance<frmLogin>(), nullptr);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(mainWindow()->picture().isNull(), !c.shown);
        if (!c.shown) {
            EXPECT_LT(peakKb, 16 * 1024) << peakKb / 1024 << " MB";
        }
    }
}
