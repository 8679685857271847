/*
 * Tests the export of a drilled-down goods item's sales detail to a workbook in the report folder.
 * The fixture seeds two sales of G0001, one with a negative quantity and income, searches with
 * wide ranges and clicks the first goods row so the detail grid holds both sales. Each test then
 * runs CmdPint and reads the written file back through WorkbookPackage to check its name, merges,
 * texts, formats, widths, numbers and borders. Other tests change the boxes after the drill-down,
 * use a goods name with characters unfit for file names, export an empty detail, or block the
 * folder to reach the failure message.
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

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The success message the export shows, as boxTexts reports it.
const QString Written = QStringLiteral("64||生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");
// The expected file name: a blank, the goods name, the drill-down's period and the suffix.
const QString FileName = QStringLiteral(" 矿泉水2025-1-1 至 2026-12-14销售成本表.xls");

class SalesDetailExportTest : public SalesQueriesEnv
{
protected:
    SalesDetailExportTest()
    {
        // A large sale and a negative one, so the totals become 1234.5 - 1 = 1233.5 and 2000.25 -
        // 3 = 1997.25.
        sale(QDate(2026, 2, 3), "G0001", "S0001", "1234.5", "0.5", "2000.25");
        sale(QDate(2026, 12, 14), "G0001", "S0002", "-1", "0", "-3");
        showWindow();
        // Bounds from -1000 to 100000 let both sales into the search, the negative one too.
        ranges(QStringLiteral("-1000"), QStringLiteral("100000"), QStringLiteral("-1000"), QStringLiteral("100000"));
        run("CmdFind");
        // Clicking the first data row drills into 矿泉水 and fills the detail grid; boxes.clear()
        // then drops the search's message.
        clickGridRow(goodsGrid(), 1);
        settle();
        boxes.clear();
    }
};

TEST_F(SalesDetailExportTest, TheSalesOfTheGoodsItemGoToItsWorkbookNamedAfterIt)
{
    // Header, two sales and the totals row.
    ASSERT_EQ(salesGrid()->rows(), 4);
    // The message comes once the workbook is on disk under its name.
    bool writtenWhenSaid = false;
    // Checks that the file already exists under its name at the moment the box shows.
    boxes.onShow([&](const MsgBoxCall&) { writtenWhenSaid = QFile::exists(report(FileName)); });
    PointerRecorder pointer;
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    EXPECT_TRUE(writtenWhenSaid);
    // A blank after the folder, then the goods name.
    EXPECT_EQ(reports(), QStringList{FileName});
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // The pointer changes exactly twice: to the hourglass for the export, then back to the arrow.
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));

    const WorkbookPackage p(report(FileName));
    ASSERT_TRUE(p.ok());
    // Row 1 holds the title across A to F; row 2 splits into the goods name in A:C and the period
    // in D:F.
    EXPECT_EQ(p.merges(), (QStringList{"A1:F1", "A2:C2", "D2:F2"}));
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品销售成本明细（帐）表"));
    EXPECT_EQ(p.format(QStringLiteral("A1")).fontSize, 12);
    EXPECT_TRUE(p.format(QStringLiteral("A1")).bold);
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("商品名称：矿泉水"));
    EXPECT_EQ(p.format(QStringLiteral("A2")).horizontal, QStringLiteral("left"));
    EXPECT_EQ(p.text(QStringLiteral("D2")), QStringLiteral("查询时期：2025-1-1/2026-12-14"));
    EXPECT_EQ(p.format(QStringLiteral("D2")).horizontal, QStringLiteral("right"));
    const QStringList headers{"时间", "摘要", "经办姓名", "销售数量", "销售成本", "销售收入"};
    const QString columns = QStringLiteral("ABCDEF");
    // Row 3 holds the six bold, centred headers.
    for (int c = 0; c < 6; ++c) {
        const QString header = columns[c] + QStringLiteral("3");
        EXPECT_EQ(p.text(header), headers[c]);
        EXPECT_TRUE(p.format(header).bold);
        EXPECT_EQ(p.format(header).horizontal, QStringLiteral("center"));
    }
    const double widths[] = {12, 12, 12, 18, 18, 18};
    const char* formats[] = {"yyyy-m-d", "@", "@", "#,##0.00_ ", "#,##0.00_ ", "#,##0.00_ "};
    for (int c = 1; c <= 6; ++c) {
        // Each stored width reads 0.71 above the width set, so 12 reads as 12.71, checked to
        // within 0.01.
        EXPECT_NEAR(p.columnWidth(c).value_or(0), widths[c - 1] + 0.71, 0.01) << c;
        EXPECT_EQ(p.columnFormat(c).numberFormat, QString::fromLatin1(formats[c - 1])) << c;
        EXPECT_EQ(p.columnFormat(c).fontName, QStringLiteral("宋体")) << c;
        EXPECT_EQ(p.columnFormat(c).fontSize, 10) << c;
    }
    // No width is set past column F.
    EXPECT_FALSE(p.columnWidth(7));
    EXPECT_EQ(p.defaultRowHeight(), 20.0);
    EXPECT_EQ(p.number(QStringLiteral("A4")), 46056.0);  // 2026-2-3
    EXPECT_EQ(p.text(QStringLiteral("B4")), QStringLiteral("销售"));
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("张三"));
    EXPECT_EQ(p.number(QStringLiteral("D4")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("E4")), 0.5);
    EXPECT_EQ(p.number(QStringLiteral("F4")), 2000.25);
    // The negative sale keeps its sign in row 5.
    EXPECT_EQ(p.number(QStringLiteral("F5")), -3.0);
    // Row 6 is the totals row: blank date and staff cells, the label in B, and the summed quantity
    // and income.
    EXPECT_EQ(p.type(QStringLiteral("A6")), QString());
    EXPECT_EQ(p.text(QStringLiteral("B6")), QStringLiteral("　合计"));
    EXPECT_EQ(p.type(QStringLiteral("C6")), QString());
    EXPECT_EQ(p.number(QStringLiteral("D6")), 1233.5);
    EXPECT_EQ(p.number(QStringLiteral("F6")), 1997.25);
    // The corner cells of A3:F6 have thin borders on all sides; A7, below the table, has none.
    for (const char* c : {"A3", "F3", "A6", "C6", "F6"})
        EXPECT_TRUE(p.format(QString::fromLatin1(c)).thinAllRound()) << c;
    EXPECT_FALSE(p.format(QStringLiteral("A7")).thinAllRound());
    // The selection spans the headers to the totals, and row 6 is the last row written.
    EXPECT_EQ(p.selection(), QStringLiteral("A3:F6"));
    EXPECT_EQ(p.lastRow(), 6);
}

TEST_F(SalesDetailExportTest, TheWorkbookNamesTheGoodsAndPeriodOfTheDetailNotOfTheBoxesChangedSince)
{
    // The name box and the start date both change after the drill-down, yet the export still uses
    // the drilled goods and period.
    SetText(control("TxtSpmc"), QStringLiteral(" 别的 "));
    control<DatePicker>("TxtCksj1")->SetValue(QDate(2026, 3, 1));
    run("CmdPint");
    EXPECT_EQ(reports(), QStringList{FileName});
    const WorkbookPackage p(report(FileName));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("商品名称：矿泉水"));
    EXPECT_EQ(p.text(QStringLiteral("D2")), QStringLiteral("查询时期：2025-1-1/2026-12-14"));
    // Two exports of the same goods and period leave one file.
    run("CmdPint");
    // The second export replaces the file of the same name.
    EXPECT_EQ(reports(), QStringList{FileName});
}

TEST_F(SalesDetailExportTest, ACodeOrNameTypedAfterTheDrillDownNeverPutsOneGoodsItemsSalesUnderAnothersName)
{
    // A sale of another goods item, 00125, with its own summary, so a wrong listing would show up.
    sale(QDate(2026, 3, 1), "00125", "S0001", "5", "1", "15", QStringLiteral("雪碧的销售"));
    // Another goods code typed into the code box, then a detail sort: nothing is listed, so the
    // export has nothing to name 矿泉水 over.
    SetText(control("CboSpbm"), QStringLiteral("00125"));
    run("OptPljs");
    EXPECT_EQ(salesGrid()->rows(), 1);
    // The sort with the changed code finds nothing and shows the none-found box.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||没有符合查询条件的内容")});
    boxes.clear();
    run("CmdPint");
    // With only the header row, the export shows no box and writes no file.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reports().isEmpty());

    // The code back and another name typed: the sort lists the goods item drilled into, and the
    // workbook names it.
    SetText(control("CboSpbm"), QStringLiteral("G0001"));
    SetText(control("TxtSpmc"), QStringLiteral("雪碧"));
    run("OptPlss");
    // The summaries of the two G0001 sales joined together; the 00125 sale is absent even though
    // 雪碧 is in the name box.
    EXPECT_EQ(summaries(salesGrid()), QStringLiteral("销售销售"));
    run("CmdPint");
    EXPECT_EQ(reports(), QStringList{FileName});
    const WorkbookPackage p(report(FileName));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("商品名称：矿泉水"));
    EXPECT_EQ(p.text(QStringLiteral("B4")), QStringLiteral("销售"));
}

TEST_F(SalesDetailExportTest, AGoodsNameThatCannotStandInAFileNameIsMadeSafe)
{
    // A name with blanks at both ends, a slash and a colon.
    addGoods(QStringLiteral("X1"), QStringLiteral(" 可乐/雪碧:2 "));
    sale(QDate(2026, 3, 1), "X1", "S0001", "1", "0", "1");
    SetText(control("CboSpbm"), QStringLiteral("X1"));
    SetText(control("TxtSpmc"), QString());
    ranges(QStringLiteral("-1000"), QStringLiteral("100000"), QStringLiteral("-1000"), QStringLiteral("100000"));
    run("CmdFind");
    // Finds X1's row among the goods: its index in goodsCodes plus one for the header row.
    clickGridRow(goodsGrid(), int(goodsCodes().indexOf(QStringLiteral("X1"))) + 1);
    settle();
    boxes.clear();
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    // The name is trimmed and its slash and colon become underscores; the leading blank is the one
    // after the folder, as in FileName.
    EXPECT_EQ(reports(), QStringList{QStringLiteral(" 可乐_雪碧_22025-1-1 至 2026-12-14销售成本表.xls")});
    const WorkbookPackage p(report(reports().value(0)));
    // The sheet keeps the trimmed name with its slash and colon.
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("商品名称：可乐/雪碧:2"));
}

TEST_F(SalesDetailExportTest, AHeaderOnlyGridDoesNothingEvenWithTheButtonOn)
{
    // A sort that finds nothing leaves print as the drill-down gave it.
    SetText(control("TxtJbmc"), QStringLiteral("无此人"));
    run("OptPljs");
    ASSERT_EQ(salesGrid()->rows(), 1);
    // The drill-down turned print on, and the empty sort left it on.
    ASSERT_TRUE(button("CmdPint")->isEnabled());
    boxes.clear();
    PointerRecorder pointer;
    run("CmdPint");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // Nothing runs, so the pointer never changes.
    EXPECT_TRUE(pointer.changes().empty());
}

TEST_F(SalesDetailExportTest, AFailedExportSaysSoGivesTheButtonBackAndKeepsTheOlderReport)
{
    // A first export leaves FileName on disk for expectFailuresKeep to check against.
    run("CmdPint");
    expectFailuresKeep(FileName);
}

TEST_F(SalesDetailExportTest, AReportFolderThatCannotBeMadeTakesTheFailurePath)
{
    // Puts an empty file at the path folder() returns, so a folder cannot be made there.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    run("CmdPint");
    // The export shows this failure message; print stays on and the pointer ends on the arrow.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||系统链接EXECL发生错误，请关闭系统，重新进入")});
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

}  // namespace
}  // namespace ms::test
