/*
 * Drives the goods ledger window through its menu item and checks its opening state, the code
 * lookup, the query into the grid with its totals row, the error boxes, the export to a workbook
 * and the help button. SetUp adds two goods items and opens the window, so every test starts on a
 * freshly opened window. The lookup (text plus Enter) must come before the query: the query
 * refuses a code that was not looked up. `query` empties the recorded boxes before clicking Find,
 * so a count of boxes covers only that query. The export tests read the saved file back through
 * `WorkbookPackage`, at the path that `reportName` builds.
 */
#include "app/MdiFkvhy.h"
#include "core/ReportFolder.h"
#include "forms/LoginState.h"
#include "queries/goods/FrmFdkc.h"
#include "queries/goods/GoodsQueryEnv.h"
#include "support/PointerRecorder.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "support/WorkbookPackage.h"
#include "system/FrmHelp.h"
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
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// The prompt the query gives when no code has been looked up, or when the code box no longer
// matches the code that was looked up.
const QString NoGoods = QStringLiteral("在输入正确的商品编码代号后点击回车键，填充商品名称等内容");
// The prompt for a code with fewer than five characters once its blanks are trimmed, as " K00 "
// and "K001" give below.
const QString ShortCode = QStringLiteral("商品编码至少需要输入五位字符");

// Each test gets its own window and its own goods; `f` points at the open window.
class GoodsLedgerWindow : public GoodsQueryEnv
{
protected:
    void SetUp() override
    {
        // The two items have different specs and origins, so the lookup test can tell which one
        // filled the boxes.
        addGoods({.code = QStringLiteral("K0001"), .name = QStringLiteral("可口可乐"), .spec = QStringLiteral("330ml"),
                  .origin = QStringLiteral("上海")});
        // The slash in this name shows how the export names its file: the saved name has "百事_可乐"
        // in its place.
        addGoods({.code = QStringLiteral("P0002"), .name = QStringLiteral("百事/可乐"), .spec = QStringLiteral("2L"),
                  .origin = QStringLiteral("北京")});
        // An ASSERT in SetUp stops the test here, so no test body runs with a null `f`.
        f = openFromMenu<FrmFdkc>("ZlfdKc");
        ASSERT_NE(f, nullptr);
    }

    // Two stock-ins, a non-sales issue and a sale in 2025, one movement either side of the year
    // and one of other goods.
    void addYear()
    {
        const QString k = QStringLiteral("K0001");
        // This movement falls one day before the period, and the one dated 2026-1-1 one day after
        // it. Neither may appear in a 2025 listing.
        addMovement({.code = k, .day = QDate(2024, 12, 31), .summary = QStringLiteral("去年")});
        // The March sale goes in before the January stock-ins, so the grid order shows a sort by
        // date, not the insert order.
        addMovement({.code = k, .day = QDate(2025, 3, 8), .kind = QStringLiteral("4"), .summary = QStringLiteral("销售"),
                     .outQuantity = Money("2")});
        // 乙 goes in before 甲 on the same day, yet the grid lists 甲 first: rows of one date are
        // ordered by summary.
        addMovement({.code = k, .day = QDate(2025, 1, 1), .summary = QStringLiteral("进货乙"),
                     .inQuantity = Money("1000"), .inAmount = Money("1234.5")});
        addMovement({.code = k, .day = QDate(2025, 1, 1), .summary = QStringLiteral("进货甲"),
                     .inQuantity = Money("10"), .inAmount = Money("35")});
        addMovement({.code = k, .day = QDate(2025, 12, 31), .kind = QStringLiteral("3"),
                     .summary = QStringLiteral("报损"), .outQuantity = Money("0.5")});
        addMovement({.code = k, .day = QDate(2026, 1, 1), .summary = QStringLiteral("明年")});
        // A 2025 movement of the other goods item, which a K0001 query must leave out.
        addMovement({.code = QStringLiteral("P0002"), .day = QDate(2025, 5, 5)});
    }
    // Focus, text and Enter come in the order a user gives them; the Enter runs the lookup that
    // fills the name, spec and origin boxes.
    void lookUp(const QString& code)
    {
        SetFocus(f->CboSpbm);
        SetText(f->CboSpbm, code);
        pressEnter(f->CboSpbm);
    }
    void query()
    {
        // Boxes raised earlier, by a lookup for instance, would otherwise count toward this
        // query's box count.
        boxes.clear();
        click(f->CmdFind);
    }
    // For example, ("可口可乐", "2025-1-1", "2025-12-31") gives " 可口可乐 商品2025-1-1 至
    // 2025-12-31出入库统计表.xls", leading blank included.
    static QString reportName(const QString& name, const QString& from, const QString& to)
    {
        return QStringLiteral(" ") + name + QStringLiteral(" 商品") + from + QStringLiteral(" 至 ") + to
               + QStringLiteral("出入库统计表.xls");
    }

