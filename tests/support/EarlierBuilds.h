#pragma once

#include "store/dao/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ms::test {

// The files the builds of the program have written, word for word as those builds wrote them:
// the statements of the tables and indexes, the rows of the layer's own tables, and the two
// run-time tables as the login and the birthday window of each format made them. Kept as literal
// text (earlier_builds/*.sql and the indexes for speed in EarlierBuilds.cpp), never made by
// today's layer, so a change of today's statements cannot hide a file a shop still has.

// The indexes for speed a file holds, by the builds that made it.
enum class SpeedIndexes
{
    None,              // the first builds of format 1
    GoodsWithAmounts,  // the later builds of format 1 (also on a file they opened) and the first of format 2:
                       // one goods item's movements, the amounts with them
    Members,           // then also one member's purchases
    StockOuts,         // then also the non-sales stock-outs: the last builds of format 2
    Format3,           // the first builds of format 3: the goods index without the amounts
    Today,             // then also the stock-ins and the order lines
};

struct EarlierFile
{
    const char* what;
    int format;  // of the file and its thirteen tables: 1, 2 or 3
    SpeedIndexes indexes;
    int reminderTable;  // the format whose build made 事务提醒 in it; 0 where it has none
    int birthdayTable;  // the same for srqk
};

// Every distinct file the builds of the program made, at its creation, at its start-up (the
// conversion of the builds that had one) and with the login's and the birthday window's tables
// (also by a build opening a file of another format: an earlier build on a later file, a build
// of format 2 on a file of format 1 before its start-up converted files).
const std::vector<EarlierFile>& EarlierFiles();

// Writes such a file at path under the key with the engine itself: no rows.
void WriteEarlierFile(const QString& path, const QString& key, const EarlierFile& file);

// The statement of a run-time table ("事务提醒" or "srqk") as the builds of the format made it.
QString EarlierRunTimeTable(const QString& name, int format);

// A row in each of the thirteen tables, and one in each run-time table the file has, as those
// builds wrote them; where the builds had an import, the rows it stored with dates before the year
// 100 (FillEarlierImport).
void FillEarlierFile(dao::Database& db, const EarlierFile& file);

// A member workbook and a staff workbook as a shop typed them, with birthdays and join dates before
// the year 100 ("0050-1-1", "0099-12-31", "0001-01-01", "0099/1/1"), and the rows the import of
// every build before the one that refuses a year before 100 stored from them, as it stored them:
// its statements, the days it read from those texts (the year 50 from "0050-1-1"), each member's
// points row of 0. Members M0050, M0099, M0001 and M0098, staff S0050 and S0001.
void FillEarlierImport(dao::Database& db);

// The rows of the thirteen tables, each after its table's name.
QStringList PermanentRows(dao::Database& db);

// Checks the file at path as today's build leaves such a file once it has converted it: in today's
// format and the program's own schema with nothing left to convert, the thirteen tables' rows
// those given, each run-time table the earlier file had in today's statement, holding its row where
// it stood in today's statement already and none where it was made over.
void ExpectConverted(const QString& path, const QString& key, const EarlierFile& file, const QStringList& rows);

}  // namespace ms::test
