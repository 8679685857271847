#include "forms/DataControl.h"
#include "forms/query/SortFragments.h"
#include "queries/goods/GoodsLedgerQuery.h"
#include "queries/movements/MovementQuery.h"
#include "queries/orders/OrderLineQuery.h"
#include "queries/orders/StockOutQuery.h"
#include "queries/sales/SalesListQuery.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/dao/RowStore.h"
#include "store/dao/TextOrder.h"
#include "store/dao/Transaction.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"
#include "support/TableTexts.h"
#include "widgets/ListBox.h"

#include <QDate>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

using namespace ms;
using namespace ms::dao;
using ms::test::RowTexts;

namespace {

const QDate First(2024, 12, 1), Last(2024, 12, 31);

// Rows of one day and goods item entered so that the file's indexes hold them in another order
// than the one they were entered in: later summaries, order numbers, members and goods codes
// that sort first. "SP_01" comes before "SP001" in the text order ('_' before the digits) but
// after it under NOCASE, so the lists that order by the code put it right in memory.
class TieOrder : public ms::test::DbFixture
{
protected:
    void SetUp() override
    {
        struct Move
        {
            int day;
            const char* goods;
            const char* member;
            const char* order;
            const char* summary;
            int in, out;
            const char* kind;
        };
        const Move moves[] = {
            // The third: non-sales stock-outs, their summaries and quantities in no order.
            {3, "SP001", " ", " ", "赠送", 0, 5, "3"},
            {3, "SP_01", " ", " ", "赠送", 0, 1, "3"},
            {3, "SP001", " ", " ", "报损", 0, 2, "3"},
            {3, "SP_01", " ", " ", "报损", 0, 9, "3"},
            // The fourth: sales, the later to a member whose code sorts first.
            {4, "SP_01", "HY02", "  ", "销售", 0, 1, "4"},
            {4, "SP001", "HY02", "  ", "销售", 0, 3, "4"},
            {4, "SP001", "HY01", "  ", "销售", 0, 2, "4"},
            // The fifth: stock-ins, the later of an order number that sorts first.
            {5, "SP001", " ", "DD09", "采购", 4, 0, "2"},
            {5, "SP001", " ", "DD01", "采购", 6, 0, "2"},
            {5, "SP_01", " ", "DD05", "采购", 7, 0, "2"},
        };
        Database file = open();
        Transaction together(file);
        file.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwyt) values ('SP001', '可乐', ' ')"), {},
                     ExecOption::FailOnError);
        file.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwyt) values ('SP_01', '茶叶', ' ')"), {},
                     ExecOption::FailOnError);
        file.execute(QStringLiteral("insert into xs00 (xsbm, xsmc, khzt) values ('S1', '王', '1')"), {},
                     ExecOption::FailOnError);
        for (const Move& m : moves)
            file.execute(
                QStringLiteral("insert into hw01 values (?, ?, ?, ?, 'S1', ?, ?, 0, ?, 0, ?, ?)"),
                {QDate(2024, 12, m.day), m.goods, m.member, m.order, m.summary, m.in, m.out, m.out * 10, m.kind},
                ExecOption::FailOnError);
        // Order lines of one number, the later of a goods code that sorts first under NOCASE.
        for (const auto& [number, goods, quantity] :
             {std::tuple{"DD01", "SP_01", 1}, std::tuple{"DD01", "SP001", 2}, std::tuple{"DD02", "SP001", 3}})
            file.execute(QStringLiteral("insert into hw04 values (?, '供应', ?, ?, ?, 'S1', ?, 0, 'A', 'A', ' ')"),
                         {number, goods, QDate(2024, 12, 10), QDate(2024, 12, 10), quantity}, ExecOption::FailOnError);
        together.commit();
        db = open();
    }

    Database db;
};

QString movementList(const QString& kind, int key, SortDirection direction)
{
    return MovementQuery::listFragments().orderBy({kind, MovementQuery::ListKeys[key], direction, SortCaller::Search});
}

const MovementQuery::Criteria December{QString(), QString(), QString(), QString(), First, Last};

