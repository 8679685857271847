#include "forms/query/ResultGrid.h"
#include "platform/FlexGrid.h"
#include "platform/FreedMemory.h"
#include "platform/RuntimeError.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QTableView>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace ms;

namespace {

Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

ResultColumns movementColumns()
{
    return {
        {QStringLiteral("时间"), 1200, '<', 0, CellFormat::Date},
        {.header = QStringLiteral("摘要"), .widthTwips = 2000, .field = 1, .total = ColumnTotal::Label,
         .totalLabel = QStringLiteral("　合计")},
        {.header = QStringLiteral("数量"), .widthTwips = 1000, .alignment = '>', .field = 2,
         .format = CellFormat::Quantity, .total = ColumnTotal::SumStored},
        {.header = QStringLiteral("金额"), .widthTwips = 1500, .alignment = '>', .field = 3,
         .format = CellFormat::Money, .total = ColumnTotal::SumShown},
        {.header = QStringLiteral("经办"), .widthTwips = 900, .format = CellFormat::Function,
         .show = [](const QueryResult& r, int row) { return QStringLiteral("第%1行").arg(row + 1); }},
    };
}

QueryResult movements()
{
    return QueryResult::of(4, {
        dao::Value(QDate(2024, 3, 5)), dao::Value(QStringLiteral(" 进货 ")), dao::Value(money("1.005")), dao::Value(money("0.004")),
        dao::Value(QDate(2024, 12, 25)), dao::Value(), dao::Value(money("1234567.5")), dao::Value(money("0.004")),
    });
}

}  // namespace

TEST(ResultGrid, SetsUpTheGridFromItsColumns)
{
    FlexGrid grid;
    ResultGrid results(&grid, movementColumns());
    results.setUp(2);
    EXPECT_EQ(grid.formatString(), QStringLiteral("<时间|<摘要|>数量|>金额|<经办"));
    EXPECT_EQ(grid.rows(), 2);
    const int widths[] = {1200, 2000, 1000, 1500, 900};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid.colWidth(c), widths[c]) << c;
    EXPECT_EQ(grid.rowHeight(0), 380);
    EXPECT_EQ(grid.rowHeight(1), 380);
}

TEST(ResultGrid, AChangedHeaderShowsFromTheNextSetUp)
{
    FlexGrid grid;
    ResultGrid results(&grid, movementColumns());
    results.setUp();
    results.fill(movements());
    results.setHeader(1, QStringLiteral("会员名称"));
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("摘要"));
    EXPECT_EQ(results.columns()[1].header, QStringLiteral("会员名称"));
    results.setUp(1);
    EXPECT_EQ(grid.formatString(), QStringLiteral("<时间|<会员名称|>数量|>金额|<经办"));
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("会员名称"));
    EXPECT_EQ(grid.colWidth(1), 2000);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(results.contents(), nullptr);
}

TEST(ResultGrid, FillsEveryRowOnceWithItsTotalsRowAndKeepsTheTypedRows)
{
    FlexGrid grid;
    ResultGrid results(&grid, movementColumns());
    results.setUp();
    results.fill(movements(), {.totalsRow = true, .labels = {{QStringLiteral("period"), QStringLiteral("2024")}}});

    ASSERT_EQ(grid.rows(), 4);
    const QStringList expected[] = {
        {"2024-3-5", "进货", "1.01", "0.00", "第1行"},
        {"2024-12-25", "", "1,234,567.50", "0.00", "第2行"},
        {"", "　合计", "1,234,568.51", "0.00", ""},
    };
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(grid.rowHeight(r), 380);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(grid.textMatrix(r, c), expected[r - 1][c]) << r << "," << c;
    }
    // The stored sum is exact; the shown sum adds the amounts as the cells show them.
    EXPECT_EQ(results.totals()[2], money("1234568.505"));
    EXPECT_EQ(results.totals()[3], Currency());
    const GridContents* shown = results.contents();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->result.rowCount(), 2);
    EXPECT_EQ(shown->result.value(0, 2), dao::Value(money("1.005")));
    EXPECT_EQ(shown->labels.value(QStringLiteral("period")), QStringLiteral("2024"));

    // Rows changed behind the fill's back no longer count as filled.
    grid.setRows(2);
    EXPECT_EQ(results.contents(), nullptr);
}

