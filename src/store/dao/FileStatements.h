#pragma once

// The statements the layer writes into a file for its tables and indexes, as the engine keeps
// them in the file's list of its tables: today's, and those of the builds of earlier formats,
// which the conversion reads and the check of a restored file compares; and from the same
// declarations, the search for a row that breaks them.

#include "store/dao/Connection.h"
#include "store/dao/TableDef.h"

#include <QByteArray>
#include <QString>

namespace ms::dao {

// The CREATE TABLE of a table of the program under the name given, each column with the old
// engine's refusals as named checks, as a build of the format declared it.
QByteArray TableStatement(const TableDef& def, const QString& name, int format = FileFormat);

// A SELECT that finds a row of the table (in a file of the format) that no build of that format
// could have written: a Null where a listed index holds the column or where no build leaves the
// field Null (FieldDef::written), a value that one of the column's checks refuses, a date the
// program does not read (a day not of the calendar) or one with a time where builds write days,
// a text that is not whole UTF-8, a text other than the kinds a field of fixed kinds takes. One
// pass over the table; no row: every row is sound.
QByteArray BrokenRowStatement(const TableDef& def, int format = FileFormat);

// A listed index of the table, under its file name.
QByteArray IndexStatement(const TableDef& def, const IndexDef& ix, const QString& physical);

// An index the catalogue does not list, over the table's columns as the table spells them; with
// rows, only the rows that meet that condition.
QByteArray UnlistedIndexStatement(const TableDef& def, const QString& physical, const QStringList& fields,
                                  const QString& rows);

}  // namespace ms::dao
