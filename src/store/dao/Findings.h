#pragma once

// The words of what a check of a file finds, as a shop's staff read them: the object or the row by
// the names the file gives them, and what is off there; one sentence each, ending with "。". Never a
// value but a row's code or a saved query's name. Every name and code goes in as `shown` gives it.

#include "store/dao/FileStatements.h"
#include "store/dao/TableDef.h"

#include <QString>

namespace ms::dao::found {

// How many characters of a name or a code a finding shows.
inline constexpr int ShownLength = 40;
// How many bytes of a name in UTF-8 show it as the whole shows: a character more than a finding
// shows, each of four bytes at most.
inline constexpr int ShownBytes = 4 * (ShownLength + 1);

// A name or a code from a file as a finding shows it, so that it reads as text on one line in a
// box: each character that shows nothing or acts on the text around it (a control character, a
// line or paragraph break, a direction mark or embedding, a zero-width or other default-ignorable
// character, half a surrogate pair alone) as a mark like "<U+202E>", and one of more than
// ShownLength characters (a mark counting as the characters it shows, a character outside the
// Basic Multilingual Plane as one) cut to fewer with "…".
QString shown(const QString& name);

// An object of the file's schema by its kind ("table", "index", "view", "trigger" as the engine
// lists them) and name: missing, other than the program's (with what differs, where known), added.
QString missing(const QString& type, const QString& name);
QString other(const QString& type, const QString& name, const QString& detail = QString());
QString added(const QString& type, const QString& name);

// A row of a table, as `inRow` and `missingRow` name it: by its code, by its row number (the
// engine's rowid, which the stock shell finds it by), or by what names it in one of the layer's
// own tables.
QString byCode(const QString& code);
QString byRowNumber(long long rowid);
QString named(const QString& name);
QString savedQuery(const QString& name);
QString ofIndex(const QString& physical);

// What is wrong in a row of a table; a row a table of the layer lacks.
QString inRow(const QString& table, const QString& row, const QString& what);
QString missingRow(const QString& table, const QString& row);

// What a value of a field breaks.
QString flaw(Flaw flaw, const FieldDef& field);
// What a row breaks: a value of the rule's field, or the table's own rule over its rows.
QString broken(const RowRule& rule, const TableDef& table);

// What is wrong with a row of one of the layer's or the engine's own tables.
QString differs();
QString notWritten();
QString notTheEngines();

// The first column of a table's statement that is not the program's: missing, added, of another
// type, in another place, declared otherwise (NOT NULL, collation, checks); the detail of `other`.
QString missingField(const QString& field);
QString addedField(const QString& field);
QString fieldType(const QString& field);
QString fieldPlace(const QString& field);
QString fieldDeclared(const QString& field);

// Why the program would not have stored a saved query: a name no name of its, a table's name, values
// it does not write or of another count than the parameters, a statement it does not store (the
// layer's words why, each name it quotes “...” shown as a name is and the whole no longer than three
// names, or one that is no SELECT).
QString invalidName();
QString tableNamed(const QString& table);
QString valuesNotWritten();
QString valueCount(int parameters, qsizetype values);
QString notStored(const QString& why);
QString notASelect();

// The header: texts in another encoding than UTF-8, a header a later engine wrote.
QString encoding(const QString& encoding);
QString laterEngine();

// The file as a whole: not one the engine opens with the key, pages or indexes the engine's
// integrity check finds damaged, not in today's form once converted, not a regular file at all, more
// than the memory the program lets a check of a file take (in MB) needed to check it.
QString notOpened();
QString damaged();
QString notConverted();
QString notARegularFile();
QString beyondMemory(long long megabytes);

}  // namespace ms::dao::found
