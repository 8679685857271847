#include "support/RawSql.h"

#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/KeyDerivation.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/ZhCollation.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <stdexcept>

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
    return RawSqlColumn(DbFilePath(), DatabaseKey(), QString::fromUtf8("EXPLAIN QUERY PLAN " + sql), 3).join(u'\n');
}

void CreateRawFile(const QString& path, const QString& key, const QString& statements)
{
    const QByteArray salt = dao::RandomBytes(dao::SaltSize);
    const QByteArray material = "x'" + dao::DeriveRawKey(key, salt).toHex() + salt.toHex() + "'";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw std::runtime_error("cannot make the file");
    }
    sqlite3_key(db, material.constData(), int(material.size()));
    dao::RegisterZhCollation(db);
    dao::RegisterSqlFunctions(db);
    // The engine keeps a statement's text to its semicolon, blanks and all.
    const QByteArray sql = "PRAGMA cipher_page_size = 4096; BEGIN; " + statements.trimmed().toUtf8() + "; COMMIT;";
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close_v2(db);
        throw std::runtime_error(text);
    }
    sqlite3_close_v2(db);
}

QStringList RawSqlColumn(const QString& path, const QString& key, const QString& query, int column)
{
    sqlite3* db = openRaw(path, key);
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = query.toUtf8();
    QStringList out;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql.constData();
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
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

}  // namespace ms::test
