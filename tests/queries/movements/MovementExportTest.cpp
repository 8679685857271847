/*
 * Tests that both movement windows write their grids to workbooks in the report folder, then read
 * each file back with WorkbookPackage. The fixture stores a goods item whose name holds a '/' and
 * a ':', plus stock-ins and sales of it and of G01. list() opens the movement list, and drilled()
 * opens the per-goods window, searches over wide ranges and clicks one goods row. The checks cover
 * file names, titles, headers, column formats, the totals row and the sheet's view. Injected
 * workbook faults and a blocked report folder must end in the failure message, with any earlier
 * file left untouched.
 */
#include "forms/query/SortOptions.h"
#include "queries/movements/FrmFdcr.h"
#include "queries/movements/FrmFdrc.h"
#include "queries/movements/MovementQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "support/Screens.h"
#include "support/WorkbookPackage.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// Shown after a workbook is written; the tests compare against it exactly.
const QString Written = QStringLiteral("64||生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");
// Shown when any workbook step or the report folder fails.
const QString Failed = QStringLiteral("64||系统链接EXECL发生错误，请关闭系统，重新进入");

class MovementExportTest : public MovementQueriesEnv
{
protected:
    MovementExportTest()
    {
        // The name's '/' and ':' test how the export builds a file name from a goods name.
        addGoods(QStringLiteral("00123"), QStringLiteral("红/茶:1"));
        // Stock-ins sum to 5 + 1 + 2 = 8 pieces for 1234.5 + 10 + 20.25 = 1264.75, the list
        // workbook's totals row.
        stockIn(QDate(2026, 1, 5), "00123", "S02", "5", "1234.5");
        stockIn(QDate(2026, 2, 10), "G01", "S01", "1", "10");
        stockIn(QDate(2026, 3, 15), "G01", "S01", "2", "20.25", QStringLiteral("补货"));
        // G01's sales sum to 3 pieces for 12.5. The sale of 00123, for 3, is the only row under
        // the name filter in the outgoing list test.
        sale(QDate(2026, 4, 1), "G01", "S01", "2", "0");
        sale(QDate(2026, 5, 1), "G01", "S02", "1", "12.5");
        sale(QDate(2026, 5, 2), "00123", "S02", "1", "3");
    }
    // Clears any fault an export test injected, so it cannot reach the next test.
    ~MovementExportTest() override { SetWorkbookFaultHandler({}); }

    FrmFdrc* list()
    {
        openWindow("ZlfdRc", "FrmFdrc");
        return static_cast<FrmFdrc*>(window_);
    }
    // The per-goods window after a search over wide ranges and a click on the goods item.
    FrmFdcr* drilled(const QString& code, bool sales)
    {
        openWindow("ZlfdRk", "FrmFdcr");
        auto* w = static_cast<FrmFdcr*>(window_);
        if (sales) {
            click(w->OptSpck);
            settle();
        }
        // Only the upper bounds are raised, which with the lower bounds at zero lets the search
        // find every goods item.
        SetText(w->TxtSpsl2, QStringLiteral("1000"));
        SetText(w->TxtSpje2, QStringLiteral("100000"));
        press("CmdFind");
        // Clicks each row carrying the code; the codes are distinct, so that is one click.
        for (int r = 1; r < w->MSFGrid1->rows(); ++r)
            if (w->MSFGrid1->textMatrix(r, 0) == code)
                clickGridRow(w->MSFGrid1, r);
        settle();
        // The drill's own messages are dropped so each test sees only its export's.
        boxes.clear();
        return w;
    }
    QString report(const QString& name) const { return reportFolder() + u'/' + name; }
};

