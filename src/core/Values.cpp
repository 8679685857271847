/*
 * Conversions between text, amounts and dates, and string helpers: Val reads a number at the start
 * of a text, CCur takes only wholly numeric text, Format writes amounts and dates by a mask, and
 * the trims and cuts work by UTF-16 unit or by whole character, raising RuntimeError on bad
 * arguments.
 */
#include "core/Values.h"

#include "core/RuntimeError.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

namespace ms {

namespace {

using i128 = __int128;

// The number raised by Left and Mid for a negative length or a start below 1.
constexpr int InvalidArgument = 5;

[[noreturn]] void raiseInvalidArgument()
{
    throw RuntimeError(InvalidArgument, QStringLiteral("无效的过程调用或参数"));
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

i128 pow10(int n)
{
    // Called with n from 0 to 4 only.
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimal digits of v >= 0 written backwards from `end`, at least `width` of them (zeros in
// front), every third from the right preceded by a comma where grouped; returns where they start.
char16_t* digitsBefore(char16_t* end, std::uint64_t v, int width, bool grouped)
{
    char16_t* at = end;
    int written = 0;
    // 1234567 grouped gives "1,234,567"; zero with width 0 writes nothing, with width 2 "00".
    while (v > 0 || written < width) {
        if (grouped && written > 0 && written % 3 == 0)
            *--at = u',';
        *--at = char16_t(u'0' + static_cast<int>(v % 10));
        v /= 10;
        ++written;
    }
    return at;
}

}  // namespace

bool IsNumeric(QStringView text) { return Currency::isNumberText(text); }

Currency Val(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The next character that is not skipped, or a null character at the end.
    auto peek = [&]() -> QChar {
        // Skipped everywhere, even between digits, so "1 2" reads as 12.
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
    // One point at most: "3.5.1" reads as 3.5, the second point ending the number.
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
    // Text with no digit, such as "", "-" or ".", gives a default Currency.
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

Currency CCur(QStringView text)
{
    // Unlike Val, which reads a leading number, CCur refuses any text that is not wholly numeric.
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

    // "#,##0.00" gives 2 decimals, one required whole digit, and grouping.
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
    // raw counts ten-thousandths and halves round away from zero: 1.2345 with 2 decimals is 12345,
    // (12345 + 50) / 100 = 123, "1.23"; -1.235 becomes -124.
    const i128 rounded = raw >= 0 ? (raw + unit / 2) / unit : -((-raw + unit / 2) / unit);
    const bool negative = rounded < 0;
    const i128 magnitude = negative ? -rounded : rounded;
    // Any amount's magnitude fits 64 bits, where the digits come cheaper.
    const std::uint64_t keptScale = std::uint64_t(pow10(kept));
    const std::uint64_t units = std::uint64_t(magnitude);

    // Written in one piece: a zero whole part shows only where the mask asks for a digit.
    const std::uint64_t wholePart = units / keptScale;
    // "#.##" with 0.5 gives ".50": no whole digit unless the mask has a 0 or the whole part is not
    // zero.
    const int width = std::max(minWhole, wholePart == 0 && minWhole == 0 ? 0 : 1);
    // At most 19 digits of its own (an int64 amount), a mask's zeros, the commas and the sign.
    QVarLengthArray<char16_t, 64> out(std::max(minWhole, 19) * 4 / 3 + 2);
    char16_t* const end = out.data() + out.size();
    char16_t* start = width == 0 ? end : digitsBefore(end, wholePart, width, grouped);
    // The sign follows the rounded value, so -0.001 under "0" prints "0".
    if (negative)
        *--start = u'-';
    QString text;
    text.reserve((end - start) + (point >= 0 ? 1 + decimals : 0));
    text.append(reinterpret_cast<const QChar*>(start), end - start);
    if (point >= 0) {
        text += u'.';
        if (kept > 0) {
            char16_t digits[4];
            // Zero-padded to kept digits: 5 hundredths prints "05".
            text.append(reinterpret_cast<const QChar*>(digitsBefore(digits + kept, units % keptScale, kept, false)),
                        kept);
        }
        // Mask places past the fourth are filled with zeros, since amounts hold no more.
        for (int k = kept; k < decimals; ++k)
            text += u'0';
    }
    return text;
}

QString Format(const QDate& date, QStringView mask)
{
    // An invalid date formats as an empty string.
    if (!date.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    QString out;
    out.reserve(mask.size() + 8);
    auto number = [&out](int v, int width) {
        char16_t digits[12];
        char16_t* const end = digits + std::size(digits);
        const char16_t* start = digitsBefore(end, v, width, false);
        out.append(reinterpret_cast<const QChar*>(start), end - start);
    };
    // The same letters in a row from i on, at most `most`.
    auto run = [&mask](qsizetype i, int most) {
        int n = 1;
        while (n < most && i + n < mask.size() && mask[i + n] == mask[i])
            ++n;
        return n;
    };
    qsizetype i = 0;
    while (i < mask.size()) {
        const char16_t c = mask[i].unicode();
        // Only four y's write the year; fewer are copied as text. Years below 1 go through
        // QString::number, since digitsBefore takes unsigned values.
        if (c == u'y' && run(i, 4) == 4) {
            if (year > 0)
                number(year, 4);
            else
                out += QString::number(year).rightJustified(4, u'0');
            i += 4;
        } else if (c == u'm' || c == u'd') {
            // One or two letters: "m" writes 3 for March, "mm" writes 03; a third letter starts a
            // new run.
            const int letters = run(i, 2);
            number(c == u'm' ? month : day, letters);
            i += letters;
        } else {
            // Anything else, capitals included, is copied as it stands.
            out += mask[i];
            i += 1;
        }
    }
    return out;
}

QString CStr(Currency value) { return value.toString(); }

QString Str(Currency value)
{
    // A leading space takes the sign's place for values that are not negative.
    return value.isNegative() ? value.toString() : u' ' + value.toString();
}

// QDate clamps the day to the new month's end: 31 January plus one month is the last day of
// February.
QDate DateAddMonths(const QDate& date, int months) { return date.addMonths(months); }

QDate DateAddYears(const QDate& date, int years) { return date.addYears(years); }

// Only the space character is trimmed here and below, never tabs or line breaks.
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

// Counts UTF-16 units, so a surrogate pair counts 2; CharCount counts it once.
int Len(QStringView text) { return static_cast<int>(text.size()); }

int CharCount(QStringView text)
{
    int count = 0;
    // A lone surrogate counts as one character.
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

QString LeftChars(QStringView text, int count)
{
    qsizetype i = 0;
    // Never splits a pair; a count of zero or less gives an empty string.
    for (int taken = 0; taken < count && i < text.size(); ++taken)
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    return text.left(i).toString();
}

QString Left(QStringView text, int length)
{
    if (length < 0)
        raiseInvalidArgument();
    // A length past the end gives the whole text.
    return text.left(length).toString();
}

QString Mid(QStringView text, int start)
{
    if (start < 1)
        raiseInvalidArgument();
    // Start is 1-based: Mid("abc", 4) is "".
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
    // Mid("abcde", 4, 10) gives "de", the length stopping at the end.
    return text.mid(start - 1, length).toString();
}

}  // namespace ms
