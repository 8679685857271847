/*
 * Basic-style value helpers over Currency, QDate and strings: parsing with Val and CCur,
 * formatting with number and date masks, trimming, case, lengths and 1-based slicing. Number
 * formatting works on Currency's raw count of ten-thousandths in 128 bits, so rounding and scaling
 * cannot overflow. Invalid slicing arguments raise RuntimeError 5 with a fixed description.
 */
#include "platform/Values.h"

#include "platform/RuntimeError.h"

#include <optional>

namespace ms {

namespace {

using i128 = __int128;

constexpr int InvalidArgument = 5;

[[noreturn]] void raiseInvalidArgument()
{
    throw RuntimeError(InvalidArgument, QStringLiteral("无效的过程调用或参数"));
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// 10 to the power n; n runs from 0 to 4 in this file.
i128 pow10(int n)
{
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Puts a comma before each group of three counted from the right: "1234567" gives "1,234,567".
QString groupByThree(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const int n = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % 3 == 0)
            out += u',';
        out += digits[k];
    }
    return out;
}

// Decimal digits of the value; callers pass only values of zero or more.
QString numberText(i128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

}  // namespace

bool IsNumeric(QStringView text) { return Currency::isNumberText(text); }

// Reads the longest leading number and ignores the rest, skipping spaces, tabs and line feeds even
// between digits: " -1 2.5e2x" collects "-12.5e2". A second point ends the number ("1.2.3" reads
// as 1.2), and text with no digit gives a default Currency.
Currency Val(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The next character that is not skipped, or a null character at the end.
    auto peek = [&]() -> QChar {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n'))
            ++i;
        return i < n ? text[i] : QChar();
    };

    QString number;
    QChar c = peek();
    if (c == u'+' || c == u'-') {
        number += c;
        ++i;
    }
    bool sawPoint = false;
    int digits = 0;
    for (c = peek(); i < n; c = peek()) {
        if (isDigit(c)) {
            ++digits;
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
        number += c;
        ++i;
    }
    if (digits == 0)
        return Currency();

    c = peek();
    if (c == u'e' || c == u'E') {
        QString exponent(c);
        ++i;
        c = peek();
        if (c == u'+' || c == u'-') {
            exponent += c;
            ++i;
        }
        bool expDigits = false;
        for (c = peek(); i < n && isDigit(c); c = peek()) {
            exponent += c;
            expDigits = true;
            ++i;
        }
        // "1e" and "1e+" read as 1, the exponent being incomplete.
        if (expDigits)
            number += exponent;
    }

    const std::optional<Currency> value = Currency::parse(number);
    if (!value)
        raiseOverflow();  // the text is a well-formed number, so only its size can fail
    return *value;
}

// Unlike Val, the whole text must be a number: anything IsNumeric refuses raises a type mismatch.
Currency CCur(QStringView text)
{
    if (!IsNumeric(text))
        raiseTypeMismatch();
    const std::optional<Currency> value = Currency::parse(text);
    if (!value)
        raiseOverflow();
    return *value;
}

QString Format(Currency value, QStringView mask)
{
    const qsizetype point = mask.indexOf(u'.');
    const QStringView whole = point < 0 ? mask : mask.left(point);
    const QStringView fraction = point < 0 ? QStringView() : mask.mid(point + 1);

    // Each 0 or # after the point is a decimal place; 0s before it set the least count of whole
    // digits, and any comma there turns on grouping.
    int decimals = 0;
    for (QChar c : fraction)
        if (c == u'0' || c == u'#')
            ++decimals;
    int minWhole = 0;
    for (QChar c : whole)
        if (c == u'0')
            ++minWhole;
    const bool grouped = whole.contains(u',');

    // Round in 128 bits so that no value can overflow here.
    const int kept = decimals < 4 ? decimals : 4;
    const i128 unit = pow10(4 - kept);
    const i128 raw = value.raw();
    // Rounds half away from zero to the kept places. Example: raw 12345678 with mask "#,##0.00"
    // keeps 2, unit 100, rounded 123457, giving "1,234.57".
    const i128 rounded = raw >= 0 ? (raw + unit / 2) / unit : -((-raw + unit / 2) / unit);
    // The sign is taken after rounding, so a value that rounds to zero prints without a minus.
    const bool negative = rounded < 0;
    const i128 magnitude = negative ? -rounded : rounded;
    const i128 keptScale = pow10(kept);

    QString digits = numberText(magnitude / keptScale);
    // With no 0 before the point a zero whole part prints nothing: 0.5 with "#.00" gives ".50".
    if (magnitude / keptScale == 0 && minWhole == 0)
        digits.clear();
    if (digits.size() < minWhole)
        digits = digits.rightJustified(minWhole, u'0');
    if (grouped)
        digits = groupByThree(digits);

    QString out;
    if (negative)
        out += u'-';
    out += digits;
    if (point >= 0) {
        out += u'.';
        if (kept > 0)
            out += numberText(magnitude % keptScale).rightJustified(kept, u'0');
        // Places past the four Currency holds are padded with zeros.
        for (int k = kept; k < decimals; ++k)
            out += u'0';
    }
    return out;
}

QString Format(const QDate& date, QStringView mask)
{
    if (!date.isValid())
        return QString();
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    QString out;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QStringView rest = mask.mid(i);
        // Tokens are case-sensitive and the longer form is tried first; "mm" is the month, and any
        // other character, a lone "y" included, is copied as it is.
        if (rest.startsWith(u"yyyy")) {
            out += QString::number(date.year()).rightJustified(4, u'0');
            i += 4;
        } else if (rest.startsWith(u"mm")) {
            out += two(date.month());
            i += 2;
        } else if (rest.startsWith(u"m")) {
            out += QString::number(date.month());
            i += 1;
        } else if (rest.startsWith(u"dd")) {
            out += two(date.day());
            i += 2;
        } else if (rest.startsWith(u"d")) {
            out += QString::number(date.day());
            i += 1;
        } else {
            out += mask[i];
            i += 1;
        }
    }
    return out;
}

QString CStr(Currency value) { return value.toString(); }

QString Str(Currency value)
{
    // A non-negative value gets a leading space where a minus would stand.
    return value.isNegative() ? value.toString() : u' ' + value.toString();
}

QDate DateAddMonths(const QDate& date, int months) { return date.addMonths(months); }

QDate DateAddYears(const QDate& date, int years) { return date.addYears(years); }

QString LTrim(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i).toString();
}

QString RTrim(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n).toString();
}

QString Trim(QStringView text)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (n > i && text[n - 1] == u' ')
        --n;
    return text.mid(i, n - i).toString();
}

QString UCase(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

int Len(QStringView text) { return static_cast<int>(text.size()); }

// A surrogate pair counts as one character; an unpaired surrogate counts alone.
int CharCount(QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

// Takes count characters as CharCount counts them, so a pair is never split.
QString LeftChars(QStringView text, int count)
{
    qsizetype i = 0;
    for (int taken = 0; taken < count && i < text.size(); ++taken)
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    return text.left(i).toString();
}

QString Left(QStringView text, int length)
{
    if (length < 0)
        raiseInvalidArgument();
    return text.left(length).toString();
}

// start is 1-based; a start past the end gives an empty string rather than an error.
QString Mid(QStringView text, int start)
{
    if (start < 1)
        raiseInvalidArgument();
    if (start > text.size())
        return QString();
    return text.mid(start - 1).toString();
}

QString Mid(QStringView text, int start, int length)
{
    if (start < 1 || length < 0)
        raiseInvalidArgument();
    if (start > text.size())
        return QString();
    return text.mid(start - 1, length).toString();
}

}  // namespace ms
