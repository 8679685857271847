#pragma once

#include "support/ZipPackage.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace ms::test {

// A workbook made in a test and written as .xlsx, .ods or .xls, so one set of rows can be read
// back from each format.
struct FixtureCell
{
    enum class Kind { Empty, Text, InlineText, Number, Date, Boolean, Error, FormulaText, FormulaNumber };

    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    QDate date;
    int formatId = 14;       // the built-in number format of a date (14, 31, 57, ...)
    QString formatCode;      // a format of its own instead, when given

    FixtureCell() = default;
    FixtureCell(const char* utf8) : kind(Kind::Text), text(QString::fromUtf8(utf8)) {}
    FixtureCell(const QString& t) : kind(Kind::Text), text(t) {}
    FixtureCell(double n) : kind(Kind::Number), number(n) {}
    FixtureCell(int n) : kind(Kind::Number), number(n) {}

    static FixtureCell inlineText(const QString& t);
    static FixtureCell dateCell(const QDate& d, int formatId = 14);
    static FixtureCell dateCode(const QDate& d, const QString& code);
    static FixtureCell boolean(bool value);
    static FixtureCell error();
    static FixtureCell formulaText(const QString& result);
    static FixtureCell formulaNumber(double result);
};

struct FixtureRow
{
    std::vector<FixtureCell> cells;
    int repeat = 1;  // an .ods row written once for this many rows; the others write it so often
};

struct FixtureSheet
{
    QString name;
    std::vector<FixtureRow> rows;  // row 1 first; an empty row is a gap
    // .ods only: trailing empty rows written as one repeated row, as the office suite does.
    int trailingEmptyRows = 0;
};

enum class FixtureFormat { Xlsx, Ods, Xls };

class WorkbookFixture
{
public:
    std::vector<FixtureSheet> sheets;
    int activeSheet = 0;
    bool date1904 = false;
    // .xls only: every shared string with a formatting run and phonetic data, as Excel keeps
    // East Asian texts.
    bool xlsRunsAndPhonetics = false;

    // One sheet named "Sheet1" with these rows, active.
    static WorkbookFixture single(std::vector<FixtureRow> rows);

    // The .xls file's bytes.
    QByteArray xlsBytes() const;
    // Writes the file; returns its path.
    QString write(const QString& path, FixtureFormat format) const;

    // The parts of the zip formats, for tests that change one before writing.
    ZipPackage package(FixtureFormat format) const;
    // The BIFF8 stream of the .xls format (the compound file's "Workbook").
    QByteArray biffStream() const;
};

QString FormatName(FixtureFormat format);

// A workbook another program wrote, kept in tests/support/workbooks.
QString SampleWorkbook(const QString& name);

// Members as the import takes them (a head, then rows of 13 texts), with the empty text in each
// place a file keeps one: a shared string, an inline string, a formula's result, a whole code
// (the fourth row). The sample of this name is LibreOffice 7.4's .xls of these rows, made from an
// .ods of them with `soffice --headless --convert-to xls`: it keeps an empty text as a LABELSST
// cell of an empty shared string (count 0, option byte 0), as WorkbookFixture does, and the
// formula's as an empty text result.
inline const QString kMembersWithEmptyTexts = QStringLiteral("members-with-empty-texts.xls");
std::vector<FixtureRow> MembersWithEmptyTexts();

// Codes and names with a tab at an end or within, blanks at both ends, a line break. The samples
// "tabs-and-blanks.ods", ".xlsx" and ".xls" are what LibreOffice 7.4 wrote of these rows, made from
// a flat .fods of them with `soffice --headless --convert-to ods` (and xlsx, xls): a tab as
// <text:tab/>, as "&#9;" in a text kept whole (xml:space="preserve"), as itself in the string table.
inline const QString kTabsAndBlanks = QStringLiteral("tabs-and-blanks");
std::vector<FixtureRow> TabsAndBlanks();

}  // namespace ms::test
