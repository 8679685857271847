#pragma once

#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "platform/DiskSpace.h"
#include "support/ShellDbEnv.h"

#include <QDir>
#include <QFileInfo>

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

}  // namespace ms::test
