/*
 * Exercises the SQL dialect that the store layer accepts: binding order, including values saved
 * with a named query, result columns named and typed down to Expr1000 onward, dates before the
 * year 100, joins, and subqueries in FROM, WHERE and the select list, along with the errors for
 * statements it refuses. SetUp fills hw00 with three goods, xs00 with one seller and hw01 with
 * five sales. Every test reads those rows through the same connection db, and the counts and sums
 * expected below follow from that data.
 */
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

namespace {

Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

}  // namespace

class Dialect : public ms::test::DbFixture {
protected:
    void SetUp() override
    {
        db = open();
        // Adds a goods row with dwdj 1 and hwds 0; the code, name and kind are bound.
        auto goods = [&](const char* code, const char16_t* name, const char16_t* kind) {
            db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwlb, dwdj, hwds, hwyt) values (?, ?, ?, 1, 0, '  ')"),
                       {code, QString::fromUtf16(name), QString::fromUtf16(kind)}, ExecOption::FailOnError);
        };
        goods("G01", u"可乐", u"饮料");
        goods("G02", u"茶叶", u"饮料");
        goods("G03", u"苹果", u"水果");
        db.execute(QStringLiteral("insert into xs00 (xsbm, xsmc, khzt) values ('S01', '王五', '1')"));
        // Adds a sale for M01 by S01; the bound values fill hwsj, hwbm, cksl, xsje and kcbz in
        // that order.
        auto sale = [&](QDate day, const char* code, const char* qty, const char* amount, const char* kind) {
            db.execute(QStringLiteral("insert into hw01 values (?, ?, 'M01', ' ', 'S01', '销售', 0, 0, ?, 0, ?, ?)"),
                       {day, code, money(qty), money(amount), kind}, ExecOption::FailOnError);
        };
        // Five sales: G01 twice in January 2024 (7 and 3.5), G02 on 1 February (50), G03 on 2
        // February with kind 3, and G03 on the last day of 2023.
        sale(QDate(2024, 1, 5), "G01", "2", "7", "4");
        sale(QDate(2024, 1, 6), "G01", "1", "3.5", "4");
        sale(QDate(2024, 2, 1), "G02", "1", "50", "4");
        sale(QDate(2024, 2, 2), "G03", "4", "12", "3");
        sale(QDate(2023, 12, 31), "G03", "1", "3", "4");
    }
    Database db;
};

// Every value is bound and each ? takes its own value, whatever constructs it passes through.
TEST_F(Dialect, ParametersKeepTheirOrderThroughEveryConstruct)
{
    // Nine values bind left to right: the kind keeps G01 and G02, the 2024 range drops the 2023
    // sale, '**' matches any name, left(hwbm, 1) = 'g' matches 'G' because texts compare without
    // case, and the HAVING bound 5 passes G01's 7 + 3.5 = 10.5 and G02's 50.
    Recordset rs = db.openRecordset(
        QStringLiteral("select d.hwbm, s.hwmc, sum(d.xsje) as je from hw01 d inner join hw00 s on d.hwbm = s.hwbm "
                       "and s.hwlb = ? where d.hwsj between ? and ? and trim(d.kcbz) in (?, ?) and s.hwmc like ? "
                       "and left(d.hwbm, ?) = ? group by d.hwbm, s.hwmc having sum(d.xsje) > ? order by d.hwbm"),
        {QStringLiteral("饮料"), QDate(2024, 1, 1), QDate(2024, 12, 31), "4", "9", "**", 1, "g",
         money("5")});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0), Value("G01"));
    EXPECT_EQ(rs.value(2), Value(money("10.5")));
    rs.moveNext();
    EXPECT_EQ(rs.value(0), Value("G02"));
    EXPECT_EQ(rs.value(2), Value(money("50")));

    // Values stored with a saved query go in between the statement's own, in their places.
    db.createQueryDef(QStringLiteral("000"),
                      QStringLiteral("select d.hwbm, sum(d.cksl) as cksl, sum(d.xsje) as xsje from hw01 d "
                                     "where d.hwsj between ? and ? group by d.hwbm having sum(d.cksl) >= ?"),
                      {QDate(2024, 1, 1), QDate(2024, 1, 31), money("1")});
    // In January 2024 the saved query yields only G01, with cksl 2 + 1 = 3 and xsje 10.5; the two
    // values passed here feed the statement's own ?, and 3 > 2.5 keeps that row.
    Recordset r2 = db.openRecordset(
        QStringLiteral("select s.hwmc, q.xsje from hw00 s, 000 q where s.hwlb = ? and q.hwbm = s.hwbm and q.cksl > ?"),
        {QStringLiteral("饮料"), money("2.5")});
    ASSERT_EQ(r2.recordCount(), 1);
    EXPECT_EQ(r2.value(0), Value(QStringLiteral("可乐")));
    EXPECT_EQ(r2.value(1), Value(money("10.5")));
}