    // Reassigned whenever a test closes the window and opens it again.
    FrmFdkc* f = nullptr;
};

}  // namespace

TEST_F(GoodsLedgerWindow, OpensOnThePreviousCalendarYearWithTheHeaderOnly)
{
    EXPECT_EQ(f->caption(), QStringLiteral("商品出入库明细表浏览"));
    // The default period is the whole calendar year before today, so 2025 here.
    EXPECT_EQ(f->TxtQssj->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(f->TxtJzsj->Value(), QDate(2025, 12, 31));
    EXPECT_EQ(f->MSFGrid->formatString(),
              QStringLiteral("<时间|<商品入出库简述|>入库数量|>入库金额|>出库数量|>出库金额"));
    const int widths[] = {1400, 2600, 1800, 1800, 1800, 1800};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]);
    // Only data rows get 380 (checked after a query); the header row keeps the grid's own height.
    EXPECT_NE(f->MSFGrid->rowHeight(0), 380);  // the grid's own header height
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(focusedControl(f), f->CboSpbm);
    EXPECT_EQ(f->CboSpbm->ListCount(), 2);
    EXPECT_TRUE(Text(f->CboSpbm).isEmpty());
    EXPECT_TRUE(f->TxtSpmc->isReadOnly());
    EXPECT_TRUE(f->CmdPint->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(savedQueries().isEmpty());
    // The widest windows stand at the main window's corner when it is not wide enough.
    const QMdiSubWindow* sub = f->subWindow();
    const QRect main = mainWindow()->frameGeometry();
    // The main window's width times 15 is set against 12120. A width of 800 gives 12000, at most
    // 12120, so the window sits at (0,0). Otherwise it is centred across the main window and a
    // third of the way down, clamped at 0, within 2 pixels.
    if (main.width() * 15 <= 12120) {
        EXPECT_EQ(sub->pos(), QPoint(0, 0));
    } else {
        EXPECT_NEAR(sub->x(), std::max(0.0, (main.width() - f->width()) / 2.0), 2.0);
        EXPECT_NEAR(sub->y(), std::max(0.0, (main.height() - f->height()) / 3.0), 2.0);
    }

    // Any day of a year, its first and last included, gives the year before.
    click(f->CmdExit);
    settle();
    // The year's first day, a leap day and the last day. The 23:59:59 clock shows that even the
    // year's last second still gives the year before.
    for (const QDate today : {QDate(2024, 1, 1), QDate(2024, 2, 29), QDate(2024, 12, 31)}) {
        setNow(QDateTime(today, QTime(23, 59, 59)));
        f = openFromMenu<FrmFdkc>("ZlfdKc");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->TxtQssj->Value(), QDate(2023, 1, 1));
        EXPECT_EQ(f->TxtJzsj->Value(), QDate(2023, 12, 31));
        click(f->CmdExit);
        settle();
    }
}

