/*
 * Tests how the program reaches the operating system: ending the program, the single-copy lock
 * file and where it lives, mailto URLs for the desktop opener, clearing the clipboard, filter
 * strings and the open and save file dialogs. Several tests catch the calls with recorders or the
 * doubles that TestEnv provides; others reach the real system by clearing a handler or by putting
 * their own xdg-open script first on PATH. Death tests run their code in a child process, so an
 * exit or a held lock there does not touch the test runner.
 */
#include "platform/Clipboard.h"
#include "platform/FileDialog.h"
#include "platform/ProgramEnd.h"
#include "platform/RuntimeError.h"
#include "platform/ShellOpen.h"
#include "platform/SingleCopyLock.h"
#include "support/RealFileDialog.h"
#include "support/TestEnv.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace ms;

// ---- program end ----

TEST(ProgramEnd, TestHandlerStopsTheCallerAtTheCall)
{
    // While the recorder lives, EndProgram records the code and throws ProgramEnded instead of
    // exiting.
    test::ProgramEndRecorder recorder;
    bool ranOn = false;
    bool trappedAsError = false;
    auto handler = [&] {
        // If ProgramEnded derived from std::exception, this catch would take it and EXPECT_THROW
        // below would fail.
        try {
            EndProgram(3);
            ranOn = true;
        } catch (const std::exception&) {
            trappedAsError = true;  // an error trap must not take the end for a failure
        }
    };
    EXPECT_THROW(handler(), ProgramEnded);
    EXPECT_FALSE(ranOn);
    EXPECT_FALSE(trappedAsError);
    EXPECT_TRUE(recorder.ended());
    EXPECT_EQ(recorder.code(), 3);
}

TEST(ProgramEndDeathTest, EndsAtOnceAfterFlushingOutputAndRunsNoClosingCode)
{
    QTemporaryDir dir;
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("out.txt")));
    // The child sends stdout to a file and registers an atexit hook; exit code 7 with the file
    // holding only the buffered text shows EndProgram flushes stdio but runs no atexit handlers,
    // and std::_Exit(99) marks a failed redirect.
    EXPECT_EXIT(
        {
            if (!std::freopen(out.constData(), "w", stdout))
                std::_Exit(99);
            std::atexit([] { std::fputs(" closing code ran", stdout); });
            std::fputs("written before the end", stdout);  // still in the stdio buffer
            EndProgram(7);
        },
        ::testing::ExitedWithCode(7), "");
    // The file sits in the parent's temporary folder, so it outlives the child.
    QFile file(QFile::decodeName(out));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "written before the end");
}

// ---- single copy ----

namespace {

// Each test gets a lock path in a fresh temporary folder; the destructor resets it to empty so
// that later code works out its default path again.
class SingleCopyLockDeathTest : public ::testing::Test
{
protected:
    SingleCopyLockDeathTest() { SetSingleCopyLockPath(path_); }
    ~SingleCopyLockDeathTest() override { SetSingleCopyLockPath(QString()); }

    // Another copy of the program starting up: a child process that inherits nothing of ours.
    void startAnotherCopy(int expectedExit)
    {
        const QString path = path_;
        // The child acquires the lock as a separate process and exits 0 if it got it, 1 if
        // refused; its lock ends with it.
        EXPECT_EXIT(
            {
                SetSingleCopyLockPath(path);
                std::_Exit(AcquireSingleCopy() ? 0 : 1);
            },
            ::testing::ExitedWithCode(expectedExit), "");
    }