TEST(ResultGrid, AnEmptyResultLeavesTheHeaderRowOnly)
{
    FlexGrid grid;
    ResultGrid results(&grid, movementColumns());
    results.setUp();
    results.fill(movements());
    ASSERT_EQ(grid.rows(), 3);
    results.fill(QueryResult::of(4, {}));
    EXPECT_EQ(grid.rows(), 1);
    ASSERT_NE(results.contents(), nullptr);
    EXPECT_TRUE(results.contents()->result.isEmpty());
    results.clear();
    EXPECT_EQ(results.contents(), nullptr);
}

namespace {

// What the fill of old wrote into each data cell: the column's text of the row.
QString written(const ResultColumn& column, const QueryResult& result, int row) { return column.text(result, row); }

}  // namespace

// The grid's rows are made from the typed values when they are read: every cell reads back what
// a fill writing each text would have written, for every format and mask.
TEST(ResultGrid, RowsMadeFromTheTypedValuesReadAsTheWrittenTexts)
{
    struct Case
    {
        const char* what;
        ResultColumn column;
        std::vector<dao::Value> values;
        QStringList texts;
    };
    const dao::Value null;
    const Case cases[] = {
        {"text", {.field = 0, .format = CellFormat::Text},
         {dao::Value(QStringLiteral(" 进货 ")), null, dao::Value(QStringLiteral("a\tb")), dao::Value(12LL)},
         {" 进货 ", "", "a\tb", "12"}},
        {"trimmed text", {.field = 0, .format = CellFormat::TrimmedText},
         {dao::Value(QStringLiteral(" 进货 ")), null, dao::Value(QStringLiteral("\u3000甲 "))},
         {"进货", "", "\u3000甲"}},
        {"date", {.field = 0, .format = CellFormat::Date},
         {dao::Value(QDate(2024, 3, 5)), null, dao::Value::dateTime(QDate(2023, 12, 31), 3600)},
         {"2024-3-5", "", "2023-12-31"}},
        {"date with its mask", {.field = 0, .format = CellFormat::Date, .mask = QStringLiteral("yyyy-mm-dd")},
         {dao::Value(QDate(2024, 3, 5)), dao::Value(QStringLiteral("2024-1-2"))},
         {"2024-03-05", "2024-01-02"}},
        {"money", {.field = 0, .format = CellFormat::Money},
         {dao::Value(money("1234567.505")), dao::Value(money("-0.004")), null, dao::Value(7LL)},
         {"1,234,567.51", "0.00", "", "7.00"}},
        {"quantity with its mask", {.field = 0, .format = CellFormat::Quantity, .mask = QStringLiteral("#,###,##0.00")},
         {dao::Value(money("1.5")), dao::Value(QStringLiteral("1,000"))},
         {"1.50", "1,000.00"}},
        {"function", {.format = CellFormat::Function, .show = [](const QueryResult& r, int row) {
                          return r.value(row, 0).isNull() ? QStringLiteral("空") : QStringLiteral("第%1行").arg(row + 1);
                      }},
         {null, dao::Value(QStringLiteral("x"))},
         {"空", "第2行"}},
        {"no field", {.field = -1, .format = CellFormat::Text}, {dao::Value(QStringLiteral("x"))}, {""}},
    };
    for (const Case& c : cases) {
        FlexGrid grid;
        ResultColumn column = c.column;
        column.header = QStringLiteral("列");
        ResultGrid results(&grid, {column});
        results.setUp();
        const QueryResult result = QueryResult::of(1, c.values);
        results.fill(QueryResult::of(1, c.values), {.totalsRow = true});
        ASSERT_EQ(grid.rows(), int(c.values.size()) + 2) << c.what;
        for (int r = 0; r < int(c.values.size()); ++r) {
            EXPECT_EQ(grid.textMatrix(r + 1, 0), written(column, result, r)) << c.what << ", row " << r;
            EXPECT_EQ(grid.textMatrix(r + 1, 0), c.texts[r]) << c.what << ", row " << r;
            EXPECT_EQ(grid.view()->model()->data(grid.view()->model()->index(r, 0)).toString(), c.texts[r])
                << c.what << ", row " << r;
            EXPECT_EQ(grid.rowHeight(r + 1), 380) << c.what;
        }
    }
}

