#pragma once

#include "core/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace ms::dao {

// One field or parameter value: Null, text, Currency, date-time (whole seconds, no time zone),
// Integer (16-bit), Long (64-bit) or binary. Conversions are checked: a value that cannot be
// read as the asked type raises type mismatch (13), a Null raises invalid use of Null (94), a
// number out of range raises overflow (6).
class Value
{
public:
    enum class Kind : std::uint8_t { Null, Text, Currency, DateTime, Integer, Long, Binary };

    Value() noexcept = default;
    Value(const QString& text) : v_(text) {}
    Value(QString&& text) : v_(std::move(text)) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    Value(const char16_t* text) : v_(QString::fromUtf16(text)) {}
    Value(Currency amount) : v_(amount) {}
    Value(QDate date);  // at midnight
    Value(const QDateTime& dateTime);
    Value(int number) : v_(static_cast<std::int64_t>(number)) {}
    Value(long number) : v_(static_cast<std::int64_t>(number)) {}
    Value(long long number) : v_(static_cast<std::int64_t>(number)) {}
    Value(const QByteArray& bytes) : v_(bytes) {}
    Value(bool) = delete;
    Value(double) = delete;
    Value(std::nullptr_t) = delete;

    // A 16-bit Integer; overflow (6) outside -32768..32767.
    static Value integer(int number);
    static Value dateTime(QDate date, int secondsOfDay);

    Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
    bool isNull() const noexcept { return kind() == Kind::Null; }

    // Text as the old runtime wrote values: Currency as plain digits ("1234.5"), a date as
    // "yyyy-m-d" with " h:mm:ss" after it when it has a time of day. Binary raises 13.
    QString toText() const;
    // The text as toText gives it, and an empty text for Null: a field shown in a box or a list.
    QString textOrEmpty() const { return isNull() ? QString() : toText(); }
    // Currency, Integer and Long as they are; text parsed as a number (thousands separators
    // allowed).
    Currency toCurrency() const;
    // Date-time values as they are; text in the forms "yyyy-m-d", "yyyy-mm-dd hh:mm:ss",
    // "yyyy/m/d" (time optional).
    QDateTime toDateTime() const;
    QDate toDate() const;
    // Whole numbers; Currency and numeric text rounded half to even as the old runtime did.
    std::int64_t toLong() const;
    int toInt() const;
    QByteArray toBinary() const;
    // Puts bytes after those of a binary value, in place (a Null becomes them): a value built a
    // chunk at a time costs what its bytes cost, not a copy of what it holds at each chunk. Any
    // other kind raises 13.
    void appendBinary(const QByteArray& bytes);

    // The date part and seconds after midnight of a date-time value (no conversion).
    QDate datePart() const;
    int secondsOfDay() const;

    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    // A readable form for test output and diagnostics, with the kind: Currency(12.5).
    QString debugString() const;

private:
    struct Stamp
    {
        QDate date;
        int seconds = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Small
    {
        std::int16_t value = 0;
        friend bool operator==(const Small&, const Small&) = default;
    };
    // The order follows Kind.
    std::variant<std::monostate, QString, Currency, Stamp, Small, std::int64_t, QByteArray> v_;
};

using Params = std::vector<Value>;

// The stored form of a date-time: "yyyy-mm-dd hh:mm:ss", which sorts as the values do.
QByteArray StoredDateText(QDate date, int secondsOfDay);
// Reads the stored form; false when the text is not one.
bool ParseStoredDate(const char* text, int size, QDate& date, int& secondsOfDay);
// Reads a date typed or written by the program: "yyyy-m-d", "yyyy/m/d", optionally followed
// by " h:mm" or " h:mm:ss". False when the text is none of these or not a real day.
bool ParseDateText(QStringView text, QDate& date, int& secondsOfDay);

}  // namespace ms::dao
