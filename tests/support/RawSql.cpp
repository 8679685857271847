#include "support/RawSql.h"

#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/ZhCollation.h"

#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace ms::test {

void ExecRawSql(const QString& statements)
{
    sqlite3* db = nullptr;
    const QByteArray key = DatabaseKey().toUtf8();
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(DbFilePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    dao::RegisterZhCollation(db);
    dao::RegisterSqlFunctions(db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace ms::test
