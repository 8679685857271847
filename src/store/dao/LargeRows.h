#pragma once

// The rows a connection that checks a file does not read whole (Access::Check): where they are,
// and what is wrong in one, judged a value at a time without loading a value larger than its field
// takes. The layer's own; not for the windows.

#include "store/dao/Connection.h"
#include "store/dao/PreparedStatement.h"
#include "store/dao/TableDef.h"
#include "store/dao/Verdict.h"

#include <optional>

namespace ms::dao {

// What a step of a statement gave: a row, the end, or a row it could not read whole. Any other
// failure raises.
enum class Stepped { Row, Done, TooBig };
Stepped StepWithin(Connection& c, PreparedStatement& q);

// The first row of the table, from the row number on, that the connection does not read whole;
// none where every row fits. One pass over the row numbers that parses no more of a row than its
// header (`column`: any column of the table).
std::optional<long long> FirstLargeRow(Connection& c, const QString& table, const QString& column, long long from);

// What is wrong in such a row of a table, in a file of the format, as hasOwnRows says it: the row
// (by its code where that field holds its rules and is a text, else by its row number) and the
// first of its RowRules it breaks; empty where it holds them all. Each value is judged by its
// storage class and its size first: one a megabyte or smaller by its field's own rules, a larger
// one as what it can be (a picture, a memo's text read a piece at a time for its UTF-8; anything
// else breaks the first rule of its field that its storage class does not hold).
QString LargeRowFinding(Connection& c, const TableDef& t, int format, long long rowid, int codeField);

// How the check of the saved queries judges a row's name: stored as a text of whole UTF-8, a valid
// name, no table's. The finding where it fails, else empty; `row` then names the row as findings do
// (by its name once that is valid, by its row number before).
QString SavedQueryNameFinding(Connection& c, long long rowid, bool text, bool utf8, const QString& name, QString& row);

// What in a saved query's row too large to read whole the layer would not have stored, in the order
// the check of saved queries judges a row: its name, its text, its values a piece at a time (by the
// rules of DecodeQueryParameters); empty where it would have, `saved` then holding the name, the
// text and as many values as it has, each Null: the check translates it, never runs it.
QString LargeSavedQueryFinding(Connection& c, long long rowid, QueryDef& saved);

// A name in UTF-8 as far as a finding shows it (found::shown): whole where it is at most
// found::ShownBytes long, else its first bytes up to that, a character they cut left out. The
// check's copy of a name the file gives is no larger, however long the name; it is longer than any
// name of the program's, to which the check compares it.
QString ShownPart(const char* utf8, int bytes);

// The values of a row too large to read whole, each a text as ShownPart keeps it, read no further:
// the names of an entry of the file's list of its schema (sqlite_master), its statement unread.
QStringList LargeRowNames(Connection& c, const QString& table, const QStringList& columns, long long rowid);

// The first row of the layer's own tables and the engine's that the connection does not read
// whole (Database::hasSmallOwnRows), the saved queries' aside.
Verdict SmallOwnRows(Connection& c);

}  // namespace ms::dao
