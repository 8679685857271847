#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ms::dao {

// The column types of the file. Long is the type of counts and other whole-number results of
// statements; no table column has it.
enum class FieldType { Text, Memo, Currency, Date, Binary, Integer, Long };

// The engine's code of a type (Text 10, Memo 12, Currency 5, Date 8, Long binary 11,
// Integer 3, Long 4).
int TypeCode(FieldType type);

// What the program writes into a field, or reads there by a rule of its own, which the file does
// not declare: whether the field may be Null (a build leaves it so, or its readers pass a Null
// over), whether a Date field holds times of the day or days only, the only values a field of
// a few fixed kinds or levels takes (none listed: any value), texts of a Text field as they are
// stored, numbers of an Integer field, whether a text may have a blank (U+0020) at either end
// (not a code the windows look up, which every writer trims), and the most bytes a value of a Long
// binary field takes (0: any; the picture, which the windows read whole to show it). The check of
// a restored file refuses anything else (Database::hasOwnRows); the file's statements know nothing
// of it. As the layer reads a table from a file, it takes all.
struct Written
{
    bool null = true;
    bool timeOfDay = true;
    QVariantList only;
    bool blankAtAnEnd = true;
    long long mostBytes = 0;
};

// What a row breaks, where the check of a restored file finds one no build writes.
enum class Flaw {
    Null,        // a Null where a listed index holds the column or no build leaves the field Null
    NotText,     // the column's checks: a value of another type than the column's
    NotMoney,
    NotDate,     // not of the shape "yyyy-mm-dd hh:mm:ss"
    NotBytes,
    NotInteger,
    EmptyText,
    TooLong,
    OutOfRange,
    NoDay,       // a date the program does not read: no day of the calendar
    TimeOfDay,   // a time of the day where builds write days
    NotUtf8,     // a text that is not whole UTF-8
    NotOneOfItsValues, // a value other than the few a field of fixed kinds, states or levels takes
    BlankAtAnEnd,      // a blank at either end of a text every writer trims
    PastTheOneRow,     // a row after the first of a table the program keeps one row in
    ShortPassword,     // a password shorter than the login takes
    NoAdministrator,   // users where none is an administrator (level 1) the login lets in
    LedgerPastTheRange, // a member's funds whose credits or debits sum past Currency's range
    TooLarge,          // bytes past the most a Long binary field takes
};

// A rule of a table over its rows that no field's `written` says: a term in the file's SQL that
// every row the program writes holds, over the row (its number, its fields of a fixed size: a
// value of a Memo or Long binary field may be too large to read whole) and the table as a whole
// (a subquery that is not correlated, so that the engine runs it once for the pass), what a row
// breaks where it is false, and the field its finding names (none: the row as a whole). The check
// of a restored file refuses such a row as it does one a field's rule refuses; the file's
// statements know nothing of it.
struct TableRule
{
    QString holds;
    Flaw flaw;
    QString field{};
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters of a Text field; 0 for the others
    Written written{};

    // Equal as the file declares them.
    friend bool operator==(const FieldDef& a, const FieldDef& b)
    {
        return a.name == b.name && a.type == b.type && a.size == b.size;
    }
};

// Every index of the file is Required (no Null in its columns); no index is Primary or ignores
// Nulls.
struct IndexDef
{
    QString name;  // per table: "khbmi" names an index of four tables
    QStringList fields;
    bool required = true;
    bool unique = false;
    bool clustered = false;

    friend bool operator==(const IndexDef&, const IndexDef&) = default;
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;  // in the file's column order
    QList<IndexDef> indexes;
    // The table's own rules over its rows (none: each row stands on its own). As the layer reads a
    // table from a file, it has none.
    QList<TableRule> written{};

    // The position of a field (names compare without regard to case), or -1.
    int fieldIndex(const QString& field) const;

    // Equal as the file declares them.
    friend bool operator==(const TableDef& a, const TableDef& b)
    {
        return a.name == b.name && a.fields == b.fields && a.indexes == b.indexes;
    }
};

// An index of the file that the catalogue does not list (Database::ensureUnlistedIndex): its file
// name is "<table>.<name>".
struct UnlistedIndexDef
{
    QString table;
    QString name;
    QStringList fields;
    QString rows;  // empty: every row; else the condition, in the file's SQL, of the rows it holds
};

// Names of tables, fields, indexes and saved queries: 1 to 64 characters, not beginning with a
// blank, without . ! ` [ ] " or control characters.
bool IsValidName(const QString& name);

}  // namespace ms::dao
