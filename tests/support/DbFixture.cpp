#include "support/DbFixture.h"

#include "store/DbAccess.h"
#include "store/Schema.h"

#include <QDir>

namespace ms::test {

DbFixture::DbFixture()
{
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    CreateDb();
}

dao::Database DbFixture::open() const { return OpenDb(); }

QString DbFixture::dbPath() const { return DbFilePath(); }

}  // namespace ms::test