    QTemporaryDir dir_;
    QString path_ = dir_.filePath(QStringLiteral("memberstore.lock"));
};

// Puts environment variables back when the test ends.
class EnvGuard
{
public:
    // Records each variable's value and whether it was set, so the destructor can tell an empty
    // value from an absent one.
    explicit EnvGuard(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            saved_.push_back({n, qgetenv(n), qEnvironmentVariableIsSet(n)});
    }
    ~EnvGuard()
    {
        for (const auto& s : saved_) {
            // An unset variable is removed rather than set empty, restoring the environment
            // exactly as it was.
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved { const char* name; QByteArray value; bool set; };
    std::vector<Saved> saved_;
};

}  // namespace

TEST_F(SingleCopyLockDeathTest, ASecondCopyIsRefusedWhileTheFirstRuns)
{
    startAnotherCopy(0);  // nothing runs yet; that copy's lock ended with it
    ASSERT_TRUE(AcquireSingleCopy());
    // A second acquire in the process that holds the lock still succeeds.
    EXPECT_TRUE(AcquireSingleCopy()) << "asking again in the same copy";
    // Now the child is refused and exits 1.
    startAnotherCopy(1);
    SetSingleCopyLockPath(path_);  // this copy lets go
    // Once released, a new copy acquires it again.
    startAnotherCopy(0);
}

TEST(SingleCopyLock, LivesInTheRuntimeFolderElseInAPrivateFolderOfItsOwn)
{
    EnvGuard env{"XDG_RUNTIME_DIR", "TMPDIR"};
    QTemporaryDir runtime, tmp;
    // An empty path makes SingleCopyLockPath work out its place from the environment.
    SetSingleCopyLockPath(QString());

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(SingleCopyLockPath(), runtime.filePath(QStringLiteral("memberstore.lock")));

    qunsetenv("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR the lock goes in a per-user folder under TMPDIR named with the
    // numeric user id, as memberstore-1000 for uid 1000.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString folder = tmp.filePath(QStringLiteral("memberstore-%1").arg(::getuid()));
    EXPECT_EQ(SingleCopyLockPath(), folder + QStringLiteral("/memberstore.lock"));
    // Acquiring creates that folder with mode 0700 and the lock file inside it.
    EXPECT_TRUE(AcquireSingleCopy());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFile::exists(SingleCopyLockPath()));
    SetSingleCopyLockPath(QString());

    // A folder of that name that others can write to is not trusted with the lock.
    QDir(folder).removeRecursively();
    // A folder of that name left writable by all with 0777 still lets AcquireSingleCopy return
    // true, but no lock file is created in it.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_TRUE(AcquireSingleCopy());
    EXPECT_FALSE(QFile::exists(SingleCopyLockPath()));
    SetSingleCopyLockPath(QString());
}

// ---- shell open ----

TEST(ShellOpen, TheWholeTextStaysOneAddress)
{
    // Characters that would start a query (?), a fragment (#) or a new header line (CR LF) must be
    // percent-encoded into the path, and non-ASCII text becomes UTF-8 percent escapes.
    struct Case { QString address; QByteArray encoded; };
    const Case cases[] = {
        {u"a@b.com"_qs, "mailto:a@b.com"},
        {u"a@b.com?subject=x&cc=y"_qs, "mailto:a@b.com%3Fsubject=x&cc=y"},
        {u"a@b.com#x"_qs, "mailto:a@b.com%23x"},
        {u"a@b.com\r\nBcc: c@d.com"_qs, "mailto:a@b.com%0D%0ABcc:%20c@d.com"},
        {u"会员@例子.cn"_qs, "mailto:%E4%BC%9A%E5%91%98@%E4%BE%8B%E5%AD%90.cn"},
    };
    for (const Case& c : cases) {
        const QUrl url = MailToUrl(c.address);
        EXPECT_EQ(url.toEncoded(), c.encoded);
        // What the mail program receives reads back as the same single address, with no headers.
        const QUrl received(QString::fromLatin1(url.toEncoded()), QUrl::StrictMode);
        EXPECT_TRUE(received.isValid()) << c.encoded.constData();
        EXPECT_EQ(received.scheme(), u"mailto"_qs);
        EXPECT_FALSE(received.hasQuery()) << c.encoded.constData();
        EXPECT_FALSE(received.hasFragment()) << c.encoded.constData();
        EXPECT_EQ(received.path(), c.address);
    }
}

TEST(ShellOpen, HandsTheUrlToTheSystemAndTellsWhetherItWasTaken)
{
    // The recorder catches each opened URL and lets the test choose whether opening succeeds.
    test::ShellOpenRecorder shell;
    EXPECT_TRUE(OpenMailTo(u"a@b.com?cc=y"_qs));
    ASSERT_EQ(shell.count(), 1);
    EXPECT_EQ(shell.last(), MailToUrl(u"a@b.com?cc=y"_qs));

    // A failed open makes OpenMailTo return false, and the attempt is still counted.
    shell.setSucceeds(false);
    EXPECT_FALSE(OpenMailTo(u"a@b.com"_qs));
    EXPECT_EQ(shell.count(), 2);
}

TEST(ShellOpen, TheSystemPathStartsTheDesktopOpenerWithTheAddressAsOneArgument)
{
    // A stand-in opener first on the path writes down what it was given.
    QTemporaryDir bin;
    const QString written = bin.filePath(u"given"_qs);
    {
        QFile opener(bin.filePath(u"xdg-open"_qs));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        // The script writes the argument count and then each argument, one a line, to a .part file
        // and renames it, so the test never reads a half-written file.
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part'\nmv '%1.part' '%1'\n")
                         .arg(written).toUtf8());
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    // Prepending the folder makes this xdg-open the one found first.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
    // The shell characters in this address must reach the opener as plain text inside one
    // argument.
    const QString address = u"x@y.cn; rm -rf ~ & echo $HOME"_qs;
    EXPECT_TRUE(OpenMailTo(address));
    qputenv("PATH", savedPath);
    // PATH is put back at once, but the opener may still be running, so the test waits up to 10
    // seconds for its file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(written); }, 10000));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Exactly one argument, the encoded mailto URL.
    EXPECT_EQ(lines, (QStringList{u"1"_qs, QString::fromLatin1(MailToUrl(address).toEncoded())}));
}

// ---- clipboard ----

TEST(Clipboard, ClearingEmptiesTheSystemClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(u"copied in another program"_qs);
    ASSERT_EQ(clipboard->text(), u"copied in another program"_qs);
    ClearClipboard();
    EXPECT_TRUE(clipboard->text().isEmpty());
    // No formats may remain, not only empty text; mimeData() may be null.
    EXPECT_TRUE(!clipboard->mimeData() || clipboard->mimeData()->formats().isEmpty());
}

// ---- file dialog ----

TEST(FileDialog, TranslatesTheFilterPairs)
{
    // A filter is pairs of description and patterns split by |; patterns split on ; with blanks
    // and empty entries dropped, commas inside a description kept, and a description alone gets
    // (*); an empty filter gives no Qt filters.
    struct Case { QString filter; QStringList qt; };
    const Case cases[] = {
        {u"图片文件(*.bmp,*.jpg)|*.jpg;*.bmp"_qs, {u"图片文件(*.bmp,*.jpg) (*.jpg *.bmp)"_qs}},
        {u"数据库文件(*.mdb)|*.mdb"_qs, {u"数据库文件(*.mdb) (*.mdb)"_qs}},
        {u"工作表|*.xls|所有文件|*.*"_qs, {u"工作表 (*.xls)"_qs, u"所有文件 (*.*)"_qs}},
        {u"文本| *.txt ; *.log ;"_qs, {u"文本 (*.txt *.log)"_qs}},
        {u"全部"_qs, {u"全部 (*)"_qs}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.filter), c.qt) << c.filter.toStdString();
}

namespace {

class SeamsEnv : public test::TestEnv
{
protected:
    // Runs `answer` on the file dialog once it is up; closes anything else that comes up after it
    // (a question the dialog should not have asked) and reports it.
    void whenDialogShows(std::function<void(QFileDialog*)> answer)
    {
        // The returned flag is set if another window comes up after the dialog; keeping each flag
        // lets unexpected() check them all later.
        unexpected_.push_back(test::WhenFileDialogShows(std::move(answer)));
    }
    bool unexpected() const
    {
        return std::any_of(unexpected_.begin(), unexpected_.end(), [](const auto& flag) { return *flag; });
    }

