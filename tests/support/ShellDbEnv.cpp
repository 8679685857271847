#include "support/ShellDbEnv.h"

#include "store/DbAccess.h"
#include "store/Schema.h"

#include <QDir>

namespace ms::test {

ShellDbEnv::ShellDbEnv()
{
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    CreateDb();
}

dao::Database ShellDbEnv::open() const { return OpenDb(); }

QString ShellDbEnv::dbPath() const { return DbFilePath(); }

}  // namespace ms::test
