/*
 * Drives the pre-sale order window (FrmHwyd, kind B), opened through its menu item, against a test
 * database. The fixture seeds goods, staff and members, fill() puts a matching line into the
 * boxes, and preSale() builds hw04 rows for addLine(). Each test then presses Enter, clicks grid
 * rows or clicks buttons answered with yes. It checks the message boxes recorded in boxes, the
 * focus and selection, the grid and the stored row read back by line(). Tests that expect a
 * refusal clear boxes first, so the count covers only the confirmation and the one failure box.
 */
#include "core/Values.h"
#include "forms/LoginState.h"
#include "goods/FrmHwyd.h"
#include "goods/OrderWindowEnv.h"
#include "support/Screens.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// The test's today: the window's date box opens on it, fill() uses it, and one day past it is the
// date the input check refuses.
const QDate Today(2026, 12, 14);

// Seeds two goods, an active staff member and one cancelled with status 2, and three members:
// K0002 has status 2, and K0001 and K0003 share a name. The list and grid-click tests rely on
// exactly these rows.
class PreSaleWindow : public OrderWindowEnv
{
protected:
    void SetUp() override
    {
        addGoods("G0001", "矿泉水");
        addGoods("G0002", "绿茶");
        addStaff("S0001", "郑一");
        addStaff("S0002", "王二", "2");
        addMember("K0001", "张三");
        addMember("K0002", "李四", "2");
        addMember("K0003", "张三");
        // Every test works on this one instance, opened through its menu item as a user opens it.
        f = openFromMenu<FrmHwyd>("ZldlYs");
        ASSERT_NE(f, nullptr);
    }

    // A whole line in the boxes, as the look-ups and Enter leave it.
    void fill(const QString& order = "P0001", const QString& goods = "G0001", const QString& name = "矿泉水")
    {
        SetText(f->TxtDdhm, order);
        SetText(f->CboHybm, "K0001");
        SetText(f->TxtHyxm, "张三");
        SetText(f->CboJbbm, "S0001");
        SetText(f->TxtJbxm, "郑一");
        SetText(f->CboHwbm, goods);
        SetText(f->TxtHWmc, name);
        f->TxtDhsj->SetValue(Today);
        SetText(f->TxtDgsl, "10.00");
        SetText(f->TxtBcsm, QString());
    }
    // Builds a kind-B hw04 row. The fields not set here keep the Line defaults, which the grid
    // shows as a quantity of 10.00.
    Line preSale(const QString& order, const QString& goods, const QDate& date, const QString& member = "张三")
    {
        Line l;
        l.order = order;
        l.party = member;
        l.goods = goods;
        l.date = date;
        l.kind = "B";
        return l;
    }
    // 清屏 reads the grid and the lists again; this is how these tests pick up rows added after the
    // window opened.
    void refresh() { click(f->CmdQcls); }

    FrmHwyd* f = nullptr;
};

}  // namespace

