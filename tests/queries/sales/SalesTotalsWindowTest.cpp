/*
 * Tests the sales totals window through SalesQueriesEnv. Each test seeds sales, opens the window
 * with showWindow, then fills the range and text boxes and presses Enter or a button through run.
 * It then checks the message boxes shown, the focus and selection, the mouse pointer, grid 1's
 * rows and the saved query "000". The constant arrays hold the box names in the order the window
 * walks and checks them, and the expected message texts.
 */
#include "queries/sales/SalesQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QComboBox>
#include <QGroupBox>

#include <QTest>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The quantity minimum and maximum, then the amount minimum and maximum, in the order both Enter
// and the search check them.
const char* const Ranges[] = {"TxtSpsl1", "TxtSpsl2", "TxtSpje1", "TxtSpje2"};
// In Enter order: each one's Enter moves to the next, and the last moves on to CmdFind.
const char* const Texts[] = {"CboSpbm", "TxtSpmc", "CboJbbm", "TxtJbmc"};
// %1 takes the number of goods found, through Found.arg.
const QString Found = QStringLiteral("64||搜索到 %1 条符合查询条件的内容");
const QString NoneFound = QStringLiteral("64||没有符合查询条件的内容");
const QString QuantityWrong = QStringLiteral("64||销售数量累计输入错误");
const QString AmountWrong = QStringLiteral("64||销售金额累计输入错误");

using SalesTotalsWindowTest = SalesQueriesEnv;