// The non-sales stock-out window's list and the stock-in window's month, as they read them.
const QString StockOutWindowList =
    QStringLiteral("select hw01.hwsj, hw01.hwbm, hw00.hwmc, hw01.rkjy, hw01.cksl, hw01.ckje "
                   "from hw01 inner join hw00 on hw01.hwbm = hw00.hwbm where hw01.kcbz = '3' and hw01.hwsj >= ? "
                   "order by hw01.hwsj, hw01.hwbm");
const QString StockInWindowMonth =
    QStringLiteral("select hw01.hwsj, hw01.hwdd, hw01.hwbm, hw00.hwmc, hw01.rksl "
                   "from (hw01 inner join hw00 on hw01.hwbm = hw00.hwbm) inner join xs00 on hw01.xsbm = xs00.xsbm "
                   "where hw01.kcbz = '2' and hw01.hwsj >= ? order by hw01.hwsj, hw01.hwbm");

}  // namespace

// The windows' lists give the rows that tie on every key of their order in the order they were
// written, whatever index the file reads and whatever the text order moves in memory; an index
// that gives the order of the keys still gives it without a sort.
TEST_F(TieOrder, RowsTiedOnEveryKeyComeInTheOrderTheyWereWritten)
{
    const SavedQuery salesList =
        SalesListQuery::statement({QString(), QString(), QString(), QString(), First, Last},
                                  SalesListQuery::fragments().orderBy({QString(), SalesListQuery::Keys[0],
                                                                       SortDirection::Ascending, SortCaller::Search}));
    const StockOutQuery::Statement stockOuts =
        StockOutQuery::statement({QString(), QString(), First, Last},
                                 StockOutQuery::fragments().orderBy({QString(), StockOutQuery::Keys[0],
                                                                     SortDirection::Ascending, SortCaller::Search}));
    const OrderLineQuery::Statement orderLines = OrderLineQuery::statement(
        {QStringLiteral("A"), QString(), QString(), QString(), QString(), QString(), First, Last},
        OrderLineQuery::fragments().orderBy(
            {QString(), OrderLineQuery::Keys[0], SortDirection::Ascending, SortCaller::Search}));
    const SavedQuery outgoing = MovementQuery::list(MovementQuery::Sale, December,
                                                    movementList(MovementQuery::Sale, 0, SortDirection::Ascending));
    const SavedQuery outgoingBack = MovementQuery::list(
        MovementQuery::Sale, December, movementList(MovementQuery::Sale, 0, SortDirection::Descending));
    const SavedQuery incoming = MovementQuery::list(MovementQuery::Purchase, December,
                                                    movementList(MovementQuery::Purchase, 0, SortDirection::Ascending));
    struct Case
    {
        const char* name;
        QString statement;
        Params values;
        QStringList rows;
        bool indexGivesTheOrder;  // the file walks an index for the keys and sorts nothing, ties neither
    };
    const Case cases[] = {
        {"the non-sales stock-out window's list",
         StockOutWindowList,
         {First},
         {"2024-12-3 SP_01 茶叶 赠送 1 0", "2024-12-3 SP_01 茶叶 报损 9 0", "2024-12-3 SP001 可乐 赠送 5 0",
          "2024-12-3 SP001 可乐 报损 2 0"},
         true},
        {"the stock-out query by date",
         stockOuts.sql,
         stockOuts.values,
         {"2024-12-3 赠送 SP_01 茶叶 1 0", "2024-12-3 报损 SP_01 茶叶 9 0", "2024-12-3 赠送 SP001 可乐 5 0",
          "2024-12-3 报损 SP001 可乐 2 0"},
         true},
        {"the stock-in window's month",
         StockInWindowMonth,
         {First},
         {"2024-12-5 DD05 SP_01 茶叶 7", "2024-12-5 DD09 SP001 可乐 4", "2024-12-5 DD01 SP001 可乐 6"},
         true},
        {"the single goods ledger",
         GoodsLedgerQuery::statement(),
         GoodsLedgerQuery::params(QStringLiteral("SP001"), First, Last),
         {"2024-12-3 报损 0 0 2 0", "2024-12-3 赠送 0 0 5 0", "2024-12-4 销售 0 0 3 0", "2024-12-4 销售 0 0 2 0",
          "2024-12-5 采购 4 0 0 0", "2024-12-5 采购 6 0 0 0"},
         true},
        {"the outgoing movement list by date",
         outgoing.statement,
         outgoing.values,
         {"2024-12-3 赠送 SP001 可乐 S1 王 5 0", "2024-12-3 赠送 SP_01 茶叶 S1 王 1 0",
          "2024-12-3 报损 SP001 可乐 S1 王 2 0", "2024-12-3 报损 SP_01 茶叶 S1 王 9 0",
          "2024-12-4 销售 SP_01 茶叶 S1 王 1 0", "2024-12-4 销售 SP001 可乐 S1 王 3 0",
          "2024-12-4 销售 SP001 可乐 S1 王 2 0"},
         true},
        // Descending keys: the ties still in the order written.
        {"the outgoing movement list by date, descending",
         outgoingBack.statement,
         outgoingBack.values,
         {"2024-12-4 销售 SP_01 茶叶 S1 王 1 0", "2024-12-4 销售 SP001 可乐 S1 王 3 0",
          "2024-12-4 销售 SP001 可乐 S1 王 2 0", "2024-12-3 赠送 SP001 可乐 S1 王 5 0",
          "2024-12-3 赠送 SP_01 茶叶 S1 王 1 0", "2024-12-3 报损 SP001 可乐 S1 王 2 0",
          "2024-12-3 报损 SP_01 茶叶 S1 王 9 0"},
         true},
        {"the stock-in movement list by date",
         incoming.statement,
         incoming.values,
         {"2024-12-5 采购 SP001 可乐 S1 王 4 0", "2024-12-5 采购 SP001 可乐 S1 王 6 0",
          "2024-12-5 采购 SP_01 茶叶 S1 王 7 0"},
         true},
        {"the sales list by date",
         salesList.statement,
         salesList.values,
         {"2024-12-4 销售 SP_01 茶叶 S1 王 1 0 10", "2024-12-4 销售 SP001 可乐 S1 王 3 0 30",
          "2024-12-4 销售 SP001 可乐 S1 王 2 0 20"},
         true},
        {"the purchase window's recent lines",
         QStringLiteral("select hw04.ddhm, hw04.hwbm, hw04.spsl from hw04 inner join hw00 on hw04.hwbm = hw00.hwbm "
                        "where hw04.hwbz = ? and hw04.fssj >= ? order by hw04.ddhm"),
         {QStringLiteral("A"), First},
         {"DD01 SP_01 1", "DD01 SP001 2", "DD02 SP001 3"},
         true},
        {"the order-line query by date",
         orderLines.sql,
         orderLines.values,
         {"2024-12-10 DD01 供应 SP_01 茶叶 S1 王 1 0 A", "2024-12-10 DD01 供应 SP001 可乐 S1 王 2 0 A",
          "2024-12-10 DD02 供应 SP001 可乐 S1 王 3 0 A"},
         false},
        // The row numbers are the preserved side's of an outer join, and a subquery's carried out.
        {"a right join",
         QStringLiteral("select hw01.hwbm, hw01.rkjy from hw00 right join hw01 on hw00.hwbm = hw01.hwbm "
                        "where hw01.kcbz = '3' order by hw01.hwsj"),
         {},
         {"SP001 赠送", "SP_01 赠送", "SP001 报损", "SP_01 报损"},
         false},
        {"a subquery",
         QStringLiteral(
             "select q.hwbm, q.rkjy from (select hwsj, hwbm, rkjy from hw01 where kcbz = '3') as q order by q.hwsj"),
         {},
         {"SP001 赠送", "SP_01 赠送", "SP001 报损", "SP_01 报损"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowTexts(db.openRecordset(c.statement, c.values)), c.rows);
        const QString plan = ms::test::QueryPlan(db.fileStatement(c.statement, c.values).sql);
        if (c.indexGivesTheOrder) {
            EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
        }
    }
}

// A saved query gives its rows as its statement does, opened by name or selected from, for a
// dynaset or a data control alike.
TEST_F(TieOrder, SavedQueriesAndWhatSelectsFromThemKeepTheOrder)
{
    const QStringList list = RowTexts(db.openRecordset(StockOutWindowList, {First}));
    db.createQueryDef(QStringLiteral("000"), StockOutWindowList, {First});
    EXPECT_EQ(RowTexts(db.openRecordset(QStringLiteral("000"))), list);
    EXPECT_EQ(RowTexts(db.openRecordset(QStringLiteral("select * from 000 where hwbm like ?"), {QStringLiteral("*")})),
              list);
    // Ordered by the date alone, the day's stock-outs come in the order they were written.
    EXPECT_EQ(RowTexts(db.openRecordset(QStringLiteral("select hwbm, rkjy from 000 order by hwsj"))),
              QStringList({"SP001 赠送", "SP_01 赠送", "SP001 报损", "SP_01 报损"}));
    db.createQueryDef(QStringLiteral("001"), QStringLiteral("select * from 000 where cksl > 0"));
    EXPECT_EQ(RowTexts(db.openRecordset(QStringLiteral("select hwbm, rkjy from 001 order by hwsj desc"))),
              QStringList({"SP001 赠送", "SP_01 赠送", "SP001 报损", "SP_01 报损"}));
    EXPECT_EQ(RowTexts(ms::RunSavedQuery({StockOutWindowList, {First}})), list);

    // A list bound before the refresh reads its one field and the keys beside it.
    ms::ListBox summaries;
    DataControl data(QStringLiteral("Data1"));
    data.setRecordSource(QStringLiteral("000"));
    data.setListField(&summaries, QStringLiteral("rkjy"));
    data.refresh();
    QStringList shown;
    for (int i = 0; i < summaries.ListCount(); ++i)
        shown << summaries.List(i);
    EXPECT_EQ(shown, QStringList({"赠送", "报损", "赠送", "报损"}));
}

// Where the keys of the order tell each table's row (they cover a unique index, or a condition
// makes a joined table's unique key equal to them or to one value), no two rows can tie: the
// file gives no row numbers for them and the dynaset puts no ties in order. Elsewhere only the
// numbers of the tables the keys and the tables named before leave open are read, and the ties
// still come in the order they were written.
TEST_F(TieOrder, RowNumbersAreReadOnlyWhereTheyCanDecide)
{
    struct Case
    {
        const char* name;
        QString statement;
        Params values;
        int numbers;  // row numbers in the file's SQL
        QStringList rows;  // empty: not compared
    };
    const Case cases[] = {
        {"members by code", QStringLiteral("select khbm, khmc from kh00 order by khbm"), {}, 0, {}},
        {"one member's name",
         QStringLiteral("select khmc from kh00 where khbm = ? order by khmc"),
         {QStringLiteral("HY01")},
         0,
         {}},
        {"the stock balance list by code",
         QStringLiteral("select d.hwbm, s.hwmc, d.ccjy from hw02 d, hw00 s where s.hwbm = d.hwbm order by d.hwbm desc"),
         {},
         0,
         {}},
        {"order lines by number and goods",
         QStringLiteral("select ddhm, hwbm, spsl from hw04 order by ddhm, hwbm"),
         {},
         0,
         {"DD01 SP_01 1", "DD01 SP001 2", "DD02 SP001 3"}},
        {"order lines by number",
         QStringLiteral("select ddhm, hwbm, spsl from hw04 order by ddhm"),
         {},
         1,
         {"DD01 SP_01 1", "DD01 SP001 2", "DD02 SP001 3"}},
        // The goods item and the staff member follow from the movement's codes.
        {"outgoing movements by date",
         QStringLiteral("select d.hwsj, d.hwbm, s.hwmc, x.xsmc, d.cksl from hw01 d, hw00 s, xs00 x "
                        "where d.hwbm = s.hwbm and x.xsbm = d.xsbm and d.kcbz <> '2' order by d.hwsj"),
         {},
         1,
         {"2024-12-3 SP001 可乐 王 5", "2024-12-3 SP_01 茶叶 王 1", "2024-12-3 SP001 可乐 王 2",
          "2024-12-3 SP_01 茶叶 王 9", "2024-12-4 SP_01 茶叶 王 1", "2024-12-4 SP001 可乐 王 3",
          "2024-12-4 SP001 可乐 王 2"}},
        // The key tells the goods item named first, not its movements.
        {"movements by their goods code",
         QStringLiteral("select s.hwbm, d.rkjy from hw00 s inner join hw01 d on s.hwbm = d.hwbm "
                        "where d.kcbz = '3' order by s.hwbm"),
         {},
         1,
         {"SP_01 赠送", "SP_01 报损", "SP001 赠送", "SP001 报损"}},
    };
    // A unique index that lets Null in tells no row: rows without a code tie.
    TableDef optional{QStringLiteral("tt"),
                      {{QStringLiteral("code"), FieldType::Text, 10}, {QStringLiteral("n"), FieldType::Integer}},
                      {}};
    optional.indexes.push_back({QStringLiteral("codei"), {QStringLiteral("code")}, false, true, false});
    db.createTable(optional);
    for (const int n : {3, 1, 2})
        db.execute(QStringLiteral("insert into tt (n) values (?)"), {n}, ExecOption::FailOnError);
    const QByteArray optionalSql = db.fileStatement(QStringLiteral("select code, n from tt order by code"), {}).sql;
    EXPECT_EQ(optionalSql.count(".rowid"), 1) << optionalSql.toStdString();
    EXPECT_EQ(RowTexts(db.openRecordset(QStringLiteral("select n from tt order by code"))),
              QStringList({"3", "1", "2"}));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray sql = db.fileStatement(c.statement, c.values).sql;
        EXPECT_EQ(sql.count(".rowid"), c.numbers) << sql.toStdString();
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(RowTexts(db.openRecordset(c.statement, c.values)), c.rows);
        }
    }
}

