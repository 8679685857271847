/*
 * Tests the export button of the two order query windows, FrmFddd for order lines and FrmFdfx for
 * stock-outs, which writes the listed grid to a workbook under the report folder. Each test fills
 * the database through the fixture, opens a window from its menu, lists with CmdFind and then
 * exports with CmdPint. It then checks the message box text, the files in the folder, the button
 * and pointer state, and the saved cells read back through WorkbookPackage. Failure paths come
 * from the workbook fault handler or from a file that blocks the folder, and the destructor clears
 * that handler.
 */
#include "queries/OrderQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "support/WorkbookPackage.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The message an export shows when the workbook was written; tests compare whole box texts against
// it.
const QString Written = QStringLiteral("64||生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");
// The message every failed export shows, whichever workbook step or folder problem caused it.
const QString Failed = QStringLiteral("64||系统链接EXECL发生错误，请关闭系统，重新进入");

class OrderExportTest : public OrderQueriesEnv
{
protected:
    // Each test's lines and movements refer to these goods and this staff member; a line naming
    // any other code is left out of the list.
    OrderExportTest()
    {
        addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
        addGoods(QStringLiteral("A00123"), QStringLiteral("Cola可乐"));
        addStaff(QStringLiteral("007"), QStringLiteral("张三"));
    }
    // Resets the fault handler so a step made to fail in one test does not carry past this
    // fixture.
    ~OrderExportTest() override { SetWorkbookFaultHandler({}); }

    void run(const char* name)
    {
        // Settling after the click lets the handling it starts finish before the test checks
        // boxes, files or controls.
        click(button(name));
        settle();
    }
    // c:\kvdata\统计信息, looked at without making it.
    QString folder() const { return driveC() + QStringLiteral("/kvdata/统计信息"); }
    // Hidden files are listed too, so a leftover temporary or partial file would show up and break
    // the one-file expectations.
    QStringList reports() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
    QString report(const QString& name) const { return folder() + u'/' + name; }
};

// Two lines give workbook rows 4 and 5 under a title in row 1, the period in row 2 and headers in
// row 3. Ten columns A to J end with the selection at A3:J5.
TEST_F(OrderExportTest, PurchaseOrdersGoToTheirWorkbookAsTheGridShowsThem)
{
    addLine({.order = QStringLiteral("0012"), .goods = QStringLiteral("00125"), .date = QDate(2026, 2, 3),
             .staff = QStringLiteral("007"), .ordered = *Currency::parse(u"1234.5"), .state = QStringLiteral("B ")});
    addLine({.order = QStringLiteral("0013"), .goods = QStringLiteral("A00123"), .date = QDate(2026, 12, 14),
             .staff = QStringLiteral("007"), .state = QStringLiteral("X")});
    // The file name and the A2 period are 2026-1-1 to 2026-12-14, even though the first line is
    // dated 2026-2-3, so they come from the window's period and not from the data.
    openWindow("ZlfdYd", "FrmFddd");
    run("CmdFind");
    boxes.clear();
    // Recording starts after the find, so only the pointer changes made by the export are counted.
    PointerRecorder pointer;
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    EXPECT_EQ(reports(), QStringList{QStringLiteral("2026-1-1 至 2026-12-14购进商品订单统计表.xls")});
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));

    const WorkbookPackage p(report(reports().value(0)));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("购进商品情况统计明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询时期：2026-1-1/2026-12-14"));
    EXPECT_EQ(p.text(QStringLiteral("C3")), QStringLiteral("客户名称"));
    // Dates are stored as spreadsheet day numbers rather than text.
    EXPECT_EQ(p.number(QStringLiteral("A4")), 46056.0);  // 2026-2-3
    EXPECT_EQ(p.text(QStringLiteral("B4")), QStringLiteral("0012"));
    EXPECT_EQ(p.text(QStringLiteral("F4")), QStringLiteral("007"));
    EXPECT_EQ(p.number(QStringLiteral("H4")), 1234.5);
    // The stored state "B " is written as its word, as the grid shows it; the unknown state "X" in
    // J5 stays as stored.
    EXPECT_EQ(p.text(QStringLiteral("J4")), QStringLiteral("部分实施"));
    EXPECT_EQ(p.text(QStringLiteral("J5")), QStringLiteral("X"));
    EXPECT_EQ(p.selection(), QStringLiteral("A3:J5"));
    EXPECT_EQ(p.lastRow(), 5);
}

