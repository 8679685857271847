/*
 * Drives the stock-in entry window the way a user would: it opens the window from the menu, types
 * into the boxes, presses Enter and clicks the buttons. It then checks the window's texts, lists,
 * grid, focus and message boxes, and the rows that reach tables hw01, hw02 and hw04. The
 * StockInWindow fixture seeds goods and staff and opens the window in SetUp. Its helpers fill
 * every box, build purchase lines, store stock-ins directly and read whole tables back as
 * '|'-joined texts. Every test shares the recorded message boxes in `boxes`, so a test clears them
 * before the action whose prompts it counts. Failures are provoked with a refusing trigger, a
 * balance near the range limit, damaged file pages and a removed database.
 */
#include "core/Values.h"
#include "forms/LoginState.h"
#include "sales/FrmHwrk.h"
#include "support/EntryWindowEnv.h"
#include "support/RawSql.h"
#include "support/Screens.h"
#include "support/StoredByWindows.h"
#include "support/TableTexts.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// The day the environment reports as now; the date box is expected to open on it and to return to
// it after each save.
const QDate Today(2026, 12, 14);

// Builds a Currency from a Latin-1 literal by dereferencing Currency::parse's result directly, so
// only well-formed numbers are passed here.
Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

class StockInWindow : public EntryWindowEnv
{
protected:
    // Goods are added out of code order, so a test can tell which lists come back sorted. The
    // second member of staff has status "2", which keeps them out of the staff list. The ASSERT
    // ends the test at once if the menu entry opens no window.
    void SetUp() override
    {
        addGoods("G0001", "矿泉水");
        addGoods("G0003", "红茶");
        addGoods("G0002", "绿茶");
        addStaff("S0001", "郑一");
        addStaff("S0002", "王二", "2");
        addStaff("S0003", "李三");
        f = openFromMenu<FrmHwrk>("ZldlRk");
        ASSERT_NE(f, nullptr);
    }

    // Every box as Enter in each would leave it.
    void fill(const QString& order = QString(), const QString& goods = "G0001", const QString& name = "矿泉水",
              const QString& staff = "S0001", const QString& staffName = "郑一", const QString& quantity = "5.00",
              const QString& amount = "50.00", const QString& source = "进货")
    {
        // The date is set on the picker rather than typed, and the texts are set without Enter, so
        // no look-up or check runs here. Quantity and amount default to the two-decimal form a
        // passing Enter leaves.
        f->TxtRksj->SetValue(QDate(2026, 12, 10));
        SetText(f->CboDdhm, order);
        SetText(f->CboHwbm, goods);
        SetText(f->TxtHWmc, name);
        SetText(f->CboJbbm, staff);
        SetText(f->TxtJbxm, staffName);
        SetText(f->TxtRksl, quantity);
        SetText(f->TxtRkje, amount);
        SetText(f->TxtSply, source);
    }
    // An open purchase line with the fixture's default state and kind. Tests set state "C" for a
    // completed line, state "B" for a partly delivered one (still listed), or kind "B" for a line
    // the order list leaves out.
    Line purchase(const QString& order, const QString& goods, const QString& staff = "S0001")
    {
        Line l;
        l.order = order;
        l.party = "宏达贸易";
        l.goods = goods;
        l.date = QDate(2026, 12, 1);
        l.staff = staff;
        return l;
    }
    // A stock-in as stored.
    void stockIn(const QDate& date, const QString& goods, const char* quantity, const char* amount,
                 const QString& order = " ", const QString& staff = "S0001")
    {
        // Columns: date, goods, a blank, order (a single blank when there is none, as a save
        // stores it), staff, source, quantity, amount, three zero amounts and "2". The trailing
        // "2" marks a stock-in; the row with "3" in the grid test is a stock-out and is never
        // shown.
        insertRow("hw01", {date, goods, " ", order, staff, "进货", C(quantity), C(amount), Currency(), Currency(),
                           Currency(), "2"});
    }
    QStringList table(const QString& name)
    {
        // One text per row with the columns joined by '|', which is the form every expected value
        // in these tests uses.
        dao::Database db = open();
        return TableTexts(db, name);
    }
    // All three tables a save touches, so a test can prove that a failed save left every one of
    // them as it was.
    QStringList written() { return table("hw01") + table("hw02") + table("hw04"); }

    // Replaced when a test closes the window and opens it again.
    FrmHwrk* f = nullptr;
};

}  // namespace

