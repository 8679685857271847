#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace ms {

// Money, quantities and points: a 64-bit integer scaled by 10 000, exact in sums. Products and
// quotients go through 128-bit intermediates; a result outside the range raises the overflow
// runtime error (6). Never converted through a double.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() noexcept = default;
    static constexpr Currency fromRaw(std::int64_t raw) noexcept { return Currency(raw); }
    static Currency fromInt(std::int64_t units);

    // Decimal text with optional blanks around it, a sign, thousands separators between the
    // digits of the whole part and an exponent ("1,234.5", "-0.35", "1e3"). Digits past the
    // fourth decimal are rounded half to even. Empty when the text is not a number or the value
    // is out of range.
    static std::optional<Currency> parse(QStringView text);
    // Whether the text is a number by the grammar parse reads, whatever its range.
    static bool isNumberText(QStringView text);

    constexpr std::int64_t raw() const noexcept { return raw_; }
    constexpr bool isZero() const noexcept { return raw_ == 0; }
    constexpr bool isNegative() const noexcept { return raw_ < 0; }

    // The whole part, truncated toward zero.
    constexpr std::int64_t wholePart() const noexcept { return raw_ / Scale; }

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }

    // Exact product or quotient rounded half to even to four decimals.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);

    // floor(x × 100) / 100: down to the cent, toward minus infinity for negative values.
    Currency floorCents() const;
    // The exact product or quotient floored to the cent, without rounding it to four decimals first.
    static Currency mulFloorCents(Currency a, Currency b);
    static Currency divFloorCents(Currency a, Currency b);

    // Rounded half away from zero to 0..4 decimals (as the display masks round).
    Currency roundedTo(int decimals) const;

    // Plain text without grouping and trailing zeros: "1234.5", "-0.25", "0".
    QString toString() const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    constexpr explicit Currency(std::int64_t raw) noexcept : raw_(raw) {}
    std::int64_t raw_ = 0;
};

}  // namespace ms
