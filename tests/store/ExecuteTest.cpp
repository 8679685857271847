/*
 * Exercises Database::execute on the fixture's file: making, filling and dropping tables at run
 * time, binding values, the count of rows a statement touches, and how ExecOption::FailOnError
 * chooses between raising on a refused row and leaving that row out. Each test opens its
 * connections through the fixture's open(). The last test has one connection write while a table
 * recordset is open on another.
 */
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

class Execute : public ms::test::DbFixture {};

// The reminder table of the contact log, as the program makes it at run time.
TEST_F(Execute, RunTimeTablesWithChineseNames)
{
    Database db = open();
    // Dropping a table that is not there raises TableMissing rather than doing nothing.
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("Drop Table 事务提醒")); }), err::TableMissing);
    db.execute(QStringLiteral(
        "CREATE TABLE 事务提醒 (会员编码 char(40),会员名称 char(20),联系时间 date,联系内容 char(240),联系结果  char(2))"));
    // tableDef reads char(n) as Text of length n and date as Date with length 0; the double blank
    // before char(2) still gives Text of 2.
    const TableDef t = db.tableDef(QStringLiteral("事务提醒"));
    ASSERT_EQ(t.fields.size(), 5);
    EXPECT_EQ(t.fields[0], (FieldDef{QStringLiteral("会员编码"), FieldType::Text, 40}));
    EXPECT_EQ(t.fields[2], (FieldDef{QStringLiteral("联系时间"), FieldType::Date, 0}));
    EXPECT_EQ(t.fields[4], (FieldDef{QStringLiteral("联系结果"), FieldType::Text, 2}));
    EXPECT_TRUE(db.tableNames().contains(QStringLiteral("事务提醒")));

    db.execute(QStringLiteral("INSERT INTO 事务提醒 VALUES (?,?,?,?,?)"),
               {"M0002", QStringLiteral("乙"), QDate(2026, 12, 15), QStringLiteral("回访"), "1"}, ExecOption::FailOnError);
    db.execute(QStringLiteral("INSERT INTO 事务提醒 VALUES (?,?,?,?,?)"),
               {"M0001", QStringLiteral("甲"), QDate(2026, 12, 14), QStringLiteral("生日"), "2"}, ExecOption::FailOnError);
    // The statement is saved under the name "000", and openRecordset opens it by that name as it
    // would a table.
    db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from 事务提醒 "));
    Recordset rs = db.openRecordset(QStringLiteral("000"));
    ASSERT_EQ(rs.recordCount(), 2);
    // The recordset starts on its first row, here the first one inserted, whose date is 15
    // December.
    EXPECT_EQ(rs.value(2), Value(QDate(2026, 12, 15)));
    EXPECT_EQ(rs.fieldName(1), QStringLiteral("会员名称"));
    // "123" is three characters for a char(2) field, so the insert raises TextTooLong under
    // FailOnError.
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("INSERT INTO 事务提醒 VALUES (?,?,?,?,?)"),
                                           {"M3", "x", QDate(2026, 1, 1), "y", "123"}, ExecOption::FailOnError); }),
              err::TextTooLong);

    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("CREATE TABLE 事务提醒 (a char(2))")); }), err::TableExists);
    db.execute(QStringLiteral("Drop Table 事务提醒"));
    EXPECT_FALSE(db.tableNames().contains(QStringLiteral("事务提醒")));
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("Drop Table 事务提醒")); }), err::TableMissing);
    // Once its table is dropped, opening the saved query "000" raises InputNotFound.
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("000")); }), err::InputNotFound);
}

