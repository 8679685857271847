/*
 * Tests ResultGrid, which lays out a FlexGrid from a list of ResultColumns and fills it from a
 * typed QueryResult. setUp writes the header format, widths and row count; fill shows each row
 * through its column's format, can add a totals row, and keeps the typed rows as GridContents.
 * contents() returns those rows only while the grid still holds what the fill put there. The later
 * tests follow a fill that fails partway, texts written over filled rows, and the release of
 * cleared rows: a sharedContents owner keeps them, and otherwise they are let go once the window
 * is idle.
 */
#include "core/FreedMemory.h"
#include "core/RuntimeError.h"
#include "forms/query/ResultGrid.h"
#include "support/IdleWindow.h"
#include "widgets/FlexGrid.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDate>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace ms;
using namespace std::chrono_literals;

namespace {

// The dereference takes for granted that every literal passed here parses.
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// The first column is written positionally, as header, width, alignment, field and format, in the
// same order that the designated members use.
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

// Two rows of four fields; the second row's label is Null, and the amounts of 0.004 show as 0.00,
// which makes the shown sum differ from the stored one.
QueryResult movements()
{
    return QueryResult::of(4, {
        dao::Value(QDate(2024, 3, 5)), dao::Value(QStringLiteral(" 进货 ")), dao::Value(money("1.005")), dao::Value(money("0.004")),
        dao::Value(QDate(2024, 12, 25)), dao::Value(), dao::Value(money("1234567.5")), dao::Value(money("0.004")),
    });
}

}  // namespace

// setUp(2) joins each column's alignment character and header into the format string, sets widths
// from widthTwips, and sets the header row plus one data row, each 380 high.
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

// setHeader changes the stored column only; the grid keeps the old header until the next setUp,
// which also drops the fill, so contents() turns null.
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

// The totals row shows the label column's totalLabel; the quantity column shows the exact stored
// sum, 1.005 + 1234567.5 = 1234568.505, rounded to 1,234,568.51; the money column shows the sum of
// its shown cells; date and function cells stay blank.
TEST(ResultGrid, FillsEveryRowOnceWithItsTotalsRowAndKeepsTheTypedRows)
{
    FlexGrid grid;
    ResultGrid results(&grid, movementColumns());
    results.setUp();
    results.fill(movements(), {.totalsRow = true, .labels = {{QStringLiteral("period"), QStringLiteral("2024")}}});

    // Header, two data rows and the totals row.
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
    // Each 0.004 shows as 0.00, so the shown sum is zero although the stored values add to 0.008.
    EXPECT_EQ(results.totals()[3], Currency());
    const GridContents* shown = results.contents();
    ASSERT_NE(shown, nullptr);
    // The kept result holds only the two typed rows, not the totals row, with values as stored
    // (1.005, not rounded) and the labels passed to fill.
    EXPECT_EQ(shown->result.rowCount(), 2);
    EXPECT_EQ(shown->result.value(0, 2), dao::Value(money("1.005")));
    EXPECT_EQ(shown->labels.value(QStringLiteral("period")), QStringLiteral("2024"));

    // Rows changed behind the fill's back no longer count as filled.
    grid.setRows(2);
    EXPECT_EQ(results.contents(), nullptr);
}

