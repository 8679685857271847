/*
 * Drives the order-line query window (menu item ZlfdYd, form FrmFddd) through its buttons, option
 * buttons, text boxes and grid, over a file the fixture seeds with three goods and two staff. Each
 * test adds order lines with addLine, opens the window, acts through click, typeText, SetText and
 * pressEnter, and then reads back the grid, the message boxes recorded in boxes, the mouse pointer
 * and the saved query "000". Tests about a running search install a boxes.onShow callback, which
 * looks at the window at the moment the count box appears, while the run is still under way.
 */
#include "forms/LoginState.h"
#include "queries/OrderQueriesEnv.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "system/FrmHelp.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The five criteria boxes in the order Enter walks them; the Enter test pairs each entry with the
// same index of its own next list.
const char* const Boxes[] = {"CboSpbm", "TxtSpmc", "CboJbbm", "TxtJbmc", "TxtKhmc"};
// Expected boxTexts entry in its "style|title|text" form, with an empty title; arg fills in the
// number of rows found, as in Found.arg(3).
const QString Found = QStringLiteral("64||搜索到 %1 条符合查询条件的内容");
// Same form as Found, for a run whose result is empty.
const QString NoneFound = QStringLiteral("64||没有符合查询条件的内容");

// Fixture for the order-line window; each test starts from the goods and staff added below.
class OrderLineWindowTest : public OrderQueriesEnv
{
protected:
    // Goods codes sort as "00125" < "A00123" < "G0001", the order the first test expects in the
    // goods-code list; two staff give the staff-code list its two items.
    OrderLineWindowTest()
    {
        addGoods(QStringLiteral("A00123"), QStringLiteral("Cola可乐"));
        addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
        addGoods(QStringLiteral("G0001"), QStringLiteral("矿泉水"));
        addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
        addStaff(QStringLiteral("S0002"), QStringLiteral("李四"));
    }

    // openWindow forgets the boxes shown while loading, so boxes holds only what the test itself
    // causes.
    void showWindow() { openWindow("ZlfdYd", "FrmFddd"); }
    // Every test reads the window only after settle, so the search has finished before its results
    // are checked.
    void search()
    {
        click(button("CmdFind"));
        settle();
    }
    // The order numbers the grid lists.
    QStringList orders() const
    {
        // Row 0 is the header, so collection starts at row 1; column 1 is the order-number column
        // of the format string checked in the first test.
        QStringList numbers;
        for (int r = 1; r < grid()->rows(); ++r)
            numbers << grid()->textMatrix(r, 1);
        return numbers;
    }
    // Row 0 holds the column titles, which change with the kind check box.
    QString header(int column) const { return grid()->textMatrix(0, column); }
};

// Checks the state right after opening: caption, kind checked, columns and widths, default dates,
// no rows, print disabled, focus on the goods-code box and empty criteria.
TEST_F(OrderLineWindowTest, OpensOnPurchaseOrdersOfThisYearWithTheCodeBoxFocused)
{
    showWindow();
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(window_->caption(), QStringLiteral("商品购进预售查询浏览"));
    EXPECT_TRUE(button("ChkSpgj")->isChecked());
    EXPECT_EQ(button("ChkSpgj")->text(), QStringLiteral("商品采购"));
    EXPECT_EQ(grid()->formatString(),
              QStringLiteral("<订购时间|<订单号码|<客户名称|<商品编码|<商品名称|<经办编码|<经办姓名|>订购数量|>交货数量|<订单状态"));
    // Widths in the grid's own unit; the index streamed with each check names the failing column.
    const int widths[] = {1300, 1300, 1600, 1300, 1400, 1300, 1200, 1800, 1800, 1300};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(grid()->colWidth(c), widths[c]) << c;
    // Only the header row exists: opening does not run a search.
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_TRUE(button("OptDgsj")->isChecked());
    EXPECT_TRUE(button("OptPlss")->isChecked());
    EXPECT_EQ(control<DatePicker>("TxtQssj")->Value(), QDate(2026, 1, 1));
    EXPECT_EQ(control<DatePicker>("TxtJzsj")->Value(), QDate(2026, 12, 14));
    // Print stays disabled while the grid has no data rows.
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_EQ(focused(), control("CboSpbm"));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    for (const char* name : Boxes)
        EXPECT_EQ(Text(control(name)), QString()) << name;
    // The lists offer every goods code in order and every staff code.
    auto* codes = control<QComboBox>("CboSpbm");
    // Three goods seeded, so three items; index 0 and 2 show they are sorted by code.
    ASSERT_EQ(codes->count(), 3);
    EXPECT_EQ(codes->itemText(0), QStringLiteral("00125"));
    EXPECT_EQ(codes->itemText(2), QStringLiteral("G0001"));
    EXPECT_EQ(control<QComboBox>("CboJbbm")->count(), 2);
    // Opening shows no box, not even a count.
    EXPECT_TRUE(boxes.empty());
    // The staff name takes five typed characters; a longer text set by the program stays whole.
    SetFocus(control("TxtJbmc"));
    // Typing stops after five characters, so "abcdefg" becomes "abcde"; SetText below is not
    // limited.
    typeText(control("TxtJbmc"), QStringLiteral("abcdefg"));
    EXPECT_EQ(Text(control("TxtJbmc")), QStringLiteral("abcde"));
    SetText(control("TxtJbmc"), QStringLiteral("abcdefg"));
    EXPECT_EQ(Text(control("TxtJbmc")), QStringLiteral("abcdefg"));
}