TEST_F(GoodsLedgerWindow, TheLookUpChecksTheLengthFindsCaseBlindAndFillsTheBoxes)
{
    struct Case
    {
        const char* typed;
        const char* message;
        const char* name;  // what the name box shows afterwards
        const char* code;  // what the code box shows afterwards
    };
    // The order matters: the X0009 case expects the name left behind by the k0001 case before it.
    const Case cases[] = {
        {" K00 ", "商品编码至少需要输入五位字符", "", " K00 "},
        {"k0001", "", "可口可乐", "K0001"},          // found: the code as stored
        {"X0009", "商品编码输入错误", "可口可乐", "X0009"},  // not found: the boxes keep the last goods
        {"  P0002 ", "", "百事/可乐", "P0002"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        lookUp(QString::fromUtf8(c.typed));
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_TRUE(boxes.empty()) << c.typed;
            EXPECT_EQ(focusedControl(f), f->TxtQssj);
        } else {
            ASSERT_EQ(boxes.count(), 1) << c.typed;
            EXPECT_EQ(boxes.last().prompt, message);
            EXPECT_EQ(boxes.last().style, mb::Information);
            EXPECT_TRUE(boxes.last().title.isEmpty());
            EXPECT_EQ(focusedControl(f), f->CboSpbm);
            // After a refusal the whole code text is selected, so the next typing replaces it.
            EXPECT_EQ(selectionOf(f->CboSpbm), std::make_pair(0, int(Text(f->CboSpbm).size())));
        }
        EXPECT_EQ(Text(f->TxtSpmc), QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(Text(f->CboSpbm), QString::fromUtf8(c.code)) << c.typed;
    }
    // Spec and origin come from the last item found, P0002.
    EXPECT_EQ(Text(f->TxtSpgg), QStringLiteral("2L"));
    EXPECT_EQ(Text(f->TxtSpcd), QStringLiteral("北京"));
    SetText(f->CboSpbm, QString());
    // Typed keys drop the space, while `SetText` above kept " K00 " with its blanks.
    typeText(f->CboSpbm, QStringLiteral("K0 01"));
    EXPECT_EQ(Text(f->CboSpbm), QStringLiteral("K001"));
    EXPECT_TRUE(savedQueries().isEmpty());
}

TEST_F(GoodsLedgerWindow, TheLedgerListsEveryKindByDateThenSummaryWithStoredTotals)
{
    addYear();
    lookUp(QStringLiteral("K0001"));
    PointerRecorder pointer;
    query();
    EXPECT_TRUE(boxes.empty());
    // The totals are 10+1000=1010 and 35+1234.5=1269.5 for stock-in, and 2+0.5=2.5 for stock-out.
    // Movements of kind 3 and kind 4 both appear.
    EXPECT_EQ(gridRows(f->MSFGrid),
              (QStringList{QStringLiteral("2025-1-1|进货甲|10.00|35.00|0.00|0.00"),
                           QStringLiteral("2025-1-1|进货乙|1,000.00|1,234.50|0.00|0.00"),
                           QStringLiteral("2025-3-8|销售|0.00|0.00|2.00|0.00"),
                           QStringLiteral("2025-12-31|报损|0.00|0.00|0.50|0.00"),
                           QStringLiteral("|　合计|1,010.00|1,269.50|2.50|0.00")}));
    for (int r = 1; r < f->MSFGrid->rows(); ++r)
        EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    EXPECT_TRUE(pointer.sawHourglass());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // A successful query stores query "000", whose first parameter is the looked-up code.
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    EXPECT_EQ(open().queryDef(QStringLiteral("000")).parameters.at(0).toText(), QStringLiteral("K0001"));
}

TEST_F(GoodsLedgerWindow, TheTotalsRowSumsTheStoredValuesNotTheShownTexts)
{
    for (int day = 1; day <= 3; ++day)
        addMovement({.code = QStringLiteral("K0001"), .day = QDate(2025, 6, day), .inQuantity = Money("0.005"),
                     .inAmount = Money("-0.005")});
    lookUp(QStringLiteral("K0001"));
    query();
    // Each row shows 0.01 (half away from zero); three of them are 0.015 stored, shown 0.02.
    EXPECT_EQ(gridColumn(f->MSFGrid, 2), (QStringList{"0.01", "0.01", "0.01", "0.02"}));
    // Negative amounts round away from zero too: -0.005 shows -0.01. The total of -0.015 shows
    // -0.02, where adding the shown texts would give -0.03.
    EXPECT_EQ(gridColumn(f->MSFGrid, 3), (QStringList{"-0.01", "-0.01", "-0.01", "-0.02"}));
}

TEST_F(GoodsLedgerWindow, ATotalBeyondTheMoneyRangeIsAnOverflowNotAWrappedSum)
{
    // The largest int64 is odd, so each raw value is 2^62 and the two sum to 2^63, one past the
    // int64 maximum.
    const Currency big = Currency::fromRaw(std::numeric_limits<std::int64_t>::max() / 2 + 1);
    addMovement({.code = QStringLiteral("K0001"), .day = QDate(2025, 6, 1), .inAmount = big});
    addMovement({.code = QStringLiteral("K0001"), .day = QDate(2025, 6, 2), .inAmount = big});
    lookUp(QStringLiteral("K0001"));
    query();
    ASSERT_EQ(boxes.count(), 1);
    // The overflow reaches the user as an error box with number 6; the pointer and the Find button
    // are restored after it.
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：6\r\n\r\n错误内容：溢出"));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdFind->isEnabled());
}

TEST_F(GoodsLedgerWindow, TheQueryRefusesWithoutALookedUpCodeAndListsOnlyThatCode)
{
    addYear();
    // Nothing looked up: the boxes are empty.
    query();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, NoGoods);
    EXPECT_EQ(focusedControl(f), f->CboSpbm);

    lookUp(QStringLiteral("K0001"));
    struct Case
    {
        const char* typed;
        const char* message;
    };
    // P0002 is a valid code, but it was retyped without Enter, so it differs from the looked-up
    // K0001. K00011 has six characters and matches nothing looked up.
    const Case cases[] = {
        {"K001", "商品编码至少需要输入五位字符"},
        {"P0002", "在输入正确的商品编码代号后点击回车键，填充商品名称等内容"},  // typed without Enter
        {"K00011", "在输入正确的商品编码代号后点击回车键，填充商品名称等内容"},
    };
    for (const Case& c : cases) {
        retype(f->CboSpbm, QString::fromUtf8(c.typed));
        query();
        ASSERT_EQ(boxes.count(), 1) << c.typed;
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(focusedControl(f), f->CboSpbm);
        EXPECT_EQ(selectionOf(f->CboSpbm), std::make_pair(0, int(Text(f->CboSpbm).size())));
        EXPECT_EQ(f->MSFGrid->rows(), 1);
        EXPECT_TRUE(savedQueries().isEmpty());
    }
    // The looked-up code in another case, with blanks, is that goods item.
    retype(f->CboSpbm, QStringLiteral(" k0001 "));
    query();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->MSFGrid->rows(), 6);
}