// A fill with no rows cuts the grid back to its header yet still counts as filled, with an empty
// result; only clear() turns contents() null.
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
    // One column under test, the values of its field in row order, and the text each row must
    // show.
    struct Case
    {
        const char* what;
        ResultColumn column;
        std::vector<dao::Value> values;
        QStringList texts;
    };
    const dao::Value null;
    // Worked cases: trimmed text drops ASCII blanks but keeps a leading ideographic space; a
    // general date adds the time only when there is one; money rounds 1234567.505 to .51, shows
    // -0.004 as 0.00 without a sign, and shows the integer 7 as 7.00.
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
        {"general date", {.field = 0, .format = CellFormat::GeneralDate},
         {dao::Value(QDate(2024, 3, 5)), null, dao::Value::dateTime(QDate(2023, 12, 31), 3600),
          dao::Value::dateTime(QDate(2026, 3, 31), 18 * 3600 + 45 * 60 + 10), dao::Value::dateTime(QDate(100, 1, 1), 59)},
         {"2024-3-5", "", "2023-12-31 1:00:00", "2026-3-31 18:45:10", "0100-1-1 0:00:59"}},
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
    // Each case gets its own grid and a one-column ResultGrid; the totals row is asked for so the
    // row count checks that it comes after the data rows.
    for (const Case& c : cases) {
        FlexGrid grid;
        ResultColumn column = c.column;
        column.header = QStringLiteral("列");
        ResultGrid results(&grid, {column});
        results.setUp();
        // The same values are kept apart so that the column's own text() can be computed for each
        // row.
        const QueryResult result = QueryResult::of(1, c.values);
        results.fill(QueryResult::of(1, c.values), {.totalsRow = true});
        // Data rows plus header and totals row, e.g. four values give six grid rows.
        ASSERT_EQ(grid.rows(), int(c.values.size()) + 2) << c.what;
        for (int r = 0; r < int(c.values.size()); ++r) {
            // Every cell must agree with the column's own text() for the row and with the expected
            // text.
            EXPECT_EQ(grid.textMatrix(r + 1, 0), written(column, result, r)) << c.what << ", row " << r;
            EXPECT_EQ(grid.textMatrix(r + 1, 0), c.texts[r]) << c.what << ", row " << r;
            // The view's model has no header row, so its row r is the grid's row r + 1.
            EXPECT_EQ(grid.view()->model()->data(grid.view()->model()->index(r, 0)).toString(), c.texts[r])
                << c.what << ", row " << r;
            EXPECT_EQ(grid.rowHeight(r + 1), 380) << c.what;
        }
    }
}

// A value a column cannot show fails the fill with its column's error, and the grid shows what a
// fill writing cell after cell had written: the rows before it whole, its own row up to it, no
// totals row; nothing counts as filled, and the grid reads back without another failure.
TEST(ResultGrid, AFillThatFailsShowsTheRowsBeforeTheFailingValue)
{
    const ResultColumn code{.header = QStringLiteral("编码"), .field = 0};
    const ResultColumn day{.header = QStringLiteral("日期"), .field = 1, .format = CellFormat::Date};
    const ResultColumn amount{.header = QStringLiteral("金额"), .field = 2, .format = CellFormat::Money,
                              .total = ColumnTotal::SumStored};
    // An amount shown in plain digits: a Null cannot be.
    const ResultColumn plain{.header = QStringLiteral("数量"), .format = CellFormat::Function,
                             .show = [](const QueryResult& r, int row) { return r.value(row, 2).toCurrency().toString(); }};
    const ResultColumn name{.header = QStringLiteral("名称"), .field = 3, .total = ColumnTotal::Label,
                            .totalLabel = QStringLiteral("　合计")};
    struct Case
    {
        const char* what;
        ResultColumns columns;
        int rows;              // of the result
        int failingRow;        // 0-based, in the result
        int field;             // the field given the bad value
        dao::Value bad;
        int error;
        int cellsOnFailingRow;  // the columns shown before the failing one
    };
    // cellsOnFailingRow counts the columns before the failing one: in the first case plain is
    // third, so code and day show on row 3 and name stays empty.
    const Case cases[] = {
        {"a Null amount in plain digits, row 3 of 5", {code, day, plain, name}, 5, 2, 2, dao::Value(), 94, 2},
        {"a Null amount in the first column, row 1 of 3", {plain, code, name}, 3, 0, 2, dao::Value(), 94, 0},
        {"a text in a date column, last row of 4", {code, name, day, amount}, 4, 3, 1,
         dao::Value(QStringLiteral("明天")), 13, 2},
        {"a text in a money column, row 2 of 2", {code, day, amount, name}, 2, 1, 2, dao::Value(QStringLiteral("x")), 13, 2},
        {"bytes in a text column, last column of row 4 of 6", {day, amount, name, code}, 6, 3, 0,
         dao::Value(QByteArray("\x01\x02")), 13, 3},
    };
    for (const Case& c : cases) {
        std::vector<dao::Value> values;
        for (int r = 0; r < c.rows; ++r) {
            // Each row holds a code, a date in March 2024, 1234.5 and a name; only the failing
            // row's chosen field gets the bad value.
            const dao::Value row[] = {dao::Value(QStringLiteral("H%1 ").arg(r)), dao::Value(QDate(2024, 3, r + 1)),
                                      dao::Value(money("1234.5")), dao::Value(QStringLiteral("名%1").arg(r))};
            for (int f = 0; f < 4; ++f)
                values.push_back(r == c.failingRow && f == c.field ? c.bad : row[f]);
        }
        const QueryResult all = QueryResult::of(4, values);
        FlexGrid grid;
        ResultGrid results(&grid, c.columns);
        results.setUp();
        // A first fill of one row with totals gives three grid rows and a filled state, so the
        // test sees the failing fill replace both.
        results.fill(QueryResult::of(4, {dao::Value(QStringLiteral("旧")), dao::Value(), dao::Value(money("1")), dao::Value()}),
                     {.totalsRow = true});
        ASSERT_EQ(grid.rows(), 3) << c.what;

        int number = 0;
        // number stays 0 if the fill throws nothing, which fails the next check.
        try {
            results.fill(QueryResult::of(4, values), {.totalsRow = true, .endOnLastCell = true});
        } catch (const RuntimeError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, c.error) << c.what;
        // Header plus the rows up to and including the failing one, e.g. failingRow 2 gives 4 grid
        // rows; no totals row is added.
        ASSERT_EQ(grid.rows(), c.failingRow + 2) << c.what;
        EXPECT_EQ(results.contents(), nullptr) << c.what;
        for (int r = 0; r <= c.failingRow; ++r) {
            EXPECT_EQ(grid.rowHeight(r + 1), 380) << c.what << ", row " << r;
            // Rows before the failing one show every column; the failing row shows only its first
            // cellsOnFailingRow columns and leaves the rest empty.
            const int shown = r < c.failingRow ? int(c.columns.size()) : c.cellsOnFailingRow;
            for (int col = 0; col < int(c.columns.size()); ++col) {
                const QString expected = col < shown ? c.columns[std::size_t(col)].text(all, r) : QString();
                EXPECT_EQ(grid.textMatrix(r + 1, col), expected) << c.what << ", row " << r << ", column " << col;
                EXPECT_EQ(grid.view()->model()->data(grid.view()->model()->index(r, col)).toString(), expected)
                    << c.what << ", row " << r << ", column " << col;
            }
        }
        // The next fill starts clean.
        results.fill(QueryResult::of(4, {dao::Value(QStringLiteral("新")), dao::Value(), dao::Value(money("2")), dao::Value()}));
        // One data row plus the header, since this fill asks for no totals row.
        ASSERT_EQ(grid.rows(), 2) << c.what;
        EXPECT_NE(results.contents(), nullptr) << c.what;
    }
}