TEST_F(StockInWindow, OpensResetWithItsTextsListsAndMenusLocked)
{
    EXPECT_EQ(f->caption(), "货物入库登录");
    EXPECT_EQ(f->objectName(), "FrmHwrk");
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f->CmdSave, "保存(&S)"}, {f->CmdQcls, "清屏(&Q)"}, {f->CmdHelp, "操作说明(&H)"}, {f->CmdExit, "退出(&T)"}};
    for (const auto& [button, caption] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    labels.sort();
    QStringList expected = {"时间", "订单号码", "货物编码", "货物名称", "经办编码", "经办姓名", "入库数量", "入库金额", "入库说明"};
    expected.sort();
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(f->TxtSply->typedMaxLength(), 30);
    EXPECT_EQ(f->TxtSply->toolTip(), "最多输入30位汉字");
    EXPECT_EQ(f->MSFGrid->toolTip(), "这里反映的是当月各类商品入库情况");
    EXPECT_TRUE(f->TxtHWmc->isReadOnly());
    EXPECT_TRUE(f->TxtJbxm->isReadOnly());
    // Without a close button, only the exit button or Alt+T closes the window, and either one
    // gives the menus back.
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_EQ(f->TxtRksj->Value(), Today);
    EXPECT_EQ(f->TxtSply->text(), "进货");
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboDdhm, f->CboHwbm, f->CboJbbm, f->TxtRksl, f->TxtRkje,
                                                        f->TxtHWmc, f->TxtJbxm})
        EXPECT_EQ(Text(box), "") << box->objectName().toStdString();
    EXPECT_EQ(focused(), f->TxtRksj);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // Both menus stay disabled while the window is open.
    EXPECT_EQ(std::vector<bool>({menu("Zldl")->isEnabled(), menu("Xtwh")->isEnabled()}), std::vector<bool>({false, false}));
    EXPECT_TRUE(boxes.empty());

    // The exit gives the menus back by level.
    click(f->CmdExit);
    // Lets the close finish before the test asks whether any instance is left.
    settle();
    EXPECT_EQ(Form::instance<FrmHwrk>(), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
    EXPECT_TRUE(menu("Xtwh")->isEnabled());
}

TEST_F(StockInWindow, TheListsOfferGoodsActiveStaffAndEachOpenPurchaseLine)
{
    addLine(purchase("D0001", "G0001"));
    addLine(purchase("D0001", "G0002"));
    Line done = purchase("D0002", "G0001");
    done.state = "C";
    addLine(done);
    Line part = purchase("D0003", "G0001");
    part.state = "B";
    addLine(part);
    Line preSale = purchase("Y0001", "G0001");
    preSale.kind = "B";
    addLine(preSale);
    // Clearing reloads the lists, so the lines added after SetUp become visible.
    click(f->CmdQcls);
    QStringList goods = items(f->CboHwbm);  // in the order the file returns them
    goods.sort();
    EXPECT_EQ(goods, QStringList({"G0001", "G0002", "G0003"}));
    // Code order, with the status-"2" member of staff left out.
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0003"}));
    QStringList orders = items(f->CboDdhm);
    orders.sort();
    // The order with two open lines appears once for each line; the completed and kind-"B" lines
    // are missing and the state-"B" line is kept.
    EXPECT_EQ(orders, QStringList({"D0001", "D0001", "D0003"}));
    EXPECT_EQ(focused(), f->TxtRksj);
}

TEST_F(StockInWindow, AnOrderNumberRestrictsTheListsToItsOpenLinesUntilTheNextReset)
{
    addLine(purchase("D0001", "G0003"));
    addLine(purchase("D0001", "G0001"));
    Line done = purchase("D0001", "G0002");
    done.state = "C";
    addLine(done);
    addLine(purchase("D0002", "G0002", "S0003"));
    Line preSale = purchase("Y0001", "G0001");
    preSale.kind = "B";
    addLine(preSale);
    Line allDone = purchase("D0004", "G0001");
    allDone.state = "C";
    addLine(allDone);
    click(f->CmdQcls);
    // The unrestricted lists, compared against after each failed look-up and after the final
    // reset.
    const QStringList allGoods = items(f->CboHwbm), allStaff = items(f->CboJbbm);

    // Numbers without open purchase lines leave the lists as they are and empty the box.
    for (const char* none : {"D0004", "Y0001", "D0099"}) {
        // These numbers have only a completed line, only a kind-"B" line, or no line at all.
        boxes.clear();
        // Filled first to show that a failed order look-up also empties the goods box.
        SetText(f->CboHwbm, "G0003");
        retype(f->CboDdhm, none);
        pressEnter(f->CboDdhm);
        ASSERT_EQ(boxes.count(), 1) << none;
        expectBox("没有此货物采购信息");
        EXPECT_EQ(Text(f->CboDdhm), "") << none;
        EXPECT_EQ(Text(f->CboHwbm), "");
        EXPECT_EQ(focused(), f->CboHwbm);
        EXPECT_EQ(items(f->CboHwbm), allGoods);
        EXPECT_EQ(items(f->CboJbbm), allStaff);
    }

    boxes.clear();
    retype(f->CboDdhm, " d0001 ");  // trimmed, and the blanks typed are dropped anyway
    pressEnter(f->CboDdhm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->CboDdhm), "d0001");
    EXPECT_EQ(focused(), f->CboHwbm);
    // Only the two open lines of this order remain; the completed G0002 line is gone.
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0003"}));  // code order, open lines only
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0001"}));  // once per line
    // A successful order look-up leaves its query saved under "000".
    EXPECT_EQ(savedQueries(), QStringList{"000"});

    // Later look-ups replace "000" but not what the lists offer; an emptied number neither.
    retype(f->CboHwbm, "G0001");
    pressEnter(f->CboHwbm);
    retype(f->CboJbbm, "S0003");
    pressEnter(f->CboJbbm);
    // Emptying the order number and pressing Enter does not widen the lists again.
    SetText(f->CboDdhm, "");
    pressEnter(f->CboDdhm);
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0003"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0001"}));

    // Another order with open lines switches to its lines.
    retype(f->CboDdhm, "D0002");
    pressEnter(f->CboDdhm);
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0002"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0003"}));

    // Only a reset brings the unrestricted lists back.
    click(f->CmdQcls);
    EXPECT_EQ(items(f->CboHwbm), allGoods);
    EXPECT_EQ(items(f->CboJbbm), allStaff);
}