TEST_F(PreSaleWindow, OpensResetWithItsTextsGridAndLists)
{
    EXPECT_EQ(f->caption(), "货物予售信息登录");
    EXPECT_EQ(f->objectName(), "FrmHwyd");
    EXPECT_EQ(f->kind(), "B");
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"订单编号", "会员编码", "会员名称", "经办人员", "经办姓名", "货物编号", "货物名称", "预订时间",
                             "予售数量", "补充说明"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f->CmdSave, "保存(&S)"}, {f->CmdEdit, "修改(&E)"}, {f->CmdDele, "删除(&D)"},
        {f->CmdQcls, "清屏(&Q)"}, {f->CmdHelp, "操作说明"}, {f->CmdExit, "退出(&T)"}};
    for (const auto& [button, caption] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(f->TxtHyxm->isReadOnly());
    EXPECT_EQ(f->TxtHyxm->toolTip(), "输入阿拉伯数字");
    EXPECT_EQ(f->TxtJbxm->toolTip(), "输入阿拉伯数字");
    EXPECT_EQ(f->TxtDgsl->toolTip(), "输入阿拉伯数字");
    EXPECT_EQ(f->TxtDdhm->typedMaxLength(), 15);
    // The boxes and the buttons are in 宋体.
    for (QWidget* w : std::initializer_list<QWidget*>{f->TxtDdhm, f->CboHybm, f->TxtHyxm, f->CboJbbm, f->TxtJbxm,
                                                      f->CboHwbm, f->TxtHWmc, f->TxtDhsj, f->TxtDgsl, f->TxtBcsm,
                                                      f->CmdSave, f->CmdEdit, f->CmdDele, f->CmdQcls, f->CmdHelp,
                                                      f->CmdExit})
        EXPECT_EQ(w->font().family(), "宋体") << w->objectName().toStdString();

    FlexGrid* g = f->MSFGrid;
    EXPECT_EQ(g->toolTip(), "这里反映的是一年内发生的商品采购情况");
    EXPECT_EQ(g->formatString(), "<订单号码　|<会员名称|<货物编码|<货物名称|<订购时间|>订购数量  ");
    ASSERT_EQ(g->cols(), 6);
    const int widths[] = {1200, 1400, 1200, 1800, 1400, 1900};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g->colWidth(c), widths[c]) << c;
    EXPECT_EQ(g->rowHeight(0), 380);
    EXPECT_EQ(g->mergeCells(), FlexGrid::Merge::RestrictRows);
    // Only the header row, since no order line exists yet.
    EXPECT_EQ(g->rows(), 1);

    // Every member, cancelled ones too; active staff only.
    EXPECT_EQ(items(f->CboHybm), QStringList({"K0001", "K0002", "K0003"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001"}));
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0002"}));
    EXPECT_EQ(f->TxtDhsj->Value(), Today);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The subwindow frame offers no close button.
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PreSaleWindow, TheGridShowsTheYearsPreSaleLinesByOrderDateAndGoodsAndEmptiesWhenThereAreNone)
{
    addLine(preSale("P0002", "G0002", QDate(2026, 3, 1)));
    Line big = preSale("P0002", "G0001", QDate(2026, 3, 1));
    // Raw values carry four decimal places: 12345000 is 1234.5, which the grid shows as 1,234.50.
    big.ordered = Currency::fromRaw(12345000);
    addLine(big);
    addLine(preSale("P0003", "G0001", QDate(2026, 2, 1)));
    addLine(preSale("P0001", "G0001", QDate(2025, 12, 14), "李四"));  // exactly a year ago
    addLine(preSale("P0001", "G0002", QDate(2025, 12, 13), "李四"));  // a day too old
    Line purchase = preSale("D0001", "G0001", QDate(2026, 12, 1), "宏达贸易");
    purchase.kind = "A";
    addLine(purchase);
    refresh();
    // Rows come by order number, then goods code, not by date: P0003 of February follows P0002 of
    // March. The kind-A purchase line is left out, and P0001 shows only its G0001 line from within
    // the year.
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"P0001|李四|G0001|矿泉水|2025-12-14|10.00",
                                                 "P0002|张三|G0001|矿泉水|2026-03-01|1,234.50",
                                                 "P0002|张三|G0002|绿茶|2026-03-01|10.00",
                                                 "P0003|张三|G0001|矿泉水|2026-02-01|10.00"}));
    // Data rows take the header's height. Column 0 merges, so P0002's two lines share one
    // order-number cell.
    EXPECT_EQ(f->MSFGrid->rowHeight(2), 380);
    EXPECT_TRUE(f->MSFGrid->mergeCol(0));

    // Enter on an order number shows its lines of any date, the quantity as a plain number.
    retype(f->TxtDdhm, "P0001");
    pressEnter(f->TxtDdhm);
    QStringList order = gridRows(f->MSFGrid);
    order.sort();
    // Sorted here because the row order of this look-up is not what is checked.
    EXPECT_EQ(order, QStringList({"P0001|李四|G0001|矿泉水|2025-12-14|10", "P0001|李四|G0002|绿茶|2025-12-13|10"}));
    EXPECT_EQ(focused(), f->CboHybm);
    // A new order number leaves the grid as it was.
    retype(f->TxtDdhm, "P0009");
    pressEnter(f->TxtDdhm);
    // The three rows are the header and the two P0001 lines left by the previous Enter.
    EXPECT_EQ(f->MSFGrid->rows(), 3);

    open().execute("delete from hw04 where hwbz = 'B'");
    refresh();
    // With no kind-B row left, the grid falls back to its header row alone.
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PreSaleWindow, TheEnterChainRunsFromTheOrderNumberThroughMemberStaffGoodsAndQuantity)
{
    using Case = EnterCase;
    // Each case types a text into a box (nullptr types nothing) and presses Enter. It expects the
    // message (empty for none), the box that then has focus, and that box's selection. A refused
    // code keeps the focus with its whole text selected, e.g. the four characters of P001 as {0,
    // 4}.
    const Case cases[] = {
        {f->TxtDdhm, "P001", "订单号码至少需要输入5位字符", f->TxtDdhm, {0, 4}},
        {f->TxtDdhm, "P0001", "", f->CboHybm, {0, 0}},
        {f->CboHybm, "K001", "会员编码至少需要输入5位字符", f->CboHybm, {0, 4}},
        {f->CboHybm, "K0009", "会员编码输入错误", f->CboHybm, {0, 5}},
        {f->CboHybm, "K0002", "", f->CboJbbm, {0, 0}},  // a cancelled member still reserves
        {f->CboJbbm, "S0002", "业务人员编码输入错误", f->CboJbbm, {0, 5}},  // a cancelled staff member does not
        {f->CboJbbm, "S0001", "", f->CboHwbm, {0, 0}},
        {f->CboHwbm, "G0009", "货物编码输入错误", f->CboHwbm, {0, 5}},
        {f->CboHwbm, "G0002", "", f->TxtDgsl, {0, 0}},
        {f->TxtDgsl, "-1", "商品订购数量不能小于或等于零", f->TxtDgsl, {0, 2}},
        {f->TxtDgsl, "x", "商品订购数量输入错误", f->TxtDgsl, {0, 1}},
        {f->TxtDgsl, "2,500", "", f->TxtBcsm, {0, 0}},
        {f->TxtBcsm, nullptr, "", f->CmdSave, {0, 0}},
        {f->TxtDhsj, nullptr, "", f->TxtDgsl, {0, 8}},  // outside the chain, but Enter moves on
    };
    // The cases run in order on one window. The date box's Enter lands on the quantity with {0, 8}
    // selected: all eight characters of 2,500.00, which an earlier case left there.
    checkEnter(std::vector<Case>(std::begin(cases), std::end(cases)));
    // The look-ups filled the name boxes from the last accepted codes, and the quantity was
    // reformatted with two decimals.
    EXPECT_EQ(f->TxtHyxm->text(), "李四");
    EXPECT_EQ(f->TxtJbxm->text(), "郑一");
    EXPECT_EQ(f->TxtHWmc->text(), "绿茶");
    EXPECT_EQ(f->TxtDgsl->text(), "2,500.00");
    // A code typed with an inner blank is kept without it.
    retype(f->CboHybm, "K 0001");
    EXPECT_EQ(f->CboHybm->Text(), "K0001");

    // A goods code short of five once trimmed keeps only its first five characters selected.
    boxes.clear();
    // G01 plus three blanks is six characters and trims to three. The expected selection {0, 5} is
    // therefore neither the trimmed code nor the whole text.
    SetText(f->CboHwbm, "G01   ");
    pressEnter(f->CboHwbm);
    expectBox("货物编码至少需要输入5位字符");
    EXPECT_EQ(selection(f->CboHwbm), std::make_pair(0, 5));
}