TEST_F(MovementExportTest, TheMovementListGoesToItsWorkbookOpenedAtF24)
{
    list();
    press("CmdFind");
    boxes.clear();
    bool fileBeforeMessage = false;
    // The file must already exist when the success message appears.
    boxes.onShow([&](const MsgBoxCall&) { fileBeforeMessage = reports().size() == 1; });
    PointerRecorder pointer;
    press("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    EXPECT_TRUE(fileBeforeMessage);
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // A blank first, no goods name, the period, the kind word.
    ASSERT_EQ(reports(), QStringList{QStringLiteral(" 2025-1-1 至 2026-12-14入库情况统计表.xls")});

    const WorkbookPackage p(report(reports().value(0)));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text("A1"), QStringLiteral("入库商品明细（帐）表"));
    EXPECT_EQ(p.text("A2"), QStringLiteral("查询期间：2025-1-1/2026-12-14"));
    EXPECT_FALSE(p.hasCell("F2"));
    EXPECT_TRUE(p.merges().contains("A1:H1"));
    EXPECT_TRUE(p.merges().contains("A2:E2"));
    const QStringList headers = {"时间", "摘要", "商品编码", "商品名称", "经办编码", "经办名称", "入库数量", "入库金额"};
    const double widths[] = {12, 20, 12, 12, 12, 12, 17, 17};
    const char* formats[] = {"yyyy-m-d", "@", "@", "@", "@", "@", "#,##0.00_ ", "#,##0.00_ "};
    for (int c = 0; c < 8; ++c) {
        const QString col = QString(QChar(u'A' + c));
        EXPECT_EQ(p.text(col + u'3'), headers[c]);
        EXPECT_EQ(p.format(col + u'3').horizontal, QStringLiteral("center")) << c;
        EXPECT_TRUE(p.format(col + u'3').bold);
        EXPECT_NEAR(p.columnWidth(c + 1).value_or(0), widths[c] + 0.71, 0.01) << c;  // with the cell padding
        EXPECT_EQ(p.format(col + u'4').numberFormat, QString::fromLatin1(formats[c])) << c;
        EXPECT_EQ(p.format(col + u'4').fontName, QStringLiteral("宋体"));
        EXPECT_EQ(p.format(col + u'4').fontSize, 10);
        EXPECT_TRUE(p.format(col + u'7').thinAllRound()) << c;
    }
    EXPECT_TRUE(p.format("A1").bold);
    EXPECT_EQ(p.format("A1").fontSize, 12);
    EXPECT_EQ(p.format("A2").horizontal, QStringLiteral("left"));
    EXPECT_EQ(p.defaultRowHeight(), 20);
    // Typed as the columns read them: dates and amounts numbers, codes text with their zeros.
    EXPECT_EQ(p.number("A4"), 46027.0);  // 2026-1-5
    EXPECT_EQ(p.text("C4"), QStringLiteral("00123"));
    EXPECT_EQ(p.text("D4"), QStringLiteral("红/茶:1"));
    EXPECT_EQ(p.number("H4"), 1234.5);
    // Rows 4 to 6 hold the three stock-ins by date, and row 7 is the totals row with no date.
    EXPECT_EQ(p.text("B7"), QStringLiteral("　合计"));
    EXPECT_EQ(p.type("A7"), QString());
    EXPECT_EQ(p.number("G7"), 8.0);
    EXPECT_EQ(p.number("H7"), 1264.75);
    EXPECT_EQ(p.lastRow(), 7);
    EXPECT_EQ(p.selection(), QStringLiteral("A3:H7"));
    EXPECT_EQ(p.activeCell(), QStringLiteral("A3"));
    // The list's workbook opens scrolled to F24, unlike the per-goods one, which keeps the default
    // view.
    EXPECT_EQ(p.topLeftCell(), QStringLiteral("F24"));
}