TEST_F(StockInWindow, TheGridShowsThisMonthsStockInsFromTheFirst)
{
    // The amount shows rounded to two decimals with separators, while the quantity shows as
    // stored, without added zeros.
    stockIn(QDate(2026, 12, 1), "G0002", "1234.5", "1234567.891");
    stockIn(QDate(2026, 11, 30), "G0001", "1", "1");  // last month: never
    stockIn(QDate(2026, 12, 12), "G0001", "3", "30", "D0001", "S0003");
    // Negative corrections are listed. The two rows on the same day come out in goods-code order,
    // not in insert order.
    stockIn(QDate(2026, 12, 1), "G0001", "-2", "-20");
    stockIn(QDate(2026, 12, 2), "G0009", "1", "1");  // goods not on file: not shown
    insertRow("hw01", {QDate(2026, 12, 3), "G0001", " ", " ", " ", "损坏", Currency(), Currency(), C("1"), Currency(),
                       Currency(), "3"});  // a stock-out
    click(f->CmdQcls);
    // The day shows without a leading zero.
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({
                                        "2026-12-1| |G0001|矿泉水|-2|-20.00|S0001|郑一",
                                        "2026-12-1| |G0002|绿茶|1234.5|1,234,567.89|S0001|郑一",
                                        "2026-12-12|D0001|G0001|矿泉水|3|30.00|S0003|李三",
                                    }));
    FlexGrid* g = f->MSFGrid;
    EXPECT_EQ(g->formatString(), "<入库时间|<订单号码|<货物编码|<货物名称|>入库数量|>入库金额|<业务人员编码|<业务人员姓名");
    const int widths[] = {1200, 1200, 1200, 1400, 1800, 1800, 1200, 1300};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(g->colWidth(c), widths[c]) << c;
    // Every row, the header included, has the same height.
    for (int r = 0; r < g->rows(); ++r)
        EXPECT_EQ(g->rowHeight(r), 380) << r;
    // Repeated goods codes and names show as one cell.
    EXPECT_NE(g->mergeCells(), FlexGrid::Merge::Never);
    EXPECT_TRUE(g->mergeCol(2));
    EXPECT_TRUE(g->mergeCol(3));
    EXPECT_FALSE(g->mergeCol(0));

    // On the first of a month the grid starts empty.
    setNow(QDateTime(QDate(2027, 1, 1), QTime(9, 0)));
    click(f->CmdQcls);
    EXPECT_EQ(g->rows(), 1);
}

