#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace ms {

// What a cell's number format makes of text typed into it.
enum class FormatKind : std::uint8_t {
    General,  // no format or "General": numbers and dates are recognised
    Text,     // "@": the text stays as typed
    Number,   // "#,##0.00_ " and the like: numbers are recognised
    Date,     // "yyyy-m-d" and the like: dates are recognised
};

// The kind of a number format code: quoted literals, escaped characters and bracketed parts
// ("[Red]", "[$-804]") are skipped; a y, m, d, h or s left over makes it a date format.
FormatKind KindOfFormat(QStringView format);

// One value handed to the workbook writer. Typed values (money, numbers, dates) are written as
// what they are; plain text is written as text whatever the cell's format; input is text that the
// sheet converts as it converts typed input, by the cell's format (see stored()).
class SheetValue
{
public:
    enum class Kind : std::uint8_t { Empty, Text, Input, Money, Number, Date };

    SheetValue() = default;
    static SheetValue text(QString text);
    static SheetValue input(QString text);
    static SheetValue money(Currency value);
    static SheetValue number(double value);
    static SheetValue date(QDate value);

    Kind kind() const noexcept { return kind_; }
    // Each of the kind it names; empty, zero or a null date for the others.
    const QString& string() const noexcept { return text_; }
    Currency currency() const noexcept { return Currency::fromRaw(kind_ == Kind::Money ? raw_ : 0); }
    double numberValue() const noexcept { return kind_ == Kind::Number ? number_ : 0; }
    QDate dateValue() const { return kind_ == Kind::Date ? QDate::fromJulianDay(raw_) : QDate(); }

    // What the cell stores: Empty, Text, Number or Date (Money becomes a Number here, the one
    // place money turns into a double). Input becomes: nothing when empty; under "@" the text;
    // under a number format or General a number when the text is numeric (a sign, thousands
    // separators, a decimal point, an exponent: "-1,234.50"); under a date format or General a
    // date when the text is a date from 1900 on written year-month-day ("2024-3-8",
    // "2024/03/08"), under a date format also with a time of day after it ("2024-3-8 9:05:07",
    // stored as the day's number and the fraction of the day); anything else stays text. Empty
    // text of any kind stores nothing.
    SheetValue stored(FormatKind kind) const;

    // The number a Money or Number value is written as: the double nearest the exact value.
    double asDouble() const;

    friend bool operator==(const SheetValue& a, const SheetValue& b);

private:
    QString text_;
    union {
        std::int64_t raw_ = 0;  // Money: the scaled amount; Date: the Julian day
        double number_;         // Number
    };
    Kind kind_ = Kind::Empty;
};

// The spreadsheet's day number of a date (1 is 1900-1-1, counting the year 1900 as a leap year
// as the format does); 0 for a date before 1900 or after 9999, which the sheet cannot hold.
double SheetDaySerial(QDate date);

}  // namespace ms