TEST_F(MovementExportTest, TheListsLabelsAreThoseOfItsLastFillAndTheKindNamesTheOutgoingFile)
{
    FrmFdrc* w = list();
    click(w->OptSpck);
    settle();
    SetText(w->TxtSpmc, QStringLiteral("茶"));
    press("CmdFind");
    // Edited after the fill: the workbook keeps what the rows were listed under.
    SetText(w->TxtSpmc, QStringLiteral("苹果"));
    w->TxtCksj1->SetValue(QDate(2026, 5, 1));
    boxes.clear();
    press("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    // The goods name's '/' and ':' made harmless: the file lies in the report folder.
    ASSERT_EQ(reports(), QStringList{QStringLiteral(" 茶2025-1-1 至 2026-12-14出库情况统计表.xls")});
    const WorkbookPackage p(report(reports().value(0)));
    EXPECT_EQ(p.text("A1"), QStringLiteral("出库商品明细（帐）表"));
    EXPECT_EQ(p.text("A2"), QStringLiteral("查询期间：2025-1-1/2026-12-14"));
    EXPECT_EQ(p.text("G3"), QStringLiteral("出库数量"));
    EXPECT_EQ(p.text("H3"), QStringLiteral("出库金额"));
    // The filter matches only 00123's name, so its single sale of 3 is row 4.
    EXPECT_EQ(p.number("H4"), 3.0);
}

TEST_F(MovementExportTest, TheGoodsMovementsGoToTheirWorkbookWithTheNameBesideThePeriod)
{
    FrmFdcr* w = drilled(QStringLiteral("G01"), true);
    ASSERT_EQ(w->MSFGrid2->rows(), 4);
    // The name typed after the drill does not reach the workbook, which keeps the drilled item's
    // name.
    SetText(w->TxtSpmc, QStringLiteral("别的"));  // after the fill: not the workbook's
    press("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    ASSERT_EQ(reports(), QStringList{QStringLiteral(" 苹果2025-1-1 至 2026-12-14出库统计表.xls")});
    const WorkbookPackage p(report(reports().value(0)));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text("A1"), QStringLiteral("出库明细（帐）表"));
    EXPECT_EQ(p.text("A2"), QStringLiteral("商品名称：苹果"));
    EXPECT_EQ(p.text("C2"), QStringLiteral("查询时期：2025-1-1/2026-12-14"));
    EXPECT_TRUE(p.merges().contains("A1:E1"));
    EXPECT_TRUE(p.merges().contains("A2:B2"));
    EXPECT_TRUE(p.merges().contains("C2:E2"));
    EXPECT_EQ(p.format("A2").horizontal, QStringLiteral("left"));
    EXPECT_EQ(p.format("C2").horizontal, QStringLiteral("right"));
    const QStringList headers = {"时间", "摘要", "经办姓名", "出库数量", "出库金额"};
    const double widths[] = {12, 20, 12, 18, 18};
    const char* formats[] = {"yyyy-m-d", "@", "@", "#,##0.00_ ", "#,##0.00_ "};
    const char* aligned[] = {"", "", "", "right", "right"};
    for (int c = 0; c < 5; ++c) {
        const QString col = QString(QChar(u'A' + c));
        EXPECT_EQ(p.text(col + u'3'), headers[c]);
        EXPECT_EQ(p.format(col + u'3').horizontal, QStringLiteral("center")) << c;
        EXPECT_NEAR(p.columnWidth(c + 1).value_or(0), widths[c] + 0.71, 0.01) << c;  // with the cell padding
        EXPECT_EQ(p.format(col + u'4').numberFormat, QString::fromLatin1(formats[c])) << c;
        EXPECT_EQ(p.format(col + u'4').horizontal, QString::fromLatin1(aligned[c])) << c;
        EXPECT_TRUE(p.format(col + u'6').thinAllRound()) << c;
    }
    EXPECT_EQ(p.defaultRowHeight(), 20);
    EXPECT_EQ(p.number("A4"), 46113.0);  // 2026-4-1
    EXPECT_EQ(p.text("C4"), QStringLiteral("张三"));
    EXPECT_EQ(p.number("E4"), 0.0);
    EXPECT_EQ(p.text("B6"), QStringLiteral("　合计"));
    EXPECT_EQ(p.type("C6"), QString());
    // The totals row sums G01's sales: 2 + 1 = 3 pieces for 0 + 12.5 = 12.5.
    EXPECT_EQ(p.number("D6"), 3.0);
    EXPECT_EQ(p.number("E6"), 12.5);
    EXPECT_EQ(p.selection(), QStringLiteral("A3:E6"));
    EXPECT_EQ(p.activeCell(), QStringLiteral("A3"));
    EXPECT_EQ(p.topLeftCell(), QString());
}

TEST_F(MovementExportTest, ACodeOrNameTypedAfterTheDrillDownNeverPutsOneGoodsItemsMovementsUnderAnothersName)
{
    FrmFdcr* w = drilled(QStringLiteral("G01"), true);
    // Another goods code typed into the code box, then a detail sort: nothing is listed, so the
    // export has nothing to name 苹果 over.
    SetText(w->CboSpbm, QStringLiteral("00123"));
    click(w->OptPljs);
    settle();
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||没有符合查询条件的内容")});
    boxes.clear();
    press("CmdPint");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reports().isEmpty());

    // The code back and another name typed: the sort lists the goods item drilled into, and the
    // workbook names it.
    SetText(w->CboSpbm, QStringLiteral("G01"));
    SetText(w->TxtSpmc, QStringLiteral("红/茶:1"));
    click(w->OptPlss);
    settle();
    ASSERT_EQ(w->MSFGrid2->rows(), 4);
    press("CmdPint");
    ASSERT_EQ(reports(), QStringList{QStringLiteral(" 苹果2025-1-1 至 2026-12-14出库统计表.xls")});
    const WorkbookPackage p(report(reports().value(0)));
    EXPECT_EQ(p.text("A2"), QStringLiteral("商品名称：苹果"));
    EXPECT_EQ(p.number("A4"), 46113.0);  // G01's sale of 2026-4-1
}