TEST_F(GoodsLedgerWindow, APeriodWithoutMovementsNamesTheGoodsAndKeepsTheGrid)
{
    addYear();
    lookUp(QStringLiteral("K0001"));
    query();
    const QStringList before = gridRows(f->MSFGrid);
    f->TxtQssj->SetValue(QDate(2020, 1, 1));
    f->TxtJzsj->SetValue(QDate(2020, 12, 31));
    PointerRecorder pointer;
    // The empty period is found without a busy pointer, and the grid keeps the earlier fill.
    query();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("可口可乐 没有发生出商品的入出库行为"));
    EXPECT_EQ(boxes.last().style, mb::Information);
    EXPECT_EQ(gridRows(f->MSFGrid), before);
    EXPECT_FALSE(pointer.sawHourglass());
}

TEST_F(GoodsLedgerWindow, AClickOnTheCodeBoxEmptiesTheBoxesAndTheGridAndResetsThePeriod)
{
    addYear();
    lookUp(QStringLiteral("K0001"));
    f->TxtQssj->SetValue(QDate(2024, 1, 1));
    query();
    // Starting at 2024-1-1 takes in the 2024-12-31 movement: header, five movements and totals
    // make 7 rows.
    ASSERT_EQ(f->MSFGrid->rows(), 7);
    // A click on the box's line edit and a click on the box itself must each reset the window.
    for (QWidget* part : {static_cast<QWidget*>(f->CboSpbm->lineEdit()), static_cast<QWidget*>(f->CboSpbm)}) {
        lookUp(QStringLiteral("K0001"));
        // Moving the end date away from the default shows that the click puts the period back.
        f->TxtJzsj->SetValue(QDate(2026, 6, 1));
        query();
        ASSERT_GT(f->MSFGrid->rows(), 1);
        QTest::mouseClick(part, Qt::LeftButton, {}, QPoint(5, part->height() / 2));
        settle();
        EXPECT_TRUE(Text(f->TxtSpmc).isEmpty());
        EXPECT_TRUE(Text(f->TxtSpgg).isEmpty());
        EXPECT_TRUE(Text(f->TxtSpcd).isEmpty());
        EXPECT_EQ(f->TxtQssj->Value(), QDate(2025, 1, 1));
        EXPECT_EQ(f->TxtJzsj->Value(), QDate(2025, 12, 31));
        EXPECT_EQ(f->MSFGrid->rows(), 1);
        EXPECT_EQ(Text(f->CboSpbm), QStringLiteral("K0001"));
        // Closes the list the click may have opened, so it does not cover the next pass.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : part, Qt::Key_Escape);
        settle();
    }
    // A code picked from the list is a click too.
    lookUp(QStringLiteral("K0001"));
    query();
    ASSERT_GT(f->MSFGrid->rows(), 1);
    f->CboSpbm->showPopup();
    settle();
    QWidget* list = f->CboSpbm->view()->viewport();
    // Picks the second entry of the list.
    QTest::mouseClick(list, Qt::LeftButton, {}, f->CboSpbm->view()->visualRect(f->CboSpbm->model()->index(1, 0)).center());
    settle();
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_TRUE(Text(f->TxtSpmc).isEmpty());

    // A header-only grid exports nothing.
    boxes.clear();
    // With only the header row left, there is no box and no file.
    click(f->CmdPint);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(QDir(ReportFolder()).isEmpty());
}

