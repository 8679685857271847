/*
 * Exercises the process-level seams. EndProgram throws ProgramEnded while a ProgramEndRecorder
 * lives, and in a child process flushes stdio and exits without atexit handlers. The single-copy
 * lock's path is set per test, and forked children try to take it. The mail opener must keep any
 * text as one address, reaching the desktop through a ShellOpenRecorder or through xdg-open on
 * PATH. Tests that change the lock path or the environment put them back, so later tests start
 * from the defaults.
 */
#include "core/ProgramEnd.h"
#include "core/RuntimeError.h"
#include "core/ShellOpen.h"
#include "core/SingleCopyLock.h"
#include "support/ProgramEndRecorder.h"
#include "support/ShellOpenRecorder.h"

#include <QDir>
#include <QFile>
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
    // While the recorder lives, EndProgram records the code and throws instead of exiting.
    test::ProgramEndRecorder recorder;
    bool ranOn = false;
    bool trappedAsError = false;
    auto handler = [&] {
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
    // The body runs in a child process: the buffered text must reach the file while the atexit
    // text must not, so EndProgram flushes stdio yet skips normal exit handlers.
    EXPECT_EXIT(
        {
            if (!std::freopen(out.constData(), "w", stdout))
                std::_Exit(99);
            std::atexit([] { std::fputs(" closing code ran", stdout); });
            std::fputs("written before the end", stdout);  // still in the stdio buffer
            EndProgram(7);
        },
        ::testing::ExitedWithCode(7), "");
    QFile file(QFile::decodeName(out));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the buffered text, with no " closing code ran" after it.
    EXPECT_EQ(file.readAll().toStdString(), "written before the end");
}

// ---- single copy ----

namespace {

class SingleCopyLockDeathTest : public ::testing::Test
{
protected:
    // Each fixture points the lock at its own temporary file, and the destructor returns it to the
    // default path.
    SingleCopyLockDeathTest() { SetSingleCopyLockPath(path_); }
    ~SingleCopyLockDeathTest() override { SetSingleCopyLockPath(QString()); }

    // Another copy of the program starting up: a child process that inherits nothing of ours.
    void startAnotherCopy(int expectedExit)
    {
        const QString path = path_;
        // The child sets the same path and exits 0 when it gets the lock, 1 when another process
        // holds it.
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
    explicit EnvGuard(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            saved_.push_back({n, qgetenv(n), qEnvironmentVariableIsSet(n)});
    }
    ~EnvGuard()
    {
        for (const auto& s : saved_) {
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
    EXPECT_TRUE(AcquireSingleCopy()) << "asking again in the same copy";
    startAnotherCopy(1);
    // Setting the path again, even to the same value, releases the held lock, as the next child's
    // success shows.
    SetSingleCopyLockPath(path_);  // this copy lets go
    startAnotherCopy(0);
}

TEST(SingleCopyLock, LivesInTheRuntimeFolderElseInAPrivateFolderOfItsOwn)
{
    // XDG_RUNTIME_DIR and TMPDIR are changed below and restored when env is destroyed.
    EnvGuard env{"XDG_RUNTIME_DIR", "TMPDIR"};
    QTemporaryDir runtime, tmp;
    SetSingleCopyLockPath(QString());

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(SingleCopyLockPath(), runtime.filePath(QStringLiteral("memberstore.lock")));

    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // With no runtime folder, the lock goes in memberstore-<uid> under TMPDIR, e.g.
    // memberstore-1000 for uid 1000.
    const QString folder = tmp.filePath(QStringLiteral("memberstore-%1").arg(::getuid()));
    EXPECT_EQ(SingleCopyLockPath(), folder + QStringLiteral("/memberstore.lock"));
    EXPECT_TRUE(AcquireSingleCopy());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The folder made for the lock is owner-only, mode 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFile::exists(SingleCopyLockPath()));
    SetSingleCopyLockPath(QString());

    // A folder of that name that others can write to is not trusted with the lock.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // With the folder open to everyone, AcquireSingleCopy still returns true but leaves no lock
    // file there.
    EXPECT_TRUE(AcquireSingleCopy());
    EXPECT_FALSE(QFile::exists(SingleCopyLockPath()));
    SetSingleCopyLockPath(QString());
}

// ---- shell open ----

TEST(ShellOpen, TheWholeTextStaysOneAddress)
{
    struct Case { QString address; QByteArray encoded; };
    // Each case percent-encodes a character that would otherwise start a query (?), a fragment (#)
    // or a new header line (CR LF) into the path, and non-ASCII text becomes UTF-8 bytes.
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
    // The recorder takes the system opener's place: it counts calls, keeps the last URL and
    // returns whatever setSucceeds chose.
    test::ShellOpenRecorder shell;
    EXPECT_TRUE(OpenMailTo(u"a@b.com?cc=y"_qs));
    ASSERT_EQ(shell.count(), 1);
    EXPECT_EQ(shell.last(), MailToUrl(u"a@b.com?cc=y"_qs));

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
        // The script writes its argument count and then each argument on its own line to a .part
        // file, then renames it, so the test never reads a half-written file.
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part'\nmv '%1.part' '%1'\n")
                         .arg(written).toUtf8());
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
    // The shell characters in this address must reach the opener inside its single encoded
    // argument.
    const QString address = u"x@y.cn; rm -rf ~ & echo $HOME"_qs;
    EXPECT_TRUE(OpenMailTo(address));
    qputenv("PATH", savedPath);
    // The opener may run after OpenMailTo returns, so the test polls up to ten seconds for the
    // renamed file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(written); }, 10000));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Exactly one argument, equal to the encoded mailto URL.
    EXPECT_EQ(lines, (QStringList{u"1"_qs, QString::fromLatin1(MailToUrl(address).toEncoded())}));
}
