/*
 * Tests for the per-goods movement totals window, driven through the main window over the
 * movements that addTotals stores. A search (CmdFind) checks the four range boxes in order, saves
 * query "000" and lists in MSFGrid1 each goods item whose summed quantity and amount fall inside
 * both ranges. Clicking a row of MSFGrid1 writes that item's code, name and search totals into the
 * boxes and fills MSFGrid2 through queries "001" and "002". The sort options rerun only "002".
 * Most tests therefore search first, then drill, and only then sort, reset or switch the kind.
 */
#include "forms/LoginState.h"
#include "forms/query/DrillDown.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/SortOptions.h"
#include "queries/movements/FrmFdcr.h"
#include "queries/movements/MovementQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <QTest>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The message box text as boxTexts reports it, prefix included, for a search, drill or sort that
// matches nothing.
const QString NoneFound = QStringLiteral("64||没有符合查询条件的内容");

// Adds typed access to the window and the grids, and a fixed set of movements whose sums the cases
// check at their bounds.
class GoodsTotalsWindowTest : public MovementQueriesEnv
{
protected:
    // Opens the window from the "ZlfdRk" menu entry and keeps it in w; every test calls this
    // before it touches w.
    FrmFdcr* show()
    {
        openWindow("ZlfdRk", "FrmFdcr");
        w = static_cast<FrmFdcr*>(window_);
        return w;
    }
    // G01: three stock-ins (6 pieces, 60.005), two sales; G02: one stock-in (10, 100); H013: one
    // stock-in of 10 for 999.99; a non-sales issue of G01.
    void addTotals()
    {
        // The G01 sums are 1 + 3 + 2 = 6 pieces and 10.005 + 30 + 20 = 60.005. The first stock-in
        // falls on the period's opening date and the third on its closing date, so every stock-in
        // lies inside the default period.
        stockIn(QDate(2025, 1, 1), "G01", "S01", "1", "10.005");
        stockIn(QDate(2026, 3, 5), "G01", "S02", "3", "30", QStringLiteral("补货"));
        stockIn(QDate(2026, 12, 14), "G01", "S01", "2", "20");
        stockIn(QDate(2026, 6, 1), "G02", "S02", "10", "100");
        stockIn(QDate(2026, 6, 2), "H013", "S01", "10", "999.99");
        // G01's two sales make 2 + 1 = 3 pieces for 0 + 12.5 = 12.5, the totals the sale-kind test
        // expects.
        sale(QDate(2026, 4, 1), "G01", "S01", "2", "0");
        sale(QDate(2026, 5, 1), "G01", "S02", "1", "12.5");
        // Kind "3" with a blank staff code is neither a stock-in nor a sale, so the sums under
        // either kind leave out its 7 pieces.
        add({.day = QDate(2026, 5, 5), .goods = "G01", .staff = " ", .summary = "报损", .outQuantity = Money("7"),
             .kind = "3"});
    }
    // Fills the lowest and highest quantity, then the lowest and highest amount, the same order
    // the search checks them in.
    void setRanges(const char* q1, const char* q2, const char* a1, const char* a2)
    {
        SetText(w->TxtSpsl1, QString::fromLatin1(q1));
        SetText(w->TxtSpsl2, QString::fromLatin1(q2));
        SetText(w->TxtSpje1, QString::fromLatin1(a1));
        SetText(w->TxtSpje2, QString::fromLatin1(a2));
    }
    // The four range boxes joined by single spaces, as the expected strings in the tests are
    // written.
    QString ranges() const
    {
        return QStringList{Text(w->TxtSpsl1), Text(w->TxtSpsl2), Text(w->TxtSpje1), Text(w->TxtSpje2)}.join(u' ');
    }
    QStringList goods() const { return rowsOfGrid("MSFGrid1"); }
    QStringList detail() const { return rowsOfGrid("MSFGrid2"); }
    // Starts at row 1 because row 0 holds the headers. Returns -1 when no row carries the code.
    int rowOf(const QString& code) const
    {
        for (int r = 1; r < w->MSFGrid1->rows(); ++r)
            if (w->MSFGrid1->textMatrix(r, 0) == code)
                return r;
        return -1;
    }
    // Drills into the row whose first column holds the code, then lets queued events run so the
    // handler's effects are visible.
    void drill(const char* code)
    {
        clickGridRow(w->MSFGrid1, rowOf(QString::fromLatin1(code)));
        settle();
    }
    void choose(QRadioButton* option)
    {
        click(option);
        settle();
    }