// Texts written into the made rows stay over them; the typed rows behind them stay as filled.
TEST(ResultGrid, TextsWrittenIntoFilledRowsStayOverThem)
{
    FlexGrid grid;
    ResultGrid results(&grid, movementColumns());
    results.setUp();
    results.fill(movements(), {.totalsRow = true});
    // Row 3 is the totals row, so column 4 is its blank function cell; neither written text
    // touches the typed rows.
    grid.setTextMatrix(1, 1, QStringLiteral("改"));
    grid.setTextMatrix(3, 4, QStringLiteral("尾"));
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("改"));
    // Row 2's Null label still shows empty.
    EXPECT_EQ(grid.textMatrix(2, 1), QString());
    EXPECT_EQ(grid.textMatrix(3, 4), QStringLiteral("尾"));
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("2024-3-5"));
    ASSERT_NE(results.contents(), nullptr);
    // The kept result still holds the stored text untrimmed, blanks included.
    EXPECT_EQ(results.contents()->result.value(0, 1), dao::Value(QStringLiteral(" 进货 ")));
    // A fill after them starts clean.
    results.fill(movements());
    // The refill drops the written texts, and row 1 shows the fill's own trimmed label again.
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("进货"));
}

// Emptying a filled grid lets go of its rows at once; an export that took them keeps them.
TEST(ResultGrid, ClearingLetsGoOfTheRows)
{
    std::vector<dao::Value> many;
    for (int i = 0; i < 70000; ++i)
        many.emplace_back(QStringLiteral("行%1").arg(i % 10));
    // cut 1 lets go of the rows through clear(), cut 0 through an empty fill; in both the rows
    // held elsewhere must stay whole.
    for (int cut : {0, 1}) {
        FlexGrid grid;
        ResultGrid results(&grid, {{.header = QStringLiteral("a"), .field = 0}});
        results.setUp();
        results.fill(QueryResult::of(1, many));
        // held owns the rows as an export would, and the weak pointer watches for the moment the
        // last owner lets go.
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
        // Once held is dropped nothing else owns the rows; after WaitForDisposals the weak pointer
        // must have expired.
        held.reset();
        WaitForDisposals();
        EXPECT_TRUE(rows.expired());
    }
}

