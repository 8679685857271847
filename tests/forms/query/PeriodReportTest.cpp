/*
 * Checks the workbooks that a PeriodReport layout gives when WorkbookWriter writes grid texts into
 * it: the file name, the title and period rows, the header row, column widths, formats and
 * alignments, and whether each typed text lands as a date, a number or a string. Each test builds
 * a SheetTable from grid texts with gridRows, writes it through a report's layout for a period and
 * a count of data lines, then opens the written file with WorkbookPackage. expectShape holds the
 * checks that every report shares: the three heading rows, and the ruled block that runs from A3
 * down to the last data line, with its selection and active cell.
 */
#include "forms/query/PeriodReport.h"
#include "support/TestEnv.h"
#include "support/WorkbookPackage.h"
#include "workbook/SheetTable.h"
#include "workbook/WorkbookWriter.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// Font name that every column, the title and the period row are expected to carry.
const QString Song = QStringLiteral("宋体");

// Grid texts as the export takes them: typed into the sheet's formatted cells.
SheetTable gridRows(const std::vector<QStringList>& rows, int columns)
{
    // Each text is set as SheetValue::input, and the tests below expect such texts to come out as
    // numbers or dates under numeric and date formats; a row shorter than the table leaves its
    // remaining cells unset, as in the pre-sales test.
    SheetTable t(columns);
    for (const QStringList& cells : rows) {
        const int row = t.appendRow();
        for (int c = 0; c < cells.size(); ++c)
            t.set(row, c, SheetValue::input(cells[c]));
    }
    return t;
}

// Columns are counted from 1 here and in expectShape, so cell(1, 3) is A3, where the header row
// starts.
QString cell(int column, int row) { return SheetColumnName(column) + QString::number(row); }

// Expected column layout of one report: the column count, the last column that the period row's
// merge covers, and for each column its width in characters, number format and horizontal
// alignment; only the first `columns` entries of each array are read.
struct Shape
{
    int columns;
    int periodLast;
    double widths[10];
    const char* formats[10];
    const char* alignments[10];
};

// Checks each column's width and style, row heights of 20, the bold 12-point centred title in A1,
// the left-aligned period in A2 with nothing past periodLast on row 2, bold centred headers on row
// 3, thin borders on every block cell down to lastRow, and the selection covering that block.
void expectShape(const WorkbookPackage& p, const Shape& s, int lastRow)
{
    for (int c = 1; c <= s.columns; ++c) {
        // The sheet stores the width in characters with its padding.
        EXPECT_NEAR(p.columnWidth(c).value_or(0), s.widths[c - 1] + 0.71, 0.01) << c;
        const PackageFormat f = p.columnFormat(c);
        EXPECT_EQ(f.numberFormat, QString::fromUtf8(s.formats[c - 1])) << c;
        EXPECT_EQ(f.horizontal, QString::fromUtf8(s.alignments[c - 1])) << c;
        EXPECT_EQ(f.vertical, QStringLiteral("bottom")) << c;
        EXPECT_EQ(f.fontName, Song) << c;
        EXPECT_EQ(f.fontSize, 10) << c;
        EXPECT_FALSE(f.bold) << c;
    }
    // Widths are set only for the report's own columns; the one after the last stays unset.
    EXPECT_FALSE(p.columnWidth(s.columns + 1));
    // Rows default to 20, and any row that has its own height must also be 20; value_or(20) lets
    // rows without one pass.
    EXPECT_EQ(p.defaultRowHeight(), 20.0);
    for (int row = 1; row <= lastRow; ++row)
        EXPECT_EQ(p.rowHeight(row).value_or(20), 20.0) << row;

    const PackageFormat title = p.format(QStringLiteral("A1"));
    EXPECT_EQ(title.fontName, Song);
    EXPECT_EQ(title.fontSize, 12);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.horizontal, QStringLiteral("center"));
    EXPECT_EQ(title.vertical, QStringLiteral("bottom"));
    const PackageFormat period = p.format(QStringLiteral("A2"));
    EXPECT_EQ(period.fontName, Song);
    EXPECT_EQ(period.fontSize, 10);
    EXPECT_FALSE(period.bold);
    EXPECT_EQ(period.horizontal, QStringLiteral("left"));
    EXPECT_EQ(period.indent, 0);
    for (int c = s.periodLast + 1; c <= s.columns; ++c)
        EXPECT_FALSE(p.hasCell(cell(c, 2))) << c;  // empty and unmerged
    for (int c = 1; c <= s.columns; ++c) {
        const PackageFormat h = p.format(cell(c, 3));
        EXPECT_TRUE(h.bold) << c;
        EXPECT_EQ(h.fontSize, 10) << c;
        EXPECT_EQ(h.horizontal, QStringLiteral("center")) << c;
        EXPECT_EQ(h.vertical, QStringLiteral("bottom")) << c;
    }
    // Every cell of the block ruled, blank ones too; nothing outside it.
    for (int row = 3; row <= lastRow; ++row)
        for (int c = 1; c <= s.columns; ++c)
            EXPECT_TRUE(p.format(cell(c, row)).thinAllRound()) << cell(c, row).toStdString();
    // The borders stop at the block: the period row above it, the row below its last line and the
    // column to the right of its last column stay unruled.
    EXPECT_FALSE(p.format(cell(1, 2)).thinAllRound());
    EXPECT_FALSE(p.format(cell(1, lastRow + 1)).thinAllRound());
    EXPECT_FALSE(p.format(cell(s.columns + 1, 4)).thinAllRound());
    // For ten columns and two data lines this is A3:J5.
    const QString ruled = QStringLiteral("A3:") + cell(s.columns, lastRow);
    EXPECT_EQ(p.selection(), ruled);
    EXPECT_EQ(p.activeCell(), QStringLiteral("A3"));
    EXPECT_EQ(p.lastRow(), lastRow);
}

