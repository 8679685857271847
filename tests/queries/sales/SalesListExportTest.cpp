/*
 * Tests of the print button of the sales list window, which writes the listed rows to a workbook
 * with a title line, a period line, a header row and a totals row. The fixture adds two sales and
 * shows the list before each test, and each test then searches and exports. WorkbookPackage reads
 * the written file back so that merges, texts, cell types, number formats, widths, borders and the
 * selection can be checked. Other tests cover a grid of its header alone, a later export replacing
 * the file, a report folder that cannot be made, and a list longer than a signed 16-bit counter.
 */
#include "queries/sales/SalesQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "support/WorkbookPackage.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The box expected after each successful export.
const QString Written = QStringLiteral("64||生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");
// The report name is built from the period of the list, so exports over the same period replace
// one file.
const QString FileName = QStringLiteral("2025-1-1 至 2026-12-14商品销售成本收入明细（帐）表.xls");

class SalesListExportTest : public SalesQueriesEnv
{
protected:
    SalesListExportTest()
    {
        // With the next sale the totals are quantity 1234.5 - 1 = 1233.5, cost 0.5 and sales
        // 2000.25 - 3 = 1997.25.
        sale(QDate(2026, 2, 3), "00125", "S0001", "1234.5", "0.5", "2000.25");
        // A sale on the last day of the default period, with negative amounts.
        sale(QDate(2026, 12, 14), "A00123", "S0001", "-1", "0", "-3");
        showList();
    }
};

TEST_F(SalesListExportTest, TheListGoesToItsWorkbookWithTheTotalsRowAsTheLastRuledRow)
{
    run("CmdFind");
    boxes.clear();
    PointerRecorder pointer;
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    EXPECT_EQ(reports(), QStringList{FileName});
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // Exactly one hourglass while the workbook is written and the arrow afterwards.
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));

    const WorkbookPackage p(report(FileName));
    ASSERT_TRUE(p.ok());
    // The title spans all nine columns and the period line spans the first five.
    EXPECT_EQ(p.merges(), (QStringList{QStringLiteral("A1:I1"), QStringLiteral("A2:E2")}));
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品销售成本收入明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询时期：2025-1-1/2026-12-14"));
    // The rest of the period row is never written.
    for (const char* empty : {"F2", "G2", "H2", "I2"})
        EXPECT_FALSE(p.hasCell(QString::fromLatin1(empty))) << empty;
    EXPECT_EQ(p.text(QStringLiteral("H3")), QStringLiteral("销售成本"));
    EXPECT_EQ(p.text(QStringLiteral("I3")), QStringLiteral("销售收入金额"));
    const double widths[] = {12, 13, 13, 13, 13, 13, 18, 18, 18};
    for (int c = 1; c <= 9; ++c)
        EXPECT_NEAR(p.columnWidth(c).value_or(0), widths[c - 1] + 0.71, 0.01) << c;
    EXPECT_EQ(p.defaultRowHeight(), 20.0);
    // Dates and amounts typed, codes kept as text.
    EXPECT_EQ(p.number(QStringLiteral("A4")), 46056.0);  // 2026-2-3
    EXPECT_EQ(p.format(QStringLiteral("A4")).numberFormat, QStringLiteral("yyyy-m-d"));
    // The code cell is written as text, so the leading zeros of "00125" stay.
    EXPECT_EQ(p.type(QStringLiteral("C4")), QStringLiteral("s"));
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("00125"));
    EXPECT_EQ(p.text(QStringLiteral("E4")), QStringLiteral("S0001"));
    EXPECT_EQ(p.number(QStringLiteral("G4")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("H4")), 0.5);
    EXPECT_EQ(p.number(QStringLiteral("I4")), 2000.25);
    EXPECT_EQ(p.format(QStringLiteral("I4")).numberFormat, QStringLiteral("#,##0.00_ "));
    EXPECT_EQ(p.number(QStringLiteral("G5")), -1.0);
    // The totals row: column A empty, the label in B, the sums in G to I, every cell ruled.
    EXPECT_EQ(p.type(QStringLiteral("A6")), QString());
    EXPECT_EQ(p.text(QStringLiteral("B6")), QStringLiteral("　合计"));
    // 1234.5 + (-1).
    EXPECT_EQ(p.number(QStringLiteral("G6")), 1233.5);
    EXPECT_EQ(p.number(QStringLiteral("H6")), 0.5);
    EXPECT_EQ(p.number(QStringLiteral("I6")), 1997.25);
    for (const char* c : {"A6", "C6", "D6", "E6", "F6", "I6", "A3", "I3"})
        EXPECT_TRUE(p.format(QString::fromLatin1(c)).thinAllRound()) << c;
    // The selection runs from the header row to the totals row.
    EXPECT_EQ(p.selection(), QStringLiteral("A3:I6"));
    // Title, period, header, two sales and totals.
    EXPECT_EQ(p.lastRow(), 6);
}