// After an export, the grid's current cell is its last row and last column, whatever cell was
// current before. The last column is 9 in the ten-column order grid and 5 in the six-column
// stock-out grid.
TEST_F(OrderExportTest, AnExportLeavesTheGridsLastCellCopiedCurrent)
{
    addLine({.order = QStringLiteral("0012"), .goods = QStringLiteral("00125"), .date = QDate(2026, 2, 3),
             .staff = QStringLiteral("007")});
    addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime()), .goods = QStringLiteral("00125")});
    struct Case { const char* menu; const char* window; int lastColumn; };
    for (const Case& c : {Case{"ZlfdYd", "FrmFddd", 9}, Case{"ZlfdFx", "FrmFdfx", 5}}) {
        openWindow(c.menu, c.window);
        run("CmdFind");
        // Moving to row 1, column 0 first makes sure the last-cell position afterwards comes from
        // the export.
        grid()->setRow(1);
        grid()->setCol(0);
        boxes.clear();
        run("CmdPint");
        EXPECT_EQ(boxTexts(), QStringList{Written}) << c.window;
        EXPECT_EQ(grid()->row(), grid()->rows() - 1) << c.window;
        EXPECT_EQ(grid()->col(), c.lastColumn) << c.window;
        // Closing the window lets the next case open the other window fresh.
        run("CmdExit");
    }
}

// With ChkSpgj checked, the list and the export cover kind B lines; the kind's word changes in
// both the file name and the A1 title.
TEST_F(OrderExportTest, PreSalesNameTheirKindInTheFileAndTheTitle)
{
    addLine({.order = QStringLiteral("Y0001"), .party = QStringLiteral("王五"), .goods = QStringLiteral("00125"),
             .staff = QStringLiteral("007"), .kind = QStringLiteral("B")});
    openWindow("ZlfdYd", "FrmFddd");
    run("ChkSpgj");
    run("CmdFind");
    boxes.clear();
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    EXPECT_EQ(reports(), QStringList{QStringLiteral("2026-1-1 至 2026-12-14预售商品订单统计表.xls")});
    const WorkbookPackage p(report(reports().value(0)));
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("预售商品情况统计明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("C3")), QStringLiteral("客户名称"));
    // The party column holds the customer for this kind, under the same C3 header as purchase
    // orders.
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("王五"));
}

// Movements list oldest first, so the 2025 one is row 4 and the noon one is row 5. Its time of day
// survives as the half in 46144.5, and a totals row follows in row 6.
TEST_F(OrderExportTest, StockOutsGoWithTheirTotalsRowTheTimeOfDayReadAsADate)
{
    addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime(12, 0)), .goods = QStringLiteral("00125"),
                 .quantity = Currency::fromInt(5), .cost = *Currency::parse(u"1000.5")});
    addMovement({.when = QDateTime(QDate(2025, 1, 1), QTime()), .goods = QStringLiteral("A00123")});
    openWindow("ZlfdFx", "FrmFdfx");
    run("CmdFind");
    ASSERT_EQ(gridRow(1)[0], QStringLiteral("2025-1-1"));
    ASSERT_EQ(gridRow(2)[0], QStringLiteral("2026-5-2 12:00:00"));
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    // No kind word, no blank before 非.
    EXPECT_EQ(reports(), QStringList{QStringLiteral("2025-1-1 至 2026-12-31非销售出库统计表.xls")});
    const WorkbookPackage p(report(reports().value(0)));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品非销售出库明细（帐）表"));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询期间：2025-1-1/2026-12-31"));
    // The stock-out title rows leave E2 unwritten, unlike the order export.
    EXPECT_FALSE(p.hasCell(QStringLiteral("E2")));
    EXPECT_EQ(p.format(QStringLiteral("E3")).horizontal, QStringLiteral("center"));
    EXPECT_EQ(p.format(QStringLiteral("E4")).horizontal, QStringLiteral("right"));
    EXPECT_EQ(p.number(QStringLiteral("A4")), 45658.0);
    EXPECT_EQ(p.number(QStringLiteral("A5")), 46144.5);
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("A00123"));
    EXPECT_EQ(p.number(QStringLiteral("F5")), 1000.5);
    // The totals label keeps its two leading blanks, and A6 has no value type but still has a thin
    // border all round.
    EXPECT_EQ(p.text(QStringLiteral("B6")), QStringLiteral("  合计"));
    EXPECT_EQ(p.type(QStringLiteral("A6")), QString());
    EXPECT_TRUE(p.format(QStringLiteral("A6")).thinAllRound());
    // E6 sums the quantity column: 5 from the first movement, so 1 comes from the other one, whose
    // quantity was left to the fixture.
    EXPECT_EQ(p.number(QStringLiteral("E6")), 6.0);
    EXPECT_EQ(p.number(QStringLiteral("F6")), 1000.5);
    EXPECT_EQ(p.selection(), QStringLiteral("A3:F6"));
}

// A grid with only its header row makes the export return before it shows a box, changes the
// pointer, disables the button or writes a file.
TEST_F(OrderExportTest, AGridWithItsHeaderAloneDoesNothing)
{
    openWindow("ZlfdFx", "FrmFdfx");
    PointerRecorder pointer;
    run("CmdPint");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_TRUE(pointer.changes().empty());
}