using PeriodReportTest = TestEnv;

// Purchase order lines: ten columns with the period merged over the first six, and two data lines
// after three heading rows, so the block ends at row 5.
TEST_F(PeriodReportTest, OrderLinesOfAKindWithTheirFormatsAfterTheBlocks)
{
    const std::vector<QStringList> rows = {
        {"2026-2-3", "0012", "华联供应", "00125", "雪碧", "007", "张三", "1,234.50", "0.00", "部分实施"},
        {"2026-12-14", "P0002", "Metro", "A1", "可乐", "S0001", "李四", "10.00", "10.00", "B "},
    };
    const PeriodReport report = PeriodReport::orderLines(QStringLiteral("购进"));
    // layout takes the period's first and last day and the number of data lines; the file name
    // puts the kind word straight after the period.
    const QString path = WorkbookWriter::write(report.layout(QStringLiteral("2026-1-1"), QStringLiteral("2026-12-14"), 2),
                                               gridRows(rows, 10));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("2026-1-1 至 2026-12-14购进商品订单统计表.xls"));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());
    // Only the date and the two quantity columns get number formats; every other column is text
    // ("@"), and no column sets a horizontal alignment.
    expectShape(p, {10, 6, {12, 12, 18, 12, 12, 12, 12, 18, 18, 10},
                    {"yyyy-m-d", "@", "@", "@", "@", "@", "@", "#,##0.00_ ", "#,##0.00_ ", "@"},
                    {"", "", "", "", "", "", "", "", "", ""}}, 5);

    EXPECT_EQ(p.merges(), (QStringList{QStringLiteral("A1:J1"), QStringLiteral("A2:F2")}));
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("购进商品情况统计明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询时期：2026-1-1/2026-12-14"));
    const QStringList headers{"时间", "订单号码", "客户名称", "商品编码", "商品名称",
                              "经办人员编码", "经办人员姓名", "预订数量", "交货数量", "订单状态"};
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(p.text(cell(c, 3)), headers[c - 1]);

    // Dates as dates, quantities as numbers, codes and states as the grid shows them.
    EXPECT_EQ(p.number(QStringLiteral("A4")), 46056.0);  // 2026-2-3
    EXPECT_EQ(p.format(QStringLiteral("A4")).numberFormat, QStringLiteral("yyyy-m-d"));
    // B4 is a string cell ("s"), so the leading zeros of 0012 survive, as they do in D4 and F4.
    EXPECT_EQ(p.type(QStringLiteral("B4")), QStringLiteral("s"));
    EXPECT_EQ(p.text(QStringLiteral("B4")), QStringLiteral("0012"));
    EXPECT_EQ(p.text(QStringLiteral("D4")), QStringLiteral("00125"));
    EXPECT_EQ(p.text(QStringLiteral("F4")), QStringLiteral("007"));
    EXPECT_EQ(p.number(QStringLiteral("H4")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("I4")), 0.0);
    EXPECT_EQ(p.text(QStringLiteral("J4")), QStringLiteral("部分实施"));
    // The trailing blank of "B " is kept as typed.
    EXPECT_EQ(p.text(QStringLiteral("J5")), QStringLiteral("B "));
    // 2026-12-14 lands as serial 46370, 314 days after the 46056 of 2026-2-3.
    EXPECT_EQ(p.number(QStringLiteral("A5")), 46370.0);
}

// Pre-sales put their kind word into the file name and the title, yet column C keeps the same
// counterparty header that purchases have.
TEST_F(PeriodReportTest, PreSalesNameTheirKindButKeepTheHeaderOfTheCounterParty)
{
    const PeriodReport report = PeriodReport::orderLines(QStringLiteral("预售"));
    const QString path = WorkbookWriter::write(report.layout(QStringLiteral("2026-1-1"), QStringLiteral("2026-1-31"), 1),
                                               gridRows({{"2026-1-5", "Y1", "王五"}}, 10));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("2026-1-1 至 2026-1-31预售商品订单统计表.xls"));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("预售商品情况统计明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("C3")), QStringLiteral("客户名称"));
    // One line: the ruled block is A3:J4, its empty cells ruled too.
    EXPECT_EQ(p.selection(), QStringLiteral("A3:J4"));
    // An empty type means J4 holds no value, yet it still carries its border.
    EXPECT_EQ(p.type(QStringLiteral("J4")), QString());
    EXPECT_TRUE(p.format(QStringLiteral("J4")).thinAllRound());
}

