#include "forms/query/ResultGrid.h"
#include "platform/FlexGrid.h"

#include <QDate>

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