    // Null until show() runs.
    FrmFdcr* w = nullptr;
};

TEST_F(GoodsTotalsWindowTest, OpensWithTheRangesAtZeroTheFocusInTheFirstAndEverythingElseOff)
{
    show();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), QStringLiteral("商品入出库查询浏览"));
    EXPECT_EQ(focused(), w->TxtSpsl1);
    // The whole of "0.00" is selected, characters 0 to 4.
    EXPECT_EQ(selectionOf(w->TxtSpsl1), std::make_pair(0, 4));
    EXPECT_EQ(ranges(), "0.00 0.00 0.00 0.00");
    EXPECT_EQ(w->TxtCksj1->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(w->TxtCksj2->Value(), QDate(2026, 12, 14));
    EXPECT_EQ(w->FramL->title(), QStringLiteral("入库数量累计"));
    EXPECT_EQ(w->FramE->title(), QStringLiteral("入库金额累计"));
    EXPECT_EQ(w->CmdPint->text(), QStringLiteral("打印入库明细"));
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("符合条件商品的出入库明细"));
    EXPECT_FALSE(w->Fram2->isEnabled());
    EXPECT_FALSE(w->Fram3->isEnabled());
    EXPECT_FALSE(w->CmdPint->isEnabled());
    // Ascending order with time as the sort key are the defaults that the reset test later comes
    // back to.
    EXPECT_TRUE(w->OptSprk->isChecked());
    EXPECT_TRUE(w->OptPlss->isChecked());
    EXPECT_TRUE(w->OptRksj->isChecked());
    EXPECT_EQ(w->MSFGrid1->formatString(), QStringLiteral("<商品编码|<商品名称"));
    EXPECT_EQ(w->MSFGrid2->formatString(), QStringLiteral("<时间|<摘要|<经办姓名|>数量|>金额"));
    const int widths[] = {1300, 1850, 1400, 1850, 1800};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(w->MSFGrid2->colWidth(c), widths[c]);
    EXPECT_EQ(w->MSFGrid1->colWidth(0), 1100);
    EXPECT_EQ(w->MSFGrid1->colWidth(1), 1400);
    EXPECT_EQ(w->MSFGrid1->rows(), 1);
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    EXPECT_EQ(w->MSFGrid1->toolTip(), QStringLiteral("用鼠标点击选择其中内容，即可浏览或打印相应商品的出入库明细"));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(boxes.empty());
    // Loading runs no sort handler.
    EXPECT_TRUE(savedQueries().isEmpty());
}