// Stock-outs: six columns with the period over the first four, and three data lines, the last a
// totals row, so the block ends at row 6.
TEST_F(PeriodReportTest, StockOutsWithTheTotalsRowAndRightAlignedAmountsUnderCentredHeaders)
{
    const std::vector<QStringList> rows = {
        {"2025-1-1", "报损", "00125", "雪碧", "5.00", "1,000.00"},
        {"2026-5-2 12:00:00", "赠送", "A1", "可乐", "1.00", "0.00"},
        {"", "  合计", "", "", "6.00", "1,000.00"},
    };
    const PeriodReport report = PeriodReport::stockOuts();
    const QString path = WorkbookWriter::write(report.layout(QStringLiteral("2025-1-1"), QStringLiteral("2026-12-31"), 3),
                                               gridRows(rows, 6));
    // No kind word and no blank before 非.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("2025-1-1 至 2026-12-31非销售出库统计表.xls"));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());
    // Only the two amount columns are right-aligned; their header cells stay centred, since
    // expectShape checks row 3 for every column.
    expectShape(p, {6, 4, {12, 20, 15, 15, 18, 18},
                    {"yyyy-m-d", "@", "@", "@", "#,##0.00_ ", "#,##0.00_ "},
                    {"", "", "", "", "right", "right"}}, 6);

    EXPECT_EQ(p.merges(), (QStringList{QStringLiteral("A1:F1"), QStringLiteral("A2:D2")}));
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品非销售出库明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询期间：2025-1-1/2026-12-31"));
    const QStringList headers{"时间", "摘要", "商品编码", "商品名称", "出库数量", "出库金额"};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(p.text(cell(c, 3)), headers[c - 1]);
    EXPECT_EQ(p.format(QStringLiteral("E4")).horizontal, QStringLiteral("right"));

    EXPECT_EQ(p.number(QStringLiteral("A4")), 45658.0);  // 2025-1-1
    // 2026-5-2 is 88 days after 2026-2-3, which gives 46144; noon adds the half, and the yyyy-m-d
    // format shows the day only.
    EXPECT_EQ(p.number(QStringLiteral("A5")), 46144.5);  // 2026-5-2 at noon, shown as the day
    EXPECT_EQ(p.format(QStringLiteral("A5")).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("00125"));
    EXPECT_EQ(p.number(QStringLiteral("F4")), 1000.0);
    // The totals row's empty date cell holds no value, and its label is kept as a string with its
    // leading blanks.
    EXPECT_EQ(p.type(QStringLiteral("A6")), QString());
    EXPECT_EQ(p.type(QStringLiteral("B6")), QStringLiteral("s"));
    EXPECT_EQ(p.text(QStringLiteral("B6")), QStringLiteral("  合计"));
    EXPECT_EQ(p.number(QStringLiteral("E6")), 6.0);
}

// Sales list: nine columns with cost and revenue side by side, the period over the first five, and
// two lines ending at row 5.
TEST_F(PeriodReportTest, TheSalesListPutsCostAndRevenueSideBySide)
{
    const std::vector<QStringList> rows = {
        {"2026-1-5", "销售", "00125", "雪碧", "S0001", "张三", "3.00", "2.00", "9.00"},
        {"", "　合计", "", "", "", "", "3.00", "2.00", "9.00"},
    };
    // The file name here is the report's own title, with no kind word added after the period.
    const QString path = WorkbookWriter::write(
        PeriodReport::salesList().layout(QStringLiteral("2025-1-1"), QStringLiteral("2026-12-14"), 2), gridRows(rows, 9));
    // No blank after the folder.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("2025-1-1 至 2026-12-14商品销售成本收入明细（帐）表.xls"));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());
    expectShape(p, {9, 5, {12, 13, 13, 13, 13, 13, 18, 18, 18},
                    {"yyyy-m-d", "@", "@", "@", "@", "@", "#,##0.00_ ", "#,##0.00_ ", "#,##0.00_ "},
                    {"", "", "", "", "", "", "", "", ""}}, 5);
    EXPECT_EQ(p.merges(), (QStringList{QStringLiteral("A1:I1"), QStringLiteral("A2:E2")}));
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品销售成本收入明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询时期：2025-1-1/2026-12-14"));
    const QStringList headers{"时间", "摘要", "商品编码", "商品名称", "经办编码", "经办姓名",
                              "销售数量", "销售成本", "销售收入金额"};
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(p.text(cell(c, 3)), headers[c - 1]);
    // 2026-1-5 is 46027, which is 29 days before the 46056 of 2026-2-3.
    EXPECT_EQ(p.number(QStringLiteral("A4")), 46027.0);  // 2026-1-5
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("00125"));
    EXPECT_EQ(p.number(QStringLiteral("I4")), 9.0);
    EXPECT_EQ(p.text(QStringLiteral("B5")), QStringLiteral("　合计"));
    EXPECT_EQ(p.number(QStringLiteral("H5")), 2.0);
}

}  // namespace
}  // namespace ms::test