// A value a column cannot show fails the fill as a fill writing every text failed, and leaves
// no rows behind that would fail when painted.
TEST(ResultGrid, AValueItsColumnCannotShowFailsTheFill)
{
    struct Case
    {
        const char* what;
        ResultColumn column;
        dao::Value value;
    };
    const Case cases[] = {
        {"a date column with other text", {.field = 0, .format = CellFormat::Date}, dao::Value(QStringLiteral("明天"))},
        {"a money column with other text", {.field = 0, .format = CellFormat::Money}, dao::Value(QStringLiteral("x"))},
        {"a text column with bytes", {.field = 0, .format = CellFormat::Text}, dao::Value(QByteArray("\x01\x02"))},
        {"a failing function", {.format = CellFormat::Function, .show = [](const QueryResult& r, int row) {
                                    const dao::Value& v = r.value(row, 0);
                                    return v.isNull() ? QString() : v.toDate().toString();
                                }},
         dao::Value(QStringLiteral("x"))},
    };
    for (const Case& c : cases) {
        FlexGrid grid;
        ResultGrid results(&grid, {c.column});
        results.setUp();
        results.fill(QueryResult::of(1, {dao::Value()}));
        ASSERT_EQ(grid.rows(), 2) << c.what;
        int number = 0;
        try {
            results.fill(QueryResult::of(1, {dao::Value(), c.value}));
        } catch (const RuntimeError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, 13) << c.what;
        EXPECT_EQ(grid.rows(), 1) << c.what;
        EXPECT_EQ(results.contents(), nullptr) << c.what;
    }
}

// Texts written into the made rows stay over them; the typed rows behind them stay as filled.
TEST(ResultGrid, TextsWrittenIntoFilledRowsStayOverThem)
{
    FlexGrid grid;
    ResultGrid results(&grid, movementColumns());
    results.setUp();
    results.fill(movements(), {.totalsRow = true});
    grid.setTextMatrix(1, 1, QStringLiteral("改"));
    grid.setTextMatrix(3, 4, QStringLiteral("尾"));
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("改"));
    EXPECT_EQ(grid.textMatrix(2, 1), QString());
    EXPECT_EQ(grid.textMatrix(3, 4), QStringLiteral("尾"));
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("2024-3-5"));
    ASSERT_NE(results.contents(), nullptr);
    EXPECT_EQ(results.contents()->result.value(0, 1), dao::Value(QStringLiteral(" 进货 ")));
    // A fill after them starts clean.
    results.fill(movements());
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("进货"));
}

// Emptying a filled grid lets go of its rows at once; an export that took them keeps them.
TEST(ResultGrid, ClearingLetsGoOfTheRows)
{
    std::vector<dao::Value> many;
    for (int i = 0; i < 70000; ++i)
        many.emplace_back(QStringLiteral("行%1").arg(i % 10));
    for (int cut : {0, 1}) {
        FlexGrid grid;
        ResultGrid results(&grid, {{.header = QStringLiteral("a"), .field = 0}});
        results.setUp();
        results.fill(QueryResult::of(1, many));
        std::shared_ptr<const GridContents> held = results.sharedContents();
        std::weak_ptr<const GridContents> rows = held;
        ASSERT_EQ(held.get(), results.contents());
        if (cut)
            results.clear();
        else
            results.fill(QueryResult::of(1, {}));
        EXPECT_EQ(grid.rows(), 1);
        if (cut)
            EXPECT_EQ(results.contents(), nullptr);
        else
            EXPECT_TRUE(results.contents()->result.isEmpty());
        EXPECT_EQ(held->result.rowCount(), 70000) << "the export's rows stay whole";
        held.reset();
        WaitForDisposals();
        EXPECT_TRUE(rows.expired());
    }
}