TEST_F(PreSaleWindow, SaveAddsAPreSaleLineInTheMembersName)
{
    // Each code is confirmed with Enter so that the look-ups fill the name boxes before the save.
    retype(f->TxtDdhm, "P0001");
    pressEnter(f->TxtDdhm);
    retype(f->CboHybm, "K0002");
    pressEnter(f->CboHybm);
    retype(f->CboJbbm, "S0001");
    pressEnter(f->CboJbbm);
    retype(f->CboHwbm, "G0001");
    pressEnter(f->CboHwbm);
    retype(f->TxtDgsl, "3");
    pressEnter(f->TxtDgsl);
    // Set after the Enter chain, so the stored order date is 2026-12-01 rather than today.
    f->TxtDhsj->SetValue(QDate(2026, 12, 1));
    ASSERT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();

    clickYes(f->CmdSave);
    // One box means only the confirmation was shown, with no error after it.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "确认保存吗？");
    // The stored row holds the member's name as the party and the order date also as the latest
    // delivery date. It has 3 ordered, 0 delivered, kind B and state A, and the empty remarks are
    // stored as two blanks.
    EXPECT_EQ(line("P0001", "G0001"), QStringList({"P0001", "李四", "G0001", "2026-12-01", "2026-12-01", "S0001", "3", "0",
                                                   "B", "A", "  "}));
    // A save empties every box and returns the focus to the order number.
    for (QWidget* box : std::initializer_list<QWidget*>{f->TxtDdhm, f->CboHybm, f->TxtHyxm, f->CboJbbm, f->TxtJbxm,
                                                        f->CboHwbm, f->TxtHWmc, f->TxtDgsl, f->TxtBcsm})
        EXPECT_EQ(Text(box), "") << box->objectName().toStdString();
    EXPECT_EQ(focused(), f->TxtDdhm);
    // The grid is read again and shows the new line with its quantity formatted.
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"P0001|李四|G0001|矿泉水|2026-12-01|3.00"}));

    // One goods item per order number, across both kinds.
    Line purchase = preSale("D0001", "G0001", QDate(2026, 12, 1), "宏达贸易");
    purchase.kind = "A";
    addLine(purchase);
    // The pair is refused whether the existing line is of this window's kind or a purchase line.
    // The two boxes are the confirmation and the refusal, and the focus moves to 修改.
    for (const char* order : {"P0001", "D0001"}) {
        SCOPED_TRACE(order);
        fill(order);
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 2);
        expectBox("系统中已有此笔采购信息，不能保存，可以修改");
        EXPECT_EQ(focused(), f->CmdEdit);
    }
    // The purchase line keeps kind A, and no row was added.
    EXPECT_EQ(line("D0001", "G0001").value(8), "A");
    EXPECT_EQ(rows("hw04"), 2);
}