TEST_F(Dialect, ValuesNeverChangeWhatAStatementDoes)
{
    // Quotes, a statement separator, comment marks and an embedded NUL are matched as plain text,
    // so no goods code equals them.
    for (const QString& hostile : {QStringLiteral("x' or '1'='1"), QStringLiteral("G01'; delete from hw00; --"),
                                   QStringLiteral("\" or \"\"=\""), QStringLiteral("G01") + QChar(0)})
        EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwbm = ?"), {hostile}).recordCount(), 0);
    // The bound pattern's * wildcards still work, but no name contains the quoted text.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwmc like ?"), {"*' or '1'='1*"}).recordCount(), 0);
    db.execute(QStringLiteral("update hw00 set hwyt = ? where hwbm = ?"), {"x'); drop table hw00; --", "G01"});
    // The update stored the text as given.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select hwyt from hw00 where hwbm = 'G01'")).value(0),
              Value("x'); drop table hw00; --"));
    // tableNames still lists 13 tables, so nothing was dropped.
    EXPECT_EQ(db.tableNames().size(), 13);
}

TEST_F(Dialect, ResultColumnsHaveNamesAndTypes)
{
    // Unnamed expressions are named Expr1000 onward in select order, and the two ? columns take
    // the types of their bound values.
    Recordset rs = db.openRecordset(QStringLiteral(
        "select hwsj, count(*), sum(xsje) as je, min(cksl), trim(hwbm), year(hwsj), month(hwsj), day(hwsj), "
        "format(hwsj, 'yyyy-mm-dd'), format(hwsj, 'mm-dd'), len(rkjy), mid(hwbm, 2, 1), ? , ? from hw01 "
        "where hwbm = 'G02' group by hwsj, hwbm, rkjy"),
        {money("1.5"), QDate(2020, 2, 29)});
    // Grouping G02's single sale gives one row.
    ASSERT_EQ(rs.recordCount(), 1);
    const struct
    {
        const char* name;
        FieldType type;
        Value value;
    } want[] = {
        {"hwsj", FieldType::Date, Value(QDate(2024, 2, 1))},
        {"Expr1000", FieldType::Long, Value(1)},
        {"je", FieldType::Currency, Value(money("50"))},
        {"Expr1001", FieldType::Currency, Value(money("1"))},
        {"Expr1002", FieldType::Text, Value("G02")},
        {"Expr1003", FieldType::Integer, Value::integer(2024)},
        {"Expr1004", FieldType::Integer, Value::integer(2)},
        {"Expr1005", FieldType::Integer, Value::integer(1)},
        {"Expr1006", FieldType::Text, Value("2024-02-01")},
        {"Expr1007", FieldType::Text, Value("02-01")},
        {"Expr1008", FieldType::Long, Value(2)},
        {"Expr1009", FieldType::Text, Value("0")},
        {"Expr1010", FieldType::Currency, Value(money("1.5"))},
        {"Expr1011", FieldType::Date, Value(QDate(2020, 2, 29))},
    };
    ASSERT_EQ(rs.fieldCount(), int(std::size(want)));
    for (int i = 0; i < rs.fieldCount(); ++i) {
        EXPECT_EQ(rs.fieldName(i), QString::fromLatin1(want[i].name)) << i;
        EXPECT_EQ(rs.fieldType(i), want[i].type) << i;
        EXPECT_EQ(rs.value(i), want[i].value) << i;
    }
    // Joined columns of one name are told apart by their table.
    Recordset j = db.openRecordset(QStringLiteral("select d.hwbm, s.hwbm from hw01 d, hw00 s where d.hwbm = s.hwbm"));
    // The same column from two tables carries its alias in the name.
    EXPECT_EQ(j.fieldName(0), QStringLiteral("d.hwbm"));
    EXPECT_EQ(j.fieldName(1), QStringLiteral("s.hwbm"));
    // A text column keeps its size.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select hwbm from hw01")).fieldSize(0), 20);
}