TEST_F(StockInWindow, TheEnterChainChecksEachBoxAndMovesOn)
{
    using Case = EnterCase;
    // Each case gives the box typed into, the text typed, the message expected (empty for none),
    // the box that holds focus afterwards, that box's selection and the typed box's text
    // afterwards. A failure keeps focus and selects the whole entry; a pass reformats numbers, for
    // example 1234.5 becomes 1,234.50 and 1,234,567.891 becomes 1,234,567.89.
    const Case cases[] = {
        {f->CboDdhm, "", "", f->CboHwbm, {0, 0}, ""},
        {f->CboDdhm, "D001", "订单号码至少需要输入5位字符", f->CboDdhm, {0, 4}, "D001"},
        {f->CboHwbm, "G001", "商品编码至少需要输入5位字符", f->CboHwbm, {0, 4}, "G001"},
        {f->CboHwbm, "G0009", "", f->CboJbbm, {0, 0}, "G0009"},  // not on file: no word, no name
        {f->CboHwbm, "g0002", "", f->CboJbbm, {0, 0}, "g0002"},
        {f->CboJbbm, "S001", "业务人员编码至少需要输入5位字符", f->CboJbbm, {0, 4}, "S001"},
        {f->CboJbbm, "S0002", "", f->TxtRksl, {0, 0}, "S0002"},  // a cancelled member of staff too
        {f->TxtRksl, "12a", "商品入库数量输入错误", f->TxtRksl, {0, 3}, "12a"},
        {f->TxtRksl, "", "商品入库数量输入错误", f->TxtRksl, {0, 0}, ""},
        {f->TxtRksl, "1234.5", "", f->TxtRkje, {0, 0}, "1,234.50"},
        {f->TxtRksl, "-3", "", f->TxtRkje, {0, 0}, "-3.00"},
        {f->TxtRksl, "0", "", f->TxtRkje, {0, 0}, "0.00"},
        {f->TxtRkje, "x", "商品入库金额输入错误", f->TxtRkje, {0, 1}, "x"},
        {f->TxtRkje, "1,234,567.891", "", f->TxtSply, {0, 2}, "1,234,567.89"},
        {f->TxtSply, "进", "至少需要输入2位汉字", f->TxtSply, {0, 1}, "进"},
        {f->TxtSply, "退货", "", f->CmdSave, {0, 0}, "退货"},
    };
    checkEnter(std::vector<Case>(std::begin(cases), std::end(cases)));
    // The names come from the lower-case goods code and from the cancelled member of staff, so
    // these look-ups match case-insensitively and ignore the status.
    EXPECT_EQ(Text(f->TxtHWmc), "绿茶");
    EXPECT_EQ(Text(f->TxtJbxm), "王二");
    // The selections a passing Enter leaves in the next box.
    retype(f->TxtRkje, "7");
    pressEnter(f->TxtRkje);
    // A passing amount selects both characters of the source text.
    EXPECT_EQ(selection(f->TxtSply), std::make_pair(0, 2));
    SetText(f->CboJbbm, "S0001");
    retype(f->CboHwbm, "G0001");
    pressEnter(f->CboHwbm);
    // A passing goods code selects the whole five-character staff code already in the next box.
    EXPECT_EQ(selection(f->CboJbbm), std::make_pair(0, 5));
    EXPECT_EQ(Text(f->TxtHWmc), "矿泉水");

    // A blank typed into any of the six boxes is dropped.
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboDdhm, f->CboHwbm, f->CboJbbm, f->TxtRksl, f->TxtRkje, f->TxtSply}) {
        retype(box, "a b");
        EXPECT_EQ(Text(box), "ab") << box->objectName().toStdString();
    }
}

