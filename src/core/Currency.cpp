#include "core/Currency.h"

#include "core/RuntimeError.h"

#include <limits>

namespace ms {

namespace {

using i128 = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t checked(i128 v)
{
    if (v > kMax || v < kMin)
        raiseOverflow();
    return static_cast<std::int64_t>(v);
}

// floor(n / d) for d > 0.
i128 floorDiv(i128 n, i128 d)
{
    i128 q = n / d;
    if ((n % d != 0) && (n < 0))
        --q;
    return q;
}

// n / d rounded half to even, for d > 0.
i128 roundHalfEven(i128 n, i128 d)
{
    i128 q = floorDiv(n, d);
    i128 r = n - q * d;  // 0 <= r < d
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        ++q;
    return q;
}

// n / d rounded half away from zero, for d > 0.
i128 roundHalfAway(i128 n, i128 d)
{
    if (n >= 0)
        return (n + d / 2) / d;
    return -((-n + d / 2) / d);
}

// Brings a division by a negative divisor to a positive one.
void normalise(i128& n, i128& d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
}

}  // namespace

Currency Currency::fromInt(std::int64_t units)
{
    return Currency(checked(static_cast<i128>(units) * Scale));
}

namespace {

// A number as the text writes it: mantissa × 10^(exponent − decimals).
struct DecimalText
{
    bool negative = false;
    i128 mantissa = 0;
    int decimals = 0;
    int exponent = 0;
    bool tooLarge = false;  // more whole digits than any range holds
};

// The grammar of numbers typed into the windows: blanks around, a sign, digits with thousands
// separators between them in the whole part, a decimal point, an exponent.
std::optional<DecimalText> scanDecimal(QStringView text)
{
    int i = 0;
    int n = text.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    if (i == n)
        return std::nullopt;

    DecimalText d;
    if (text[i] == u'+' || text[i] == u'-') {
        d.negative = text[i] == u'-';
        ++i;
    }

    int digits = 0;
    bool sawPoint = false;
    bool lastWasDigit = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            if (d.mantissa > (static_cast<i128>(1) << 100)) {
                // Further digits cannot change a value that is already far out of range,
                // except after the point, where they only round.
                if (!sawPoint)
                    d.tooLarge = true;
            } else {
                d.mantissa = d.mantissa * 10 + (c.unicode() - u'0');
                if (sawPoint)
                    ++d.decimals;
            }
            ++digits;
            lastWasDigit = true;
        } else if (c == u',' && !sawPoint && lastWasDigit) {
            lastWasDigit = false;
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
            lastWasDigit = false;
        } else {
            break;
        }
    }
    if (digits == 0 || text[i - 1] == u',')
        return std::nullopt;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        int expDigits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            if (d.exponent < 1000)
                d.exponent = d.exponent * 10 + (text[i].unicode() - u'0');
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            d.exponent = -d.exponent;
    }
    if (i != n)
        return std::nullopt;
    return d;
}

}  // namespace

bool Currency::isNumberText(QStringView text)
{
    return scanDecimal(text).has_value();
}

std::optional<Currency> Currency::parse(QStringView text)
{
    const std::optional<DecimalText> d = scanDecimal(text);
    if (!d || d->tooLarge)
        return std::nullopt;

    // The raw value is the number × 10^4.
    const int shift = d->exponent - d->decimals + 4;
    i128 raw = d->mantissa;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) {
            if (raw == 0)
                break;
            raw *= 10;
            if (raw > static_cast<i128>(kMax) + 1)
                return std::nullopt;
        }
    } else {
        i128 divisor = 1;
        for (int k = 0; k < -shift; ++k) {
            if (divisor > (static_cast<i128>(1) << 120)) {
                raw = 0;  // far below the last decimal
                divisor = 1;
                break;
            }
            divisor *= 10;
        }
        raw = roundHalfEven(raw, divisor);
    }
    if (d->negative)
        raw = -raw;
    if (raw > kMax || raw < kMin)
        return std::nullopt;
    return Currency(static_cast<std::int64_t>(raw));
}

Currency Currency::operator-() const
{
    return Currency(checked(-static_cast<i128>(raw_)));
}

Currency& Currency::operator+=(Currency other)
{
    raw_ = checked(static_cast<i128>(raw_) + other.raw_);
    return *this;
}

Currency& Currency::operator-=(Currency other)
{
    raw_ = checked(static_cast<i128>(raw_) - other.raw_);
    return *this;
}

Currency operator*(Currency a, Currency b)
{
    const i128 product = static_cast<i128>(a.raw_) * b.raw_;  // scaled by 10^8
    return Currency(checked(roundHalfEven(product, Currency::Scale)));
}

Currency operator/(Currency a, Currency b)
{
    if (b.raw_ == 0)
        raiseDivisionByZero();
    i128 n = static_cast<i128>(a.raw_) * Currency::Scale;
    i128 d = b.raw_;
    normalise(n, d);
    return Currency(checked(roundHalfEven(n, d)));
}

Currency Currency::floorCents() const
{
    return Currency(checked(floorDiv(raw_, 100) * 100));
}

Currency Currency::mulFloorCents(Currency a, Currency b)
{
    const i128 product = static_cast<i128>(a.raw_) * b.raw_;  // scaled by 10^8
    return Currency(checked(floorDiv(product, 1000000) * 100));
}

Currency Currency::divFloorCents(Currency a, Currency b)
{
    if (b.raw_ == 0)
        raiseDivisionByZero();
    i128 n = static_cast<i128>(a.raw_) * 100;
    i128 d = b.raw_;
    normalise(n, d);
    return Currency(checked(floorDiv(n, d) * 100));
}

Currency Currency::roundedTo(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    i128 unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    return Currency(checked(roundHalfAway(raw_, unit) * unit));
}

QString Currency::toString() const
{
    const bool negative = raw_ < 0;
    // Magnitude through 128 bits so the smallest value has a positive counterpart.
    i128 magnitude = raw_;
    if (negative)
        magnitude = -magnitude;
    const auto whole = static_cast<unsigned long long>(magnitude / Scale);
    auto fraction = static_cast<int>(magnitude % Scale);
    QString text = QString::number(whole);
    if (fraction != 0) {
        QString decimals = QString::number(fraction).rightJustified(4, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return negative ? u'-' + text : text;
}

}  // namespace ms