// Days before the year 100, which earlier builds' imports stored and the date boxes take: read
// back, written as text and by Format with the year's four digits, taken apart by Year, Month and
// Day, compared, ordered and grouped as every other day, bound directly or as a saved query's value.
TEST_F(Dialect, DaysBeforeTheYear100AreDaysAsAnyOther)
{
    // Years 99, 1 and 50; all three fall before the 2000 bound, while the 2023 and 2024 sales do
    // not.
    for (const QDate& day : {QDate(99, 12, 31), QDate(1, 1, 1), QDate(50, 6, 1)})
        db.execute(QStringLiteral("insert into hw01 values (?, 'G03', 'M01', ' ', 'S01', '销售', 0, 0, 1, 0, 2, '4')"),
                   {day}, ExecOption::FailOnError);
    Recordset rs =
        db.openRecordset(QStringLiteral("select hwsj, year(hwsj), month(hwsj), day(hwsj), format(hwsj, 'yyyy-mm-dd'), "
                                        "format(hwsj, 'yy/m/d') from hw01 where hwsj < ? order by hwsj"),
                         {QDate(2000, 1, 1)});
    QStringList rows;
    // Each row is rendered as text, and the date's text form must parse back to the same date.
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.value(i).toText();
        EXPECT_EQ(Value(rs.value(0).toText()).toDate(), rs.value(0).toDate());
        rows << values.join(u'|');
    }
    // Dates print with a four-digit year and unpadded month and day, as in 0001-1-1, while Format
    // pads as asked and yy keeps two digits.
    EXPECT_EQ(rows, (QStringList{"0001-1-1|1|1|1|0001-01-01|01/1/1", "0050-6-1|50|6|1|0050-06-01|50/6/1",
                                 "0099-12-31|99|12|31|0099-12-31|99/12/31"}));

    // The saved dates run from 1 January of year 1 to the end of year 99, so only the three early
    // sales are grouped.
    db.createQueryDef(QStringLiteral("000"),
                      QStringLiteral("select year(hwsj) as y, sum(xsje) as je from hw01 where hwsj between ? and ? "
                                     "group by year(hwsj) order by year(hwsj) desc"),
                      {QDate(1, 1, 1), QDate(99, 12, 31)});
    Recordset years = db.openRecordset(QStringLiteral("000"));
    ASSERT_EQ(years.recordCount(), 3);
    // Years come in descending order: 99 first, 1 last.
    EXPECT_EQ(years.value(0), Value::integer(99));
    years.moveLast();
    EXPECT_EQ(years.value(0), Value::integer(1));
    // The stored values read back as they were saved.
    EXPECT_EQ(db.queryDef(QStringLiteral("000")).parameters, (Params{QDate(1, 1, 1), QDate(99, 12, 31)}));
}