TEST_F(StockInWindow, TheHelpKeyIsSprk)
{
    click(f->CmdHelp);
    // The window stays disabled while the help window is open and comes back when it closes.
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, "SPRK");
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(StockInWindow, TheInputCheckReportsEachFailureAloneAndInOrder)
{
    addLine(purchase("D0001", "G0001"));
    addLine(purchase("D0002", "G0001", "S0003"));
    Line preSale = purchase("Y0001", "G0001");
    preSale.kind = "B";
    addLine(preSale);
    Line done = purchase("D0003", "G0001");
    done.state = "C";
    addLine(done);
    // Each case spoils one box after a full valid fill, so the first check it breaks is the only
    // one that fires. The cases follow the order in which the save checks run.
    struct Case
    {
        std::function<void()> spoil;
        const char* message;
        QWidget* focus;
        std::pair<int, int> selected;
        const char* orderAfter;  // the order box afterwards
    };
    // One character past the twenty that the length checks allow; the focused box then shows the
    // first twenty selected.
    const QString longCode = "G00010000000000000001";  // 21 characters
    const Case cases[] = {
        {[&] { SetText(f->CboHwbm, "G001"); }, "货物编码至少需要输入5位字符", f->CboHwbm, {0, 4}, ""},
        {[&] { SetText(f->CboHwbm, longCode); }, "货物编码输入不能超过20位字符", f->CboHwbm, {0, 20}, ""},
        {[&] { SetText(f->CboJbbm, "S01"); }, "经办人员编码至少需要输入5位字符", f->CboJbbm, {0, 3}, ""},
        {[&] { SetText(f->CboJbbm, "S00010000000000000001"); }, "经办人员编码输入不能超过20位字符", f->CboJbbm, {0, 20}, ""},
        {[&] { SetText(f->CboDdhm, "D01"); }, "订单号码至少需要输入5位字符", f->CboDdhm, {0, 3}, "D01"},
        // Fifteen characters pass; no order has that number.
        {[&] { SetText(f->CboDdhm, "D00010000000001"); }, "货物订单号码输入或选择错误", f->CboDdhm, {0, 15}, "D00010000000001"},
        {[&] { SetText(f->CboDdhm, "D000100000000001"); }, "订单号码输入不能超过15位字符", f->CboDdhm, {0, 15}, "D000100000000001"},
        {[&] { SetText(f->TxtHWmc, " "); }, "商品名称不能为空，在输入入库商品编码后点击回车键", f->CboHwbm, {0, 5}, ""},
        {[&] { SetText(f->TxtJbxm, ""); }, "经办人员姓名不能为空，在输入经办人员编码后点击回车键", f->CboJbbm, {0, 5}, ""},
        {[&] { SetText(f->TxtSply, " 进 "); }, "输入入库商品的来源", f->TxtSply, {0, 1}, ""},
        {[&] { SetText(f->TxtRksl, "5a"); }, "商品入库数量输入错误", f->TxtRksl, {0, 2}, ""},
        {[&] { SetText(f->TxtRkje, ""); }, "商品入库金额输入错误", f->TxtRkje, {0, 0}, ""},
        // Past check 11 an empty order box holds its blank.
        {[&] { SetText(f->CboDdhm, "D0002"); }, "货物订单号码输入或选择错误", f->CboDdhm, {0, 5}, "D0002"},  // another's line
        {[&] { SetText(f->CboDdhm, "Y0001"); }, "货物订单号码输入或选择错误", f->CboDdhm, {0, 5}, "Y0001"},
        {[&] { SetText(f->CboDdhm, "D0003"); }, "货物订单号码输入或选择错误", f->CboDdhm, {0, 5}, "D0003"},
        {[&] { SetText(f->TxtHWmc, "绿茶"); }, "货物编码名称输入或选择错误", f->CboHwbm, {0, 5}, " "},
        {[&] { SetText(f->CboHwbm, "G0009"); }, "货物编码名称输入或选择错误", f->CboHwbm, {0, 5}, " "},
        {[&] { SetText(f->TxtJbxm, "李三"); }, "经办人员的姓名编码不符", f->CboJbbm, {0, 5}, " "},
    };
    // Each pass refills every box, so no spoil carries over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fill();
        c.spoil();
        boxes.clear();
        click(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1);
        expectBox(QString::fromUtf8(c.message));
        // jybl reads 1 after a failed check and 0 once every check passes, as the No path below
        // shows.
        EXPECT_EQ(f->jybl(), 1);
        EXPECT_EQ(focused(), c.focus);
        EXPECT_EQ(selection(c.focus), c.selected);
        EXPECT_EQ(Text(f->CboDdhm), QString::fromUtf8(c.orderAfter));
    }
    EXPECT_EQ(rows("hw01"), 0);

    // Every check passed and No: nothing written, the checks' saved queries left.
    fill("D0001");
    boxes.clear();
    clickNo(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    expectBox("确认吗", 36);
    EXPECT_EQ(f->jybl(), 0);
    EXPECT_EQ(rows("hw01"), 0);
    // Both look-up queries run by the checks stay saved after No.
    EXPECT_EQ(savedQueries(), QStringList({"000", "001"}));
    EXPECT_EQ(Text(f->CboHwbm), "G0001");
}

// A stock-in reads the open purchase orders again, a table it writes, and keeps the goods and
// staff lists as they were read (another program's change to them shows from the next 清屏 on).
TEST_F(StockInWindow, AStockInReadsTheOrdersAgainAndKeepsTheGoodsAndStaff)
{
    addLine(purchase("D0001", "G0002"));
    // Elsewhere, G0002 is dropped, G0009 is added and the status-"2" member of staff becomes
    // active, as the reset below shows.
    changeListsElsewhere();
    fill();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    // The order list is read again after the save.
    EXPECT_EQ(items(f->CboDdhm), QStringList({"D0001"}));
    // The goods and staff lists are kept as they were.
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0002", "G0003"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0003"}));

    click(f->CmdQcls);
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0003", "G0009"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0002", "S0003"}));
}

