/*
 * Checks that Currency values keep four exact decimals as they pass through SQL: bound as
 * parameters, written as literals, summed, compared with an Integer column, multiplied, divided,
 * and floored by cmul, cmulfloor, cdivfloor, cfloor and int. Each test gets its own connection in
 * SetUp. The one() helper returns the first value of a query's first row, so most checks compare a
 * single Value against a Currency parsed from text. The last test replays a period-end
 * carry-forward on hw02 as statements and checks the stored results.
 */
#include "store/dao/DaoError.h"
#include "store/dao/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

namespace {
// Every literal the tests pass is a valid amount, so the parsed value is taken directly.
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
}  // namespace

class CurrencyInStatements : public ms::test::DbFixture {
protected:
    // Each test works on a fresh connection from the fixture's open().
    void SetUp() override { db = open(); }
    // Runs a query with optional bound values and returns the first column of its first row.
    Value one(const QString& sql, const Params& p = {}) { return db.openRecordset(sql, p).value(0); }
    Database db;
};

TEST_F(CurrencyInStatements, SumsAreExactAndComeBackAsCurrency)
{
    Currency expected;
    const char* credits[] = {"0.0001", "1234.5678", "-0.0078", "99999999.9999", "0.1", "0.2", "-50.05"};
    const char* debits[] = {"0", "0.0003", "12.3456", "0.0001", "0", "0.3", "0"};
    // expected accumulates credit minus debit exactly in Currency, outside the database, for
    // comparison with the SQL sum.
    for (int i = 0; i < int(std::size(credits)); ++i) {
        db.execute(QStringLiteral("insert into kh03 values ('M01', ?, '存款', ?, ?)"),
                   {QDate(2024, 1, 1).addDays(i), money(credits[i]), money(debits[i])}, ExecOption::FailOnError);
        expected += money(credits[i]) - money(debits[i]);
    }
    // The thousand inserts run inside one transaction, committed before the sums are read.
    Transaction t(db);
    for (int i = 0; i < 1000; ++i)  // a thousand tenths: a double would drift
        db.execute(QStringLiteral("insert into kh03 values ('M02', ?, '存款', 0.1, 0)"), {QDate(2024, 1, 1)});
    t.commit();
    // The sum must come back typed Currency and equal expected down to the fourth decimal.
    const Value balance = one(QStringLiteral("select sum(zjjf - zjdf) from kh03 where khbm = 'M01'"));
    EXPECT_EQ(balance.kind(), Value::Kind::Currency);
    EXPECT_EQ(balance, Value(expected));
    // 1000 × 0.1 gives exactly 100 for M02.
    EXPECT_EQ(one(QStringLiteral("select sum(zjjf - zjdf) as zjjy from kh03 where khbm = ? group by khbm"), {"M02"}),
              Value(money("100")));
    // max and min over Currency columns stay Currency.
    EXPECT_EQ(one(QStringLiteral("select max(zjjf), min(zjdf) from kh03")).kind(), Value::Kind::Currency);
}

