#include "support/TestEnv.h"

#include "documents/WaitCmd.h"
#include "platform/Clock.h"
#include "platform/SingleCopyLock.h"
#include "store/DbKey.h"

#include <QDir>

namespace ms::test {

QDateTime DefaultTestNow() { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)); }

TestEnv::TestEnv() : now_(DefaultTestNow())
{
    savedC_ = qgetenv("MEMBERSTORE_DRIVE_C");
    savedD_ = qgetenv("MEMBERSTORE_DRIVE_D");
    savedKey_ = qgetenv("MEMBERSTORE_DB_KEY");
    QDir(dir_.path()).mkpath(QStringLiteral("c"));
    QDir(dir_.path()).mkpath(QStringLiteral("d"));
    qputenv("MEMBERSTORE_DRIVE_C", driveC().toLocal8Bit());
    qputenv("MEMBERSTORE_DRIVE_D", driveD().toLocal8Bit());
    // Each test its own key, so a file of one test never opens with another's.
    qputenv("MEMBERSTORE_DB_KEY", QStringLiteral("T%1k%2").arg(quintptr(this), 0, 36).arg(
                                      QDateTime::currentMSecsSinceEpoch() % 100000).toLocal8Bit());
    // As start-up does: the key leaves the environment and stays in memory.
    TakeDatabaseKeyFromEnvironment();
    SetClock([this] { return now_; });
    SetSingleCopyLockPath(dir_.path() + QStringLiteral("/memberstore.lock"));
    savedWait_ = WaitCmdDuration();
    SetWaitCmdDuration(std::chrono::milliseconds(0));
}

TestEnv::~TestEnv()
{
    SetClock({});
    SetSingleCopyLockPath(QString());
    SetWaitCmdDuration(savedWait_);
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

void TestEnv::setNow(const QDateTime& now) { now_ = now; }

QString TestEnv::driveC() const { return dir_.path() + QStringLiteral("/c"); }
QString TestEnv::driveD() const { return dir_.path() + QStringLiteral("/d"); }

void TestEnv::removeDriveD() { QDir(driveD()).removeRecursively(); }

}  // namespace ms::test