    std::vector<std::shared_ptr<bool>> unexpected_;
};

}  // namespace

TEST_F(SeamsEnv, RealFileDialogsStartInTheDriveFolderAndTakeAnyName)
{
    SetFileDialogHandler({});  // the real dialog, for this test only
    // An empty file that already exists, for the save dialog to replace later.
    QFile existing(driveD() + u"/old.mdb"_qs);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    // Open accepts the name of a file that does not exist; the filter shows its description.
    QString folder;
    QStringList filters;
    whenDialogShows([&](QFileDialog* d) {
        folder = d->directory().absolutePath();
        filters = d->nameFilters();
        d->selectFile(driveD() + u"/new.mdb"_qs);
        static_cast<QDialog*>(d)->accept();  // QFileDialog's own accept, as its button does
    });
    // The start folder "d:\\" must open in the D drive folder of the test environment.
    EXPECT_EQ(GetOpenFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), driveD() + u"/new.mdb"_qs);
    EXPECT_EQ(QDir(folder), QDir(driveD()));
    EXPECT_EQ(filters, QStringList{u"数据库文件(*.mdb) (*.mdb)"_qs});

    // Save replaces an existing file without asking, and a name typed without an extension takes
    // the selected filter's.
    whenDialogShows([&](QFileDialog* d) {
        d->selectFile(existing.fileName());
        static_cast<QDialog*>(d)->accept();
    });
    // Accepting an existing name must not raise an overwrite question, which would set an
    // unexpected flag.
    EXPECT_EQ(GetSaveFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), existing.fileName());
    whenDialogShows([&](QFileDialog* d) {
        d->selectFile(driveD() + u"/copy"_qs);
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(GetSaveFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), driveD() + u"/copy.mdb"_qs);
    whenDialogShows([&](QFileDialog* d) {
        d->selectNameFilter(u"文本 (*.txt)"_qs);
        d->selectFile(driveD() + u"/rows"_qs);
        static_cast<QDialog*>(d)->accept();
    });
    // The extension follows the selected filter, not the first one, so rows becomes rows.txt.
    EXPECT_EQ(GetSaveFileName(nullptr, u"工作表|*.xls|文本|*.txt"_qs, u"d:\\"_qs), driveD() + u"/rows.txt"_qs);
    EXPECT_FALSE(unexpected()) << "the save dialog asked a question";

    // Cancel gives no name.
    whenDialogShows([](QFileDialog* d) { d->reject(); });
    // The rejected dialog gives an empty name.
    EXPECT_EQ(GetOpenFileName(nullptr, u"工作表文件(*.xls)|*.xls"_qs, u"c:\\"_qs, u"导入工作表数据"_qs),
              QString());
}

TEST_F(SeamsEnv, TheSaveDialogGivesANameNotEndingInTheFiltersExtensionTheFiltersOne)
{
    struct Case { FileDialogKind kind; QString filter; QString typed; QString chosen; };
    const QString d = driveD();
    const QString mdb = u"数据库文件(*.mdb)|*.mdb"_qs;
    const QString pictures = u"图片|*.jpg;*.bmp"_qs;
    ASSERT_TRUE(QDir(d).mkpath(u"backups"_qs));
    // On save, a name whose last extension matches one of the filter's patterns, ignoring case, is
    // kept; otherwise trailing dots and blanks are trimmed and the first pattern's extension
    // appended, so "backup.old" gives "backup.old.mdb" and "2026.12.15." gives "2026.12.15.mdb".
    // Folders, and a "*" pattern, are left as typed; Open never changes a name.
    const Case cases[] = {
        {FileDialogKind::Save, mdb, d + u"/backup1"_qs, d + u"/backup1.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/备份 一"_qs, d + u"/备份 一.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backup1.mdb"_qs, d + u"/backup1.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backup1.MDB"_qs, d + u"/backup1.MDB"_qs},  // its own case kept
        {FileDialogKind::Save, mdb, d + u"/2026.12.15"_qs, d + u"/2026.12.15.mdb"_qs},  // a date with dots
        {FileDialogKind::Save, mdb, d + u"/backup.old"_qs, d + u"/backup.old.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backup.mdb.old"_qs, d + u"/backup.mdb.old.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backupmdb"_qs, d + u"/backupmdb.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/2026.12.15."_qs, d + u"/2026.12.15.mdb"_qs},  // dots and blanks at the end
        {FileDialogKind::Save, mdb, d + u"/backup1.mdb. "_qs, d + u"/backup1.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/.mdb"_qs, d + u"/.mdb.mdb"_qs},  // a leading dot begins the name
        {FileDialogKind::Save, mdb, d + u"/mdb"_qs, d + u"/mdb.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/.."_qs, d + u"/.."_qs},  // folders are given back as they came
        {FileDialogKind::Save, mdb, d + u"/backups"_qs, d + u"/backups"_qs},
        {FileDialogKind::Save, mdb, d + u"/backups/"_qs, d + u"/backups/"_qs},
        {FileDialogKind::Save, mdb, d + u"/a.b/backup1"_qs, d + u"/a.b/backup1.mdb"_qs},  // a dot in a folder
        {FileDialogKind::Save, pictures, d + u"/p"_qs, d + u"/p.jpg"_qs},  // the first pattern
        {FileDialogKind::Save, pictures, d + u"/p.BMP"_qs, d + u"/p.BMP"_qs},  // any of its patterns
        {FileDialogKind::Save, pictures, d + u"/p.png"_qs, d + u"/p.png.jpg"_qs},
        {FileDialogKind::Save, u"所有文件|*.*"_qs, d + u"/any.x"_qs, d + u"/any.x"_qs},
        {FileDialogKind::Save, u"全部"_qs, d + u"/any"_qs, d + u"/any"_qs},
        {FileDialogKind::Save, u"数据|*.mdb;*"_qs, d + u"/any.x"_qs, d + u"/any.x"_qs},
        {FileDialogKind::Save, mdb, QString(), QString()},  // cancelled
        {FileDialogKind::Open, mdb, d + u"/backup1"_qs, d + u"/backup1"_qs},  // opened as named
        {FileDialogKind::Open, mdb, d + u"/2026.12.15"_qs, d + u"/2026.12.15"_qs},
    };
    for (const Case& c : cases) {
        // Queues the typed name the dialog double returns next; an empty one is taken as a cancel.
        fileDialogs.answer(c.typed);
        const QString chosen = c.kind == FileDialogKind::Save ? GetSaveFileName(nullptr, c.filter, u"d:\\"_qs)
                                                              : GetOpenFileName(nullptr, c.filter, u"d:\\"_qs);
        EXPECT_EQ(chosen, c.chosen) << c.typed.toStdString() << " " << c.filter.toStdString();
    }
}

TEST_F(SeamsEnv, EveryTestRunsWithTheSeamsDoubles)
{
    // Under SeamsEnv, ending the program throws and is recorded instead of exiting.
    EXPECT_THROW(EndProgram(2), ProgramEnded);
    EXPECT_TRUE(programEnd.ended());
    EXPECT_EQ(programEnd.code(), 2);

    OpenMailTo(u"a@b.com"_qs);
    EXPECT_EQ(shellOpen.last(), MailToUrl(u"a@b.com"_qs));

    // The clipboard double counts clears and leaves the system clipboard's text as it was.
    QGuiApplication::clipboard()->setText(u"kept"_qs);
    ClearClipboard();
    EXPECT_EQ(clipboard.clears(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"kept"_qs);

    // With one answer queued, the second dialog returns an empty name.
    fileDialogs.answer({u"/x/backup.mdb"_qs});
    EXPECT_EQ(GetSaveFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), u"/x/backup.mdb"_qs);
    EXPECT_EQ(GetOpenFileName(nullptr, u"图片文件(*.bmp,*.jpg)|*.jpg;*.bmp"_qs), QString());
    ASSERT_EQ(fileDialogs.count(), 2);
    // Each request keeps the kind, filter and start folder as passed.
    EXPECT_EQ(fileDialogs.requests()[0].kind, FileDialogKind::Save);
    EXPECT_EQ(fileDialogs.requests()[0].filter, u"数据库文件(*.mdb)|*.mdb"_qs);
    EXPECT_EQ(fileDialogs.requests()[0].initialFolder, u"d:\\"_qs);
    EXPECT_EQ(fileDialogs.last().kind, FileDialogKind::Open);
    EXPECT_EQ(fileDialogs.last().filter, u"图片文件(*.bmp,*.jpg)|*.jpg;*.bmp"_qs);

    // The test's own lock file, never the one of a copy the developer is running.
    EXPECT_TRUE(SingleCopyLockPath().startsWith(QFileInfo(driveC()).path()));
    // The lock path lies in the folder that holds the test's C drive folder.
    EXPECT_TRUE(AcquireSingleCopy());
}