TEST_F(MovementExportTest, AGoodsNameThatNamesFoldersStillGivesAFileInTheReportFolder)
{
    drilled(QStringLiteral("00123"), false);
    press("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    // Both '/' and ':' become '_', so the name adds no folder levels and the file lands in the
    // report folder.
    EXPECT_EQ(reports(), QStringList{QStringLiteral(" 红_茶_12025-1-1 至 2026-12-14入库统计表.xls")});
}

TEST_F(MovementExportTest, AGridWithItsHeaderAloneDoesNothingEvenWithPrintEnabled)
{
    FrmFdrc* w = list();
    SetText(w->TxtSpmc, QStringLiteral("无此商品"));
    click(w->OptPljs);  // a direction option enables print over the emptied grid
    settle();
    ASSERT_TRUE(w->CmdPint->isEnabled());
    ASSERT_EQ(w->MSFGrid->rows(), 1);
    PointerRecorder pointer;
    press("CmdPint");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reports().isEmpty());
    // With only the header row, print neither shows a message, nor writes a file, nor changes the
    // pointer.
    EXPECT_TRUE(pointer.changes().empty());
    EXPECT_TRUE(w->CmdPint->isEnabled());
}

TEST_F(MovementExportTest, AFailedExportSaysSoAndKeepsTheOlderReport)
{
    FrmFdcr* w = drilled(QStringLiteral("G01"), false);
    press("CmdPint");
    ASSERT_EQ(reports().size(), 1);
    const QString path = report(reports().value(0));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    // Each step fails in turn. The old file's bytes must stay the same, and the pointer must pass
    // through the hourglass and end on the arrow.
    for (WorkbookStep step : {WorkbookStep::Start, WorkbookStep::Layout, WorkbookStep::Cell, WorkbookStep::Save}) {
        SetWorkbookFaultHandler([step](WorkbookStep s) { return s == step; });
        boxes.clear();
        PointerRecorder pointer;
        press("CmdPint");
        EXPECT_EQ(boxTexts(), QStringList{Failed}) << int(step);
        EXPECT_TRUE(w->CmdPint->isEnabled());
        EXPECT_TRUE(pointer.sawHourglass());
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_EQ(reports(), QStringList{QFileInfo(path).fileName()});
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), before);
        earlier.close();
    }
    SetWorkbookFaultHandler({});
    // A report folder that cannot be made: the failure path too.
    QFile::remove(path);
    QDir(reportFolder()).removeRecursively();
    QFile blocker(reportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    boxes.clear();
    press("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Failed});
    EXPECT_TRUE(w->CmdPint->isEnabled());
}

TEST_F(MovementExportTest, BothWindowsLookRightFilled)
{
    FrmFdrc* list = this->list();
    press("CmdFind");
    ExpectCellsShownWhole(list->MSFGrid);
    SaveScreenshot(list->frameWidget(), QStringLiteral("FrmFdrc"));
    press("CmdPint");
    press("CmdExit");
    FrmFdcr* totals = drilled(QStringLiteral("G01"), false);
    ExpectCellsShownWhole(totals->MSFGrid1);
    ExpectCellsShownWhole(totals->MSFGrid2);
    SaveScreenshot(totals->frameWidget(), QStringLiteral("FrmFdcr"));
    press("CmdPint");
    // The workbooks beside the pictures, to be opened in a spreadsheet program.
    const QString screens = qEnvironmentVariable("MEMBERSTORE_SCREENS");
    ASSERT_EQ(reports().size(), 2);
    for (const QString& name : reports())
        if (!screens.isEmpty())
            QFile::copy(report(name), screens + u'/' + name);
}

}  // namespace
}  // namespace ms::test
