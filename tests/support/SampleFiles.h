#pragma once

#include "store/dao/Database.h"

#include <QString>

namespace ms::test {

// A row in every table of the schema (Chinese texts, dates, money, pictures, an Integer), a
// run-time table "srqk" with a row (made where the file has none), and the saved queries "000"
// (with values) and "yhmc".
void FillEveryTable(dao::Database& db);
// The same row in each of the thirteen tables alone.
void FillThePermanentTables(dao::Database& db);

// A member as the member window stores one: every column written, the optional texts blank;
// the statement that adds it with these values, and the same statement with its values written
// out, for the raw engine or the stock shell.
dao::Params MemberRow(const QString& code, const QString& name, const QString& status = QStringLiteral("1"));
extern const QString AddMember;
QString AddMemberSql(const QString& code, const QString& name, const QString& status = QStringLiteral("1"));

// Runs statements in the stock sqlcipher shell on the file, after giving it the key and the page
// size through its input (never its command line); returns what it printed.
QString RunSqlcipherShell(const QString& path, const QString& key, const QString& statements);

// Writes, at path, the empty database file as the builds of an earlier format made it: format 1,
// the thirteen tables and twelve indexes with text columns declared "ZH" and sized by length(),
// the saved queries' names "ZH", no format row; format 2, texts declared NOCASE and sized by the
// layer's mslen, with the indexes for speed those builds made. With runTimeTables, the reminder
// table and the birthday window's scratch table as those builds made them too. Rows go in through
// the layer afterwards.
void WriteEarlierBuildFile(const QString& path, const QString& key, int format = 1, bool runTimeTables = false);

// Writes, at path, a file of the format given (today's, 3, as the layer makes one with its
// indexes for speed; an earlier one as WriteEarlierBuildFile with its run-time tables) holding
// FillEveryTable's rows: a sound backup of that format.
void WriteFilledFile(const QString& path, const QString& key, int format);

}  // namespace ms::test