// Changing the date pickers after the find does not change the export: the file name and A2 keep
// the period the list was made with.
TEST_F(OrderExportTest, TheFileTakesThePeriodOfTheListNotOfThePickersChangedSince)
{
    addMovement({.goods = QStringLiteral("00125")});
    openWindow("ZlfdFx", "FrmFdfx");
    run("CmdFind");
    control<DatePicker>("TxtQssj")->SetValue(QDate(2026, 3, 1));
    control<DatePicker>("TxtJzsj")->SetValue(QDate(2026, 3, 31));
    run("CmdPint");
    EXPECT_EQ(reports(), QStringList{QStringLiteral("2025-1-1 至 2026-12-31非销售出库统计表.xls")});
    const WorkbookPackage p(report(reports().value(0)));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询期间：2025-1-1/2026-12-31"));
}

// A first export writes the report, and its bytes are kept. Each workbook step is then made to
// fail in turn, and every failed export must show the failure message, re-enable the button, go
// back from hourglass to arrow, and leave that file alone with no other file beside it.
TEST_F(OrderExportTest, AFailedExportSaysSoGivesTheButtonBackAndKeepsTheOlderReport)
{
    addLine({.order = QStringLiteral("P0001"), .goods = QStringLiteral("00125"), .staff = QStringLiteral("007")});
    openWindow("ZlfdYd", "FrmFddd");
    run("CmdFind");
    run("CmdPint");
    const QString path = report(QStringLiteral("2026-1-1 至 2026-12-14购进商品订单统计表.xls"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();

    for (WorkbookStep step : {WorkbookStep::Start, WorkbookStep::Layout, WorkbookStep::Cell, WorkbookStep::Save}) {
        // The handler returns true only for the step under test, and that step then fails.
        SetWorkbookFaultHandler([step](WorkbookStep s) { return s == step; });
        boxes.clear();
        PointerRecorder pointer;
        run("CmdPint");
        EXPECT_EQ(boxTexts(), QStringList{Failed}) << int(step);
        EXPECT_TRUE(button("CmdPint")->isEnabled());
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_TRUE(pointer.sawHourglass());
        EXPECT_EQ(reports(), QStringList{QFileInfo(path).fileName()});
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), before);
        earlier.close();
    }
}

// A plain file is created where the report folder would be, so the folder cannot be made and the
// export takes the same failure path as a faulted workbook step.
TEST_F(OrderExportTest, AReportFolderThatCannotBeMadeTakesTheFailurePath)
{
    addMovement({.goods = QStringLiteral("00125")});
    openWindow("ZlfdFx", "FrmFdfx");
    run("CmdFind");
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Failed});
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

// The message box callback runs while the export is still underway. It records any control that is
// enabled and clicks exit and clear, and both clicks must have no effect. Afterwards the form is
// still loaded, the grid still has its header, one movement and totals, and every control is
// enabled again.
TEST_F(OrderExportTest, WhileAnExportWorksTheWindowIsHeldAndCannotBeClosed)
{
    addMovement({.goods = QStringLiteral("00125")});
    openWindow("ZlfdFx", "FrmFdfx");
    run("CmdFind");
    QStringList enabledWhileShown;
    boxes.onShow([&](const MsgBoxCall&) {
        for (const char* name : {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "OptRkje", "OptPljs"})
            if (button(name)->isEnabled())
                enabledWhileShown << QString::fromLatin1(name);
        click(button("CmdExit"));
        click(button("CmdQcls"));
    });
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    EXPECT_EQ(enabledWhileShown, QStringList());
    EXPECT_NE(Form::loadedForm(QStringLiteral("FrmFdfx")), nullptr);
    EXPECT_EQ(grid()->rows(), 3);
    for (const char* name : {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "OptRkje", "OptPljs"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
}

// 32 765 inserted movements plus header and totals make 32 767 grid rows, the largest value a
// signed 16-bit counter holds. The workbook adds two title rows, so its totals land on row 32769,
// past that limit.
TEST_F(OrderExportTest, MoreRowsThanASixteenBitCounterHoldsAreExported)
{
    dao::Database db = ShellDbEnv::open();
    db.beginTrans();
    for (int i = 0; i < 32765; ++i)
        db.execute(QStringLiteral("insert into hw01 values (?, '00125', ' ', ' ', ' ', '报损', 0, 0, 1, 0, 0, '3')"),
                   {QDate(2026, 1, 1).addDays(i % 300)});
    // One transaction keeps the 32 765 inserts from being committed one by one.
    db.commitTrans();
    db.close();
    openWindow("ZlfdFx", "FrmFdfx");
    run("CmdFind");
    ASSERT_EQ(grid()->rows(), 32767);  // the header, 32 765 rows and the totals
    run("CmdPint");
    EXPECT_EQ(boxTexts(), QStringList{Written});
    const WorkbookPackage p(report(reports().value(0)));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.lastRow(), 32769);
    EXPECT_EQ(p.text(QStringLiteral("B32769")), QStringLiteral("  合计"));
    EXPECT_EQ(p.number(QStringLiteral("E32769")), 32765.0);
}

}  // namespace
}  // namespace ms::test