// Each case spoils its own box and also the box that the check reaches next, so the expected
// message proves which check comes first. The order is: order number, staff name, goods name,
// staff code, goods code, member code, date.
TEST_F(PreSaleWindow, TheInputCheckReportsTheFirstFailureInItsOrder)
{
    // The cases expecting style 0 carry the application title; those expecting style 64 carry an
    // empty title.
    const QString app = AppTitle();
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* message;
        int style;
        QString title;
        QWidget* focus;
        std::pair<int, int> selected;
    };
    const Case cases[] = {
        {"order number", [&] { SetText(f->TxtDdhm, "P001 "); SetText(f->TxtJbxm, ""); },
         "输入货物订单号码，货物订单号码至少需要输入5位字符", 64, "", f->TxtDdhm, {0, 4}},
        {"staff name", [&] { SetText(f->TxtJbxm, " "); SetText(f->TxtHWmc, ""); }, "请输入经办人员编码", 0, app, f->CboJbbm,
         {0, 5}},
        {"goods name", [&] { SetText(f->TxtHWmc, ""); SetText(f->CboJbbm, "S1"); }, "请输入货物编码", 0, app, f->CboHwbm,
         {0, 5}},
        {"staff code", [&] { SetText(f->CboJbbm, "S001"); SetText(f->CboHwbm, "G1"); }, "经办人员编码至少需要输入5位字符", 64,
         "", f->CboJbbm, {0, 4}},
        {"goods code", [&] { SetText(f->CboHwbm, " G001"); SetText(f->CboHybm, "K1"); }, "货物编码至少需要输入5位字符", 64, "",
         f->CboHwbm, {0, 4}},
        {"member code", [&] { SetText(f->CboHybm, "K001"); f->TxtDhsj->SetValue(Today.addDays(1)); },
         "会员编码至少需要输入5位字符", 64, "", f->CboHybm, {0, 4}},
        {"date", [&] { f->TxtDhsj->SetValue(Today.addDays(1)); }, "订货时间不能大于今天日期", 64, "", f->TxtDhsj, {0, 0}},
    };
    // Save, Edit and Delete run the same check, in the same order and with the same outcome.
    for (QPushButton* button : {f->CmdSave, f->CmdEdit, f->CmdDele}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + button->objectName().toStdString());
            fill();
            c.spoil();
            boxes.clear();
            clickYes(button);
            // Two boxes: the confirmation answered yes, then the first failure.
            ASSERT_EQ(boxes.count(), 2);
            expectBox(QString::fromUtf8(c.message), c.style, c.title);
            EXPECT_EQ(focused(), c.focus);
            // The date case expects no selection, so none is compared.
            if (c.selected.second) {
                EXPECT_EQ(selection(c.focus), c.selected);
            }
            EXPECT_EQ(f->jybl(), 1);
            // No case writes a row, whichever button was used.
            EXPECT_EQ(rows("hw04"), 0);
        }
    }
}

