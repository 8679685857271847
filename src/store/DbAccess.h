#pragma once

#include "store/dao/Database.h"

#include <QString>

namespace ms {

// The database file as the program names it, and its local path through the drive map.
QString DbDrivePath();  // c:\kvdata\tolv6.mdb
QString DbFilePath();

// Opens the program's database file, shared and writable, with the key setting. Every action
// opens it afresh and closes it at its end (the key is derived once per run, so this is fast).
dao::Database OpenDb();

// How many connections of this program stand open on the program's file (backup and restore
// wait for none).
int OpenDbConnections();

// Deletes every saved query of the file as it is stored, also one whose name does not read back.
void PurgeQueryDefs(dao::Database& db);

// The text of the common error box (forms/DbErrorBox shows it), by variant:
// A "错误号码：" number, CR LF CR LF, "错误内容：" description.
// B as A with one CR LF.
// C "错误号码：", one blank before a number that is not negative, the number, CR LF,
//   "错误内容：" description. Start-up and the backup window.
// D the description alone.
enum class DbErrorBox { A, B, C, D };

QString DbErrorText(int number, const QString& description, DbErrorBox variant);

}  // namespace ms