TEST_F(StockInWindow, ASaveWritesTheMovementTheBalanceAndTheArrivalOnTheOrderLine)
{
    // A line with 4 already delivered and state "B", so an arrival adds to it.
    Line open = purchase("D0001", "G0001");
    open.delivered = C("4");
    open.state = "B";
    addLine(open);
    struct Case
    {
        const char* order;
        const char* quantity;
        const char* amount;
        const char* movement;
        const char* balance;
        const char* orderLine;  // jhsl, czbz, jhsj afterwards
    };
    // The balance row holds quantity, amount, 0 and quantity again: 5 then 8 (5+3), 16 (8+8) and
    // 11 (16-5), with amounts 50, 80, 168 and 118. A save without an order number leaves the
    // line's delivered quantity, state and date untouched.
    const Case cases[] = {
        {"", "5.00", "50.00", "2026-12-10|G0001| | |S0001|进货|5|50|0|0|0|2", "G0001|5|50|0|5", "4|B|2026-12-01"},
        {"D0001", "3.00", "30.00", "2026-12-10|G0001| |D0001|S0001|进货|3|30|0|0|0|2", "G0001|8|80|0|8", "7|B|2026-12-10"},
        // More than is still open completes the line; the movement keeps all of it.
        {"D0001", "8.00", "88.00", "2026-12-10|G0001| |D0001|S0001|进货|8|88|0|0|0|2", "G0001|16|168|0|16", "10|C|2026-12-10"},
        // A correction.
        {"", "-5.00", "-50.00", "2026-12-10|G0001| | |S0001|进货|-5|-50|0|0|0|2", "G0001|11|118|0|11", "10|C|2026-12-10"},
    };
    QStringList movements;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement);
        fill(QString::fromLatin1(c.order), "G0001", "矿泉水", "S0001", "郑一", c.quantity, c.amount);
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
        movements << QString::fromUtf8(c.movement);
        EXPECT_EQ(table("hw01"), movements);
        EXPECT_EQ(table("hw02"), QStringList{QString::fromLatin1(c.balance)});
        // Indexes 7, 9 and 4 are the delivered quantity, the state and the arrival date.
        const QStringList l = line("D0001", "G0001");
        EXPECT_EQ(l[7] + u'|' + l[9] + u'|' + l[4], QString::fromLatin1(c.orderLine));
        // Reset for the next one, the goods code to type.
        EXPECT_EQ(Text(f->CboHwbm), "");
        EXPECT_EQ(Text(f->TxtRksl), "");
        EXPECT_EQ(Text(f->TxtSply), "进货");
        EXPECT_EQ(f->TxtRksj->Value(), Today);
        EXPECT_EQ(focused(), f->CboHwbm);
        // Each save adds exactly one grid row.
        EXPECT_EQ(gridRows(f->MSFGrid).size(), movements.size());
    }
}

TEST_F(StockInWindow, GoodsAndStaffOfTwentyCharacterCodesAreStockedIn)
{
    // Codes as long as the goods and staff windows store, stored through them.
    const QString goods = QStringLiteral("G1234567890123456789");
    const QString staff = QStringLiteral("S1234567890123456789");
    click(f->CmdExit);
    settle();
    StoreGoodsByItsWindow(*mainWindow(), goods, QStringLiteral("苏打水"));
    StoreStaffByItsWindow(*mainWindow(), staff, QStringLiteral("赵六"));
    f = openFromMenu<FrmHwrk>("ZldlRk");
    ASSERT_NE(f, nullptr);
    clickInto(f->CboHwbm);
    typeText(f->CboHwbm, goods);
    pressEnter(f->CboHwbm);
    EXPECT_EQ(Text(f->TxtHWmc), "苏打水");
    EXPECT_EQ(focused(), f->CboJbbm);
    typeText(f->CboJbbm, staff);
    pressEnter(f->CboJbbm);
    EXPECT_EQ(Text(f->TxtJbxm), "赵六");
    typeText(f->TxtRksl, "6");
    pressEnter(f->TxtRksl);
    typeText(f->TxtRkje, "60");
    pressEnter(f->TxtRkje);
    // Enter on the default source text passes and moves focus to the save button.
    pressEnter(f->TxtSply);
    EXPECT_EQ(focused(), f->CmdSave);
    EXPECT_TRUE(boxes.empty());
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    expectBox("确认吗", 36);
    // The date is today's because the date box was never set in this test.
    EXPECT_EQ(table("hw01"), QStringList({"2026-12-14|" + goods + "| | |" + staff + "|进货|6|60|0|0|0|2"}));
    EXPECT_EQ(table("hw02"), QStringList({goods + "|6|60|0|6"}));
}