// A reader puts the ties in order a stretch of rows at a time, as they come: a run of ties that
// goes on past a stretch waits for its last row, and every run comes as it would all at once, by
// one number a row (in a narrow range or far apart) or by two, some alike.
TEST(TiesAsRead, StretchesGiveTheOrderOfAllRowsAtOnce)
{
    QRandomGenerator rng(20241216);
    for (const int per : {1, 2}) {
        for (const bool narrow : {true, false}) {
            for (int trial = 0; trial < 40; ++trial) {
                SCOPED_TRACE(testing::Message() << per << " a row, narrow " << narrow << ", trial " << trial);
                const int n = 1 + int(rng.bounded(300));
                // The file's order: by the key, few values of it.
                std::vector<long long> keys(size_t(n), 0);
                for (long long& k : keys)
                    k = rng.bounded(6);
                std::sort(keys.begin(), keys.end());
                std::vector<std::int64_t> numbers;
                std::vector<std::int64_t> narrowRange(static_cast<size_t>(n));
                std::iota(narrowRange.begin(), narrowRange.end(), 1000);
                std::shuffle(narrowRange.begin(), narrowRange.end(), std::mt19937(rng.generate()));
                for (int i = 0; i < n; ++i) {
                    if (per == 1) {
                        numbers.push_back(narrow ? narrowRange[size_t(i)] : std::int64_t(rng.bounded(1000000000)));
                    } else {
                        numbers.push_back(rng.bounded(narrow ? 3 : 1000));
                        numbers.push_back(rng.bounded(5));
                    }
                }
                std::vector<int> expected(static_cast<size_t>(n));
                std::iota(expected.begin(), expected.end(), 0);
                std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                    const auto x = numbers.begin() + a * per, y = numbers.begin() + b * per;
                    return keys[size_t(a)] != keys[size_t(b)] ? keys[size_t(a)] < keys[size_t(b)]
                                                              : std::lexicographical_compare(x, x + per, y, y + per);
                });

                TieRuns order({{0, false, false}}, per);
                RowStore rows;
                for (int i = 0; i < n; ++i) {
                    rows.append(Value(keys[size_t(i)]));
                    rows.append(Value(static_cast<long long>(i)));
                    for (int k = 0; k < per; ++k)
                        order.addNumber(numbers[size_t(i * per + k)]);
                    if (rng.bounded(4) == 0)
                        order.putInOrder(rows, 2, false);
                }
                order.putInOrder(rows, 2, true);
                std::vector<int> got;
                for (int i = 0; i < n; ++i)
                    got.push_back(int(rows.at(size_t(i) * 2 + 1).toLong()));
                ASSERT_EQ(got, expected);
            }
        }
    }
}