// Each case types into one box and presses Enter. A valid number is rewritten with thousands
// separators and two decimals and focus moves to the next box. A refused entry keeps its text and
// focus, shows the frame's caption with an error suffix, and selects the text up to its length.
TEST_F(GoodsTotalsWindowTest, EnterInARangeBoxRewritesANumberOrRefusesWithTheFramesCaption)
{
    show();
    // Pointers to members let one table name the box, and the control expected to hold focus
    // afterwards, for each case.
    struct Case { TextBox* FrmFdcr::*box; const char* typed; const char* shown; QWidget* FrmFdcr::*focus; const char* message; };
    const Case cases[] = {
        {&FrmFdcr::TxtSpsl1, "1234.5", "1,234.50", (QWidget * FrmFdcr::*)&FrmFdcr::TxtSpsl2, nullptr},
        {&FrmFdcr::TxtSpsl2, "-3", "-3.00", (QWidget * FrmFdcr::*)&FrmFdcr::TxtSpje1, nullptr},
        {&FrmFdcr::TxtSpje1, "1,234.50", "1,234.50", (QWidget * FrmFdcr::*)&FrmFdcr::TxtSpje2, nullptr},
        {&FrmFdcr::TxtSpje2, "12345678901", "12,345,678,901.00", (QWidget * FrmFdcr::*)&FrmFdcr::CboSpbm, nullptr},
        {&FrmFdcr::TxtSpsl1, "", "", (QWidget * FrmFdcr::*)&FrmFdcr::TxtSpsl1, "入库数量累计输入错误"},
        {&FrmFdcr::TxtSpsl2, "12a", "12a", (QWidget * FrmFdcr::*)&FrmFdcr::TxtSpsl2, "入库数量累计输入错误"},
        {&FrmFdcr::TxtSpje2, "x", "x", (QWidget * FrmFdcr::*)&FrmFdcr::TxtSpje2, "入库金额累计输入错误"},
    };
    // boxes is cleared on every pass so each case sees only its own message.
    for (const Case& c : cases) {
        TextBox* box = w->*c.box;
        boxes.clear();
        SetFocus(box);
        SetText(box, QString::fromUtf8(c.typed));
        pressEnter(box);
        settle();
        EXPECT_EQ(Text(box), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(focused(), w->*c.focus) << c.typed;
        if (c.message) {
            EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||") + QString::fromUtf8(c.message)}) << c.typed;
            EXPECT_EQ(selectionOf(box).second, int(QString::fromUtf8(c.typed).size()));
        } else {
            EXPECT_TRUE(boxes.empty()) << c.typed;
        }
    }
    // The messages follow the kind.
    click(w->OptSpck);
    settle();
    boxes.clear();
    SetFocus(w->TxtSpje1);
    SetText(w->TxtSpje1, QStringLiteral("a"));
    pressEnter(w->TxtSpje1);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||出库金额累计输入错误")});
    // Blanks go nowhere in the six boxes.
    for (TextBox* box : {w->TxtSpsl1, w->TxtSpsl2, w->TxtSpje1, w->TxtSpje2, w->TxtSpmc, w->TxtJbmc}) {
        SetText(box, QString());
        SetFocus(box);
        typeText(box, QStringLiteral("1 2"));
        EXPECT_EQ(Text(box), QStringLiteral("12"));
    }
    // The name boxes pass on without a check; Enter in the last rests on the search button.
    pressEnter(w->TxtSpmc);
    EXPECT_EQ(focused(), w->CboJbbm);
    pressEnter(w->TxtJbmc);
    EXPECT_EQ(focused(), w->CmdFind);
    settle();
    // Focus resting on the search button may or may not trigger a run, so the check accepts either
    // no saved query or only "002".
    EXPECT_TRUE(savedQueries().isEmpty() || savedQueries() == QStringList{QStringLiteral("002")});
}

TEST_F(GoodsTotalsWindowTest, TheGoodsAndStaffNamesTakeWhatIsTypedWhole)
{
    show();
    // A long mixed-script name is kept whole in both boxes, without truncation.
    for (TextBox* box : {w->TxtSpmc, w->TxtJbmc}) {
        SetText(box, QString());
        SetFocus(box);
        typeText(box, QStringLiteral("Cola可乐大瓶装饮料"));
        EXPECT_EQ(Text(box), QStringLiteral("Cola可乐大瓶装饮料")) << box->objectName().toStdString();
    }
}

// 1e300 parses but lies beyond the money range, so the overflow error is raised instead of the
// frame-caption refusal.
TEST_F(GoodsTotalsWindowTest, ANumberBeyondTheMoneyRangeIsAnOverflowWithTheTextAndFocusKept)
{
    show();
    // Enter in the box...
    SetFocus(w->TxtSpsl2);
    SetText(w->TxtSpsl2, QStringLiteral("1e300"));
    pressEnter(w->TxtSpsl2);
    settle();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||错误号码：6\r\n\r\n错误内容：溢出")});
    EXPECT_EQ(Text(w->TxtSpsl2), QStringLiteral("1e300"));
    EXPECT_EQ(focused(), w->TxtSpsl2);
    // ...and the search, which opens no file for it.
    boxes.clear();
    press("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||错误号码：6\r\n\r\n错误内容：溢出")});
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The search stops at the overflow before any query is saved.
    EXPECT_TRUE(savedQueries().isEmpty());
}

