#pragma once

#include "store/dao/Database.h"
#include "store/dao/TableDef.h"

#include <QList>

#include <functional>

namespace ms {

// The thirteen permanent tables of the file, in creation order, with their columns in the
// file's order, their indexes and what the program writes there that the file does not declare.
// Column order is the file format: positional access and positional inserts follow it.
const QList<dao::TableDef>& SchemaTables();

// The most bytes of the shop's picture (usezl.kv003) that the picture window stores and a restore
// takes back: the windows read it whole to show it. A photo of a shop's wall at a screen's size
// takes a few MB, a 4K screen's shot as a bitmap of 32-bit pixels (3840 × 2160 × 4 bytes) just
// under the bound.
inline constexpr long long LargestPictureBytes = 32LL << 20;

// The run-time tables and the fixed statements that make them: the reminder table the login and
// the reminder list rebuild, and the birthday window's scratch table, which lives while the window
// is open (a run that ended with it open leaves it in the file).
inline constexpr char16_t ReminderTableStatement[] =
    u"CREATE TABLE 事务提醒 (会员编码 char(40),会员名称 char(20),联系时间 date,联系内容 char(240),联系结果  char(2))";
inline constexpr char16_t BirthdayTableStatement[] = u"CREATE TABLE srqk(姓名 char(100),生日 date)";

using UnlistedIndex = dao::UnlistedIndexDef;

// The file's indexes for speed that the catalogue does not list: movements by goods item, date
// and summary, in one goods item's ledger's order (also the checks before a goods item or an
// order line is deleted), movements by member and date (the member's recent purchases), the
// non-sales stock-outs (kind "3") by date, covering the stock-out list, the stock-ins (kind "2")
// by date, and the order lines by number with their kind and date, covering an order window's
// recent lines.
const QList<UnlistedIndex>& SchemaUnlistedIndexes();

// Makes those of them the file lacks (on the tables it has), and makes again one an earlier build
// made with other fields or another condition. CreateDb and UpgradeDb call it; an ordinary open of
// an action never does.
void EnsureUnlistedIndexes(dao::Database& db);

// The work UpgradeDb has on the program's file, judged without changing it: none for a file in
// today's form or one it cannot open; else the rows it copies (each table of an earlier format is
// made again) and the rows it indexes.
struct UpgradeWork
{
    bool needed = false;
    long long rows = 0;
};
UpgradeWork PendingUpgrade();

// While set, UpgradeDb reports how far it is, in thousandths: 0 before it writes anything, then
// from inside its one transaction as it goes (every twentieth of a second or so, also within a
// long step), 1000 once it has committed. The report may paint a window; it must not use the file.
void SetUpgradeProgress(std::function<void(int permille)> report);

// Creates the database file c:\kvdata\tolv6.mdb (the folder must exist) with the whole schema
// and the unlisted indexes: no rows, no saved queries. The file is made under a temporary name
// beside it and takes its
// name only when every table is made; on failure the temporary file is removed and the error
// raised, so no half-made file is ever left to be used.
void CreateDb();

// Brings the file made by an earlier build of the program to today's format (every table made
// again with today's column definitions, rows and saved queries kept), gives it the unlisted
// indexes it lacks or has made otherwise, and makes over, empty, a run-time table that stands in
// another statement than today's (also in a file of today's format), all in one transaction. Runs at start-up when the file exists. A file it
// cannot open is left to the window that opens it next, as before. A file it cannot convert
// stays as it was, and the error raised says so in the program's words (with the number of the
// engine's refusal); so does a file with work to do that lacks a listed index or keeps one
// otherwise (HasListedIndexes). A file in today's format is left alone. A file of a later format
// (a later build made it) raises, untouched: this build runs on no such file.
void UpgradeDb();

// The same on a file already open (a restore converts its copy before the copy replaces the
// data file). True when it changed the file.
bool UpgradeDb(dao::Database& db);

// Whether the file is in today's format with every unlisted index on the tables it has, each
// with its fields and condition, and its run-time tables in today's statements.
bool IsUpToDate(dao::Database& db);

// Whether each table of the schema that the file has carries exactly the indexes the schema lists
// for it, as the engine keeps them (Database::hasListedIndex): a file that lacks one, or keeps
// one otherwise, is no sound file of this program, whatever its rows. A restore checks its copy
// with it; the conversion refuses such a file before it changes anything.
bool HasListedIndexes(dao::Database& db);

// Whether the file holds this program's own schema for its format and nothing else
// (Database::hasOwnSchema): the thirteen tables with their columns and listed indexes, the
// indexes for speed (an earlier build's or none: the conversion makes them), the run-time tables
// as their statements make them in any format the program has had (a build that opened a file of
// another format made them in its own: the conversion makes them over); no trigger, view or other
// table or index. A restore takes only
// such a file, before and after it converts it; the start-up never asks. Otherwise the answer says
// what is off first.
dao::Verdict HasOwnSchema(dao::Database& db);

// Whether every row of the thirteen tables is one a build of the file's format could have written
// (Database::hasOwnRows): what each column declares, what the builds write there (the fields'
// `written`: a Null only where no build writes the field, codes without a blank at either end; the
// tables' own rules: the shop's details and the picture in one row, each member's funds within
// what a balance sums), and dates the program reads (days of the
// calendar, the year 1 on); and every row of a run-time table the file has, as its
// statement declares it in the format a build made it in (any value the program reads, since the
// rows are a rebuild's of the permanent ones). A restore
// takes only such a file; one pass over each table, and the answer says where the first row no
// build writes is.
dao::Verdict HasOwnRows(dao::Database& db);

// Test seam: runs after each table is made, with the number made so far (a throw there stands
// for a failure midway). An empty function removes it.
void SetCreateDbStepHook(std::function<void(int tablesMade)> hook);

}  // namespace ms