TEST_F(StockInWindow, NoWritesNothingAndAFailureAfterTheMovementLeavesNothingAndTheInput)
{
    addLine(purchase("D0001", "G0001"));
    fill("D0001");
    clickNo(f->CmdSave);
    EXPECT_EQ(rows("hw01"), 0);

    // The order line refuses its update: the movement and the balance written before go too.
    ExecRawSql("CREATE TRIGGER refuse BEFORE UPDATE ON hw04 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList before = written();
    boxes.clear();
    // While the save runs, the window's buttons, lists and grid are held.
    std::vector<bool> heldAtQuestion;
    // Records the state at the first box shown, which is the confirmation, while the save is under
    // way.
    boxes.onShow([&](const MsgBoxCall&) {
        if (heldAtQuestion.empty())
            for (QWidget* w : std::initializer_list<QWidget*>{f->CmdSave, f->CmdQcls, f->CmdHelp, f->CmdExit, f->CboDdhm,
                                                              f->CboHwbm, f->CboJbbm, f->MSFGrid})
                heldAtQuestion.push_back(!w->isEnabled());
    });
    clickYes(f->CmdSave);
    EXPECT_EQ(heldAtQuestion, std::vector<bool>(8, true));
    // The held controls are released again after the failed save.
    EXPECT_TRUE(f->CmdQcls->isEnabled());
    EXPECT_TRUE(f->CboHwbm->isEnabled());
    // The confirmation, then the error box with style 64 and no title.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：")) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.contains("\r\n\r\n错误内容："));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(written(), before);
    // A failed save leaves no saved look-up queries behind.
    EXPECT_TRUE(savedQueries().isEmpty());
    EXPECT_EQ(Text(f->CboDdhm), "D0001");
    EXPECT_EQ(Text(f->CboHwbm), "G0001");
    EXPECT_EQ(Text(f->TxtRksl), "5.00");
    EXPECT_TRUE(f->isEnabled());

    // Saved again once the file takes it: exactly one movement.
    ExecRawSql("DROP TRIGGER refuse");
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(rows("hw01"), 1);
    EXPECT_EQ(table("hw02"), QStringList{"G0001|5|50|0|5"});
}

TEST_F(StockInWindow, AStockInThatWouldTakeTheBalancePastTheRangeIsRefusedWithTheOverflowBox)
{
    // The balance amount sits close enough to the range limit that adding 1000 goes past it.
    insertRow("hw02", {"G0001", C("5"), C("922337203685000"), Currency(), C("5")});
    const QStringList before = written();
    fill(QString(), "G0001", "矿泉水", "S0001", "郑一", "1.00", "1000.00");
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    // The overflow is reported as error 6, and nothing written before it is kept.
    EXPECT_EQ(boxes.last().prompt, "错误号码：6\r\n\r\n错误内容：溢出");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(Text(f->TxtRkje), "1000.00");  // the input stays
}

TEST_F(StockInWindow, ADamagedPageStopsTheSaveWithTheBoxAndTheMovementWrittenBeforeGoes)
{
    // The balances take pages of their own at the end of the file; those pages are then damaged.
    const QString path = dbPath();
    // The file size before the new rows, so every page added after it belongs to the balances.
    const qint64 sound = QFileInfo(path).size();
    {
        dao::Database db = open();
        db.beginTrans();
        // Four hundred balance rows grow the file by whole pages of its own.
        for (int i = 0; i < 400; ++i)
            db.execute(QStringLiteral("insert into hw02 values (?, 1, 1, 0, 1)"),
                       {QStringLiteral("X%1").arg(i, 5, 10, QChar(u'0'))}, dao::ExecOption::FailOnError);
        db.commitTrans();
    }
    const QStringList movements = table("hw01");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), sound);
        // Writes into the middle of each added page, so the save's balance look-up meets a damaged
        // page.
        for (qint64 page = sound; page < file.size(); page += dao::PageSize) {
            file.seek(page + 1000);
            file.write("damage");
        }
    }
    fill();
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3343\r\n\r\n错误内容：不可识别的数据库格式"))
        << boxes.last().prompt.toStdString();
    EXPECT_EQ(table("hw01"), movements);  // the movement appended before the damage was met is gone
    EXPECT_EQ(Text(f->CboHwbm), "G0001");
}

