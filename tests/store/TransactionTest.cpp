/*
 * Tests that a transaction is all or nothing. A posting writes a movement, edits a stock balance
 * and adds a funds row inside one Transaction, and it is broken midway in three ways: none of its
 * rows may remain, and the same posting unbroken must be seen by a second connection. The other
 * tests check that uncommitted rows stay hidden from another connection until commit, that
 * rollback and close discard them, and that misuse of begin, commit and rollback gives error
 * numbers.
 */
#include "store/dao/DaoError.h"
#include "store/dao/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

class Transactions : public ms::test::DbFixture {
protected:
    // A posting of several rows: a movement, a stock balance edit and a funds row, then a row
    // the caller chooses to break it.
    static void post(Database& db, const std::function<void()>& midway)
    {
        // Commit is reached only at the end, so the tests below expect that an exception leaving
        // this scope undoes every write made so far.
        Transaction t(db);
        db.execute(QStringLiteral("insert into hw01 values (?, 'G01', 'M01', ' ', 'S01', '销售', 0, 0, 1, 0, 5, '4')"),
                   {QDate(2024, 5, 1)}, ExecOption::FailOnError);
        Recordset stock = db.openTable(QStringLiteral("hw02"));
        stock.setIndex(QStringLiteral("hwbmi"));
        // Column 4 of the G01 row is ccjy, which SetUp sets to 10: a posting that fails leaves 10,
        // and a committed one leaves 9.
        stock.seek(QStringLiteral("="), {"G01"});
        stock.edit();
        stock.setValue(4, stock.value(4).toCurrency() - Currency::fromInt(1));
        stock.update();
        midway();
        Recordset funds = db.openTable(QStringLiteral("kh03"));
        funds.addNew();
        funds.setValue(0, "M01");
        funds.setValue(1, QDate(2024, 5, 1));
        funds.setValue(2, QStringLiteral("消费"));
        funds.setValue(3, Currency());
        funds.setValue(4, Currency::fromInt(5));
        funds.update();
        t.commit();
    }
    void SetUp() override { open().execute(QStringLiteral("insert into hw02 values ('G01', 10, 100, 0, 10)")); }
    static long long rows(Database& db, const char* table) { return db.openTable(QString::fromLatin1(table)).recordCount(); }
};

TEST_F(Transactions, AFailureMidwayLeavesNoRowOfIt)
{
    Database db = open();
    const struct
    {
        const char* what;
        std::function<void(Database&)> fail;
    } failures[] = {
        {"a refused row", [](Database& d) {
             // With FailOnError a refused insert throws, so the funds row and the commit are never
             // reached.
             d.execute(QStringLiteral("insert into kh04 (khbm, lxsj) values ('M01', null)"), {}, ExecOption::FailOnError);
         }},
        {"a refused update", [](Database& d) {
             // No seek: this edits whichever hw02 row is current and blanks its first column,
             // hwbm, which the update is expected to refuse.
             Recordset r = d.openTable(QStringLiteral("hw02"));
             r.edit();
             r.setValue(0, QString());
             r.update();
         }},
        {"any other failure", [](Database&) { throw std::runtime_error("power cut"); }},
    };
    for (const auto& f : failures) {
        EXPECT_ANY_THROW(post(db, [&] { f.fail(db); })) << f.what;
        EXPECT_FALSE(db.inTransaction()) << f.what;
        EXPECT_EQ(rows(db, "hw01"), 0) << f.what;
        EXPECT_EQ(rows(db, "kh03"), 0) << f.what;
        // The balance edit made before the failure must be undone too, not just the inserts.
        EXPECT_EQ(db.openRecordset(QStringLiteral("select ccjy from hw02")).value(0), Value(Currency::fromInt(10))) << f.what;
    }
    // The unbroken posting must be visible through a fresh connection, which shows it was
    // committed and not just seen by its own connection.
    post(db, [] {});
    Database other = open();
    EXPECT_EQ(rows(other, "hw01"), 1);
    EXPECT_EQ(rows(other, "kh03"), 1);
    EXPECT_EQ(other.openRecordset(QStringLiteral("select ccjy from hw02")).value(0), Value(Currency::fromInt(9)));
}

TEST_F(Transactions, OthersSeeOnlyWhatIsCommitted)
{
    Database db = open();
    Database other = open();
    db.beginTrans();
    db.execute(QStringLiteral("insert into kh02 values ('M01', 1, null)"));
    EXPECT_EQ(rows(db, "kh02"), 1);
    EXPECT_EQ(rows(other, "kh02"), 0);
    db.rollback();
    EXPECT_EQ(rows(db, "kh02"), 0);

    db.beginTrans();
    db.execute(QStringLiteral("insert into kh02 values ('M01', 1, null)"));
    db.close();  // closing rolls back what was not committed
    EXPECT_EQ(rows(other, "kh02"), 0);
}

TEST_F(Transactions, MisuseIsRefused)
{
    Database db = open();
    // Commit and rollback with no open transaction are refused, and a second beginTrans is refused
    // as well, so transactions do not nest.
    EXPECT_EQ(ErrorNumber([&] { db.commitTrans(); }), err::NoTransaction);
    EXPECT_EQ(ErrorNumber([&] { db.rollback(); }), err::NoTransaction);
    db.beginTrans();
    EXPECT_EQ(ErrorNumber([&] { db.beginTrans(); }), err::TooManyTransactions);
    db.commitTrans();
    // A table made in a transaction that is rolled back is gone, and the layer knows it.
    db.beginTrans();
    db.execute(QStringLiteral("create table srqk (姓名 char(100), 生日 date)"));
    db.rollback();
    // The layer must not keep a catalogue entry for the table whose creation was rolled back.
    EXPECT_EQ(ErrorNumber([&] { db.openTable(QStringLiteral("srqk")); }), err::InputNotFound);
}
