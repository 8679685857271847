/*
 * Tests the stock bookkeeping of StockMovements against a fixture database, where movement rows go
 * to table hw01 and each goods code has one balance row in hw02. Helpers insert rows directly and
 * read tables back as pipe-joined texts, so each expectation is a whole row. AppendMovement,
 * ReceiveStock and IssueStock are checked row by row. RebaseCost runs through rebase(), which
 * creates query def "0000" from the rebase selection and runs the costing inside a transaction;
 * the tests check its costing, a second run and the undoing of a failed run.
 */
#include "sales/StockMovements.h"
#include "store/DbAccess.h"
#include "store/dao/DaoError.h"
#include "store/dao/Transaction.h"
#include "support/DbFixture.h"
#include "support/TableTexts.h"

#include <gtest/gtest.h>

using ms::Currency;
using ms::StockMovements;
using ms::dao::Database;
using ms::test::TableTexts;

namespace {

// Tests pass only texts that parse as currency, since the parse result is dereferenced directly.
Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

class StockMovementsTest : public ms::test::DbFixture
{
protected:
    StockMovementsTest() : db(open()) {}

    // Values go in hw02 column order: goods, then rksl, rkje, cksl, ccjy.
    void balance(const QString& goods, const char* rksl, const char* rkje, const char* cksl, const char* ccjy)
    {
        db.execute(QStringLiteral("insert into hw02 values (?, ?, ?, ?, ?)"), {goods, C(rksl), C(rkje), C(cksl), C(ccjy)},
                   ms::dao::ExecOption::FailOnError);
    }
    // A movement row as stored, its cost given.
    void movement(const QString& goods, const char* kind, const char* rksl, const char* cksl, const char* ckje = "0")
    {
        // The bound values land in columns 0, 1, 6, 8, 9 and 11; columns 7 and 10 are fixed at 0
        // and the rest hold constant texts the tests never inspect.
        db.execute(QStringLiteral("insert into hw01 values (?, ?, ' ', ' ', 'S0001', 'x', ?, 0, ?, ?, 0, ?)"),
                   {QDate(2024, 3, 1), goods, C(rksl), C(cksl), C(ckje), kind}, ms::dao::ExecOption::FailOnError);
    }
    QStringList balances() { return TableTexts(db, QStringLiteral("hw02")); }
    // Goods code, quantity issued and cost of every movement row.
    QStringList costs()
    {
        QStringList out;
        for (const QString& row : TableTexts(db, QStringLiteral("hw01"))) {
            const QStringList v = row.split(u'|');
            // Fields 1, 8 and 9 are the goods code, cksl and the cost column that RebaseCost
            // fills.
            out << v[1] + u'|' + v[8] + u'|' + v[9];
        }
        return out;
    }
    void rebase()
    {
        // Existing query defs are purged before "0000" is created, so each call starts from a
        // fresh selection; the rebase test calls this twice.
        ms::PurgeQueryDefs(db);
        db.createQueryDef(QStringLiteral("0000"), StockMovements::RebaseSelection);
        // If RebaseCost throws, commit is skipped, and the failure test expects both tables to be
        // left as they were.
        ms::dao::Transaction t(db);
        StockMovements::RebaseCost(db, QStringLiteral("0000"));
        t.commit();
    }