TEST_F(SalesListExportTest, AHeaderOnlyGridDoesNothingEvenWithTheButtonOn)
{
    // A direction option that finds nothing leaves the button on over an empty grid.
    control<DatePicker>("TxtCksj1")->SetValue(QDate(2026, 12, 15));
    // The direction option runs the sort at once over the new start date, which is after every
    // sale.
    run("OptPljs");
    ASSERT_TRUE(button("CmdPint")->isEnabled());
    ASSERT_EQ(grid()->rows(), 1);
    boxes.clear();
    PointerRecorder pointer;
    run("CmdPint");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // No pointer change, no box and no file: the export stops at once on a grid of its header
    // alone.
    EXPECT_TRUE(pointer.changes().empty());
}

TEST_F(SalesListExportTest, TheWorkbookNamesThePeriodOfTheListAndALaterExportReplacesIt)
{
    run("CmdFind");
    run("CmdPint");
    // Other criteria, the same period: the same file, replaced.
    SetText(control("CboSpbm"), QStringLiteral("A00123"));
    run("CmdFind");
    // Pickers changed after the list: the workbook keeps the list's own period.
    control<DatePicker>("TxtCksj1")->SetValue(QDate(2026, 3, 1));
    boxes.clear();
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    EXPECT_EQ(reports(), QStringList{FileName});
    const WorkbookPackage p(report(FileName));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询时期：2025-1-1/2026-12-14"));
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("A00123"));
    // Title, period, header, one sale and totals.
    EXPECT_EQ(p.lastRow(), 5);
}

TEST_F(SalesListExportTest, AFailedExportSaysSoGivesTheButtonBackAndKeepsTheOlderReport)
{
    run("CmdFind");
    // Writes a first report so that a file already exists before the failures are tried.
    run("CmdPint");
    expectFailuresKeep(FileName);
}

TEST_F(SalesListExportTest, AReportFolderThatCannotBeMadeTakesTheFailurePath)
{
    run("CmdFind");
    // Creating a plain file at the folder's path means the folder cannot be made.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    boxes.clear();
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||系统链接EXECL发生错误，请关闭系统，重新进入")});
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(SalesListExportTest, MoreRowsThanASixteenBitCounterHoldsAreExported)
{
    dao::Database db = ShellDbEnv::open();
    // All rows go in under one transaction before the list is read.
    db.beginTrans();
    // Together with the fixture's two sales this makes 32 767 sales, so the grid needs 32 769
    // rows.
    for (int i = 0; i < 32765; ++i)
        db.execute(QStringLiteral("insert into hw01 values (?, '00125', ' ', ' ', 'S0001', '销售', 0, 0, 1, 0, 1, '4')"),
                   {QDate(2026, 1, 1).addDays(i % 300)});
    db.commitTrans();
    db.close();
    run("CmdFind");
    ASSERT_EQ(grid()->rows(), 32769);  // the header, 32 767 sales and the totals
    boxes.clear();
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    const WorkbookPackage p(report(FileName));
    ASSERT_TRUE(p.ok());
    // 32 767 sales plus the title, period, header and totals rows.
    EXPECT_EQ(p.lastRow(), 32771);
    EXPECT_EQ(p.text(QStringLiteral("B32771")), QStringLiteral("　合计"));
    // Each inserted sale adds a quantity of 1 to the fixture's 1234.5 and -1.
    EXPECT_EQ(p.number(QStringLiteral("G32771")), 32765.0 + 1234.5 - 1);
}

}  // namespace
}  // namespace ms::test
