/*
 * Tests Currency, an amount held as a 64-bit count of ten-thousandths (1234.5 is raw 12345000).
 * The tests cover parsing text, exact multiplying and dividing, flooring to the cent, overflow and
 * division-by-zero errors, and writing the value as text.
 */
#include "core/Currency.h"
#include "core/RuntimeError.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using ms::Currency;

namespace {

// Parses the text and marks the test failed if it is no number, returning a default Currency so
// the test can go on.
Currency C(const char* text)
{
    auto v = Currency::parse(QString::fromUtf8(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Currency());
}

}  // namespace

TEST(Currency, ParsesDecimalTextExactly)
{
    struct Case { const char* text; std::int64_t raw; };
    // A fifth decimal rounds half to even: 1.23455 is 12345.5 ten-thousandths and becomes 12346,
    // while 1.23445 is 12344.5 and becomes 12344. Exponents are taken, so 1e3 is raw 10000000.
    const Case cases[] = {
        {"1,234.5", 12345000},   {"0", 0},          {"-0.35", -3500},   {" 12 ", 120000},
        {"1.23456", 12346},      {"1.23455", 12346}, {"1.23445", 12344}, {"+7", 70000},
        {"1e3", 10000000},       {"2.5E-2", 250},   {"12,345,678.9", 123456789000},
        {"922337203685477.5807", INT64_MAX},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
}

TEST(Currency, RefusesWhatIsNoNumberOrOutOfRange)
{
    // Group commas must sit between digits, 922337203685477.5808 is one past the largest raw
    // value, and full-width digits are refused.
    for (const char* text : {"", " ", "abc", "1.2.3", ",1", "1,", "1-", "--1", ".", "e3", "1e",
                             "922337203685477.5808", "1e20", "１２"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Currency, MultipliesAndDividesExactly)
{
    // The * operator rounds to four decimals, while mulFloorCents and divFloorCents floor the
    // exact result to the cent. For example, -10 / 3 is -3.333…, which floors to -3.34.
    EXPECT_EQ(C("1.13") * C("3"), C("3.39"));
    EXPECT_EQ(C("0.35") * C("3"), C("1.05"));
    EXPECT_EQ(Currency::mulFloorCents(C("0.35"), C("3")), C("1.05"));
    EXPECT_EQ(Currency::divFloorCents(C("57.00"), C("100")), C("0.57"));
    EXPECT_EQ(Currency::divFloorCents(C("-10"), C("3")), C("-3.34"));
    EXPECT_EQ(Currency::divFloorCents(C("10"), C("3")), C("3.33"));
    // Here / rounds to four decimals, so 2 / 3 becomes 0.6667.
    EXPECT_EQ(C("10") / C("3"), C("3.3333"));
    EXPECT_EQ(C("2") / C("3"), C("0.6667"));
    // Floored from the exact product, not from its four-decimal rounding.
    EXPECT_EQ(Currency::mulFloorCents(C("0.0999"), C("0.1001")), C("0"));
    // Rounding to four decimals first would make the 0.00999999 a cent.
    EXPECT_EQ((C("0.0999") * C("0.1001")).floorCents(), C("0.01"));
    // -1.005 floors toward minus infinity to -1.01.
    EXPECT_EQ(Currency::mulFloorCents(C("-1.005"), C("1")), C("-1.01"));
}

TEST(Currency, FloorsToTheCentTowardMinusInfinity)
{
    EXPECT_EQ(C("2.559").floorCents(), C("2.55"));
    EXPECT_EQ(C("-2.551").floorCents(), C("-2.56"));
    EXPECT_EQ(C("-2.55").floorCents(), C("-2.55"));
    EXPECT_EQ(C("0.0099").floorCents(), C("0"));
}

TEST(Currency, RaisesOverflowAndDivisionByZero)
{
    const Currency max = Currency::fromRaw(INT64_MAX);
    // Returns the number of the ms::RuntimeError that f throws, or 0 if nothing is thrown.
    auto number = [](auto f) {
        try {
            f();
        } catch (const ms::RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { (void)(max + C("0.0001")); }), ms::err::Overflow);
    EXPECT_EQ(number([&] { (void)(max * C("2")); }), ms::err::Overflow);
    // +922337203685477.5808 cannot be held, so negating the smallest value overflows.
    EXPECT_EQ(number([&] { (void)-Currency::fromRaw(INT64_MIN); }), ms::err::Overflow);
    EXPECT_EQ(number([&] { (void)(C("1") / C("0")); }), ms::err::DivisionByZero);
    // Scaling INT64_MAX / 1000 by 10000 goes past INT64_MAX.
    EXPECT_EQ(number([&] { (void)Currency::fromInt(INT64_MAX / 1000); }), ms::err::Overflow);
}

TEST(Currency, WritesPlainText)
{
    // Trailing zeros are dropped: 1234.50 is written 1234.5.
    EXPECT_EQ(C("1234.50").toString(), "1234.5");
    EXPECT_EQ(C("-0.25").toString(), "-0.25");
    EXPECT_EQ(C("0").toString(), "0");
    EXPECT_EQ(Currency::fromRaw(INT64_MIN).toString(), "-922337203685477.5808");
    // roundedTo rounds half away from zero, so 2.545 gives 2.55. This differs from parse, which
    // would give 2.54 at the same half.
    EXPECT_EQ(C("2.555").roundedTo(2), C("2.56"));
    EXPECT_EQ(C("-2.555").roundedTo(2), C("-2.56"));
    EXPECT_EQ(C("2.545").roundedTo(2), C("2.55"));
}
