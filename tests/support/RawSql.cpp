/*
 * Reaches the encrypted database file below the program's own data layer, for setting up and
 * inspecting cases. Connections open with the program's passphrase or a given one, use 4096-byte
 * pages, and register the program's collation and SQL functions. CreateRawFile builds a file from
 * a raw key and salt in one transaction. SetHeaderByte decrypts page 1 with OpenSSL, changes one
 * byte, then re-encrypts and re-signs the page.
 */
#include "support/RawSql.h"

#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/KeyDerivation.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/ZhCollation.h"

#include <QFile>
#include <QStringList>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace ms::test {

namespace {

// A failed open is recorded as a test failure, but the handle is still returned to the caller.
sqlite3* openRaw(const QString& path = DbFilePath(), const QString& passphrase = DatabaseKey())
{
    sqlite3* db = nullptr;
    const QByteArray key = passphrase.toUtf8();
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_key(db, key.constData(), int(key.size()));
    // The page size must match how the files were written; CreateRawFile and SetHeaderByte both
    // use 4096.
    sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    dao::RegisterZhCollation(db);
    dao::RegisterSqlFunctions(db);
    return db;
}

}  // namespace

QString QueryPlan(const QByteArray& sql)
{
    // Column 3 of EXPLAIN QUERY PLAN is the detail text; one plan step per line.
    return RawSqlColumn(DbFilePath(), DatabaseKey(), QString::fromUtf8("EXPLAIN QUERY PLAN " + sql), 3).join(u'\n');
}

void CreateRawFile(const QString& path, const QString& key, const QString& statements)
{
    const QByteArray salt = dao::RandomBytes(dao::SaltSize);
    // The raw-key form x'…' holds the derived key and then the salt in hex, so the engine takes
    // both as given instead of deriving its own.
    const QByteArray material = "x'" + dao::DeriveRawKey(key, salt).toHex() + salt.toHex() + "'";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // The handle is closed even on a failed open, since the engine can hand back a handle with
        // its error.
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

void WriteRawBytes(const QString& path, const QString& key, const QString& table, const QString& column,
                   long long rowid, int offset, const QByteArray& bytes)
{
    sqlite3* db = openRaw(path, key);
    sqlite3_blob* blob = nullptr;
    // Opened for writing (flag 1); an incremental write cannot grow the value, so offset plus size
    // must fit in it.
    if (sqlite3_blob_open(db, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, 1, &blob) != SQLITE_OK
        || sqlite3_blob_write(blob, bytes.constData(), int(bytes.size()), offset) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db);
    // Closing a null blob handle is harmless, so this runs even when opening failed.
    sqlite3_blob_close(blob);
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

// Uses the program's own file and passphrase.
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
    // The file is switched to WAL first, so the statements' changes land in the -wal file rather
    // than the main file.
    const int rc = sqlite3_exec(db, (QStringLiteral("PRAGMA journal_mode = WAL; ") + statements).toUtf8().constData(),
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    QFile wal(path + QStringLiteral("-wal"));
    // The -wal file is read before closing, because closing the last connection checkpoints the
    // log and removes the file.
    const QByteArray bytes = wal.open(QIODevice::ReadOnly) ? wal.readAll() : QByteArray();
    sqlite3_close(db);
    return bytes;
}

void SetHeaderByte(const QString& path, const QString& key, int offset, quint8 value)
{
    // A page of SQLCipher 3: AES-256-CBC over all but the salt (page 1) and the reserve at its
    // end, which holds the IV and an HMAC-SHA1 over the encrypted bytes, the IV and the page's
    // number, keyed by two rounds of PBKDF2 over the page key and the salt with each byte ^ 0x3a.
    constexpr int Page = 4096, Reserve = 48, Iv = 16, Mac = 20, Salt = dao::SaltSize;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray page = f.read(Page);
    ASSERT_EQ(page.size(), Page);
    // Page 1 keeps its first SaltSize bytes in the clear as the file's salt.
    const QByteArray salt = page.left(Salt);
    const QByteArray pageKey = dao::DeriveRawKey(key, salt);
    QByteArray macSalt = salt;
    for (char& b : macSalt)
        b = char(b ^ 0x3a);
    unsigned char macKey[32];
    ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(pageKey.constData(), int(pageKey.size()),
                                     reinterpret_cast<const unsigned char*>(macSalt.constData()), int(macSalt.size()), 2,
                                     sizeof macKey, macKey),
              1);
    const auto* iv = reinterpret_cast<const unsigned char*>(page.constData() + Page - Reserve);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(pageKey.constData());
    // 4096 − 48 − 16 = 4032 encrypted bytes, a multiple of the 16-byte AES block.
    const int size = Page - Reserve - Salt;
    const auto crypt = [&](const QByteArray& in, bool encrypt) {
        QByteArray out(size, '\0');
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0;
        EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, keyBytes, iv, encrypt ? 1 : 0);
        // Padding is off because the span is an exact number of blocks and must keep its size.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(in.constData()), size);
        EVP_CIPHER_CTX_free(ctx);
        return out;
    };
    QByteArray plain = crypt(page.mid(Salt, size), false);
    // At file offset 16 the decrypted header holds the page size big-endian, so 0x10 0x00 (4096)
    // proves the key; a wrong key yields other bytes.
    ASSERT_EQ(plain.mid(0, 2), QByteArray("\x10\x00", 2)) << "not a page of 4096 bytes under this key";
    // offset is a file offset, so it must lie in [Salt, Salt + size); with Salt = 16, offset 18
    // changes plain[2].
    plain[offset - Salt] = char(value);
    // Re-encrypted under the same IV, so the reserve's IV stays valid.
    const QByteArray encrypted = crypt(plain, true);
    page.replace(Salt, size, encrypted);
    const quint32 number = 1;  // in the machine's order, as the engine appends it
    // The MAC covers the new ciphertext, the page's IV, and page number 1 as four bytes.
    QByteArray signedBytes = encrypted + page.mid(Page - Reserve, Iv)
                             + QByteArray(reinterpret_cast<const char*>(&number), sizeof number);
    unsigned int macSize = 0;
    const unsigned char* mac = HMAC(EVP_sha1(), macKey, sizeof macKey,
                                    reinterpret_cast<const unsigned char*>(signedBytes.constData()),
                                    size_t(signedBytes.size()), nullptr, &macSize);
    ASSERT_EQ(int(macSize), Mac);
    // The new MAC goes right after the IV in the reserve; the rest of the reserve is left
    // unchanged.
    page.replace(Page - Reserve + Iv, Mac, QByteArray(reinterpret_cast<const char*>(mac), Mac));
    f.seek(0);
    ASSERT_EQ(f.write(page), Page);
}

}  // namespace ms::test