TEST_F(GoodsTotalsWindowTest, TheSearchChecksTheRangesInOrderBeforeOpeningTheFile)
{
    show();
    // With the database removed, a file error would show if the search reached the file. Each case
    // gets only the range message, which shows the checks run first.
    removeDatabase();
    struct Case { const char* q1; const char* q2; const char* a1; const char* a2; TextBox* FrmFdcr::*box; const char* message; };
    // Each case fixes every box before the one that is bad, so the message and focus move one box
    // further each time.
    const Case cases[] = {
        {"x", "y", "z", "w", &FrmFdcr::TxtSpsl1, "入库数量累计输入错误"},
        {"1", "", "z", "w", &FrmFdcr::TxtSpsl2, "入库数量累计输入错误"},
        {"1", "2", "3a", "w", &FrmFdcr::TxtSpje1, "入库金额累计输入错误"},
        {"1", "2", "3", "--", &FrmFdcr::TxtSpje2, "入库金额累计输入错误"},
    };
    for (const Case& c : cases) {
        setRanges(c.q1, c.q2, c.a1, c.a2);
        boxes.clear();
        press("CmdFind");
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||") + QString::fromUtf8(c.message)});
        EXPECT_EQ(focused(), w->*c.box);
    }
}

TEST_F(GoodsTotalsWindowTest, TheSearchKeepsGoodsWhoseTotalsLieInBothRangesBoundsIncluded)
{
    addTotals();
    show();
    struct Case { const char* q1; const char* q2; const char* a1; const char* a2; QStringList found; };
    // G01 sums to 6 pieces and 60.005, G02 to 10 and 100, and H013 to 10 and 999.99. The second
    // case drops G02 and H013 because 10 > 9.99. The fourth finds nothing because 100 < 100.01 and
    // 999.99 > 999.98. The last finds G01 only because its amount equals the upper bound 60.005.
    const Case cases[] = {
        {"6", "10", "60.005", "100", {"G01|苹果", "G02|Cola可乐"}},
        {"6", "9.99", "0", "1,000", {"G01|苹果"}},
        {"10", "10", "100.00", "999.99", {"G02|Cola可乐", "H013|香蕉"}},
        {"10", "10", "100.01", "999.98", {}},
        {"-5", "6", "-1", "60.005", {"G01|苹果"}},
    };
    for (const Case& c : cases) {
        setRanges(c.q1, c.q2, c.a1, c.a2);
        boxes.clear();
        press("CmdFind");
        if (c.found.isEmpty()) {
            EXPECT_EQ(boxTexts(), QStringList{NoneFound});
            continue;
        }
        QStringList found = goods();
        // The grid's row order is not under test, so the rows are sorted before they are compared.
        found.sort();
        EXPECT_EQ(found, c.found) << c.q1 << ' ' << c.a1;
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||搜索到 %1 条符合查询条件的内容").arg(c.found.size())});
        EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
        // Every successful search saves only "000", with ten stored values.
        EXPECT_EQ(savedValues().size(), 10);
    }
    // No totals row; trimmed criteria written back.
    setRanges(" 0 ", "100 ", " 0", "1000");
    SetText(w->CboSpbm, QStringLiteral(" g0 "));
    SetText(w->TxtSpmc, QStringLiteral(" 果"));
    SetText(w->CboJbbm, QStringLiteral("s "));
    SetText(w->TxtJbmc, QStringLiteral(" 三 "));
    boxes.clear();
    press("CmdFind");
    EXPECT_EQ(ranges(), "0 100 0 1000");
    EXPECT_EQ(Text(w->CboSpbm), QStringLiteral("g0"));
    EXPECT_EQ(Text(w->TxtJbmc), QStringLiteral("三"));
    // 张三's stock-ins of G01 only: 3 pieces for 30.005.
    EXPECT_EQ(goods(), QStringList{QStringLiteral("G01|苹果")});
    EXPECT_EQ(w->MSFGrid1->rows(), 2);
    EXPECT_EQ(w->MSFGrid1->rowHeight(1), 380);
    const QStringList shown = goods();
    boxes.clear();
    // A staff name that matches nothing shows the message and leaves the previous goods rows in
    // the grid.
    SetText(w->TxtJbmc, QStringLiteral("赵"));
    press("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(goods(), shown);
}

TEST_F(GoodsTotalsWindowTest, TheLowestQuantityIsWhollySelectedWhenAClickGivesItTheFocus)
{
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    SetText(w->TxtSpsl1, QStringLiteral("1,234.50"));
    SetFocus(w->TxtSpje2);
    // A mouse click, as opposed to SetFocus, selects all eight characters of "1,234.50".
    clickInto(w->TxtSpsl1);
    ASSERT_EQ(focused(), w->TxtSpsl1);
    EXPECT_EQ(selectionOf(w->TxtSpsl1), std::make_pair(0, 8));
}

TEST_F(GoodsTotalsWindowTest, TheCountShowsUnderTheHourglass)
{
    addTotals();
    show();
    setRanges("0", "100", "0", "1000");
    Pointer whileShown = Pointer::Arrow;
    // Records the pointer at the moment the count message appears.
    boxes.onShow([&](const MsgBoxCall&) { whileShown = CurrentPointer(); });
    press("CmdFind");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("搜索到 ")));
    EXPECT_EQ(whileShown, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(GoodsTotalsWindowTest, ADrillDownShowsTheSearchsTotalsAndTheMovementsOfTheClickedGoods)
{
    addTotals();
    show();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    // Criteria edited after the search: the totals stay the search's, the movements follow.
    SetText(w->CboJbbm, QStringLiteral("S01"));
    boxes.clear();
    PointerRecorder pointer;
    drill("G01");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(w->CboSpbm), QStringLiteral("G01"));
    EXPECT_EQ(Text(w->TxtSpmc), QStringLiteral("苹果"));
    // 60.005 shows as 60.01. The detail drops the S02 row of 2026-3-5, which leaves 1 + 2 = 3
    // pieces for 10.005 + 20 = 30.005, shown as 30.01.
    EXPECT_EQ(ranges(), "6.00 6.00 60.01 60.01");
    EXPECT_EQ(detail(), (QStringList{"2025-1-1|进货|张三|1.00|10.01", "2026-12-14|进货|张三|2.00|20.00",
                                     "|　合计||3.00|30.01"}));
    // The stored total keeps 30.005 unrounded; only the grid text is rounded.
    EXPECT_EQ(w->movements().totals()[4], Money("30.005"));
    for (int r = 0; r < w->MSFGrid2->rows(); ++r)
        EXPECT_EQ(w->MSFGrid2->rowHeight(r), 380);
    EXPECT_TRUE(w->Fram2->isEnabled());
    EXPECT_TRUE(w->Fram3->isEnabled());
    EXPECT_TRUE(w->CmdPint->isEnabled());
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));
    // A drill saves "001" and "002" beside the search's "000".
    EXPECT_EQ(sortedQueries(), (QStringList{"000", "001", "002"}));
    EXPECT_EQ(open().queryDef(QStringLiteral("001")).sql, QStringLiteral("select * from 000 where hwbm=?"));

    // The header, and the same goods item again.
    boxes.clear();
    // A click on the header row changes nothing, and drilling into the same item again gives the
    // same three detail rows with no message.
    clickGridRow(w->MSFGrid1, 0);
    settle();
    EXPECT_EQ(Text(w->CboSpbm), QStringLiteral("G01"));
    drill("G01");
    EXPECT_EQ(detail().size(), 3);
    EXPECT_TRUE(boxes.empty());

    // The period narrowed to nothing: the totals written, the detail cut, print off.
    w->TxtCksj1->SetValue(QDate(2026, 7, 1));
    w->TxtCksj2->SetValue(QDate(2026, 7, 2));
    drill("G02");
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(ranges(), "10.00 10.00 100.00 100.00");
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    EXPECT_FALSE(w->CmdPint->isEnabled());
    // The clicked name stays whole, and so does a longer one typed.
    EXPECT_EQ(Text(w->TxtSpmc), QStringLiteral("Cola可乐"));
    SetText(w->TxtSpmc, QString());
    SetFocus(w->TxtSpmc);
    typeText(w->TxtSpmc, QStringLiteral("abcdefg"));
    EXPECT_EQ(Text(w->TxtSpmc), QStringLiteral("abcdefg"));

    // A search leaves the detail grid, the sort frames and print as they are.
    w->TxtCksj1->SetValue(QDate(2025, 1, 1));
    w->TxtCksj2->SetValue(QDate(2026, 12, 14));
    SetText(w->TxtSpmc, QString());
    drill("G01");
    const QStringList shown = detail();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    EXPECT_EQ(detail(), shown);
    EXPECT_TRUE(w->CmdPint->isEnabled());
    EXPECT_TRUE(w->Fram3->isEnabled());
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
}

