/*
 * Checks SaleBill's plain calculations, all on Currency parsed by C: a line's value from unit
 * price and quantity, the split of a total between a member's balance and cash, money text, and a
 * goods code's quantity summed over bill lines.
 */
#include "core/RuntimeError.h"
#include "sales/SaleBill.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using ms::Currency;
using ms::SaleBill;

namespace {

Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// The product is first rounded half to even at four decimals, then floored to the cent toward
// negative infinity: 2.555 × -1 = -2.555 becomes -2.56.
TEST(SaleBillTest, LineValueIsTheFourDecimalProductFlooredToTheCent)
{
    struct Case
    {
        const char* unit;
        const char* quantity;
        const char* value;
    };
    const Case cases[] = {
        {"0.333", "3", "0.99"},
        {"2.555", "-1", "-2.56"},
        {"0.5", "3", "1.5"},
        {"1.1", "3", "3.3"},          // a double gives 3.3000000000000003 or 3.29…
        {"0.1", "0.7", "0.07"},       // 0.07 as a double is 0.06999…
        {"19.99", "100", "1999"},
        {"0.0001", "0.5", "0"},       // 0.00005 rounds half to even to 0.0000 before the floor
        {"0.0003", "0.5", "0"},       // 0.00015 rounds to 0.0002, floored to 0
        {"0.3333", "-0.0001", "0"},   // -0.00003333 rounds to 0 first, so no cent is lost
        {"1.2345", "2.5", "3.08"},    // 3.08625
        {"-4.005", "2", "-8.01"},
        {"12.34", "-2.5", "-30.85"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaleBill::LineValue(C(c.unit), C(c.quantity)), C(c.value)) << c.unit << " x " << c.quantity;
}

TEST(SaleBillTest, AProductWhoseHundredfoldLeavesTheRangeOverflows)
{
    using ms::test::ErrorNumber;
    // The product times 100 must stay inside the Currency range. 9223372036854.7759 × 100 passes
    // 922337203685477.5807, while .7758 just fits. 1e8 × 1e5 = 1e13 fits on its own but not a
    // hundredfold.
    EXPECT_EQ(ErrorNumber([] { SaleBill::LineValue(C("9223372036854.7759"), C("1")); }), ms::err::Overflow);
    EXPECT_EQ(ErrorNumber([] { SaleBill::LineValue(C("-9223372036854.7759"), C("1")); }), ms::err::Overflow);
    EXPECT_EQ(ErrorNumber([] { SaleBill::LineValue(C("100000000"), C("100000")); }), ms::err::Overflow);
    EXPECT_EQ(SaleBill::LineValue(C("9223372036854.7758"), C("-1")), C("-9223372036854.78"));
    EXPECT_EQ(SaleBill::LineValue(C("9223372036854.7758"), C("1")), C("9223372036854.77"));
}

TEST(SaleBillTest, FundsSplitBetweenBalanceAndCash)
{
    struct Case
    {
        const char* total;
        const char* balance;
        const char* left;
        const char* cash;
    };
    // left is balance minus total and cash is total minus balance, neither below zero: 50 against
    // a balance of -10 leaves 0 and asks 60 in cash.
    const Case cases[] = {
        {"80", "100", "20", "0"},   {"100", "100", "0", "0"}, {"130", "100", "0", "30"},
        {"50", "-10", "0", "60"},   {"0", "0", "0", "0"},     {"-5", "0", "5", "0"},
    };
    for (const Case& c : cases) {
        const SaleBill::Split s = SaleBill::FundsSplit(C(c.total), C(c.balance));
        EXPECT_EQ(s.left, C(c.left)) << c.total << " / " << c.balance;
        EXPECT_EQ(s.cash, C(c.cash)) << c.total << " / " << c.balance;
    }
    // Thousands are grouped and two decimals are always shown, zero included.
    EXPECT_EQ(SaleBill::Money(C("1234567.5")), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(SaleBill::Money(C("-120")), QStringLiteral("-120.00"));
    EXPECT_EQ(SaleBill::Money(Currency()), QStringLiteral("0.00"));
}

TEST(SaleBillTest, QuantityOfAGoodsCodeComparesCodesAsTheFileDoes)
{
    // Codes compare without case and negative quantities subtract: 3 + 1.5 − 1 = 3.5. A code that
    // is absent gives zero.
    const QList<SaleBill::Line> lines = {{"G0001", C("3")}, {"g0001", C("1.5")}, {"G0002", C("7")}, {"G0001", C("-1")}};
    EXPECT_EQ(SaleBill::QuantityOf(lines, "G0001"), C("3.5"));
    EXPECT_EQ(SaleBill::QuantityOf(lines, "G0002"), C("7"));
    EXPECT_EQ(SaleBill::QuantityOf(lines, "G0003"), Currency());
}

}  // namespace