TEST_F(Dialect, StatementsTheLayerRefuses)
{
    const struct
    {
        const char* sql;
        int error;
    } cases[] = {
        {"select * from nosuch", err::InputNotFound},
        {"select nosuch from hw00", err::TooFewParameters},
        {"select hwbm from hw01, hw00", err::AmbiguousField},
        {"select * from hw00 where", err::SyntaxError},
        {"select * hw00", err::SyntaxError},
        {"select * from hw00 where hwbm = 'abc", err::SyntaxError},
        {"select * from hw00 order by 1", err::SyntaxError},
        {"select nosuch(hwbm) from hw00", err::UndefinedFunction},
        {"select avg(dwdj) from hw00", err::UndefinedFunction},
        {"select * from hw00 where hwbm = 1", err::TypeMismatchInExpression},
        {"select * from hw00 where dwdj like '*1*'", err::TypeMismatchInExpression},
        {"select hwmc + dwdj from hw00", err::TypeMismatchInExpression},
        {"select * from hw01 where hwsj = 5", err::TypeMismatchInExpression},
        {"select hwbm, hwmc, sum(dwdj) from hw00 group by hwbm", err::NotInAggregate},
        {"select * from hw00 group by hwbm", err::NotInAggregate},
        {"vacuum", err::InputNotFound},  // one word: a table or saved query by name
        {"update hw00 set dwdj = 1", err::InvalidOperation},  // a dynaset is opened on a select only
        {"select * from MSysQueries", err::InputNotFound},     // the file's own tables are hidden
        {"select * from MSysIndexes", err::InputNotFound},
        {"select * from sqlite_master", err::InputNotFound},
    };
    // Each statement is opened as a recordset and must fail with its listed error; an unknown
    // column name is reported as a missing parameter.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QString::fromUtf8(c.sql)); }), c.error) << c.sql;
    // execute runs only statements that change data, so a select is refused.
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("select * from hw00")); }), err::CannotExecuteSelect);
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("vacuum")); }), err::InvalidStatement);
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("pragma key = 'x'")); }), err::InvalidStatement);
    // The file's own tables behave as absent.
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("drop table MSysQueries")); }), err::TableMissing);
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("create table MSysMine (a char(2))")); }), err::InvalidName);
    // 'long' is not a type this layer accepts in create table.
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("create table t (a long)")); }), err::InvalidFieldType);
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("insert into hw00 (nosuch) values (1)")); }), err::UnknownInsertField);
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc) values ('a')")); }), err::ValueCountMismatch);
    // Parameter values must match the statement's ?.
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("select * from hw00 where hwbm = ?")); }), err::TooFewParameters);
    // A value with no ? to take it is refused as InvalidArgument, as a ? without a value is
    // refused as TooFewParameters.
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("select * from hw00"), {"x"}); }), err::InvalidArgument);
}