TEST_F(GoodsTotalsWindowTest, AStaleGoodsRowAndAFailureLeaveWhatTheirStepsDid)
{
    addTotals();
    show();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    drill("G02");
    const QStringList shown = detail();
    // A search that finds nothing: its rows stay, its "000" is empty.
    setRanges("0", "0", "1", "1");
    press("CmdFind");
    ASSERT_EQ(goods().size(), 3);
    boxes.clear();
    // Drilling a stale row writes the code and name but not the totals, so the ranges keep the
    // search's input. The detail keeps G02's rows and print is disabled.
    drill("H013");
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(Text(w->CboSpbm), QStringLiteral("H013"));
    EXPECT_EQ(Text(w->TxtSpmc), QStringLiteral("香蕉"));
    EXPECT_EQ(ranges(), "0 0 1 1");
    EXPECT_EQ(detail(), shown);
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_TRUE(w->Fram3->isEnabled());

    // A file that cannot be opened: the box, then the arrow; the goods boxes written.
    removeDatabase();
    boxes.clear();
    Pointer atBox = Pointer::Arrow;
    boxes.onShow([&](const MsgBoxCall&) { atBox = CurrentPointer(); });
    // The hourglass is set by hand so the test can show the file error appears while it is still
    // on and the arrow returns only after the box closes.
    SetPointer(Pointer::Hourglass);
    drill("G01");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
    EXPECT_EQ(atBox, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(Text(w->CboSpbm), QStringLiteral("G01"));
    EXPECT_EQ(detail(), shown);
}

TEST_F(GoodsTotalsWindowTest, UnderSaleTheDetailListsSalesWithTheirCostAndNoIssueWithoutStaff)
{
    addTotals();
    show();
    click(w->OptSpck);
    settle();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    // Under the sale kind only G01 has sales, because the kind "3" issue is not counted as one.
    EXPECT_EQ(goods(), QStringList{QStringLiteral("G01|苹果")});
    drill("G01");
    // The range boxes carry G01's sale sums, 2 + 1 = 3 pieces for 0 + 12.5 = 12.5, without the 7
    // pieces of the issue.
    EXPECT_EQ(ranges(), "3.00 3.00 12.50 12.50");
    EXPECT_EQ(detail(), (QStringList{"2026-4-1|销售|张三|2.00|0.00", "2026-5-1|销售|李四|1.00|12.50",
                                     "|　合计||3.00|12.50"}));
}

TEST_F(GoodsTotalsWindowTest, DetailSortsReplaceOnly002LeavePrintAloneAndSpeakOnlyWhereTold)
{
    addTotals();
    show();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    drill("G01");
    // Kept to show that the detail sorts never rewrite the search's query.
    const QString sql000 = open().queryDef(QStringLiteral("000")).sql;
    struct Case { QRadioButton* FrmFdcr::*option; const char* ending; QStringList dates; bool message; };
    // G01's stock-ins: 2025-1-1 张三 1 10.005; 2026-3-5 李四 3 30; 2026-12-14 张三 2 20.
    const Case cases[] = {
        {&FrmFdcr::OptJbmc, " and trim(d.kcbz)='2' order by x.xsmc", {"2026-3-5", "?", "?"}, true},
        {&FrmFdcr::OptRksl, " and trim(d.kcbz)='2' order by d.rksl", {"2025-1-1", "2026-12-14", "2026-3-5"}, true},
        {&FrmFdcr::OptPljs, " and trim(d.kcbz)='2' order by d.rksl desc", {"2026-3-5", "2026-12-14", "2025-1-1"}, true},
        {&FrmFdcr::OptRkje, " and trim(d.kcbz)='2' order by d.rkje desc", {"2026-3-5", "2026-12-14", "2025-1-1"}, true},
        {&FrmFdcr::OptRksj, " and trim(d.kcbz)='2' order by d.hwsj desc", {"2026-12-14", "2026-3-5", "2025-1-1"}, false},
        {&FrmFdcr::OptPlss, " and trim(d.kcbz)='2' order by d.hwsj", {"2025-1-1", "2026-3-5", "2026-12-14"}, false},
    };
    for (const Case& c : cases) {
        const std::string name = (w->*c.option)->objectName().toStdString();
        boxes.clear();
        choose(w->*c.option);
        EXPECT_TRUE(open().queryDef(QStringLiteral("002")).sql.endsWith(QString::fromLatin1(c.ending))) << name;
        QStringList dates;
        // Reads the date column of the movement rows only, skipping the header row and the totals
        // row.
        for (int r = 1; r + 1 < w->MSFGrid2->rows(); ++r)
            dates << w->MSFGrid2->textMatrix(r, 0);
        if (c.dates.value(1) == u"?")
            EXPECT_EQ(dates.value(0), c.dates.value(0)) << name;  // 李四 before 张三
        else
            EXPECT_EQ(dates, c.dates) << name;
        // The totals row, row 4, holds all three stock-ins, 6 pieces for 60.005 shown as 60.01,
        // whatever the sort.
        EXPECT_EQ(w->MSFGrid2->textMatrix(4, 3), QStringLiteral("6.00")) << name;
        EXPECT_EQ(w->MSFGrid2->textMatrix(4, 4), QStringLiteral("60.01")) << name;
        EXPECT_TRUE(boxes.empty()) << name;
        EXPECT_EQ(sortedQueries(), (QStringList{"000", "001", "002"}));
        EXPECT_EQ(open().queryDef(QStringLiteral("000")).sql, sql000);
        EXPECT_TRUE(w->CmdPint->isEnabled());
    }
    // Nothing found for a code that is only a part of one.
    for (const Case& c : cases) {
        const std::string name = (w->*c.option)->objectName().toStdString();
        // A partial code "G0" matches no goods item exactly, so the rerun of "002" lists nothing.
        drill("G01");
        SetText(w->CboSpbm, QStringLiteral("G0"));
        // First selects, without running a sort, an option of the same group that is not the
        // target: the other direction for a direction option, time for the staff-name key, and the
        // staff-name key for any other key. Clicking the target is then a real change.
        w->drillDown()->sortOptions()->selectSilently(c.option == &FrmFdcr::OptPljs ? w->OptPlss
                                                      : c.option == &FrmFdcr::OptPlss ? w->OptPljs
                                                      : c.option == &FrmFdcr::OptJbmc ? w->OptRksj
                                                                                       : w->OptJbmc);
        boxes.clear();
        PointerRecorder pointer;
        choose(w->*c.option);
        EXPECT_EQ(w->MSFGrid2->rows(), 1) << name;
        // Only the options whose cases set message report an empty result. Time and ascending
        // empty the grid silently.
        EXPECT_EQ(boxTexts(), c.message ? QStringList{NoneFound} : QStringList()) << name;
        EXPECT_TRUE(w->CmdPint->isEnabled()) << name;
        // An empty rerun never shows the hourglass, and print stays enabled over the emptied grid.
        EXPECT_TRUE(pointer.changes().empty()) << name;
    }
}

TEST_F(GoodsTotalsWindowTest, AResetAfterDescendingAndAnotherKeyRunsAscendingThenTimeSilently)
{
    addTotals();
    show();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    drill("G01");
    choose(w->OptPljs);
    choose(w->OptRkje);
    std::vector<SortChoice> runs;
    // Records every sort that SortOptions runs from here on.
    w->drillDown()->sortOptions()->setRunObserver([&](const SortChoice& c) { runs.push_back(c); });
    boxes.clear();
    press("CmdQcls");
    // After a descending sort on the amount key, a reset runs two sorts: the direction goes back
    // to ascending on the amount key, then the key goes back to time.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].caller, SortCaller::DirectionOption);
    EXPECT_EQ(runs[0].key, QStringLiteral("OptRkje"));
    EXPECT_EQ(runs[0].direction, SortDirection::Ascending);
    EXPECT_EQ(runs[1].caller, SortCaller::KeyOption);
    EXPECT_EQ(runs[1].key, QStringLiteral("OptRksj"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(open().queryDef(QStringLiteral("002")).sql.endsWith(QStringLiteral(" order by d.hwsj")));
    // The reset runs "002" with an empty goods parameter.
    EXPECT_EQ(open().queryDef(QStringLiteral("002")).parameters.front().toText(), QString());
    EXPECT_EQ(w->MSFGrid1->rows(), 1);
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    EXPECT_FALSE(w->Fram2->isEnabled());
    EXPECT_FALSE(w->Fram3->isEnabled());
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_EQ(ranges(), "0.00 0.00 0.00 0.00");
    EXPECT_EQ(focused(), w->TxtSpsl1);
    EXPECT_EQ(selectionOf(w->TxtSpsl1), std::make_pair(0, 4));

    // With 升序 and 时间 selected, a reset runs nothing.
    runs.clear();
    press("CmdQcls");
    EXPECT_TRUE(runs.empty());
}

TEST_F(GoodsTotalsWindowTest, AKindChangeAfterADrillDownEmptiesBothGridsAndRelabels)
{
    addTotals();
    show();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    drill("G01");
    choose(w->OptPljs);
    std::vector<SortChoice> runs;
    w->drillDown()->sortOptions()->setRunObserver([&](const SortChoice& c) { runs.push_back(c); });
    boxes.clear();
    click(w->OptSpck);
    settle();
    // Changing the kind resets the sort options, which runs one sort, and still shows no message.
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(w->FramL->title(), QStringLiteral("出库数量累计"));
    EXPECT_EQ(w->FramE->title(), QStringLiteral("出库金额累计"));
    EXPECT_EQ(w->CmdPint->text(), QStringLiteral("打印出库明细"));
    // The detail frame takes a caption that differs from the one shown when the window opens.
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("符合查询条件的商品出库明细"));
    EXPECT_EQ(w->MSFGrid1->rows(), 1);
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    EXPECT_FALSE(w->Fram2->isEnabled());
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_EQ(ranges(), "0.00 0.00 0.00 0.00");
    EXPECT_EQ(focused(), w->TxtSpsl1);
    click(w->OptSprk);
    settle();
    EXPECT_EQ(w->FramL->title(), QStringLiteral("入库数量累计"));
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("符合查询条件的商品入库明细"));
}

// The message box handler clicks exit. The window must survive because its controls are all
// disabled while the box is shown.
TEST_F(GoodsTotalsWindowTest, WhileADrillDownWorksTheWindowIsHeldAndGivenBackAsTheHandlerLeftIt)
{
    addTotals();
    show();
    setRanges("0", "100", "0", "1000");
    press("CmdFind");
    w->TxtCksj1->SetValue(QDate(2026, 7, 1));
    w->TxtCksj2->SetValue(QDate(2026, 7, 2));
    boxes.clear();
    QStringList enabledWhileShown;
    boxes.onShow([&](const MsgBoxCall&) {
        for (QWidget* c : std::initializer_list<QWidget*>{w->CmdFind, w->CmdQcls, w->CmdExit, w->CmdPint, w->Fram1,
                                                           w->Fram2, w->Fram3, w->CboSpbm, w->MSFGrid1})
            if (c->isEnabled())
                enabledWhileShown << c->objectName();
        // Runs while the drill's empty-result message is up.
        click(w->CmdExit);
    });
    drill("G01");
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(enabledWhileShown, QStringList());
    EXPECT_NE(Form::instance<FrmFdcr>(), nullptr);
    // The frames the handler enabled, print it disabled, the rest as before.
    EXPECT_TRUE(w->Fram2->isEnabled());
    EXPECT_TRUE(w->Fram3->isEnabled());
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_TRUE(w->CmdFind->isEnabled());
    EXPECT_TRUE(w->MSFGrid1->isEnabled());
}

TEST_F(GoodsTotalsWindowTest, HelpAndExit)
{
    show();
    press("CmdHelp");
    // The help window holds the main window disabled until it is unloaded.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, QStringLiteral("SPRCK1"));
    Form::unloadForm<FrmHelp>();
    settle();
    EXPECT_TRUE(w->isEnabled());
    press("CmdExit");
    EXPECT_EQ(Form::instance<FrmFdcr>(), nullptr);
    // Exit closes the window and leaves its menu entry usable.
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdRk"))));
}

}  // namespace
}  // namespace ms::test
