/*
 * Tests how the storage layer's Value converts between kinds, the text it gives for money, dates
 * and times, how money rounds to whole numbers, appends to binary values, and the fixed-width date
 * text the store writes and parses. A refusal is checked by the error number ErrorNumber returns,
 * which is 0 when nothing was raised.
 */
#include "store/dao/DaoError.h"
#include "store/dao/Value.h"
#include "support/DaoPrinters.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

TEST(Values, CheckedConversions)
{
    const Value text(QStringLiteral("1,234.5"));
    const Value money(Currency::fromRaw(25000));  // 2.5
    const Value day(QDate(2024, 2, 29));
    const Value stamp(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9)));
    const Value blob(QByteArray("ab"));
    const Value null;

    // Money keeps four decimal places in its raw value, so 1,234.5 reads as 12345000, and the
    // group comma is accepted.
    EXPECT_EQ(text.toCurrency(), Currency::fromRaw(12345000));
    EXPECT_EQ(money.toText(), QStringLiteral("2.5"));
    EXPECT_EQ(money.toLong(), 2);                                 // half to even
    // 3.5 rounds up to 4 where 2.5 went down to 2: on a tie the even neighbour wins.
    EXPECT_EQ(Value(Currency::fromRaw(35000)).toLong(), 4);
    // Month and day have no leading zeros; in the time only minutes and seconds keep two digits.
    EXPECT_EQ(day.toText(), QStringLiteral("2024-2-29"));
    EXPECT_EQ(stamp.toText(), QStringLiteral("2024-2-29 8:05:09"));
    // Parsing takes unpadded parts, a '/' separator and a time without seconds.
    EXPECT_EQ(Value(QStringLiteral("2024-2-9")).toDate(), QDate(2024, 2, 9));
    EXPECT_EQ(Value(QStringLiteral("2024/02/09 10:30")).toDateTime(), QDateTime(QDate(2024, 2, 9), QTime(10, 30)));
    EXPECT_EQ(Value(7).toCurrency(), Currency::fromInt(7));
    EXPECT_EQ(Value::integer(-5).toInt(), -5);
    EXPECT_EQ(blob.toBinary(), QByteArray("ab"));

    // Each row pairs a call with the error it must raise. An integer of 40000 overflows though -5
    // fits, and 2024-2-30 is refused because it is not a calendar day.
    const struct
    {
        std::function<void()> f;
        int error;
    } refusals[] = {
        {[&] { text.toDate(); }, ms::err::TypeMismatch},
        {[&] { Value(QStringLiteral("abc")).toCurrency(); }, ms::err::TypeMismatch},
        {[&] { Value(QStringLiteral("2024-2-30")).toDate(); }, ms::err::TypeMismatch},
        {[&] { blob.toText(); }, ms::err::TypeMismatch},
        {[&] { day.toCurrency(); }, ms::err::TypeMismatch},
        {[&] { money.toBinary(); }, ms::err::TypeMismatch},
        {[&] { null.toText(); }, err::InvalidUseOfNull},
        {[&] { null.toCurrency(); }, err::InvalidUseOfNull},
        {[&] { Value::integer(40000); }, ms::err::Overflow},
        {[&] { Value(Currency::fromRaw(INT64_MAX)).toInt(); }, ms::err::Overflow},
    };
    for (size_t i = 0; i < std::size(refusals); ++i)
        EXPECT_EQ(ErrorNumber(refusals[i].f), refusals[i].error) << i;
}

TEST(Values, TextOrEmptyReadsNullAsEmptyAndAnyOtherValueAsItsText)
{
    // Null reads as empty, and a year under 1000 keeps four digits (0050). Value::dateTime takes
    // seconds from midnight, so 29109 gives 8:05:09.
    const struct
    {
        Value value;
        QString text;
    } cases[] = {
        {Value(), QString()},
        {Value(QStringLiteral(" 王小明 ")), QStringLiteral(" 王小明 ")},
        {Value(QString()), QString()},
        {Value(Currency::fromRaw(-12345000)), QStringLiteral("-1234.5")},
        {Value(QDate(2024, 2, 29)), QStringLiteral("2024-2-29")},
        {Value(QDate(50, 6, 1)), QStringLiteral("0050-6-1")},
        {Value::dateTime(QDate(2024, 2, 29), 8 * 3600 + 5 * 60 + 9), QStringLiteral("2024-2-29 8:05:09")},
        {Value::integer(-5), QStringLiteral("-5")},
        {Value(7LL), QStringLiteral("7")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.textOrEmpty(), c.text) << c.value.debugString().toStdString();
    EXPECT_EQ(ErrorNumber([] { Value(QByteArray("ab")).textOrEmpty(); }), ms::err::TypeMismatch);
}

TEST(Values, BytesAppendedToABinaryValueOrANull)
{
    Value v;
    v.appendBinary(QByteArray("ab"));
    EXPECT_EQ(v, Value(QByteArray("ab")));
    v.appendBinary(QByteArray());
    v.appendBinary(QByteArray("c"));
    EXPECT_EQ(v, Value(QByteArray("abc")));
    // Each value is a copy, so appendBinary can change it; text, money and integers are all
    // refused.
    for (Value other : {Value(QStringLiteral("ab")), Value(Currency::fromInt(1)), Value::integer(1)}) {
        EXPECT_EQ(ErrorNumber([&] { other.appendBinary(QByteArray("c")); }), ms::err::TypeMismatch)
            << other.debugString().toStdString();
    }
}

TEST(Values, StoredDatesSortAsTheyRead)
{
    // The year is padded to four digits and month, day and time to two, so the text sorts in date
    // order; 86399 seconds is 23:59:59.
    EXPECT_EQ(StoredDateText(QDate(2024, 1, 5), 0), QByteArray("2024-01-05 00:00:00"));
    EXPECT_EQ(StoredDateText(QDate(987, 12, 31), 86399), QByteArray("0987-12-31 23:59:59"));
    QDate d;
    int s = 0;
    // 19 is the length of the fixed form; the date and the seconds of the day come back through d
    // and s.
    EXPECT_TRUE(ParseStoredDate("2024-02-29 13:14:15", 19, d, s));
    EXPECT_EQ(d, QDate(2024, 2, 29));
    EXPECT_EQ(s, 13 * 3600 + 14 * 60 + 15);
    // Refused: a day that 2023 lacks, unpadded parts, a missing time and hour 24.
    for (const char* bad : {"2023-02-29 00:00:00", "2024-1-5 00:00:00", "2024-01-05", "2024-01-05 24:00:00"})
        EXPECT_FALSE(ParseStoredDate(bad, int(qstrlen(bad)), d, s)) << bad;
}