// The name boxes keep the last names found while other codes are typed over them; a line is
// stored only with codes and names that belong together, the member's included.
TEST_F(PreSaleWindow, SaveAndEditStoreOnlyCodesThatMatchTheirNames)
{
    // A stored line for Edit to target; its snapshot is compared after every refused attempt.
    addLine(preSale("P0002", "G0001", QDate(2026, 12, 1)));
    const QStringList before = line("P0002", "G0001");
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* message;
        QWidget* focus;
    };
    const Case cases[] = {
        {"goods", [&] { SetText(f->TxtHWmc, "绿茶"); }, "货物名称编码不符", f->CboHwbm},
        {"unknown goods", [&] { SetText(f->CboHwbm, "G0009"); }, "货物名称编码不符", f->CboHwbm},
        {"staff", [&] { SetText(f->TxtJbxm, "王二"); }, "经办人员的姓名编码不符", f->CboJbbm},
        {"member", [&] { SetText(f->TxtHyxm, "李四"); }, "会员编码输入错误", f->CboHybm},
        {"unknown member", [&] { SetText(f->CboHybm, "K0009"); }, "会员编码输入错误", f->CboHybm},
        {"no member name", [&] { SetText(f->TxtHyxm, ""); }, "会员编码输入错误", f->CboHybm},
        {"goods before staff and member", [&] { SetText(f->TxtHWmc, "绿茶"); SetText(f->TxtHyxm, "李四"); }, "货物名称编码不符",
         f->CboHwbm},
    };
    for (QPushButton* button : {f->CmdSave, f->CmdEdit}) {
        // The last case spoils goods and member together and gets the goods message, so the goods
        // are checked before the member.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + button->objectName().toStdString());
            // Save gets the new P0001 and Edit the existing P0002. Neither stops at its duplicate
            // or missing-line check, so both reach the name check.
            fill(button == f->CmdSave ? "P0001" : "P0002");
            c.spoil();
            boxes.clear();
            clickYes(button);
            ASSERT_EQ(boxes.count(), 2);
            expectBox(QString::fromUtf8(c.message));
            EXPECT_EQ(focused(), c.focus);
            // The refused code box has the focus with its whole text selected, whatever its
            // length.
            EXPECT_EQ(selection(c.focus), std::make_pair(0, Len(Text(c.focus))));
            EXPECT_EQ(f->jybl(), 1);
            EXPECT_EQ(rows("hw04"), 1);
            EXPECT_EQ(line("P0002", "G0001"), before);
        }
    }
    // Names compare as the look-ups show them; a member of either status passes.
    fill("P0001");
    // A lower-case code still finds K0002, a status-2 member, and its name matches, so the only
    // box is the confirmation.
    SetText(f->CboHybm, "k0002");
    SetText(f->TxtHyxm, "李四");
    boxes.clear();
    clickYes(f->CmdSave);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(line("P0001", "G0001").value(1), "李四");
}

