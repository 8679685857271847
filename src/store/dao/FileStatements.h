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
// Its columns, each as the statement declares it, in the table's order; and a column's type alone.
QStringList ColumnStatements(const TableDef& def, int format = FileFormat);
QString DeclaredType(const FieldDef& f);

// A term every row a build of the format could have written holds, over one field (its position),
// in the file's SQL, and what a row breaks where the term is false (a Null term holds, as a check
// does): what the column declares for the format and what the field's `written` says; after the
// fields' rules, the table's own (TableDef::written), over the row as a whole (field -1), each with
// the field its finding names (-1: none).
struct RowRule
{
    int field;
    QString holds;
    Flaw flaw;
    int named = -1;
};
QList<RowRule> RowRules(const TableDef& def, int format = FileFormat);

// A SELECT that finds a row of the table (in a file of the format) that breaks one of its RowRules,
// that is, a row no build of that format could have written, among the rows numbered ?1 and on (in
// the order of their numbers). One pass over the table; no row: every row is sound.
QByteArray BrokenRowStatement(const TableDef& def, int format = FileFormat);

// The first such row by its row number (?1 and on): the row number, the position in RowRules of the first
// rule it breaks, and, where a field is given, whether that field holds all its rules (1 or 0)
// and its value. Only for a table BrokenRowStatement found a row in: it reads the table whole.
QByteArray FirstBrokenRowStatement(const TableDef& def, int format, int codeField = -1);

// A listed index of the table, under its file name.
QByteArray IndexStatement(const TableDef& def, const IndexDef& ix, const QString& physical);

// An index the catalogue does not list, over the table's columns as the table spells them; with
// rows, only the rows that meet that condition.
QByteArray UnlistedIndexStatement(const TableDef& def, const QString& physical, const QStringList& fields,
                                  const QString& rows);

}  // namespace ms::dao