TEST_F(SalesTotalsWindowTest, OpensOnTheTwoYearsWithZeroRangesAndTheSortsOff)
{
    showWindow();
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(window_->caption(), QStringLiteral("商品销售金额数量查询浏览"));
    EXPECT_EQ(goodsGrid()->formatString(), QStringLiteral("<商品编码|<商品名称"));
    EXPECT_EQ(goodsGrid()->colWidth(0), 1100);
    EXPECT_EQ(goodsGrid()->colWidth(1), 1400);
    EXPECT_EQ(salesGrid()->formatString(), QStringLiteral("<时间|<摘要|<经办姓名|>销售数量|>销售成本|>销售金额"));
    const int widths[] = {1200, 1250, 1300, 1800, 1800, 1800};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(salesGrid()->colWidth(c), widths[c]) << c;
    // One row means only the header.
    EXPECT_EQ(goodsGrid()->rows(), 1);
    EXPECT_EQ(salesGrid()->rows(), 1);
    EXPECT_EQ(goodsGrid()->rowHeight(0), 380);
    EXPECT_EQ(salesGrid()->rowHeight(0), 380);
    EXPECT_EQ(control<QGroupBox>("FramL")->title(), QStringLiteral("销售数量累计"));
    EXPECT_EQ(control<QGroupBox>("FramE")->title(), QStringLiteral("销售金额累计"));
    for (const char* name : Ranges) {
        EXPECT_EQ(Text(control(name)), QStringLiteral("0.00")) << name;
        EXPECT_EQ(control<TextBox>(name)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << name;
    }
    for (const char* name : Texts)
        EXPECT_EQ(Text(control(name)), QString()) << name;
    // Period ends that the boundary sales and saved values in later tests rely on.
    EXPECT_EQ(control<DatePicker>("TxtCksj1")->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(control<DatePicker>("TxtCksj2")->Value(), QDate(2026, 12, 14));
    EXPECT_TRUE(button("OptPlss")->isChecked());
    EXPECT_TRUE(button("OptRksj")->isChecked());
    EXPECT_FALSE(control("Fram2")->isEnabled());
    EXPECT_FALSE(control("Fram3")->isEnabled());
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_EQ(focused(), control("TxtSpsl1"));
    // (0, 4) covers the whole of "0.00".
    EXPECT_EQ(selectionOf(control("TxtSpsl1")), std::make_pair(0, 4));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(control<QComboBox>("CboSpbm")->count(), 3);
    auto* staff = control<QComboBox>("CboJbbm");
    // Three staff codes, the raw S0003 row last among them.
    ASSERT_EQ(staff->count(), 3);
    EXPECT_EQ(staff->itemText(2), QStringLiteral("S0003"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(savedQueries().isEmpty());
}

TEST_F(SalesTotalsWindowTest, EnterChecksAndReformatsEachRangeBoxThenWalksOn)
{
    showWindow();
    struct Case
    {
        const char* box;
        QString typed;
        QString message;   // empty: accepted
        QString shown;     // the text afterwards
        const char* next;  // where the focus is afterwards
    };
    // The cases run in order in one window. An accepted text is reformatted with separators and
    // two decimals ("12,345,678.125" becomes "12,345,678.13"), and the focus moves on. A rejected
    // one keeps its text and the focus, and shows the matching message.
    const Case cases[] = {
        {"TxtSpsl1", QStringLiteral("1234.5"), {}, QStringLiteral("1,234.50"), "TxtSpsl2"},
        {"TxtSpsl1", QStringLiteral("-3"), {}, QStringLiteral("-3.00"), "TxtSpsl2"},
        {"TxtSpsl1", QStringLiteral("12,345,678.125"), {}, QStringLiteral("12,345,678.13"), "TxtSpsl2"},
        {"TxtSpsl2", QStringLiteral("abc"), QuantityWrong, QStringLiteral("abc"), "TxtSpsl2"},
        {"TxtSpsl2", QStringLiteral("7"), {}, QStringLiteral("7.00"), "TxtSpje1"},
        {"TxtSpje1", QString(), AmountWrong, QString(), "TxtSpje1"},
        {"TxtSpje1", QStringLiteral("0"), {}, QStringLiteral("0.00"), "TxtSpje2"},
        {"TxtSpje2", QStringLiteral("x1"), AmountWrong, QStringLiteral("x1"), "TxtSpje2"},
        {"TxtSpje2", QStringLiteral("99999999999999"), {}, QStringLiteral("99,999,999,999,999.00"), "CboSpbm"},
    };
    for (const Case& c : cases) {
        QWidget* box = control(c.box);
        SetFocus(box);
        SetText(box, c.typed);
        SetText(control(c.next), Text(control(c.next)));  // unchanged
        boxes.clear();
        pressEnter(box);
        settle();
        EXPECT_EQ(boxTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.box;
        EXPECT_EQ(Text(box), c.shown) << c.box << " " << c.typed.toStdString();
        EXPECT_EQ(focused(), control(c.next)) << c.box;
        // Whatever its length, the whole of the next box's text must end up selected.
        const int length = int(Text(control(c.next)).size());
        EXPECT_EQ(selectionOf(control(c.next)), std::make_pair(0, length)) << c.box;
    }
    // The code and name boxes: blanks swallowed, Enter walks on and stops on the search button.
    const char* const next[] = {"TxtSpmc", "CboJbbm", "TxtJbmc", "CmdFind"};
    for (int i = 0; i < 4; ++i) {
        QWidget* box = control(Texts[i]);
        SetFocus(box);
        SetText(box, QString());
        // typeText goes through the key handling, so the blank is dropped and "a b" becomes "ab".
        typeText(box, QStringLiteral("a b"));
        EXPECT_EQ(Text(box), QStringLiteral("ab")) << Texts[i];
        pressEnter(box);
        EXPECT_EQ(focused(), control(next[i])) << Texts[i];
    }
    for (const char* name : Ranges) {
        SetText(control(name), QStringLiteral("1"));
        typeText(control(name), QStringLiteral(" "));
        EXPECT_EQ(Text(control(name)), QStringLiteral("1")) << name;
        // Fourteen typed characters at most.
        SetText(control(name), QString());
        // Seventeen characters typed and the first fourteen kept.
        typeText(control(name), QStringLiteral("12345678901234567"));
        EXPECT_EQ(Text(control(name)), QStringLiteral("12345678901234")) << name;
    }
    for (const char* name : {"TxtSpmc", "TxtJbmc"}) {
        SetText(control(name), QString());
        // The two name boxes keep five of six typed characters.
        typeText(control(name), QStringLiteral("一二三四五六"));
        EXPECT_EQ(Text(control(name)), QStringLiteral("一二三四五")) << name;
    }
    settle();
    // Enter only checks and moves on, so no query is saved and grid 1 stays at its header.
    EXPECT_TRUE(savedQueries().isEmpty());
    EXPECT_EQ(goodsGrid()->rows(), 1);
}

TEST_F(SalesTotalsWindowTest, AnAmountBeyondTheFilesRangeFailsWithTheCommonBoxOnEnterAndInTheSearch)
{
    sale(QDate(2026, 3, 1), "G0001", "S0001", "1", "0", "1");
    showWindow();
    SetFocus(control("TxtSpje2"));
    // The text parses as a number but is too large, so the common error box shows instead of the
    // amount message.
    SetText(control("TxtSpje2"), QStringLiteral("1e300"));
    pressEnter(control("TxtSpje2"));
    settle();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxTexts()[0], QStringLiteral("64||错误号码：6\r\n\r\n错误内容：溢出"));
    EXPECT_EQ(Text(control("TxtSpje2")), QStringLiteral("1e300"));
    EXPECT_EQ(focused(), control("TxtSpje2"));

    boxes.clear();
    // The search hits the same overflow and shows the same box, fills no grid, and leaves the
    // pointer and the button as they were.
    run("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||错误号码：6\r\n\r\n错误内容：溢出")});
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(goodsGrid()->rows(), 1);
    EXPECT_TRUE(button("CmdFind")->isEnabled());
}

TEST_F(SalesTotalsWindowTest, TheSearchTrimsChecksTheRangesInOrderAndOpensNoFileOnAFailure)
{
    sale(QDate(2026, 3, 1), "G0001", "S0001", "1", "0", "1");
    showWindow();
    struct Case
    {
        QString ranges[4];
        QString message;
        const char* focus;
    };
    // Each case makes one more box valid, so the failure moves through the boxes in order. The
    // first case's " a " is trimmed to "a" before it is refused.
    const Case cases[] = {
        {{QStringLiteral(" a "), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, QuantityWrong, "TxtSpsl1"},
        {{QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("1")}, QuantityWrong, "TxtSpsl2"},
        {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral(""), QStringLiteral("1")}, AmountWrong, "TxtSpje1"},
        {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("--")}, AmountWrong, "TxtSpje2"},
    };
    for (const Case& c : cases) {
        ranges(c.ranges[0], c.ranges[1], c.ranges[2], c.ranges[3]);
        // Still trimmed to "G0" after a failing range check, so trimming comes before the checks.
        SetText(control("CboSpbm"), QStringLiteral(" G0 "));
        boxes.clear();
        run("CmdFind");
        EXPECT_EQ(boxTexts(), QStringList{c.message}) << c.focus;
        EXPECT_EQ(focused(), control(c.focus));
        EXPECT_EQ(selectionOf(control(c.focus)), std::make_pair(0, int(Text(control(c.focus)).size())));
        EXPECT_EQ(Text(control("TxtSpsl1")), c.ranges[0].trimmed());
        EXPECT_EQ(Text(control("CboSpbm")), QStringLiteral("G0"));
        // A search that fails a check saves no query.
        EXPECT_TRUE(savedQueries().isEmpty());
    }
}

TEST_F(SalesTotalsWindowTest, TheSearchListsTheGoodsWhoseSalesFallInBothRangesBoundsIncluded)
{
    // G0001: quantity 15, amount 300 over two sales on the period's ends; its cost plays no part.
    sale(QDate(2025, 1, 1), "G0001", "S0001", "10", "9999", "100");
    // The kind padded with blanks, and the staff member from the raw row, still count: 10 + 5
    // gives 15.
    sale(QDate(2026, 12, 14), "G0001", "S0003", "5", "0", "200", QStringLiteral("销售"), QStringLiteral(" 4 "));
    // Outside the period, other kinds, sales without a staff row: left out of every total.
    sale(QDate(2024, 12, 31), "G0001", "S0001", "100", "0", "100");
    sale(QDate(2026, 12, 15), "G0001", "S0001", "100", "0", "100");
    sale(QDate(2026, 5, 1), "G0001", "S0001", "100", "0", "100", QStringLiteral("报损"), QStringLiteral("3"));
    // S9999 has no staff row.
    sale(QDate(2026, 5, 1), "G0001", "S9999", "100", "0", "100");
    // 00125: quantity 12, amount 500; a negative sale lowers both.
    sale(QDate(2026, 2, 1), "00125", "S0002", "14", "1", "520");
    // 14 - 2 = 12 in quantity and 520 - 20 = 500 in amount.
    sale(QDate(2026, 2, 2), "00125", "S0002", "-2", "0", "-20");
    showWindow();
    struct Case
    {
        QString ranges[4];
        QStringList codes;
    };
    // "1,0" to "1,4" reads as 10 to 14 and takes in 00125's 12 but not G0001's 15. A minimum of
    // 15.01 is above both totals.
    const Case cases[] = {
        {{"10", "20", "0", "500"}, {"00125", "G0001"}},
        {{"15", "15", "300", "300"}, {"G0001"}},
        {{"12", "12", "500.00", "500"}, {"00125"}},
        {{"1,0", "1,4", "0", "1,000"}, {"00125"}},  // thousands separators accepted
        {{"15.01", "20", "0", "500"}, {}},
        {{"0.00", "0.00", "0.00", "0.00"}, {}},
        {{"20", "10", "0", "500"}, {}},  // a minimum above its maximum is not refused
    };
    for (const Case& c : cases) {
        ranges(c.ranges[0], c.ranges[1], c.ranges[2], c.ranges[3]);
        // Cleared by hand because a none-found search leaves the previous list, which would hide
        // an empty result.
        goodsGrid()->setRows(1);
        boxes.clear();
        run("CmdFind");
        QStringList codes = goodsCodes();
        codes.sort();
        EXPECT_EQ(codes, c.codes) << c.ranges[0].toStdString();
        EXPECT_EQ(boxTexts(), QStringList{c.codes.isEmpty() ? NoneFound : Found.arg(c.codes.size())});
        // Each search replaces "000", so only one saved query ever shows.
        EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    }
    // The code and name are texts of grid 1; the sums stay in "000" with its ten values.
    ranges("10", "20", "0", "500");
    SetText(control("CboSpbm"), QStringLiteral("G"));
    run("CmdFind");
    EXPECT_EQ(goodsGrid()->textMatrix(1, 1), QStringLiteral("矿泉水"));
    EXPECT_EQ(goodsGrid()->rowHeight(1), 380);
    // The typed code is wrapped as *G*, empty texts as **, and the period end is carried to
    // 23:59:59. The ranges follow as numbers.
    EXPECT_EQ(savedValues(), (QStringList{"*G*", "**", "**", "**", "2025-1-1", "2026-12-14 23:59:59", "10", "20", "0", "500"}));
    // "000" holds code, name and the summed quantity, cost and amount. The cost 9999 comes from
    // the sale on the period's first day.
    EXPECT_EQ(rowsOf(QStringLiteral("select * from 000"), {}), QStringList{QStringLiteral("G0001|矿泉水|15|9999|300")});
}

TEST_F(SalesTotalsWindowTest, EachTextNarrowsPartlyWithTheTypedWildcardsAndBlanksGoFirst)
{
    sale(QDate(2026, 3, 1), "A00123", "S0001", "1", "0", "1");
    sale(QDate(2026, 3, 1), "00125", "S0002", "1", "0", "1");
    sale(QDate(2026, 3, 1), "G0001", "S0003", "1", "0", "1");
    showWindow();
    struct Case
    {
        const char* box;
        QString typed;
        QString kept;
        QStringList codes;
    };
    // " 12 " trims to "12" and matches codes holding 12 anywhere. "?" stands for one character and
    // "*" for any run. Only blanks are trimmed, so "\t王" keeps its tab and finds nothing. " 王"
    // finds S0003's sale of G0001.
    const Case cases[] = {
        {"CboSpbm", QStringLiteral(" 12 "), QStringLiteral("12"), {"00125", "A00123"}},
        {"TxtSpmc", QStringLiteral("?碧"), QStringLiteral("?碧"), {"00125"}},
        {"CboJbbm", QStringLiteral("S*3"), QStringLiteral("S*3"), {"G0001"}},
        {"TxtJbmc", QStringLiteral("\t王 "), QStringLiteral("\t王"), {}},
        {"TxtJbmc", QStringLiteral(" 王"), QStringLiteral("王"), {"G0001"}},
    };
    for (const Case& c : cases) {
        for (const char* name : Texts)
            SetText(control(name), QString());
        // Each seeded sale is one unit for one in amount, so 1 to 1 admits all three.
        ranges("1", "1", "1", "1");
        SetText(control(c.box), c.typed);
        boxes.clear();
        run("CmdFind");
        EXPECT_EQ(Text(control(c.box)), c.kept) << c.box;
        QStringList codes = goodsCodes();
        codes.sort();
        // A none-found search keeps the previous list, so the codes are compared only when
        // something is expected.
        if (!c.codes.isEmpty()) {
            EXPECT_EQ(codes, c.codes) << c.box;
        }
        EXPECT_EQ(boxTexts(), QStringList{c.codes.isEmpty() ? NoneFound : Found.arg(c.codes.size())}) << c.box;
    }
}

TEST_F(SalesTotalsWindowTest, TheLowestQuantityIsWhollySelectedWhenAClickGivesItTheFocus)
{
    showWindow();
    // The window must be active for the click to move the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    SetText(control("TxtSpsl1"), QStringLiteral("1,234.50"));
    SetFocus(control("TxtSpje2"));
    clickInto(control("TxtSpsl1"));
    ASSERT_EQ(focused(), control("TxtSpsl1"));
    // 8 is the length of "1,234.50".
    EXPECT_EQ(selectionOf(control("TxtSpsl1")), std::make_pair(0, 8));
}

TEST_F(SalesTotalsWindowTest, TheCountComesUnderTheHourglassOverAnEmptyGridAndANoneFoundKeepsTheList)
{
    sale(QDate(2026, 3, 1), "A00123", "S0001", "1", "0", "1");
    sale(QDate(2026, 3, 1), "00125", "S0002", "1", "0", "1");
    showWindow();
    ranges("1", "1", "1", "1");
    int rowsWhileShown = -1;
    Pointer pointerWhileShown = Pointer::Arrow;
    // Records the state while the box is up. The grid is still at its header and the pointer is
    // the hourglass; the two found rows come in after the box closes.
    boxes.onShow([&](const MsgBoxCall&) {
        rowsWhileShown = goodsGrid()->rows();
        pointerWhileShown = CurrentPointer();
    });
    run("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{Found.arg(2)});
    EXPECT_EQ(rowsWhileShown, 1);
    EXPECT_EQ(pointerWhileShown, Pointer::Hourglass);
    // The header plus the two goods found.
    EXPECT_EQ(goodsGrid()->rows(), 3);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

    // A quantity of 2 matches neither sale.
    ranges("2", "2", "1", "1");
    boxes.clear();
    PointerRecorder pointer;
    run("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(goodsGrid()->rows(), 3);
    // No pointer changes at all on the none-found path.
    EXPECT_TRUE(pointer.changes().empty());
    // The search touches neither the sort frames nor the print button.
    EXPECT_FALSE(control("Fram2")->isEnabled());
    EXPECT_FALSE(button("CmdPint")->isEnabled());
}

TEST_F(SalesTotalsWindowTest, AFailingFileShowsTheCommonBoxAndLeavesTheWindowUsable)
{
    showWindow();
    // With the data file gone, every query of the window fails.
    removeDatabase();
    run("CmdFind");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("64||错误号码：")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    boxes.clear();
    // Clearing fails the same way, leaves both combos empty and puts the focus on the quantity
    // minimum.
    run("CmdQcls");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("64||错误号码：")));
    EXPECT_EQ(control<QComboBox>("CboSpbm")->count(), 0);
    EXPECT_EQ(control<QComboBox>("CboJbbm")->count(), 0);
    EXPECT_EQ(focused(), control("TxtSpsl1"));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // Closing still works after the failures, unloads the form and leaves its menu item usable.
    run("CmdExit");
    EXPECT_EQ(Form::loadedForm(QStringLiteral("FrmFdxs")), nullptr);
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdXs"))));
}

}  // namespace
}  // namespace ms::test