namespace {

// A result large enough to be let go off the window's thread: "行0".."行9" over and over.
std::vector<dao::Value> manyRows()
{
    std::vector<dao::Value> many;
    for (int i = 0; i < 70000; ++i)
        many.emplace_back(QStringLiteral("行%1").arg(i % 10));
    return many;
}

}  // namespace

// A clear shows the empty grid at once and leaves its rows to the moment the window is idle; a
// search before then fills the grid with rows of its own, which the waiting release leaves be.
TEST(ResultGrid, AClearLeavesItsRowsToTheIdleWindow)
{
    // Earlier tests' pending releases are waited out first, so that only this test's rows are
    // counted.
    WaitForDisposals();
    std::vector<dao::Value> many = manyRows();
    FlexGrid grid;
    ResultGrid results(&grid, {{.header = QStringLiteral("a"), .field = 0}});
    results.setUp();
    results.fill(QueryResult::of(1, many));
    const std::weak_ptr<const GridContents> cleared = results.sharedContents();
    results.clear();
    EXPECT_EQ(grid.rows(), 1);
    // The view's model shows no rows at once, though the cleared rows still exist.
    EXPECT_EQ(grid.view()->model()->rowCount(), 0);
    EXPECT_EQ(results.contents(), nullptr);
    // Keeping the window at work for 400 ms must not release the cleared rows.
    test::KeepWindowAtWork(400ms);
    EXPECT_FALSE(cleared.expired()) << "rows let go while the window was at work";

    // The new fill differs in its first row, so the grid's contents can be told apart from the
    // cleared ones.
    many.front() = dao::Value(QStringLiteral("新"));
    results.fill(QueryResult::of(1, many));
    const std::weak_ptr<const GridContents> shown = results.sharedContents();
    // The test expects the cleared rows to go while the window idles, and the shown rows to stay
    // owned.
    EXPECT_TRUE(test::LeaveWindowIdleUntil([&] { return cleared.expired(); }));
    EXPECT_FALSE(shown.expired());
    // 70000 data rows plus the header; the last one, index 69999, shows 行9 because 69999 % 10 is
    // 9.
    ASSERT_EQ(grid.rows(), 70001);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("新"));
    EXPECT_EQ(grid.textMatrix(70000, 0), QStringLiteral("行9"));
    ASSERT_NE(results.contents(), nullptr);
    EXPECT_EQ(results.contents()->result.rowCount(), 70000);
}

// Searched and cleared again and again without a pause for the user: the window holds no more
// than one cleared result besides the rows it shows, whatever the count.
TEST(ResultGrid, SearchesAndClearsWithoutAPauseHoldOneClearedResult)
{
    WaitForDisposals();
    const std::vector<dao::Value> many = manyRows();
    FlexGrid grid;
    ResultGrid results(&grid, {{.header = QStringLiteral("a"), .field = 0}});
    results.setUp();
    std::vector<std::weak_ptr<const GridContents>> fills;
    // Twelve rounds of fill, clear and a single processEvents call, with no idle pause; each
    // fill's contents is watched through a weak pointer.
    for (int i = 0; i < 12; ++i) {
        results.fill(QueryResult::of(1, many));
        fills.push_back(results.sharedContents());
        results.clear();
        QCoreApplication::processEvents();
    }
    const auto held = [&] {
        return std::count_if(fills.begin(), fills.end(), [](const auto& f) { return !f.expired(); });
    };
    // Polls up to 3000 times at 10 ms, about 30 s, until at most one cleared result is left;
    // WaitForDisposals must then release that last one.
    for (int i = 0; i < 3000 && held() > 1; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_LE(held(), 1);
    WaitForDisposals();
    EXPECT_EQ(held(), 0);
}
