#pragma once

#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "platform/DiskSpace.h"
#include "store/DbKey.h"
#include "support/ShellDbEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ms::test {

// The backup window over a data file with one member, logged in as an administrator; its wait
// shortened, its seams put back after each test.
class BackupWindowEnv : public ShellDbEnv
{
protected:
    explicit BackupWindowEnv(int waitMilliseconds)
    {
        Frmcopy::SetWaitMilliseconds(waitMilliseconds);
        logInAs(1);
        addMember(QStringLiteral("M0001"), QStringLiteral("张三"));
    }
    ~BackupWindowEnv() override
    {
        Frmcopy::SetWaitMilliseconds(-1);
        Frmcopy::SetClipPath(QString());
        SetCopyFaultHook({});
        SetFreeSpaceHandler({});
    }

    QString dataFolder() const { return QFileInfo(dbPath()).absolutePath(); }
    QString inD(const QString& name) const { return QDir(driveD()).filePath(name); }
};

// Gives a copy of the file over to another key, with that key beside it as a backup of another PC
// carries it.
inline QString asAnotherPCsBackup(const QString& path, const QString& name)
{
    const QString otherKey = QStringLiteral("TheOldPCsKey01234567");
    const QString copy = QFileInfo(path).absoluteDir().filePath(name);
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(path, copy));
    dao::Database::open(copy, DatabaseKey()).changeKey(otherKey);
    QFile keyFile(DataFileCopy::keyFileOf(copy));
    EXPECT_TRUE(keyFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    keyFile.write(otherKey.toLatin1() + '\n');
    return copy;
}

}  // namespace ms::test
