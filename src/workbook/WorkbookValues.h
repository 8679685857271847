#pragma once

#include "workbook/WorkbookCell.h"
#include "workbook/WorkbookError.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace ms {

// The cell values of the three workbook formats, turned into the texts the import reads.

// The first day of a date the import takes, a cell's or a text's. A spreadsheet holds no date
// before 1900 and reads a year typed short as one of its own century, so a year before 100 in a
// workbook is a slip of the typing, and its row is reported rather than stored; the program
// itself carries such a day, which earlier builds' imports stored.
inline const QDate FirstDayOfTheImport{100, 1, 1};

// A number as the general format shows it: up to 15 significant digits, no trailing zeros,
// exponent form outside 1E-5 .. 1E+15 ("1E+15", "1.5E-05"), a point as the decimal sign.
QString GeneralNumberText(double value);

// A number cell; a value that is not finite is an error cell.
WorkbookCell NumberCell(double value);
// A date serial of the 1900 (with its 29 February 1900) or the 1904 date system, as a date cell
// "yyyy-M-d" (the time of day dropped). Serials before the first day of the system, the
// nonexistent 1900-2-29 and past the year 9999 are error cells.
WorkbookCell SerialDateCell(double serial, bool date1904);
// An ISO 8601 date or date and time ("2024-03-05", "2024-03-05T10:00:00"), as a date cell.
WorkbookCell IsoDateCell(QStringView iso);
// The text without the blanks, tabs and line breaks at its ends (what XML counts as white space).
QString TrimWhiteSpace(const QString& text);

// A text cell; a text past WorkbookMaxCellChars raises the workbook error CellTooLong.
WorkbookCell TextCell(const QString& text);
WorkbookCell BooleanCell(bool value);
WorkbookCell ErrorCell();

// A cell's text put together from the pieces a file gives (runs, blanks, lines), refused with
// CellTooLong before it grows past its limit (WorkbookMaxCellChars, or more for a text still to
// be unescaped), however few bytes a piece took.
class CellText
{
public:
    explicit CellText(long long limit = WorkbookMaxCellChars) : limit_(limit) {}
    void append(QStringView piece);
    void append(QChar c);
    void appendBlanks(long long count);
    const QString& text() const { return text_; }

private:
    void makeRoom(long long more);
    long long limit_;
    QString text_;
};

// Whether a number format shows dates: the built-in formats by their number (the CJK ones
// included), the others by their code (a year, day or month token outside quotes, escapes and
// brackets; a time alone is not a date).
bool IsDateFormatId(int id);
bool IsDateFormatCode(QStringView code);

// The Excel column letters of a cell reference ("AB12" -> column 28, row 12); false when the
// text is not a reference.
bool ParseCellReference(QStringView ref, int& column, int& row);

}  // namespace ms