TEST_F(PreSaleWindow, SaveAndEditCheckTheQuantityAsEnterDoes)
{
    addLine(preSale("P0002", "G0001", QDate(2026, 12, 1)));
    // IsNumeric picks which message a case expects. 0 and -3 are numbers that are not above zero,
    // while the empty text and 1O, which ends in the letter O, are not numbers.
    for (const char* quantity : {"0", "-3", "", "1O"}) {
        for (QPushButton* button : {f->CmdSave, f->CmdEdit}) {
            SCOPED_TRACE(std::string(quantity) + " " + button->objectName().toStdString());
            fill(button == f->CmdSave ? "P0001" : "P0002");
            SetText(f->TxtDgsl, QString::fromLatin1(quantity));
            boxes.clear();
            clickYes(button);
            ASSERT_EQ(boxes.count(), 2);
            expectBox(IsNumeric(QString::fromLatin1(quantity)) ? QStringLiteral("商品订购数量不能小于或等于零")
                                                               : QStringLiteral("商品订购数量输入错误"));
            EXPECT_EQ(focused(), f->TxtDgsl);
            EXPECT_EQ(rows("hw04"), 1);
            // P0002's stored quantity stays 10 after every refused edit.
            EXPECT_EQ(line("P0002", "G0001").value(6), "10");
        }
    }
}

TEST_F(PreSaleWindow, AGridClickFindsTheMemberByNameAndTheStaffAndRemarksOfTheLine)
{
    Line a = preSale("P0001", "G0001", QDate(2026, 12, 1));  // two members share the name
    a.ordered = Currency::fromRaw(12345000);
    a.remarks = "周末取货";
    addLine(a);
    addLine(preSale("P0002", "G0002", QDate(2026, 12, 2), "李四"));
    addLine(preSale("P0003", "G0001", QDate(2026, 12, 3), "赵六"));  // no member has this name
    refresh();
    ASSERT_EQ(f->MSFGrid->rows(), 4);

    // Row 0 is the header; clicking it takes nothing back.
    clickGridRow(f->MSFGrid, 0);
    EXPECT_EQ(f->TxtDdhm->text(), "");

    clickGridRow(f->MSFGrid, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->TxtDdhm->text(), "P0001");
    EXPECT_EQ(f->TxtHyxm->text(), "张三");
    EXPECT_EQ(f->CboHybm->Text(), "K0001");  // the first member of that name
    EXPECT_EQ(f->CboHwbm->Text(), "G0001");
    EXPECT_EQ(f->TxtHWmc->text(), "矿泉水");
    EXPECT_EQ(f->TxtDhsj->Value(), QDate(2026, 12, 1));
    // The raw 12345000 comes back as 1,234.50, and the staff and remarks are read from the stored
    // line itself.
    EXPECT_EQ(f->TxtDgsl->text(), "1,234.50");
    EXPECT_EQ(f->CboJbbm->Text(), "S0001");
    EXPECT_EQ(f->TxtJbxm->text(), "郑一");
    EXPECT_EQ(Text(f->TxtBcsm), "周末取货");

    clickGridRow(f->MSFGrid, 2);
    EXPECT_EQ(f->CboHybm->Text(), "K0002");  // a cancelled member is found by name too
    EXPECT_EQ(Text(f->TxtBcsm), "");

    // An unknown name stays in the name box, the member code stays empty, and no message is shown.
    clickGridRow(f->MSFGrid, 3);
    EXPECT_EQ(f->TxtHyxm->text(), "赵六");
    EXPECT_EQ(f->CboHybm->Text(), "");
    EXPECT_TRUE(boxes.empty());
    // SeekHybm trims its argument: blanks alone find no member, and 李四 with blanks around it finds
    // K0002.
    EXPECT_EQ(f->SeekHybm("  "), "");
    EXPECT_EQ(f->SeekHybm(" 李四 "), "K0002");

    // The line taken back is changed at once; the grid shows the member again after the edit.
    clickGridRow(f->MSFGrid, 2);
    retype(f->TxtDgsl, "7");
    clickYes(f->CmdEdit);
    EXPECT_EQ(line("P0002", "G0002").value(6), "7");
    EXPECT_EQ(f->MSFGrid->textMatrix(2, 1), "李四");
    clickGridRow(f->MSFGrid, 2);
    // Taking the edited line back finds the same member and staff codes, so the edit kept them.
    EXPECT_EQ(f->CboHybm->Text(), "K0002");
    EXPECT_EQ(f->CboJbbm->Text(), "S0001");
}

