#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ms::test {

// Runs statements on the program's database file with the engine itself, past the layer: for
// what the layer never makes, such as a trigger that makes a chosen write fail midway through a
// posting. Fails the test when the engine refuses them.
//   ExecRawSql("CREATE TRIGGER fail BEFORE UPDATE ON hw04 BEGIN SELECT RAISE(ABORT, 'injected'); END");
void ExecRawSql(const QString& statements);
// The same on another file of the program under the key given.
void ExecRawSql(const QString& path, const QString& key, const QString& statements);

// Makes a new encrypted file at path under the key with the engine itself, as the layer makes one
// (its salt, page size, and the layer's collation and functions that statements may name), and
// runs the statements in it in one transaction: for files as other builds of the program wrote
// them. Throws std::runtime_error with the engine's message when it refuses them.
void CreateRawFile(const QString& path, const QString& key, const QString& statements);

// A column (the first unless told) of each row a query of the engine gives on a file of the program.
QStringList RawSqlColumn(const QString& path, const QString& key, const QString& query, int column = 0);

// Writes the bytes into a value of a row where it lies in the file, from the offset on (the engine's
// incremental write: the value keeps its size): a value far larger than a statement should make
// whole, such as one zeroblob() made, given the bytes it begins with.
void WriteRawBytes(const QString& path, const QString& key, const QString& table, const QString& column,
                   long long rowid, int offset, const QByteArray& bytes);

// Runs statements on the file in WAL mode and gives its -wal as it stands before the connection
// closes (the close plays it into the file and removes it): what a program ended before that
// close leaves beside the file.
QByteArray WalLeftBy(const QString& path, const QString& key, const QString& statements);

// Sets one byte of the database header (its offset as the engine's file format numbers it, 16 on:
// the first 16 bytes hold the cipher's salt) in the file's first page, decrypted and encrypted
// again under the key as SQLCipher 3 keeps a page: a header no statement writes.
void SetHeaderByte(const QString& path, const QString& key, int offset, quint8 value);

// The engine's plan for a statement of the file's SQL (EXPLAIN QUERY PLAN), one step a line:
// which table or index each step reads and whether it sorts.
QString QueryPlan(const QByteArray& sql);

}  // namespace ms::test
