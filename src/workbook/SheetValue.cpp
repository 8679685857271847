#include "workbook/SheetValue.h"

#include "core/Values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ms {
namespace {

// The largest number a cell holds; beyond it typed text stays text.
constexpr double MaxCellNumber = 9.99999999999999e307;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The number of a numeric text (IsNumeric holds), read without the locale: blanks and thousands
// separators dropped, then the nearest double.
std::optional<double> numberOfText(QStringView text)
{
    std::string plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u',' || c == u'+')
            continue;
        plain += static_cast<char>(c.unicode());
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)
        || std::fabs(value) > MaxCellNumber)
        return std::nullopt;
    return value;
}

// A date written year-month-day with '-' or '/' ("2024-3-8", "2024/03/08"), blanks around;
// where asked, a time of day may follow after one blank ("2024-3-8 9:05:07", "2024-3-8 9:05"),
// its seconds after midnight put in *seconds.
QDate dateOfText(QStringView text, int* seconds = nullptr)
{
    const QStringView t = text.trimmed();
    int i = 0;
    auto readNumber = [&](int minDigits, int maxDigits) -> int {
        int value = 0;
        int digits = 0;
        while (i < t.size() && isDigit(t[i]) && digits < maxDigits) {
            value = value * 10 + (t[i].unicode() - u'0');
            ++digits;
            ++i;
        }
        return digits >= minDigits ? value : -1;
    };
    const int year = readNumber(4, 4);
    if (year < 0 || i >= t.size() || (t[i] != u'-' && t[i] != u'/'))
        return {};
    const QChar separator = t[i++];
    const int month = readNumber(1, 2);
    if (month < 0 || i >= t.size() || t[i] != separator)
        return {};
    ++i;
    const int day = readNumber(1, 2);
    if (day < 0)
        return {};
    if (seconds)
        *seconds = 0;
    if (i != t.size()) {
        if (!seconds || t[i] != u' ')
            return {};
        ++i;
        const int hour = readNumber(1, 2);
        if (hour < 0 || i >= t.size() || t[i] != u':')
            return {};
        ++i;
        const int minute = readNumber(2, 2);
        int second = 0;
        if (minute < 0)
            return {};
        if (i < t.size()) {
            if (t[i] != u':')
                return {};
            ++i;
            second = readNumber(2, 2);
        }
        if (second < 0 || i != t.size() || hour > 23 || minute > 59 || second > 59)
            return {};
        *seconds = (hour * 60 + minute) * 60 + second;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || SheetDaySerial(date) == 0)
        return {};
    return date;
}

}  // namespace

FormatKind KindOfFormat(QStringView format)
{
    if (format.isEmpty() || format.compare(u"General", Qt::CaseInsensitive) == 0)
        return FormatKind::General;
    bool text = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            while (++i < format.size() && format[i] != u'"') {}
        } else if (c == u'[') {
            while (++i < format.size() && format[i] != u']') {}
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;  // the next character is a literal, a width or a fill
        } else if (c == u'@') {
            text = true;
        } else {
            const char16_t lower = c.toLower().unicode();
            if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's')
                return FormatKind::Date;
        }
    }
    return text ? FormatKind::Text : FormatKind::Number;
}

SheetValue SheetValue::text(QString text)
{
    SheetValue v;
    v.kind_ = Kind::Text;
    v.text_ = std::move(text);
    return v;
}

SheetValue SheetValue::input(QString text)
{
    SheetValue v;
    v.kind_ = Kind::Input;
    v.text_ = std::move(text);
    return v;
}

SheetValue SheetValue::money(Currency value)
{
    SheetValue v;
    v.kind_ = Kind::Money;
    v.raw_ = value.raw();
    return v;
}

SheetValue SheetValue::number(double value)
{
    SheetValue v;
    v.kind_ = Kind::Number;
    v.number_ = value;
    return v;
}

SheetValue SheetValue::date(QDate value)
{
    if (!value.isValid())
        return {};
    SheetValue v;
    v.kind_ = Kind::Date;
    v.raw_ = value.toJulianDay();
    return v;
}

double SheetValue::asDouble() const
{
    if (kind_ == Kind::Number)
        return number_;
    if (kind_ != Kind::Money)
        return 0;
    // Up to 2^53 both the scaled amount and 10 000 are exact doubles and one division rounds
    // once; beyond, the decimal text is read so the value is still rounded only once.
    constexpr std::int64_t exact = std::int64_t(1) << 53;
    if (raw_ <= exact && raw_ >= -exact)
        return static_cast<double>(raw_) / static_cast<double>(Currency::Scale);
    const std::string text = currency().toString().toStdString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

SheetValue SheetValue::stored(FormatKind kind) const
{
    switch (kind_) {
    case Kind::Empty:
    case Kind::Number:
    case Kind::Date:
        return *this;
    case Kind::Money:
        return number(asDouble());
    case Kind::Text:
        return text_.isEmpty() ? SheetValue() : *this;
    case Kind::Input:
        break;
    }
    if (text_.isEmpty())
        return {};
    if (kind != FormatKind::Text && kind != FormatKind::Date && IsNumeric(text_)) {
        if (const std::optional<double> value = numberOfText(text_))
            return number(*value);
    }
    if (kind == FormatKind::General) {
        if (const QDate d = dateOfText(text_); d.isValid())
            return date(d);
    }
    if (kind == FormatKind::Date) {
        // A time of day makes it the day's number with the fraction of the day that has passed.
        int seconds = 0;
        if (const QDate d = dateOfText(text_, &seconds); d.isValid())
            return seconds == 0 ? date(d) : number(SheetDaySerial(d) + seconds / 86400.0);
    }
    return text(text_);
}

bool operator==(const SheetValue& a, const SheetValue& b)
{
    if (a.kind_ != b.kind_ || a.text_ != b.text_)
        return false;
    if (a.kind_ == SheetValue::Kind::Number)
        return a.number_ == b.number_ || (std::isnan(a.number_) && std::isnan(b.number_));
    return a.raw_ == b.raw_;
}

double SheetDaySerial(QDate date)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return 0;
    // The format counts a 29 February 1900 that never was: from March 1900 on, one day more.
    static const qint64 beforeMarch = QDate(1899, 12, 31).toJulianDay();
    static const qint64 fromMarch = QDate(1899, 12, 30).toJulianDay();
    const qint64 base = date < QDate(1900, 3, 1) ? beforeMarch : fromMarch;
    return static_cast<double>(date.toJulianDay() - base);
}

}  // namespace ms