TEST_F(PreSaleWindow, EditRewritesTheMemberAndStaffAndRecomputesTheState)
{
    // P0001 is fully delivered: 10 of 10, state C, last delivered on 2026-12-09.
    Line l = preSale("P0001", "G0001", QDate(2026, 12, 1));
    l.delivered = Currency::fromInt(10);
    l.state = "C";
    l.delivery = QDate(2026, 12, 9);
    addLine(l);
    addLine(preSale("P0002", "G0001", QDate(2026, 12, 1)));
    addStaff("S0003", "钱三");
    struct Case
    {
        const char* order;
        const char* quantity;
        const char* state;
    };
    // Against the 10 delivered, a quantity of 10 or 8 keeps C and 15 reopens the line as B. P0002
    // has nothing delivered, so 4 gives A.
    const Case cases[] = {{"P0001", "10", "C"}, {"P0001", "8", "C"}, {"P0001", "15", "B"}, {"P0002", "4", "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + c.quantity);
        fill(c.order);
        SetText(f->CboHybm, "K0002");
        SetText(f->TxtHyxm, "李四");
        SetText(f->CboJbbm, "S0003");
        SetText(f->TxtJbxm, "钱三");
        f->TxtDhsj->SetValue(QDate(2026, 12, 2));
        SetText(f->TxtDgsl, QString::fromLatin1(c.quantity));
        clickYes(f->CmdEdit);
        const QStringList stored = line(c.order, "G0001");
        // The order, party, goods and order date follow the boxes. The latest delivery date stays
        // what the row held: 2026-12-09, or P0002's own order date.
        EXPECT_EQ(stored.mid(0, 4), QStringList({c.order, "李四", "G0001", "2026-12-02"}));
        EXPECT_EQ(stored.value(4), c.order == QStringLiteral("P0001") ? "2026-12-09" : "2026-12-01");
        // Staff and quantity follow the boxes, while delivered, kind and the two-blank remarks
        // keep the stored values.
        EXPECT_EQ(stored.mid(5), QStringList({"S0003", c.quantity, c.order == QStringLiteral("P0001") ? "10" : "0", "B",
                                              c.state, "  "}));
    }
    // Editing a pair that has no line is refused, and the focus moves to 保存.
    fill("P0009");
    boxes.clear();
    clickYes(f->CmdEdit);
    expectBox("系统中没有此笔采购信息，只能保存，不可以修改");
    EXPECT_EQ(focused(), f->CmdSave);
}

TEST_F(PreSaleWindow, DeleteIsRefusedWhileASaleCarriesTheOrderAndGoods)
{
    addLine(preSale("P0001", "G0001", QDate(2026, 12, 1)));
    addLine(preSale("P0001", "G0002", QDate(2026, 12, 1)));
    // A hw01 row of kind 4 for P0001/G0001 is the sale that blocks deleting that one line.
    addMovement("P0001", "G0001", "4");
    fill("P0001", "G0001");
    f->CmdDele->setFocus();
    clickYes(f->CmdDele);
    ASSERT_EQ(boxes.count(), 2);
    // The first box is the delete confirmation, which already warns about stocked-in orders; the
    // second box is the refusal.
    EXPECT_EQ(boxes.calls()[0].prompt, "已经入库的订单内容不能删除，确认删除吗？");
    expectBox("此笔订单商品已经出库，信息不能删除\r\n\r\n请在补充说明里说明此笔业务情况");
    EXPECT_EQ(focused(), f->CmdDele);  // the focus stays
    EXPECT_EQ(rows("hw04"), 2);

    fill("P0001", "G0002", "绿茶");
    // The other goods of the same order has no movement, so it is deleted and the focus returns to
    // the order number.
    clickYes(f->CmdDele);
    EXPECT_TRUE(line("P0001", "G0002").isEmpty());
    EXPECT_EQ(focused(), f->TxtDdhm);

    fill("P0001", "G0002", "绿茶");
    boxes.clear();
    clickYes(f->CmdDele);
    // A second delete of the same pair finds no line and points to 保存.
    expectBox("系统中没有此笔预售信息，只能保存，不可以修改");
    EXPECT_EQ(focused(), f->CmdSave);
}

// A pre-sale window that finds a supplier's purchase line under the pair leaves it alone.
TEST_F(PreSaleWindow, EditAndDeleteLeaveALineOfTheOtherKindAlone)
{
    Line purchase = preSale("D0001", "G0001", QDate(2026, 12, 1), "宏达贸易");
    purchase.kind = "A";
    addLine(purchase);
    const QStringList before = line("D0001", "G0001");
    fill("D0001");
    clickYes(f->CmdEdit);
    expectBox("此订单号码与货物编码已用于其他类别的订单，不能修改");
    boxes.clear();
    clickYes(f->CmdDele);
    expectBox("此订单号码与货物编码已用于其他类别的订单，不能删除");
    // Both refusals leave the purchase row exactly as it was, field for field.
    EXPECT_EQ(line("D0001", "G0001"), before);
}

TEST_F(PreSaleWindow, HelpUsesItsKeyAndExitRestoresTheMenus)
{
    // The help window opens under this window's key and keeps the window disabled until the help
    // is closed.
    click(f->CmdHelp);
    EXPECT_EQ(Moduqarnix::HelpKey, "HWYS");
    EXPECT_FALSE(f->isEnabled());
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith("此窗口是对会员预购商品情况进行登录编辑和删除操作。"));
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());

    // Exit destroys the form and enables the Zldl menu again.
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHwyd>(), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
}