    // Opened once by the fixture's open() in the constructor and shared by every helper.
    Database db;
};

TEST_F(StockMovementsTest, EachKindWritesItsOwnColumns)
{
    using M = StockMovements::Movement;
    const QDate day(2024, 5, 6);
    struct Case
    {
        M movement;
        const char* row;
    };
    // The expected rows show which columns each kind keeps. Kind "2" fills columns 6 and 7 and
    // blanks the first code. Kind "3" keeps only the quantity in column 8 and drops the codes and
    // the amount. Kind "4" keeps all codes and puts the amount in column 10. An empty code is
    // stored as one or two spaces.
    const Case cases[] = {
        {M{"2", day, "G0001", "M0001", "P0001", "S0001", "进货", C("5"), C("50.5")},
         "2024-05-06|G0001| |P0001|S0001|进货|5|50.5|0|0|0|2"},
        {M{"2", day, "G0001", "", "", "S0001", "进货", C("-1"), C("-10")}, "2024-05-06|G0001| | |S0001|进货|-1|-10|0|0|0|2"},
        {M{"3", day, "G0002", "M0001", "P0001", "S0001", "损坏", C("2.5"), C("99")}, "2024-05-06|G0002| | | |损坏|0|0|2.5|0|0|3"},
        {M{"4", day, "G0003", "M0001", "Y0001", "S0002", "销售", C("3"), C("30")}, "2024-05-06|G0003|M0001|Y0001|S0002|销售|0|0|3|0|30|4"},
        {M{"4", day, "G0003", "M0001", "", "S0002", "销售", C("1"), C("9.9")}, "2024-05-06|G0003|M0001|  |S0002|销售|0|0|1|0|9.9|4"},
    };
    QStringList expected;
    for (const Case& c : cases) {
        StockMovements::AppendMovement(db, c.movement);
        expected << QString::fromUtf8(c.row);
    }
    EXPECT_EQ(TableTexts(db, QStringLiteral("hw01")), expected);
    // A text the file refuses raises and adds nothing.
    EXPECT_EQ(ms::test::ErrorNumber([&] {
                  // The text is refused with TextTooLong, and the row count staying at 5 shows
                  // that nothing was written.
                  StockMovements::AppendMovement(db, M{"3", day, "G0002", "", "", "", QString(51, u'长'), C("1"), {}});
              }),
              ms::dao::err::TextTooLong);
    EXPECT_EQ(TableTexts(db, QStringLiteral("hw01")).size(), 5);
}

TEST_F(StockMovementsTest, ReceiptsMakeTheBalanceRowThenAddToIt)
{
    StockMovements::ReceiveStock(db, "G0001", C("10"), C("100"));
    // The first receipt creates the row: rksl and rkje take the receipt, cksl starts at 0 and ccjy
    // equals the quantity received.
    EXPECT_EQ(balances(), QStringList{"G0001|10|100|0|10"});
    StockMovements::IssueStock(db, "G0001", C("4"));
    struct Step
    {
        const char* quantity;
        const char* amount;
        const char* row;
    };
    // Each receipt adds its quantity to rksl and ccjy and its amount to rkje, leaving cksl alone;
    // e.g. rksl 10+5=15, rkje 100+60.25=160.25, and ccjy 6+5=11 after the earlier issue of 4.
    const Step steps[] = {
        {"5", "60.25", "G0001|15|160.25|4|11"},
        {"-2", "-20", "G0001|13|140.25|4|9"},  // a correction
        {"0", "0", "G0001|13|140.25|4|9"},
    };
    for (const Step& s : steps) {
        // The lower-case code still updates the G0001 row and never adds a second one.
        StockMovements::ReceiveStock(db, "g0001", C(s.quantity), C(s.amount));  // codes compare as the file does
        EXPECT_EQ(balances(), QStringList{QString::fromLatin1(s.row)}) << s.quantity;
    }
}

TEST_F(StockMovementsTest, IssuesRaiseWhatWasIssuedAndLowerWhatIsOnHand)
{
    balance("G0001", "10", "100", "0", "10");
    struct Step
    {
        const char* goods;
        const char* quantity;
        bool found;
        const char* row;
    };
    // Each issue adds its quantity to cksl and subtracts it from ccjy, e.g. 10−3=7. IssueStock
    // returns whether a balance row was found.
    const Step steps[] = {
        {"G0001", "3", true, "G0001|10|100|3|7"},
        {"G0001", "7", true, "G0001|10|100|10|0"},
        {"G0001", "2", true, "G0001|10|100|12|-2"},   // below zero is allowed
        {"G0001", "-1.5", true, "G0001|10|100|10.5|-0.5"},  // a negative issue raises the stock
        {"G0009", "1", false, "G0001|10|100|10.5|-0.5"},  // no balance row: nothing changes, none is made
    };
    for (const Step& s : steps) {
        EXPECT_EQ(StockMovements::IssueStock(db, s.goods, C(s.quantity)), s.found) << s.quantity;
        EXPECT_EQ(balances(), QStringList{QString::fromLatin1(s.row)}) << s.quantity;
    }
}

TEST_F(StockMovementsTest, RebaseCostsIssuesAtTheUnitCostDownToTheCentAndRestartsTheBase)
{
    struct Case
    {
        const char* code;
        const char* rksl;
        const char* rkje;
        const char* cksl;
        const char* ccjy;
        const char* unit;
        const char* after;  // the balance row afterwards
    };
    // The unit is rkje/rksl floored to the cent. Issue rows get quantity × unit, and the balance
    // restarts with rksl = ccjy, rkje = ccjy × unit and cksl = 0. E.g. G0001: 10/3 = 3.333… gives
    // 3.33, then 2 × 3.33 = 6.66. G0004: 1.15/100 = 0.0115 gives 0.01, and 50 × 0.01 = 0.5.
    const Case cases[] = {
        {"G0001", "3", "10", "1", "2", "3.33", "G0001|2|6.66|0|2"},
        {"G0002", "3", "-10", "1", "2", "-3.34", "G0002|2|-6.68|0|2"},  // toward minus infinity
        // Quotients a binary double would floor one cent low.
        {"G0003", "1", "0.29", "1", "0", "0.29", "G0003|0|0|0|0"},
        {"G0004", "100", "1.15", "50", "50", "0.01", "G0004|50|0.5|0|50"},
        {"G0005", "10", "11.5", "3", "7", "1.15", "G0005|7|8.05|0|7"},
        {"G0006", "2.5", "4.35", "0.5", "2", "1.74", "G0006|2|3.48|0|2"},
        {"G0007", "3", "0.01", "2", "1", "0", "G0007|1|0|0|1"},
        // Not selected: nothing issued, a base without value, a base without quantity.
        {"G0008", "5", "50", "0", "5", "", "G0008|5|50|0|5"},
        {"G0009", "5", "0", "2", "3", "", "G0009|5|0|2|3"},
        {"G0010", "0", "10", "-1", "1", "", "G0010|0|10|-1|1"},
    };
    QStringList expectedBalances, expectedCosts;
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        balance(code, c.rksl, c.rkje, c.cksl, c.ccjy);
        expectedBalances << QString::fromLatin1(c.after);
        // An empty unit marks goods the selection skips; their issue rows keep cost 0.
        const bool selected = *c.unit;
        auto cost = [&](const char* q) { return selected ? (C(q) * C(c.unit)).toString() : QStringLiteral("0"); };
        // Each code gets four rows: a kind "3" issue, a receipt, a lower-case kind "4" issue and a
        // kind "4" issue already costed at 9.99.
        movement(code, "3", "0", "1.5");
        expectedCosts << code + QStringLiteral("|1.5|") + cost("1.5");
        movement(code, "2", "4", "0");  // a stock-in keeps 0
        expectedCosts << code + QStringLiteral("|0|0");
        movement(code.toLower(), "4", "0", "2");  // the codes compare as the file compares them
        expectedCosts << code.toLower() + QStringLiteral("|2|") + cost("2");
        movement(code, "4", "0", "3", "9.99");  // costed before: stays
        expectedCosts << code + QStringLiteral("|3|9.99");
    }
    movement("G0099", "4", "0", "1");  // goods without a balance row
    expectedCosts << QStringLiteral("G0099|1|0");

    rebase();
    EXPECT_EQ(balances(), expectedBalances);
    EXPECT_EQ(costs(), expectedCosts);

    // A second run finds nothing issued and changes nothing.
    rebase();
    // After the first run every selected row has cksl 0, so the selection matches nothing.
    EXPECT_EQ(balances(), expectedBalances);
    EXPECT_EQ(costs(), expectedCosts);
}

TEST_F(StockMovementsTest, RebaseCostOfAnItemFailingMidwayIsUndoneWithItsTransaction)
{
    balance("G0001", "3", "10", "1", "2");
    movement("G0001", "3", "0", "1");
    movement("G0002", "3", "0", "1");
    // Its value on hand overflows the currency range once its movements are costed.
    balance("G0002", "1", "500000000000000", "-1", "2");
    const QStringList balancesBefore = balances(), costsBefore = costs();
    // Error number 6 is expected. Both tables must still match their snapshots, including the
    // G0001 rows that the same run also costs.
    EXPECT_EQ(ms::test::ErrorNumber([&] { rebase(); }), 6);
    EXPECT_EQ(balances(), balancesBefore);
    EXPECT_EQ(costs(), costsBefore);
}

}  // namespace