// The birthday list: made at load, emptied and filled at each search, dropped at close.
TEST_F(Execute, BirthdayTableLifecycle)
{
    Database db = open();
    db.execute(QStringLiteral("CREATE TABLE srqk(姓名 char(100),生日 date)"));
    // Four names, all with the same birthday, so only the order by decides their order.
    for (const char16_t* name : {u"苹果", u"阿胶", u"可乐", u"茶叶"})
        db.execute(QStringLiteral("insert into srqk values (?, ?)"), {QString::fromUtf16(name), QDate(1990, 3, 5)});
    Recordset rs = db.openRecordset(QStringLiteral("select * from srqk order by 姓名"));
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(0).toText();
    // The expected order is not the code-point order of the four characters, so this pins how the
    // layer sorts Chinese text.
    EXPECT_EQ(names, (QStringList{QStringLiteral("阿胶"), QStringLiteral("茶叶"), QStringLiteral("可乐"), QStringLiteral("苹果")}));
    // The "delete * from" form is accepted, and execute returns the four rows it removed.
    EXPECT_EQ(db.execute(QStringLiteral("delete * from srqk;")), 4);
    EXPECT_EQ(db.openTable(QStringLiteral("srqk")).recordCount(), 0);
    // Another connection sees the table until it is dropped.
    EXPECT_EQ(open().openTable(QStringLiteral("srqk")).recordCount(), 0);
    db.execute(QStringLiteral("DROP TABLE srqk"));
    EXPECT_EQ(ErrorNumber([&] { open().openTable(QStringLiteral("srqk")); }), err::InputNotFound);
    // With srqk gone, 13 names remain: the tables the fixture's file has.
    EXPECT_EQ(db.tableNames().size(), 13);
}

TEST_F(Execute, WithoutFailOnErrorRefusedRowsAreLeftOutAndTheOthersWritten)
{
    Database db = open();
    for (const char* code : {"M01", "M02", "M03"})
        db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, '1')"), {code, code});
    // Two of the names would grow past ten characters; the third fits.
    db.execute(QStringLiteral("update kh00 set khmc = 'ABCDEFGH' where khbm <> 'M03'"));
    // Text concatenates with +. M01 and M02 become 'ABCDEFGH' plus 'XYZ', 11 characters, past ten;
    // M03 becomes 'M03XYZ', 6.
    const QString grow = QStringLiteral("update kh00 set khmc = khmc + ?");
    EXPECT_EQ(ErrorNumber([&] { db.execute(grow, {"XYZ"}, ExecOption::FailOnError); }), err::TextTooLong);
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from kh00 where khmc like '*XYZ'")).recordCount(), 0)
        << "nothing of a statement that raised stays";
    // Without FailOnError the two refused rows are skipped, the one that fits is written, and 1 is
    // returned.
    EXPECT_EQ(db.execute(grow, {"XYZ"}), 1);
    Recordset rs = db.openRecordset(QStringLiteral("select khmc from kh00 order by khbm"));
    EXPECT_EQ(rs.value(0), Value("ABCDEFGH"));
    rs.moveLast();
    EXPECT_EQ(rs.value(0), Value("M03XYZ"));
    // Deletes and inserts report the rows they touched.
    EXPECT_EQ(db.execute(QStringLiteral("delete from kh00 where khbm in ('M01', 'M02')")), 2);
    // An insert the table refuses raises nothing without FailOnError and reports 0 rows.
    EXPECT_EQ(db.execute(QStringLiteral("insert into kh00 (khbm, khzt) values ('M03', '1')")), 0);
}

TEST_F(Execute, SeveralConnectionsSeeEachOthersCommittedWrites)
{
    Database a = open();
    Database b = open();
    // The table recordset is opened before a writes, yet its seek on khbmi still finds the row a
    // adds after.
    Recordset tableB = b.openTable(QStringLiteral("kh02"));
    tableB.setIndex(QStringLiteral("khbmi"));
    a.execute(QStringLiteral("insert into kh02 values ('M01', 5, null)"));
    tableB.seek(QStringLiteral("="), {"M01"});
    EXPECT_FALSE(tableB.noMatch());
    tableB.edit();
    // Field 1 is dslj; the change made through b's recordset is read back through a.
    tableB.setValue(1, Currency::fromInt(9));
    tableB.update();
    EXPECT_EQ(a.openRecordset(QStringLiteral("select dslj from kh02")).value(0), Value(Currency::fromInt(9)));
    // A write waits for no reader: the table recordset holds nothing open between calls.
    a.execute(QStringLiteral("insert into kh02 values ('M02', 1, null)"), {}, ExecOption::FailOnError);
    // The count includes a's second insert, made after tableB was opened.
    EXPECT_EQ(tableB.recordCount(), 2);
}
