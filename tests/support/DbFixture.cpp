/*
 * Gives each test a new, empty database file and a way to check one schema table on its own.
 */
#include "support/DbFixture.h"

#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "support/RawSql.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace ms::test {

DbFixture::DbFixture()
{
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    CreateDb();
}

dao::Database DbFixture::open() const { return OpenDb(); }

QString DbFixture::dbPath() const { return DbFilePath(); }

// Writes a separate file named after the table in c:\, replacing any earlier one, that holds only
// that table and the rows from the raw inserts. It then returns the restore check's verdict on
// that file; an unknown table throws std::logic_error.
dao::Verdict DbFixture::checkedTable(const QString& table, const QString& inserts) const
{
    const auto def = std::find_if(SchemaTables().begin(), SchemaTables().end(),
                                  [&](const dao::TableDef& t) { return t.name == table; });
    if (def == SchemaTables().end())
        throw std::logic_error("no such table");
    const QString path = QDir(driveC()).filePath(table + QStringLiteral(".mdb"));
    QFile::remove(path);
    dao::Database::create(path, DatabaseKey()).createTable(*def);
    ExecRawSql(path, DatabaseKey(), inserts);
    return dao::Database::openToCheck(path, DatabaseKey()).hasOwnRows({*def});
}

}  // namespace ms::test