TEST_F(Dialect, JoinsAndSubqueries)
{
    // G04 has no sales, so the joins and subqueries below can single it out.
    db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwlb) values ('G04', '香蕉', '水果')"));
    // A left join keeps the goods without movements; a right join is the same seen from the other side.
    Recordset l = db.openRecordset(QStringLiteral(
        "select s.hwbm, count(d.hwbm) from hw00 s left join hw01 d on d.hwbm = s.hwbm group by s.hwbm order by s.hwbm"));
    // Four goods in code order; the last is G04, with a count of 0.
    EXPECT_EQ(l.recordCount(), 4);
    l.moveLast();
    EXPECT_EQ(l.value(1), Value(0));
    EXPECT_EQ(db.openRecordset(QStringLiteral("select s.hwbm from hw01 d right join hw00 s on d.hwbm = s.hwbm where d.hwbm is null")).value(0),
              Value("G04"));
    EXPECT_EQ(db.openRecordset(QStringLiteral("select hwbm from hw00 where hwbm not in (select hwbm from hw01)")).value(0),
              Value("G04"));
    // Only G03 has a sale of kind 3.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select hwbm from hw00 s where exists (select * from hw01 d where d.hwbm = s.hwbm and d.kcbz = '3')")).value(0),
              Value("G03"));
    // A name the subquery's own tables lack is the outer query's.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select hwbm from hw00 where exists (select * from xs00 where xsbm = 'S01' and xsmc <> hwmc)")).recordCount(), 4);
    // A qualified name whose table lacks the column is not looked up outside; it is taken as a
    // parameter that has no value.
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("select hwbm from hw00 s where exists (select * from xs00 x where x.hwmc = s.hwmc)")); }),
              err::TooFewParameters);
    // The derived table's ? binds G03's and G04's kind, and both codes sort above 'G02'.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from (select hwbm, hwmc from hw00 where hwlb = ?) as x where x.hwbm > 'G02'"), {QStringLiteral("水果")}).recordCount(), 2);
    // & joins texts: the name, a slash, then the kind.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select hwmc & '/' & hwlb from hw00 where hwbm = 'G01'")).value(0),
              Value(QStringLiteral("可乐/饮料")));
}

// A subquery in parentheses stands for the one value of its one column (Null without a row); it may
// name the outer query's or the written table's columns, and its values take their places in order.
TEST_F(Dialect, SubqueriesAsValues)
{
    // The subquery's ? comes first in the text and binds first: sales from 6 January 2024 on.
    Recordset rs = db.openRecordset(QStringLiteral(
        "select hwbm, (select sum(xsje) from hw01 d where d.hwbm = s.hwbm and d.hwsj >= ?) as je, hwmc "
        "from hw00 s where hwlb = ? order by hwbm"),
        {QDate(2024, 1, 6), QStringLiteral("饮料")});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.fieldType(1), FieldType::Currency);
    // Only G01's 3.5 sale falls on or after 6 January; G02 keeps its 50.
    EXPECT_EQ(rs.value(1), Value(money("3.5")));
    rs.moveNext();
    EXPECT_EQ(rs.value(1), Value(money("50")));
    // G09 does not exist, so the subquery has no row and gives Null.
    EXPECT_TRUE(db.openRecordset(QStringLiteral("select (select hwmc from hw00 where hwbm = 'G09') from hw00")).value(0).isNull());
    // Texts keep the file's comparison.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select hwbm from hw00 where (select hwmc from hw00 where hwbm = 'g02') = hwmc")).value(0),
              Value("G02"));

    // An update takes each row's own value; rows outside the subquery's reach are left by the WHERE.
    db.execute(QStringLiteral("update hw01 set ckje = cksl * (select dwdj + ? from hw00 where hw00.hwbm = hw01.hwbm) "
                              "where kcbz = ? and hwbm in (select hwbm from hw00 where hwlb = ?)"),
               {money("0.25"), "4", QStringLiteral("饮料")}, ExecOption::FailOnError);
    // Each matched sale gets cksl × (1 + 0.25): G01's 2 and 1 give 2.5 and 1.25, G02's 1 gives
    // 1.25, and both G03 rows keep 0 because G03 is not of the bound kind.
    Recordset costs = db.openRecordset(QStringLiteral("select hwbm, cksl, ckje from hw01 order by hwsj"));
    // Rows in date order: G03 of 2023, G01, G01, G02, then G03.
    const char* expected[][2] = {{"G03", "0"}, {"G01", "2.5"}, {"G01", "1.25"}, {"G02", "1.25"}, {"G03", "0"}};
    for (const auto& e : expected) {
        EXPECT_EQ(costs.value(0), Value(e[0]));
        EXPECT_EQ(costs.value(2), Value(money(e[1]))) << e[0];
        costs.moveNext();
    }
    // A subquery used as a value must yield a single column.
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("select (select hwbm, hwmc from hw00) from hw00")); }),
              err::SyntaxError);
}