TEST_F(GoodsLedgerWindow, AFolderWhereTheReportWouldGoIsLeftAndTheExportFails)
{
    addYear();
    lookUp(QStringLiteral("K0001"));
    query();
    const QString path = ReportFolder() + QStringLiteral("/") + reportName(QStringLiteral("可口可乐"),
                                                                           QStringLiteral("2025-1-1"), QStringLiteral("2025-12-31"));
    // A directory stands at the report's path, so saving the workbook there cannot succeed.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    boxes.clear();
    click(f->CmdPint);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("系统链接EXECL发生错误，请关闭系统，重新进入"));
    // The failed export leaves the directory and its content in place, and the button works again
    // afterwards.
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(f->CmdPint->isEnabled());
}

TEST_F(GoodsLedgerWindow, AFileThatCannotBeReadAtLoadingGivesTheBoxAndTheWindowStays)
{
    click(f->CmdExit);
    settle();
    // The database is removed only after the window is closed, so the error shows up while the
    // window loads again.
    removeDatabase();
    trigger(menu(QStringLiteral("ZlfdKc")));
    settle();
    f = Form::instance<FrmFdkc>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    // The error box gives error number 3024; the window still opens, with its pointer and buttons
    // restored.
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdFind->isEnabled());
    // The Zlfd menu stays disabled while the window is open.
    EXPECT_FALSE(menu(QStringLiteral("Zlfd"))->isEnabled());
}

