/*
 * Converts a field value between its kinds, raising the runtime's errors where a conversion cannot
 * hold, and reads and writes the date texts the store uses. Each accessor switches on kind(),
 * which is the variant's index, and reaches the matching alternative with std::get. Whole numbers
 * come from roundCurrency, text becomes a number through Currency::parse and a date through
 * ParseDateText, while StoredDateText and ParseStoredDate handle the fixed nineteen-character
 * form.
 */
#include "store/dao/Value.h"

#include "core/RuntimeError.h"
#include "core/Values.h"
#include "store/dao/DaoError.h"

#include <cstdio>
#include <limits>

namespace ms::dao {

namespace {

[[noreturn]] void raiseNull() { Raise(err::InvalidUseOfNull); }

// Half to even, as the old runtime's CLng rounded.
std::int64_t roundCurrency(Currency c)
{
    const std::int64_t raw = c.raw();
    std::int64_t q = raw / Currency::Scale;
    std::int64_t r = raw % Currency::Scale;
    // Integer division truncates toward zero, so a negative remainder is moved into 0..Scale-1
    // with q one lower, giving floor division.
    if (r < 0) {
        r += Currency::Scale;
        --q;
    }
    // Above half rounds up; exactly half rounds up only when q is odd: 2.5 stays 2, 3.5 becomes 4,
    // and -1.5 floors to q -2, which is even, so it stays -2.
    if (2 * r > Currency::Scale || (2 * r == Currency::Scale && (q % 2 != 0)))
        ++q;
    return q;
}

// Reads at most maxDigits ASCII digits from i and advances i past them; -1 when there are none, so
// a read of 0 is distinct from no digits.
int digitsAt(QStringView t, qsizetype& i, int maxDigits)
{
    int value = 0;
    int n = 0;
    while (i < t.size() && n < maxDigits && t[i] >= u'0' && t[i] <= u'9') {
        value = value * 10 + (t[i].unicode() - u'0');
        ++i;
        ++n;
    }
    return n == 0 ? -1 : value;
}

}  // namespace

Value::Value(QDate date) : v_(Stamp{date, 0}) {}

// Milliseconds are cut to whole seconds by integer division, and the time zone is dropped.
Value::Value(const QDateTime& dateTime)
    : v_(Stamp{dateTime.date(), dateTime.time().msecsSinceStartOfDay() / 1000})
{
}

Value Value::integer(int number)
{
    if (number < std::numeric_limits<std::int16_t>::min()
        || number > std::numeric_limits<std::int16_t>::max())
        raiseOverflow();
    Value v;
    v.v_ = Small{static_cast<std::int16_t>(number)};
    return v;
}

Value Value::dateTime(QDate date, int secondsOfDay)
{
    Value v;
    v.v_ = Stamp{date, secondsOfDay};
    return v;
}

QString Value::toText() const
{
    switch (kind()) {
    case Kind::Null: raiseNull();
    case Kind::Text: return std::get<QString>(v_);
    case Kind::Currency: return std::get<Currency>(v_).toString();
    case Kind::DateTime: {
        const Stamp& s = std::get<Stamp>(v_);
        // Four digits of the year, as the stored form and the date boxes write it ("0050-6-1").
        QString t = Format(s.date, u"yyyy-m-d");
        // Midnight writes the date alone; otherwise hours are unpadded and minutes and seconds
        // take two digits: 3723 seconds gives " 1:02:03".
        if (s.seconds != 0)
            t += QStringLiteral(" %1:%2:%3")
                     .arg(s.seconds / 3600)
                     .arg(s.seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(s.seconds % 60, 2, 10, QLatin1Char('0'));
        return t;
    }
    case Kind::Integer: return QString::number(std::get<Small>(v_).value);
    case Kind::Long: return QString::number(std::get<std::int64_t>(v_));
    case Kind::Binary: break;
    }
    raiseTypeMismatch();
}

Currency Value::toCurrency() const
{
    switch (kind()) {
    case Kind::Null: raiseNull();
    case Kind::Currency: return std::get<Currency>(v_);
    case Kind::Integer: return Currency::fromInt(std::get<Small>(v_).value);
    case Kind::Long: return Currency::fromInt(std::get<std::int64_t>(v_));
    case Kind::Text:
        // Text that Currency::parse rejects falls through to type mismatch, as DateTime and Binary
        // do.
        if (auto c = Currency::parse(std::get<QString>(v_)))
            return *c;
        break;
    case Kind::DateTime:
    case Kind::Binary: break;
    }
    raiseTypeMismatch();
}

QDateTime Value::toDateTime() const
{
    if (kind() == Kind::Null)
        raiseNull();
    if (kind() == Kind::DateTime) {
        const Stamp& s = std::get<Stamp>(v_);
        return QDateTime(s.date, QTime::fromMSecsSinceStartOfDay(s.seconds * 1000));
    }
    if (kind() == Kind::Text) {
        QDate d;
        int secs = 0;
        // A text that is not a readable date falls through to type mismatch.
        if (ParseDateText(std::get<QString>(v_), d, secs))
            return QDateTime(d, QTime::fromMSecsSinceStartOfDay(secs * 1000));
    }
    raiseTypeMismatch();
}

QDate Value::toDate() const
{
    // A date-time gives its date directly; every other kind goes through toDateTime and its
    // errors.
    if (kind() == Kind::DateTime)
        return std::get<Stamp>(v_).date;
    return toDateTime().date();
}

QDate Value::datePart() const
{
    // Other kinds give an invalid QDate and zero seconds, so a caller must check the kind first,
    // as CompareKeyValues does.
    return kind() == Kind::DateTime ? std::get<Stamp>(v_).date : QDate();
}

int Value::secondsOfDay() const
{
    return kind() == Kind::DateTime ? std::get<Stamp>(v_).seconds : 0;
}

std::int64_t Value::toLong() const
{
    switch (kind()) {
    case Kind::Null: raiseNull();
    case Kind::Integer: return std::get<Small>(v_).value;
    case Kind::Long: return std::get<std::int64_t>(v_);
    case Kind::Currency: return roundCurrency(std::get<Currency>(v_));
    case Kind::Text:
        if (auto c = Currency::parse(std::get<QString>(v_)))
            return roundCurrency(*c);
        break;
    case Kind::DateTime:
    case Kind::Binary: break;
    }
    raiseTypeMismatch();
}

int Value::toInt() const
{
    // The full 64-bit result is range-checked before narrowing, so an out-of-range value raises
    // overflow rather than wrapping.
    const std::int64_t v = toLong();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        raiseOverflow();
    return static_cast<int>(v);
}

QByteArray Value::toBinary() const
{
    if (kind() == Kind::Null)
        raiseNull();
    if (kind() == Kind::Binary)
        return std::get<QByteArray>(v_);
    raiseTypeMismatch();
}

void Value::appendBinary(const QByteArray& bytes)
{
    // A Null first becomes an empty byte array, so the append below always finds the QByteArray
    // alternative.
    if (kind() == Kind::Null)
        v_ = QByteArray();
    else if (kind() != Kind::Binary)
        raiseTypeMismatch();
    std::get<QByteArray>(v_).append(bytes);
}

// Compares the variants, so the kinds must match: Integer 5 and Long 5 are unequal, as are a text
// and a date naming the same day.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

QString Value::debugString() const
{
    switch (kind()) {
    case Kind::Null: return QStringLiteral("Null");
    case Kind::Text: return QStringLiteral("Text(\"%1\")").arg(std::get<QString>(v_));
    case Kind::Currency: return QStringLiteral("Currency(%1)").arg(std::get<Currency>(v_).toString());
    case Kind::DateTime: {
        const Stamp& s = std::get<Stamp>(v_);
        return QStringLiteral("DateTime(%1)").arg(QString::fromLatin1(StoredDateText(s.date, s.seconds)));
    }
    case Kind::Integer: return QStringLiteral("Integer(%1)").arg(std::get<Small>(v_).value);
    case Kind::Long: return QStringLiteral("Long(%1)").arg(std::get<std::int64_t>(v_));
    case Kind::Binary: return QStringLiteral("Binary(%1 bytes)").arg(std::get<QByteArray>(v_).size());
    }
    return QString();
}

QByteArray StoredDateText(QDate date, int secondsOfDay)
{
    char buf[32];
    const int y = date.year();
    // An invalid date or a year outside 0..9999 gives an empty result, which keeps the year at
    // exactly four digits.
    if (!date.isValid() || y < 0 || y > 9999)
        return QByteArray();
    const int h = secondsOfDay / 3600, mi = secondsOfDay / 60 % 60, s = secondsOfDay % 60;
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, date.month(),
                                date.day(), h, mi, s);
    return QByteArray(buf, n);
}

bool ParseStoredDate(const char* t, int size, QDate& date, int& secondsOfDay)
{
    // Only the exact nineteen-character form is accepted; the separators are checked by position
    // before any digit is read.
    if (size != 19)
        return false;
    auto num = [t](int at, int len) {
        int v = 0;
        for (int k = 0; k < len; ++k) {
            const char c = t[at + k];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    if (t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    // num gives -1 on a non-digit, so the range checks also reject malformed fields; month and day
    // are left to QDate's validity.
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    date = QDate(y, mo, d);
    if (!date.isValid())
        return false;
    secondsOfDay = h * 3600 + mi * 60 + s;
    return true;
}

bool ParseDateText(QStringView text, QDate& date, int& secondsOfDay)
{
    QStringView t = text.trimmed();
    qsizetype i = 0;
    const int y = digitsAt(t, i, 4);
    // The year must be exactly four digits followed by '-' or '/': "2024-3-5" passes, while
    // "24-3-5" fails because i stops at 2.
    if (y < 0 || i != 4 || i >= t.size() || (t[i] != u'-' && t[i] != u'/'))
        return false;
    const QChar sep = t[i++];
    const int mo = digitsAt(t, i, 2);
    // The month must be followed by the same separator, so "2024/3-5" is rejected.
    if (mo < 0 || i >= t.size() || t[i] != sep)
        return false;
    ++i;
    const int d = digitsAt(t, i, 2);
    if (d < 0)
        return false;
    int h = 0, mi = 0, s = 0;
    if (i < t.size()) {
        if (t[i] != u' ' && t[i] != u'T')
            return false;
        // Runs of spaces or 'T' are skipped, so "2024-03-05T10:30" and "2024-3-5  10:30" both
        // read.
        while (i < t.size() && (t[i] == u' ' || t[i] == u'T'))
            ++i;
        h = digitsAt(t, i, 2);
        if (h < 0 || i >= t.size() || t[i] != u':')
            return false;
        ++i;
        mi = digitsAt(t, i, 2);
        if (mi < 0)
            return false;
        // Seconds are optional; when present they need a colon before them.
        if (i < t.size()) {
            if (t[i] != u':')
                return false;
            ++i;
            s = digitsAt(t, i, 2);
            if (s < 0)
                return false;
        }
        // Trailing characters or an out-of-range time reject the whole text; hours and minutes may
        // have one digit.
        if (i != t.size() || h > 23 || mi > 59 || s > 59)
            return false;
    }
    // Month 13 or 31 February makes an invalid QDate, so the text is rejected.
    date = QDate(y, mo, d);
    if (!date.isValid())
        return false;
    secondsOfDay = h * 3600 + mi * 60 + s;
    return true;
}

}  // namespace ms::dao