TEST_F(PreSaleWindow, TheGridShowsANineCharacterOrderNumberAndASevenCharacterNameWhole)
{
    // A seven-character goods name and a nine-character order number are the longest values the
    // grid must show in full.
    addGoods("G0003", "特级高山云雾茶");
    addLine(preSale("202612001", "G0003", QDate(2026, 12, 1), "欧阳小明"));
    refresh();
    ASSERT_EQ(f->MSFGrid->textMatrix(1, 0), "202612001");
    // Every cell must fit its column; the screenshot records the result.
    ExpectCellsShownWhole(f->MSFGrid);
    SaveScreenshot(f->frameWidget(), "FrmHwyd-long");
}

TEST_F(PreSaleWindow, LooksRightWithLines)
{
    addLine(preSale("P0001", "G0001", QDate(2026, 12, 1)));
    addLine(preSale("P0001", "G0002", QDate(2026, 12, 1)));
    Line b = preSale("P0002", "G0002", QDate(2026, 6, 9), "李四");
    b.ordered = Currency::fromInt(2500);
    addLine(b);
    refresh();
    // Row 1 is taken back so that the screenshot shows filled boxes beside the grid.
    clickGridRow(f->MSFGrid, 1);
    SaveScreenshot(f->frameWidget(), "FrmHwyd");
}

// A write of a line reads again only the lists it changed: the goods, staff and member lists keep
// what they read (another program's change to them shows from the next 清屏 on), unless rows
// were added to their tables meanwhile, as an import beside the window adds them.
TEST_F(PreSaleWindow, AWriteReadsAgainOnlyTheListsItChanged)
{
    // The lists are changed elsewhere before the first save. That save adds no goods, staff or
    // member row, so all three lists keep what they read at opening.
    changeListsElsewhere();
    fill();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    EXPECT_EQ(items(f->CboHybm), QStringList({"K0001", "K0002", "K0003"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001"}));
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0002"}));

    // New goods and member rows make the next write read those two lists again, showing the
    // outside changes together with the added rows. Staff got no new row, so its list stays as
    // read.
    addGoods("G0003", "可乐");
    addMember("K0004", "王五");
    fill("P0002");
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    EXPECT_EQ(items(f->CboHybm), QStringList({"K0001", "K0002", "K0009", "K0004"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001"}));
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0009", "G0003"}));

    // 清屏 reads every list again, so the staff list now shows S0002 as well.
    refresh();
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0002"}));
}