TEST_F(GoodsLedgerWindow, TheExportWritesTheLedgerUnderTheNameAndPeriodOfItsFill)
{
    addYear();
    lookUp(QStringLiteral("K0001"));
    query();
    // Since the fill: a period set and another goods item looked up, without a query.
    f->TxtQssj->SetValue(QDate(2020, 1, 1));
    lookUp(QStringLiteral("P0002"));
    boxes.clear();
    PointerRecorder pointer;
    click(f->CmdPint);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"));
    EXPECT_TRUE(pointer.sawHourglass());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdPint->isEnabled());
    const QString path = ReportFolder() + QStringLiteral("/") + reportName(QStringLiteral("可口可乐"),
                                                                           QStringLiteral("2025-1-1"), QStringLiteral("2025-12-31"));
    ASSERT_TRUE(QFile::exists(path));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("商品名称： 可口可乐"));
    // Rows 1 to 3 hold the title, the goods name and the column headers, so the first movement is
    // on row 4.
    EXPECT_EQ(p.number(QStringLiteral("A4")), 45658.0);  // 2025-1-1
    EXPECT_EQ(p.text(QStringLiteral("B4")), QStringLiteral("进货甲"));
    EXPECT_EQ(p.number(QStringLiteral("D5")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("C5")), 1000.0);
    // The four movements take rows 4 to 7, so the totals row is row 8, with an empty date cell.
    EXPECT_EQ(p.type(QStringLiteral("A8")), QString());
    EXPECT_EQ(p.text(QStringLiteral("B8")), QStringLiteral("　合计"));
    EXPECT_EQ(p.number(QStringLiteral("D8")), 1269.5);
    EXPECT_TRUE(p.format(QStringLiteral("F8")).thinAllRound());
    EXPECT_EQ(p.rowHeight(8), 18.0);
    // Below the totals row only formatted blanks.
    EXPECT_EQ(p.type(QStringLiteral("B9")), QString());
    EXPECT_FALSE(p.format(QStringLiteral("B9")).thinAllRound());
}

TEST_F(GoodsLedgerWindow, ANameWithSeparatorsLandsInTheReportFolderAndAFailureKeepsTheOlderReport)
{
    addYear();
    lookUp(QStringLiteral("P0002"));
    query();
    click(f->CmdPint);
    // The slash in the name becomes an underscore in the file name.
    const QString path = ReportFolder() + QStringLiteral("/") + reportName(QStringLiteral("百事_可乐"),
                                                                           QStringLiteral("2025-1-1"), QStringLiteral("2025-12-31"));
    ASSERT_TRUE(QFile::exists(path));
    // A single file and no subfolder, so the slash did not become a directory.
    EXPECT_EQ(QDir(ReportFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
    // A save that fails at the Save step must leave the report written just before untouched.
    failedExportKeepsTheOlder(f->CmdPint, path, WorkbookStep::Save);
}

TEST_F(GoodsLedgerWindow, HelpDisablesTheWindowUntilTheHelpWindowClosesAndExitRestoresTheMenus)
{
    // The help topic key and the help text this window passes to the shared help check.
    helpThenExit(f, f->CmdHelp, f->CmdExit, QStringLiteral("HWCK"),
                 QStringLiteral("此窗口查询浏览打印某一货物商品库存商品明细（帐）表的。"));
}

TEST_F(GoodsLedgerWindow, LooksRightWithALedger)
{
    addYear();
    lookUp(QStringLiteral("K0001"));
    query();
    // The shot is taken with the ledger filled and the goods looked up.
    SaveScreenshot(f->frameWidget(), QStringLiteral("FrmFdkc"));
}
