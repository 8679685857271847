#include "support/CoreTestEnv.h"

#include "core/Clock.h"
#include "core/SingleCopyLock.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ms::test {

namespace {

// With MEMBERSTORE_KEEP_DATA_FILES naming a folder, the data file a test leaves is copied there as
// <suite>.<test>.mdb with its key in the key file beside it, as a backup carries one, before the
// test's folders go: every file the tests leave, for the restore's checks to be measured on
// (tests/KeptFilesCheck.cpp). Nothing else changes.
void keepDataFile(const QString& testKey)
{
    const QString folder = qEnvironmentVariable("MEMBERSTORE_KEEP_DATA_FILES");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (folder.isEmpty() || !test || !QFileInfo::exists(DbFilePath()))
        return;
    QString name = QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
    name.replace(u'/', u'_');
    const QString kept = QDir(folder).filePath(name + QStringLiteral(".mdb"));
    QDir().mkpath(folder);
    QFile::remove(kept);
    QFile::copy(DbFilePath(), kept);
    // The test's own key, never one from a key file (once the test's configuration folder is
    // gone, that may be the user's).
    QFile key(KeyFileBeside(kept));
    if (key.open(QIODevice::WriteOnly | QIODevice::Truncate))
        key.write(testKey.toLatin1() + '\n');
}

}  // namespace

QDateTime DefaultTestNow() { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)); }

CoreTestEnv::CoreTestEnv() : now_(DefaultTestNow())
{
    savedC_ = qgetenv("MEMBERSTORE_DRIVE_C");
    savedD_ = qgetenv("MEMBERSTORE_DRIVE_D");
    savedKey_ = qgetenv("MEMBERSTORE_DB_KEY");
    QDir(dir_.path()).mkpath(QStringLiteral("c"));
    QDir(dir_.path()).mkpath(QStringLiteral("d"));
    qputenv("MEMBERSTORE_DRIVE_C", driveC().toLocal8Bit());
    qputenv("MEMBERSTORE_DRIVE_D", driveD().toLocal8Bit());
    // Each test its own key, so a file of one test never opens with another's.
    key_ = QStringLiteral("T%1k%2").arg(quintptr(this), 0, 36).arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    qputenv("MEMBERSTORE_DB_KEY", key_.toLocal8Bit());
    // As start-up does: the key leaves the environment and stays in memory.
    TakeDatabaseKeyFromEnvironment();
    SetClock([this] { return now_; });
    SetSingleCopyLockPath(dir_.path() + QStringLiteral("/memberstore.lock"));
}

CoreTestEnv::~CoreTestEnv()
{
    keepDataFile(key_);
    SetClock({});
    SetSingleCopyLockPath(QString());
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("MEMBERSTORE_DRIVE_C", savedC_);
    restore("MEMBERSTORE_DRIVE_D", savedD_);
    restore("MEMBERSTORE_DB_KEY", savedKey_);
    ForgetDatabaseKeyFromEnvironment();
}

void CoreTestEnv::setNow(const QDateTime& now) { now_ = now; }

QString CoreTestEnv::driveC() const { return dir_.path() + QStringLiteral("/c"); }
QString CoreTestEnv::driveD() const { return dir_.path() + QStringLiteral("/d"); }

void CoreTestEnv::removeDriveD() { QDir(driveD()).removeRecursively(); }

}  // namespace ms::test