// In each box spaces typed are dropped ("a b" becomes "ab"), Enter moves focus to the next box and
// selects its whole text; Enter in the last box only focuses CmdFind without searching.
TEST_F(OrderLineWindowTest, EnterWalksTheBoxesSwallowsBlanksAndStopsOnTheSearchButton)
{
    addLine({.order = QStringLiteral("P0001")});
    showWindow();
    const char* const next[] = {"TxtSpmc", "CboJbbm", "TxtJbmc", "TxtKhmc", "CmdFind"};
    for (int i = 0; i < 5; ++i) {
        QWidget* box = control(Boxes[i]);
        SetFocus(box);
        typeText(box, QStringLiteral("a b"));
        EXPECT_EQ(Text(box), QStringLiteral("ab")) << Boxes[i];
        // The next box gets "xyz" so a full selection is start 0, length 3; the last step's target
        // is the button and gets no text.
        if (i + 1 < 5)
            SetText(control(next[i]), QStringLiteral("xyz"));
        pressEnter(box);
        EXPECT_EQ(focused(), control(next[i])) << Boxes[i];
        if (i + 1 < 5) {
            EXPECT_EQ(SelStart(control(next[i])), 0);
            EXPECT_EQ(SelLength(control(next[i])), 3);
        }
    }
    // No search ran: no box, no saved query and only the header row.
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(savedQueries().isEmpty());
    EXPECT_EQ(grid()->rows(), 1);
}

