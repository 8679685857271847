/*
 * Turns values read from the three workbook formats into the cells the import takes, and parses
 * the notations the readers meet: number format ids and codes, date serials, ISO dates and A1
 * references. Numbers, dates, texts and booleans become WorkbookCell values with a kind and a
 * display text. A value out of range becomes an error cell, but an overlong text raises
 * CellTooLong at once. CellText gathers a cell's text piece by piece and checks its limit before
 * each piece is added.
 */
#include "workbook/WorkbookValues.h"

#include "workbook/WorkbookError.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <cstdio>

namespace ms {

// %.15G keeps 15 significant digits, drops trailing zeros and uses exponent form for exponents
// below -4 or from 15 on, so 0.1 gives "0.1" and 1e15 gives "1E+15".
QString GeneralNumberText(double value)
{
    // Zero is caught first so that negative zero also reads "0" rather than "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return QString::fromLatin1(buffer);
}

WorkbookCell NumberCell(double value)
{
    if (!std::isfinite(value))
        return ErrorCell();
    return {WorkbookCell::Kind::Number, GeneralNumberText(value)};
}

namespace {

WorkbookCell dateCell(const QDate& date)
{
    // An invalid QDate, from a failed parse or an overflowing addDays, is an error cell like a day
    // before the year 100 or after 9999.
    if (!date.isValid() || date < FirstDayOfTheImport || date.year() > 9999)
        return ErrorCell();
    return {WorkbookCell::Kind::Date,
            QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day())};
}

}  // namespace

WorkbookCell SerialDateCell(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 3.0e6)
        return ErrorCell();
    // To the second first, so 0.99999999 of a day written by a spreadsheet is the next day.
    const double seconds = std::round(serial * 86400.0);
    // Example: 45000.99999999 rounds to 3888086400 seconds, which is 45001 whole days.
    const qint64 days = qint64(std::floor(seconds / 86400.0));
    // In the 1904 system serial 0 is 1 January 1904 itself.
    if (date1904)
        return dateCell(QDate(1904, 1, 1).addDays(days));
    // The 1900 system counts a 29 February 1900 that never was: serial 60.
    if (days < 1 || days == 60)
        return ErrorCell();
    // Serials 1 to 59 count from 31 December 1899, so 1 is 1900-1-1; from 61 on they count from 30
    // December 1899 to step over the phantom day, so 61 is 1900-3-1.
    return dateCell(QDate(1899, 12, days < 60 ? 31 : 30).addDays(days));
}

WorkbookCell IsoDateCell(QStringView iso)
{
    const QStringView day = iso.left(10);
    const QDate date = QDate::fromString(day.toString(), Qt::ISODate);
    // Only the first ten characters are parsed, and anything after them must start with 'T': the
    // time part is accepted unchecked, and "2024-03-05 10:00" is an error cell.
    if (day.size() != 10 || (iso.size() > 10 && iso[10] != u'T'))
        return ErrorCell();
    return dateCell(date);
}

QString TrimWhiteSpace(const QString& text)
{
    const auto white = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    // Neither end is white space, the usual case: the text is returned as it is.
    if (text.isEmpty() || (!white(text.front()) && !white(text.back())))
        return text;
    qsizetype from = 0, to = text.size();
    while (from < to && white(text[from]))
        ++from;
    while (to > from && white(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

WorkbookCell TextCell(const QString& text)
{
    // Raised rather than made an error cell, so an overlong text stops the whole read.
    if (text.size() > WorkbookMaxCellChars)
        RaiseWorkbookError(WorkbookFault::CellTooLong);
    return {text.isEmpty() ? WorkbookCell::Kind::Empty : WorkbookCell::Kind::Text, text};
}

void CellText::makeRoom(long long more)
{
    // Checked before anything is appended, so the text never exceeds limit_: with a limit of 100
    // and 98 characters held, a piece of 3 is refused.
    if (more > limit_ - text_.size())
        RaiseWorkbookError(WorkbookFault::CellTooLong);
}

void CellText::append(QStringView piece)
{
    makeRoom(piece.size());
    text_ += piece;
}

void CellText::append(QChar c)
{
    makeRoom(1);
    text_ += c;
}

void CellText::appendBlanks(long long count)
{
    if (count <= 0)
        return;
    makeRoom(count);
    text_ += QString(qsizetype(count), u' ');
}

WorkbookCell BooleanCell(bool value)
{
    return {WorkbookCell::Kind::Boolean, value ? QStringLiteral("True") : QStringLiteral("False")};
}

WorkbookCell ErrorCell() { return {WorkbookCell::Kind::Error, QString()}; }

bool IsDateFormatId(int id)
{
    // 14-17 and 22 in every locale; 27-31, 36, 50-54, 57 and 58 the CJK built-in dates.
    // 18-21, 32-35, 45-47, 55 and 56 show a time of day only.
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36
           || (id >= 50 && id <= 54) || id == 57 || id == 58;
}

bool IsDateFormatCode(QStringView code)
{
    bool year = false, day = false, month = false, time = false;
    // Only the first section (positive numbers) decides.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            // [h], [mm], [ss]: elapsed time.
            const QStringView inside = code.mid(i + 1, end - i - 1);
            if (!inside.isEmpty() && (inside[0].toLower() == u'h' || inside[0].toLower() == u'm'
                                      || inside[0].toLower() == u's'))
                time = true;
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case u'y': year = true; break;
            case u'd': day = true; break;
            case u'm': month = true; break;
            case u'h':
            case u's': time = true; break;
            default: break;
            }
        }
    }
    // "h:mm" and "mm:ss" are not dates, since an m beside a time token is taken as minutes; "mmm"
    // alone is.
    return year || day || (month && !time);
}

bool ParseCellReference(QStringView ref, int& column, int& row)
{
    qsizetype i = 0;
    long long col = 0;
    // Up to three ASCII letters in either case, read in base 26 with A as 1: "AB" is 1×26+2 = 28.
    // The loop stops at a fourth letter, which the check below refuses.
    while (i < ref.size() && i < 4 && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size() || i > 3)
        return false;
    long long r = 0;
    for (qsizetype j = i; j < ref.size(); ++j) {
        // At most eight ASCII digits; letters alone, digits alone, any other character or row 0
        // make it no reference.
        if (!ref[j].isDigit() || ref[j].unicode() >= 128 || j - i >= 8)
            return false;
        r = r * 10 + (ref[j].unicode() - u'0');
    }
    if (col < 1 || r < 1)
        return false;
    column = int(col);
    row = int(r);
    return true;
}

}  // namespace ms
