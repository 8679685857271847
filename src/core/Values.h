#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace ms {

// Value helpers with the old BASIC runtime's rules. Texts are counted in UTF-16 code units,
// which is one per character for everything the program handles (the Basic Multilingual Plane);
// CharCount and LeftChars count whole characters wherever a limit must not split one.

// True when the text is a number: blanks (space or tab) around it, an optional sign, digits with
// thousands separators (',') in the whole part, an optional decimal point and an optional
// exponent ("1,234.5", " -0.5 ", "1e3"). The value need not fit a Currency: "1e300" is numeric
// and then overflows in CCur. An empty text is not numeric. Accepts exactly what
// Currency::parse accepts, apart from the range.
bool IsNumeric(QStringView text);

// The number the text begins with: an optional sign, digits, one decimal point and an optional
// exponent, read up to the first character that cannot continue it (so a thousands separator
// ends it: Val("1,234.00") is 1). Blanks, tabs and line feeds are skipped wherever they stand
// ("1 2" is 12). A text without a leading number gives 0. The result is exact: a Currency,
// rounded half to even past the fourth decimal; a number out of its range raises the overflow
// error (6).
Currency Val(QStringView text);

// The text as a Currency, thousands separators allowed. Raises the type-mismatch error (13) when
// the text is not numeric and the overflow error (6) when its value is out of range.
Currency CCur(QStringView text);

// Written with a number mask of the "###,###,##0.00" family: the count of '0' and '#' after the
// point gives the decimals, a ',' in the whole part groups its digits by three, the count of '0'
// before the point the fewest whole digits. Rounds half away from zero; a leading '-' for a
// value below zero after rounding (so -0.001 shows as "0.00"). Other characters are ignored.
QString Format(Currency value, QStringView mask);

// A date written with "yyyy-mm-dd", "yyyy-m-d", "yyyy-mm" or "yyyy-m" (m and mm are the month,
// d and dd the day, yyyy the four-digit year; other characters are copied). A null date gives
// an empty text.
QString Format(const QDate& date, QStringView mask);

// The plain number text: CStr without grouping or trailing zeros ("1234.5", "-0.25", "0");
// Str the same with a leading blank for a value of zero or more (" 1234.5").
QString CStr(Currency value);
QString Str(Currency value);

// The days the program's date boxes take, those of the stored dates: every day of the calendar a
// four-digit year writes (there is no year 0), so that a date an earlier build's import stored
// before the year 100 shows and is kept; the clock's days and those counted from them fall inside.
inline const QDate FirstDayOfTheDateBoxes{1, 1, 1};
inline const QDate LastDayOfTheDateBoxes{9999, 12, 31};

// Calendar arithmetic; a day past the end of the target month becomes its last day
// (2024-03-31 less one month is 2024-02-29, 2024-02-29 less one year is 2023-02-28).
QDate DateAddMonths(const QDate& date, int months);
QDate DateAddYears(const QDate& date, int years);

// Blanks are the ASCII space only: U+3000 and tabs stay.
QString Trim(QStringView text);
QString LTrim(QStringView text);
QString RTrim(QStringView text);

// Upper case, letter by letter, so the length never changes ('ß' stays as it is).
QString UCase(QStringView text);

// Characters counted from 1 for Mid. Left and Mid past the end give what there is; a negative
// length or a start below 1 raises the invalid-argument error (5).
int Len(QStringView text);

// Characters as the typed limits count them: Unicode code points, so that a character outside
// the Basic Multilingual Plane (an emoji, a rare name character) is one, never half of one.
int CharCount(QStringView text);
// The first `count` such characters of the text: a surrogate pair is never split.
QString LeftChars(QStringView text, int count);
QString Left(QStringView text, int length);
QString Mid(QStringView text, int start);
QString Mid(QStringView text, int start, int length);

}  // namespace ms