// Of the six lines only P0001 to P0003 are listed: P0003 and P0002 fall on the default start and
// end days and are kept, so both ends are inclusive; P0004 lies a day before the range, P0005 a
// day after, and Y0001 is of kind B.
TEST_F(OrderLineWindowTest, TheSearchShowsTheCountOverAnEmptyGridThenFillsIt)
{
    // 1234.5 ordered is shown as "1,234.50" and an empty delivered amount as "0.00"; state "B "
    // with its trailing space still shows its state name, while the unknown state X in P0003 is
    // shown as it is.
    addLine({.order = QStringLiteral("P0001"), .party = QStringLiteral("华联供应"), .goods = QStringLiteral("A00123"),
             .date = QDate(2026, 2, 3), .ordered = *Currency::parse(u"1234.5"), .delivered = {},
             .state = QStringLiteral("B ")});
    addLine({.order = QStringLiteral("P0002"), .goods = QStringLiteral("00125"), .date = QDate(2026, 12, 14),
             .staff = QStringLiteral("S0002"), .ordered = Currency::fromInt(5), .delivered = Currency::fromInt(5),
             .state = QStringLiteral("C")});
    addLine({.order = QStringLiteral("P0003"), .goods = QStringLiteral("G0001"), .date = QDate(2026, 1, 1),
             .state = QStringLiteral("X")});
    addLine({.order = QStringLiteral("P0004"), .date = QDate(2025, 12, 31)});
    addLine({.order = QStringLiteral("P0005"), .date = QDate(2026, 12, 15)});
    addLine({.order = QStringLiteral("Y0001"), .kind = QStringLiteral("B")});
    showWindow();
    // Start values that fail the checks if the callback never runs.
    int rowsWhileShown = -1;
    bool printWhileShown = true;
    // At the count box the grid still holds only the header and print is disabled, so the count is
    // shown before the grid is filled.
    boxes.onShow([&](const MsgBoxCall&) {
        rowsWhileShown = grid()->rows();
        printWhileShown = button("CmdPint")->isEnabled();
    });
    search();
    EXPECT_EQ(boxTexts(), QStringList{Found.arg(3)});
    EXPECT_EQ(rowsWhileShown, 1);
    EXPECT_FALSE(printWhileShown);
    // Sorted ascending by order date, the default key and direction; the staff name comes from the
    // staff table by code, and dates have no leading zeros.
    EXPECT_EQ(gridRows(), (QStringList{
        QStringLiteral("2026-1-1|P0003|华联供应|G0001|矿泉水|S0001|张三|10.00|0.00|X"),
        QStringLiteral("2026-2-3|P0001|华联供应|A00123|Cola可乐|S0001|张三|1,234.50|0.00|部分实施"),
        QStringLiteral("2026-12-14|P0002|华联供应|00125|雪碧|S0002|李四|5.00|5.00|已完成"),
    }));
    // Row 0, the header, gets the same height as the data rows.
    for (int r = 0; r < grid()->rows(); ++r)
        EXPECT_EQ(grid()->rowHeight(r), 380) << r;
    // The ordered-quantity column is right-aligned, matching the '>' in its format string.
    EXPECT_EQ(grid()->colAlignment(7) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The run saves its statement as query "000", ordered by the date column.
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    EXPECT_TRUE(savedSql().endsWith(QStringLiteral(" order by d.fssj")));
}

// The count box appears while the hourglass is up, and the arrow returns after the run.
TEST_F(OrderLineWindowTest, TheCountShowsUnderTheHourglass)
{
    addLine({.order = QStringLiteral("P0001"), .goods = QStringLiteral("A00123"), .date = QDate(2026, 2, 3)});
    showWindow();
    Pointer whileShown = Pointer::Arrow;
    boxes.onShow([&](const MsgBoxCall&) { whileShown = CurrentPointer(); });
    search();
    EXPECT_EQ(boxTexts(), QStringList{Found.arg(1)});
    EXPECT_EQ(whileShown, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

// removeDatabase makes the file open fail, which shows that the trimmed texts were written back
// before the open.
TEST_F(OrderLineWindowTest, TheSearchWritesTrimmedTextsBackBeforeItOpensTheFile)
{
    showWindow();
    for (const char* name : Boxes)
        SetText(control(name), QStringLiteral("  x y "));
    removeDatabase();
    search();
    for (const char* name : Boxes)
        EXPECT_EQ(Text(control(name)), QStringLiteral("x y")) << name;
    // A single box, the error: no count box follows a failed open.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, QString());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // After the failure the pointer, the search button and the window are all given back.
    EXPECT_TRUE(button("CmdFind")->isEnabled());
    EXPECT_TRUE(window_->isEnabled());
}

// Each box matches a part of its field regardless of case; "0012" finds both "A00123" and "00125",
// so the match is not only at the start.
TEST_F(OrderLineWindowTest, EachBoxNarrowsPartlyAndWithoutRegardToCase)
{
    addLine({.order = QStringLiteral("P0001"), .party = QStringLiteral("华联供应"), .goods = QStringLiteral("A00123")});
    addLine({.order = QStringLiteral("P0002"), .party = QStringLiteral("Metro超市"), .goods = QStringLiteral("00125"),
             .staff = QStringLiteral("S0002")});
    showWindow();
    struct Case { const char* box; const char* text; QStringList found; };
    const Case cases[] = {
        {"CboSpbm", "a001", {"P0001"}}, {"TxtSpmc", "COLA", {"P0001"}}, {"CboJbbm", "s0002", {"P0002"}},
        {"TxtJbmc", "四", {"P0002"}},   {"TxtKhmc", "metro", {"P0002"}}, {"CboSpbm", "0012", {"P0001", "P0002"}},
    };
    for (const Case& c : cases) {
        // Clear empties every box, so only the box of the current case filters the run.
        click(button("CmdQcls"));
        SetText(control(c.box), QString::fromUtf8(c.text));
        // Keeps the boxes recorded to the one of this case's run.
        boxes.clear();
        search();
        EXPECT_EQ(orders(), c.found) << c.box << " " << c.text;
    }
}

// An option click that finds nothing shows NoneFound but leaves the grid, print and pointer as
// they were, while still saving the new query.
TEST_F(OrderLineWindowTest, AnEmptyResultKeepsTheRowsInTheirOrderThePrintButtonAndThePointer)
{
    addLine({.order = QStringLiteral("P0002"), .date = QDate(2026, 5, 1)});
    addLine({.order = QStringLiteral("P0001"), .date = QDate(2026, 4, 1)});
    showWindow();
    search();
    // The descending option re-runs the query, putting P0002 (the later date) first.
    click(button("OptPljs"));
    settle();
    ASSERT_EQ(orders(), (QStringList{"P0002", "P0001"}));
    const QStringList before = gridRows();
    SetText(control("TxtKhmc"), QStringLiteral("没有这家"));
    boxes.clear();
    // The option now shows 升序; the rows stay as they were.
    click(button("OptPlss"));
    settle();
    EXPECT_TRUE(button("OptPlss")->isChecked());
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(gridRows(), before);
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The saved query is the new one all the same.
    EXPECT_EQ(savedValues().last(), QStringLiteral("*没有这家*"));
    EXPECT_TRUE(savedSql().endsWith(QStringLiteral(" order by d.fssj")));
    boxes.clear();
    // A plain search with the same criteria also leaves the rows alone.
    search();
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(gridRows(), before);
}

// Unchecking the kind empties the grid, disables print and retitles column 2 without searching;
// the next search lists only kind B lines, and checking again restores the title and empties the
// grid once more.
TEST_F(OrderLineWindowTest, UncheckingTheKindEmptiesTheGridAndTheNextRunListsPreSales)
{
    addLine({.order = QStringLiteral("P0001")});
    addLine({.order = QStringLiteral("Y0001"), .party = QStringLiteral("王五"), .kind = QStringLiteral("B")});
    showWindow();
    search();
    ASSERT_EQ(orders(), QStringList{"P0001"});
    boxes.clear();
    click(button("ChkSpgj"));
    settle();
    EXPECT_FALSE(button("ChkSpgj")->isChecked());
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_EQ(header(2), QStringLiteral("会员名称"));
    EXPECT_EQ(grid()->colWidth(2), 1600);
    EXPECT_TRUE(boxes.empty());  // no search
    search();
    EXPECT_EQ(orders(), QStringList{"Y0001"});
    // For kind B column 2 shows the party of the line, here "王五".
    EXPECT_EQ(gridRow(1)[2], QStringLiteral("王五"));
    click(button("ChkSpgj"));
    settle();
    EXPECT_EQ(header(2), QStringLiteral("客户名称"));
    EXPECT_EQ(grid()->rows(), 1);
}

// Clear resets the texts, the dates, the grid, print and focus, but keeps the kind check box, its
// column title and both option choices.
TEST_F(OrderLineWindowTest, ClearKeepsTheKindItsHeaderAndTheOptions)
{
    addLine({.order = QStringLiteral("Y0001"), .kind = QStringLiteral("B")});
    showWindow();
    click(button("ChkSpgj"));
    click(button("OptSpbm"));
    click(button("OptPljs"));
    settle();
    // The option clicks alone ran the query, so Y0001 is listed without the search button.
    ASSERT_EQ(orders(), QStringList{"Y0001"});
    for (const char* name : Boxes)
        SetText(control(name), QStringLiteral("x"));
    control<DatePicker>("TxtQssj")->SetValue(QDate(2020, 1, 1));
    control<DatePicker>("TxtJzsj")->SetValue(QDate(2020, 2, 1));
    SetFocus(control("TxtKhmc"));
    click(button("CmdQcls"));
    settle();
    EXPECT_FALSE(button("ChkSpgj")->isChecked());
    EXPECT_EQ(header(2), QStringLiteral("会员名称"));
    EXPECT_TRUE(button("OptSpbm")->isChecked());
    EXPECT_TRUE(button("OptPljs")->isChecked());
    for (const char* name : Boxes)
        EXPECT_EQ(Text(control(name)), QString()) << name;
    EXPECT_EQ(control<DatePicker>("TxtQssj")->Value(), QDate(2026, 1, 1));
    EXPECT_EQ(control<DatePicker>("TxtJzsj")->Value(), QDate(2026, 12, 14));
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_EQ(focused(), control("CboSpbm"));
}

// For each of the eight key options in both directions, an option click runs the search's
// statement and fills the grid without the count box; a direction click and then a search give the
// same statement and rows, and only the search shows the count.
TEST_F(OrderLineWindowTest, EveryOptionRunsTheSearchsStatementWithoutTheCount)
{
    addLine({.order = QStringLiteral("P2"), .goods = QStringLiteral("G0001"), .date = QDate(2026, 2, 1),
             .staff = QStringLiteral("S0002"), .ordered = Currency::fromInt(30), .delivered = Currency::fromInt(1),
             .state = QStringLiteral("C")});
    addLine({.order = QStringLiteral("P1"), .goods = QStringLiteral("00125"), .date = QDate(2026, 1, 5),
             .ordered = Currency::fromInt(5), .delivered = Currency::fromInt(3)});
    addLine({.order = QStringLiteral("P3"), .goods = QStringLiteral("A00123"), .date = QDate(2026, 3, 1),
             .staff = QStringLiteral("S0002"), .ordered = Currency::fromInt(10), .delivered = Currency::fromInt(2),
             .state = QStringLiteral("B")});
    struct Case { const char* option; const char* column; };
    const Case keys[] = {
        {"OptDgsj", "d.fssj"}, {"OptSpbm", "d.hwbm"}, {"OptSpmc", "s.hwmc"}, {"OptJbbm", "d.xsbm"},
        {"OptJbmc", "x.xsmc"}, {"OptDdzt", "d.czbz"}, {"OptDdsl", "d.spsl"}, {"OptJhsl", "d.jhsl"},
    };
    const char* const directions[] = {"OptPlss", "OptPljs"};
    showWindow();
    for (int k = 0; k < 8; ++k) {
        const Case& key = keys[k];
        for (int d = 0; d < 2; ++d) {
            // For example OptSpbm with d = 1 gives " order by d.hwbm desc".
            const QString fragment = QStringLiteral(" order by ") + QString::fromLatin1(key.column)
                                     + (d ? QStringLiteral(" desc") : QString());
            // The key option clicked (another one first where it is selected already).
            click(button(directions[d]));
            settle();
            // Where the key is already selected, the next key (wrapping from the last key to the
            // first) is chosen first, so the click below changes the selection.
            if (button(key.option)->isChecked()) {
                click(button(keys[(k + 1) % 8].option));
                settle();
            }
            boxes.clear();
            click(button(key.option));
            settle();
            ASSERT_TRUE(button(key.option)->isChecked());
            const QString byKey = savedSql();
            const QStringList rowsByKey = gridRows();
            EXPECT_TRUE(byKey.endsWith(fragment)) << byKey.toStdString();
            EXPECT_EQ(rowsByKey.size(), 3);
            // The direction option clicked: the same statement and rows.
            click(button(directions[1 - d]));
            settle();
            click(button(directions[d]));
            settle();
            EXPECT_EQ(savedSql(), byKey);
            EXPECT_EQ(gridRows(), rowsByKey);
            // No box in any of the option runs above.
            EXPECT_TRUE(boxes.empty()) << key.option << directions[d];
            // The search with that selection: the same again, with the count.
            search();
            EXPECT_EQ(savedSql(), byKey);
            EXPECT_EQ(gridRows(), rowsByKey);
            EXPECT_EQ(boxTexts(), QStringList{Found.arg(3)});
            boxes.clear();
        }
    }
}

// An option click before any search trims the goods code " 0 " to "0" and lists both lines
// containing 0, P1 (code "00125") before P2 (code "G0001") by goods code; after Exit unloads the
// form, reopening gives back the key, direction and kind it opened with.
TEST_F(OrderLineWindowTest, AnOptionWorksBeforeAnySearchAndReopeningRestoresTheDesignChoice)
{
    addLine({.order = QStringLiteral("P2"), .goods = QStringLiteral("G0001")});
    addLine({.order = QStringLiteral("P1"), .goods = QStringLiteral("00125")});
    showWindow();
    SetText(control("CboSpbm"), QStringLiteral(" 0 "));
    click(button("OptSpbm"));
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(orders(), (QStringList{"P1", "P2"}));
    EXPECT_EQ(Text(control("CboSpbm")), QStringLiteral("0"));
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    click(button("OptPljs"));
    settle();
    EXPECT_EQ(orders(), (QStringList{"P2", "P1"}));

    click(button("CmdExit"));
    settle();
    // Exit unloads the form and makes its menu item reachable again.
    EXPECT_EQ(Form::loadedForm(QStringLiteral("FrmFddd")), nullptr);
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdYd"))));
    showWindow();
    EXPECT_TRUE(button("OptDgsj")->isChecked());
    EXPECT_TRUE(button("OptPlss")->isChecked());
    EXPECT_TRUE(button("ChkSpgj")->isChecked());
}

// During a run every listed button and list is disabled, the file is already closed, and clicks on
// Exit and the kind box are ignored: the form stays loaded and the kind stays checked.
TEST_F(OrderLineWindowTest, WhileARunWorksTheWindowsControlsAreHeld)
{
    addLine({.order = QStringLiteral("P1")});
    showWindow();
    QStringList enabledWhileShown;
    int openWhileShown = -1;
    boxes.onShow([&](const MsgBoxCall&) {
        for (const char* name : {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "CmdHelp", "ChkSpgj", "OptSpbm", "OptPljs"})
            if (button(name)->isEnabled())
                enabledWhileShown << QString::fromLatin1(name);
        for (const char* name : {"CboSpbm", "CboJbbm"})
            if (control(name)->isEnabled())
                enabledWhileShown << QString::fromLatin1(name);
        // The rows are read and the file closed before the count is shown and the fill begins.
        openWhileShown = dao::Database::openCount(DbFilePath());
        // A click meanwhile does nothing.
        click(button("CmdExit"));
        click(button("ChkSpgj"));
    });
    search();
    // An empty list means no control was enabled when the count was shown.
    EXPECT_EQ(enabledWhileShown, QStringList());
    EXPECT_EQ(openWhileShown, 0);
    EXPECT_NE(Form::loadedForm(QStringLiteral("FrmFddd")), nullptr);
    EXPECT_TRUE(button("ChkSpgj")->isChecked());
    EXPECT_EQ(orders(), QStringList{"P1"});
    // After the run every held control is enabled again.
    for (const char* name : {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "CmdHelp", "ChkSpgj", "OptSpbm", "OptPljs"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(control("CboSpbm")->isEnabled());
    EXPECT_TRUE(control("CboJbbm")->isEnabled());
}

// Print follows the last run: disabled when nothing is found, enabled when rows are found, and
// disabled by the kind switch.
TEST_F(OrderLineWindowTest, AfterARunEachControlHasTheStateTheRunGaveItOrHadBefore)
{
    addLine({.order = QStringLiteral("P1")});
    showWindow();
    // Print disabled, and a run that finds nothing leaves it so: held during the run, then as before.
    bool printWhileShown = true;
    boxes.onShow([&](const MsgBoxCall&) { printWhileShown = button("CmdPint")->isEnabled(); });
    SetText(control("TxtKhmc"), QStringLiteral("没有这家"));
    search();
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_FALSE(printWhileShown);
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_TRUE(button("CmdFind")->isEnabled());
    // A run that finds lines enables it; the kind switch then disables it; a key option that finds
    // nothing leaves it disabled, one that finds lines enables it.
    boxes.clear();
    SetText(control("TxtKhmc"), QString());
    // The option click runs the search with the customer box emptied, finds P1 and enables print.
    click(button("OptSpbm"));
    settle();
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    click(button("ChkSpgj"));
    settle();
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    // With the kind unchecked only kind B lines qualify and none exists, so print stays disabled.
    click(button("OptPljs"));
    settle();
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    // The kind is checked again, then ascending runs the purchase search, which finds P1 once
    // more.
    click(button("ChkSpgj"));
    click(button("OptPlss"));
    settle();
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(orders(), QStringList{"P1"});
}

// Help disables the window, sets the help key and opens the help form; closing it enables the
// window again, and the menu item stays unreachable until Exit.
TEST_F(OrderLineWindowTest, HelpShowsItsTopicAndExitGivesTheMenusBack)
{
    showWindow();
    click(button("CmdHelp"));
    EXPECT_FALSE(window_->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, QStringLiteral("SPRCDD"));
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    help->close();
    settle();
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_FALSE(reachable(menu(QStringLiteral("ZlfdYd"))));
    click(button("CmdExit"));
    settle();
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdYd"))));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

}  // namespace
}  // namespace ms::test
