#include "support/RawSql.h"

#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/ZhCollation.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace ms::test {

namespace {

sqlite3* openRaw(const QString& path = DbFilePath(), const QString& passphrase = DatabaseKey())
{
    sqlite3* db = nullptr;
    const QByteArray key = passphrase.toUtf8();
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    dao::RegisterZhCollation(db);
    dao::RegisterSqlFunctions(db);
    return db;
}

}  // namespace

QString QueryPlan(const QByteArray& sql)
{
    sqlite3* db = openRaw();
    sqlite3_stmt* s = nullptr;
    const QByteArray explain = "EXPLAIN QUERY PLAN " + sql;
    QStringList steps;
    if (sqlite3_prepare_v2(db, explain.constData(), int(explain.size()), &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql.constData();
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return steps.join(u'\n');
}

void ExecRawSql(const QString& statements) { ExecRawSql(DbFilePath(), DatabaseKey(), statements); }

void ExecRawSql(const QString& path, const QString& key, const QString& statements)
{
    sqlite3* db = openRaw(path, key);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QByteArray WalLeftBy(const QString& path, const QString& key, const QString& statements)
{
    sqlite3* db = openRaw(path, key);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, (QStringLiteral("PRAGMA journal_mode = WAL; ") + statements).toUtf8().constData(),
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    QFile wal(path + QStringLiteral("-wal"));
    const QByteArray bytes = wal.open(QIODevice::ReadOnly) ? wal.readAll() : QByteArray();
    sqlite3_close(db);
    return bytes;
}

}  // namespace ms::test