TEST_F(StockInWindow, FileFailuresInTheLookUpsAndChecksShowTheBoxAndWriteNothing)
{
    fill();
    // With the database removed, every look-up and check fails with error 3024.
    removeDatabase();
    struct Case
    {
        QWidget* box;
        const char* typed;
    };
    for (const Case& c : {Case{f->CboDdhm, "D0001"}, Case{f->CboHwbm, "G0001"}, Case{f->CboJbbm, "S0001"}}) {
        boxes.clear();
        SetFocus(c.box);
        retype(c.box, c.typed);
        // Set before Enter to show whether the failure path gives the arrow pointer back.
        SetPointer(Pointer::Hourglass);
        pressEnter(c.box);
        ASSERT_EQ(boxes.count(), 1) << c.typed;
        EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容：")) << boxes.last().prompt.toStdString();
        if (c.box == f->CboDdhm) {
            // The order lines' own trap leaves the pointer, and Enter goes on to the goods code.
            EXPECT_EQ(CurrentPointer(), Pointer::Hourglass);
            EXPECT_EQ(focused(), f->CboHwbm);
        } else {
            EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
            EXPECT_EQ(focused(), c.box) << (focused() ? focused()->objectName().toStdString() : "none");
        }
    }

    // Refilled because the failed look-ups above changed the boxes.
    fill();
    boxes.clear();
    SetPointer(Pointer::Hourglass);
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024"));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // A check that fails on the file counts as a failed check, and the window stays enabled.
    EXPECT_EQ(f->jybl(), 1);
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(StockInWindow, Screenshot)
{
    addLine(purchase("D0001", "G0001"));
    stockIn(QDate(2026, 12, 1), "G0001", "10", "100");
    stockIn(QDate(2026, 12, 2), "G0001", "5", "55.5", "D0001");
    stockIn(QDate(2026, 12, 3), "G0002", "1234.5", "9876.54", " ", "S0003");
    click(f->CmdQcls);
    fill("D0001");
    SaveScreenshot(f->frameWidget(), "FrmHwrk");
    // Only the form's direct children are checked for lying inside its rectangle.
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (w->parentWidget() != f)
            continue;
        EXPECT_TRUE(f->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

TEST_F(StockInWindow, AltTClosesItAsItsExitButtonDoesThoughTheMainMenuUsesTheLetterToo)
{
    settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The key goes to whichever widget holds focus, as a user's key press would.
    QTest::keyClick(focus, Qt::Key_T, Qt::AltModifier);
    settle();
    EXPECT_EQ(Form::loadedForm("FrmHwrk"), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
}

// A status that reads "1" once its blanks are trimmed (a hand edit; the staff window writes "1"
// and "2") is active here as in the staff window.
TEST_F(StockInWindow, StaffWhoseStatusReadsOneWithBlanksAroundItAreListed)
{
    // Only " 1" and "1 " trim to "1"; "2 ", " 2", "11" and "0" stay out of the list.
    const std::pair<const char*, const char*> staff[] = {{"S0004", " 1"}, {"S0005", "1 "}, {"S0006", "2 "},
                                                         {"S0007", " 2"}, {"S0008", "11"}, {"S0009", "0"}};
    for (const auto& [code, status] : staff)
        addStaff(code, "员工", status);
    click(f->CmdQcls);
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0003", "S0004", "S0005"}));
}

// Goods and staff names with blanks around them (a hand edit; the windows and the import store
// names trimmed): the look-ups show them trimmed, and the save's checks compare them so. A name
// box that holds another name is still refused.
TEST_F(StockInWindow, GoodsAndStaffNamesWithBlanksAroundThemAreStockedIn)
{
    struct Case
    {
        const char* goodsName;
        const char* staffName;
        const char* nameBox;  // what the goods name box holds at the save; null: as looked up
        const char* prompt;
    };
    const Case cases[] = {
        {" 苏打水 ", " 赵六 ", nullptr, "确认吗"},
        {"苏打水 ", "赵六 ", nullptr, "确认吗"},
        {" 苏打水", " 赵六", nullptr, "确认吗"},
        {" 苏打水 ", " 赵六 ", "苏打", "货物编码名称输入或选择错误"},
    };
    // n gives each case fresh codes such as G1001 and S1001; stored counts the cases expected to
    // reach hw01.
    int n = 0, stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goodsName);
        ++n;
        const QString goods = QStringLiteral("G100%1").arg(n), staff = QStringLiteral("S100%1").arg(n);
        addGoods(goods, QString::fromUtf8(c.goodsName));
        addStaff(staff, QString::fromUtf8(c.staffName));
        click(f->CmdQcls);
        retype(f->CboHwbm, goods);
        pressEnter(f->CboHwbm);
        retype(f->CboJbbm, staff);
        pressEnter(f->CboJbbm);
        // The goods name is shown trimmed whatever blanks surround it.
        EXPECT_EQ(Text(f->TxtHWmc), "苏打水");
        EXPECT_EQ(Text(f->TxtJbxm), Trim(QString::fromUtf8(c.staffName)));
        retype(f->TxtRksl, "1");
        pressEnter(f->TxtRksl);
        retype(f->TxtRkje, "2");
        pressEnter(f->TxtRkje);
        // A different, shorter name in the box still fails the name check, and nothing is stored.
        if (c.nameBox)
            SetText(f->TxtHWmc, QString::fromUtf8(c.nameBox));
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.prompt));
        if (!c.nameBox)
            ++stored;
        EXPECT_EQ(table("hw01").size(), stored);
    }
}

// An order line whose open quantity is past Currency's range (the order window takes any quantity
// and a negative stock-in lowers what was delivered): its number lists the line, and a stock-in
// books on it.
TEST_F(StockInWindow, AnOrderLineWhoseOpenQuantityIsPastTheRangeIsListedAndTakesAStockIn)
{
    Line big = purchase("D0001", "G0001");
    // The open quantity, 900 million million ordered minus a negative delivered quantity, is past
    // Currency's range.
    big.ordered = Currency::fromInt(900'000'000'000'000);
    big.delivered = Currency::fromInt(-100'000'000'000'000);
    big.state = "B";
    addLine(big);
    click(f->CmdQcls);
    retype(f->CboDdhm, "D0001");
    boxes.clear();
    pressEnter(f->CboDdhm);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(items(f->CboHwbm), QStringList{"G0001"});
    EXPECT_EQ(items(f->CboJbbm), QStringList{"S0001"});

    fill("D0001", "G0001", "矿泉水", "S0001", "郑一", "5.00", "50.00");
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    expectBox("确认吗", 36);
    const QStringList l = line("D0001", "G0001");
    // -100,000,000,000,000 + 5 gives -99,999,999,999,995, and the line stays open with state "B".
    EXPECT_EQ(l[7] + u'|' + l[9], "-99999999999995|B");
    EXPECT_EQ(table("hw01").size(), 1);
}