TEST_F(CurrencyInStatements, NumbersWrittenInAStatementMeanMoney)
{
    // The literals 7.5 and 2 are stored as money in dslj.
    db.execute(QStringLiteral("insert into kh02 values ('M01', 7.5, null)"));
    db.execute(QStringLiteral("insert into kh02 values ('M02', 2, null)"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from kh02 where dslj > 5")), Value(1));
    EXPECT_EQ(one(QStringLiteral("select count(*) from kh02 where dslj = 7.5")), Value(1));
    // Only M02's 2 lies between 1 and 2, bounds included.
    EXPECT_EQ(one(QStringLiteral("select count(*) from kh02 where dslj between 1 and 2")), Value(1));
    db.execute(QStringLiteral("update kh02 set dslj = dslj + 1.25 where khbm = 'M02'"));
    // 2 + 1.25 = 3.25 exactly; the next lines give 3.25 − 1 = 2.25 and 3.25 × 2 = 6.5.
    EXPECT_EQ(one(QStringLiteral("select dslj from kh02 where khbm = 'M02'")), Value(money("3.25")));
    EXPECT_EQ(one(QStringLiteral("select dslj - 1 from kh02 where khbm = 'M02'")), Value(money("2.25")));
    EXPECT_EQ(one(QStringLiteral("select dslj * 2 from kh02 where khbm = 'M02'")), Value(money("6.5")));
    // An Integer column meets money at its value, not its scale.
    db.execute(QStringLiteral("insert into usepa values ('u', 'p', 5)"));
    // passpids is 5; taken at Currency's scale it would be 0.0005 and both rows would pass, but
    // only M01's 7.5 exceeds 5, so the count is 1.
    EXPECT_EQ(one(QStringLiteral("select count(*) from usepa, kh02 where kh02.dslj > usepa.passpids")), Value(1));
}

TEST_F(CurrencyInStatements, ProductsQuotientsAndFloorsAreExact)
{
    const struct
    {
        const char* expr;
        const char* a;
        const char* b;
        const char* result;
    } cases[] = {
        {"? * ?", "0.35", "3", "1.05"},     {"? * ?", "1.13", "3", "3.39"},
        {"? / ?", "10", "3", "3.3333"},     {"? / ?", "2", "3", "0.6667"},
        {"cmul(?, ?)", "0.0999", "0.1001", "0.01"},  // rounded half to even at four decimals
        {"cmulfloor(?, ?)", "0.0999", "0.1001", "0"},
        {"cdivfloor(?, ?)", "10", "3", "3.33"},  {"cdivfloor(?, ?)", "-10", "3", "-3.34"},
        {"cdivfloor(?, ?)", "57", "100", "0.57"},
        {"cfloor(? + ?)", "2.559", "0", "2.55"}, {"cfloor(? - ?)", "0", "2.551", "-2.56"},
        {"int(? + ?)", "2.5", "0", "2"},        {"int(? - ?)", "0", "2.5", "-3"},
        {"int(?) + ?", "-0.0001", "0", "-1"},
    };
    // Plain * and / round to four decimals (2 / 3 = 0.6667), cmul(0.0999, 0.1001) = 0.00999999
    // rounds to 0.01, the floor functions cut to cents toward minus infinity (cdivfloor(-10, 3)
    // gives -3.34, cmulfloor gives 0), and int floors to whole units (int(-2.5) = -3, int(-0.0001)
    // = -1).
    for (const auto& c : cases) {
        const Value v = one(QStringLiteral("select %1").arg(QString::fromLatin1(c.expr)), {money(c.a), money(c.b)});
        EXPECT_EQ(v, Value(money(c.result))) << c.expr << " " << c.a << " " << c.b;
    }
    // Dividing by a zero amount is refused with DivisionByZero rather than yielding a value.
    EXPECT_EQ(ErrorNumber([&] { one(QStringLiteral("select ? / ?"), {money("1"), money("0")}); }), ms::err::DivisionByZero);
    // Doubling the largest raw Currency value cannot be represented and is reported as Overflow.
    EXPECT_EQ(ErrorNumber([&] { one(QStringLiteral("select ? * ?"), {Currency::fromRaw(INT64_MAX), money("2")}); }),
              ms::err::Overflow);
}

// The period-end carry-forward as a statement: unit cost down to the cent, value on hand.
TEST_F(CurrencyInStatements, CarryForwardValues)
{
    // Columns are hwbm, rksl, rkje, cksl, ccjy, as the named insert in the connection tests lists
    // them; G01 and G02 differ only in the sign of rkje.
    db.execute(QStringLiteral("insert into hw02 values ('G01', 3, 10, 1, 2)"));
    db.execute(QStringLiteral("insert into hw02 values ('G02', 3, -10, 1, 2)"));
    db.execute(QStringLiteral("insert into hw02 values ('G03', 5, 10, 0, 5)"));  // nothing issued: not selected
    Recordset rs = db.openRecordset(QStringLiteral(
        "select hwbm, cdivfloor(rkje, rksl), cmul(ccjy, cdivfloor(rkje, rksl)), ccjy from hw02 "
        "where cksl <> 0 and rkje <> 0 order by hwbm"));
    ASSERT_EQ(rs.recordCount(), 2);
    // G01: cdivfloor(10, 3) = 3.33, and cmul(2, 3.33) = 6.66.
    EXPECT_EQ(rs.value(1), Value(money("3.33")));
    EXPECT_EQ(rs.value(2), Value(money("6.66")));
    rs.moveNext();
    // G02: cdivfloor(-10, 3) floors to -3.34, and times 2 gives -6.68.
    EXPECT_EQ(rs.value(1), Value(money("-3.34")));
    EXPECT_EQ(rs.value(2), Value(money("-6.68")));
    // The carry-forward sets rkje to the value on hand and rksl to the quantity on hand, then
    // clears cksl, so the row reads 2, 6.66, 0.
    db.execute(QStringLiteral("update hw02 set rkje = ?, rksl = ccjy where hwbm = ? and cksl <> 0"),
               {money("6.66"), "G01"}, ExecOption::FailOnError);
    db.execute(QStringLiteral("update hw02 set cksl = 0 where hwbm = ?"), {"G01"});
    Recordset after = db.openRecordset(QStringLiteral("select * from hw02 where hwbm = 'G01'"));
    EXPECT_EQ(after.value(1), Value(money("2")));
    EXPECT_EQ(after.value(2), Value(money("6.66")));
    EXPECT_EQ(after.value(3), Value(Currency()));
}
