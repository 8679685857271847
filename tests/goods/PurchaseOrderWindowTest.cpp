/*
 * Drives the purchase window over a table of order lines (hw04), checking its grid, lists, Enter
 * chain, input checks and the Save, Edit and Delete writes. The fixture seeds two goods items and
 * two staff members, the second with status "2", and opens the window from its menu. Lines are
 * built with `purchase` and may be of kind "B", the pre-sale lines that share the order-number and
 * goods-code pair space. Writes go through a confirmation box that `clickYes` answers, so a
 * refused write records two boxes: the question and then the refusal. `Today` is the date the
 * window treats as current.
 */
#include "forms/LoginState.h"
#include "goods/FrmHwdd.h"
#include "goods/OrderWindowEnv.h"
#include "support/Screens.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QFontInfo>
#include <QLabel>
#include <QTableView>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// One month before this date is 2026-11-14, the oldest date the grid shows.
const QDate Today(2026, 12, 14);

class PurchaseWindow : public OrderWindowEnv
{
protected:
    void SetUp() override
    {
        addGoods("G0001", "矿泉水");
        addGoods("G0002", "绿茶");
        addStaff("S0001", "郑一");
        // Status "2" keeps this staff member off the active list, though Save still accepts them
        // when the name matches.
        addStaff("S0002", "王二", "2");
        f = openFromMenu<FrmHwdd>("ZldlCg");
        ASSERT_NE(f, nullptr);
    }

    // A whole line in the boxes, as the look-ups and Enter leave it.
    void fill(const QString& order = "D0001", const QString& goods = "G0001", const QString& name = "矿泉水")
    {
        // SetText sets each box without running any look-up. The name must match the code, or the
        // save check reports a mismatch.
        SetText(f->TxtDdhm, order);
        f->TxtDhsj->SetValue(Today);
        SetText(f->TxtDgsl, "10.00");
        SetText(f->CboJbbm, "S0001");
        SetText(f->TxtJbxm, "郑一");
        SetText(f->CboHwbm, goods);
        SetText(f->TxtHWmc, name);
        SetText(f->CboHwly, "宏达贸易");
        SetText(f->TxtBcsm, QString());
    }
    // The fields not set here keep Line's defaults. For example, the quantity defaults to 10,
    // which the grid shows as "10.00" and the file stores as "10".
    Line purchase(const QString& order, const QString& goods, const QDate& date, const QString& party = "宏达贸易")
    {
        Line l;
        l.order = order;
        l.party = party;
        l.goods = goods;
        l.date = date;
        return l;
    }
    // Shows the lines now on file.
    void refresh() { click(f->CmdQcls); }

    // Set in SetUp, which asserts that it is not null.
    FrmHwdd* f = nullptr;
};

}  // namespace

TEST_F(PurchaseWindow, OpensResetWithItsTextsGridAndLists)
{
    EXPECT_EQ(f->caption(), "商品采购");
    EXPECT_EQ(f->objectName(), "FrmHwdd");
    EXPECT_EQ(f->kind(), "A");
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f->CmdSave, "保存(&S)"}, {f->CmdEdit, "修改(&E)"}, {f->CmdDele, "删除(&D)"},
        {f->CmdQcls, "清屏(&Q)"}, {f->CmdHelp, "操作说明"}, {f->CmdExit, "退出(&T)"}};
    for (const auto& [button, caption] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"订单编号", "采购时间", "采购数量", "经办人员", "经办姓名", "货物编号", "货物名称", "货物来源",
                             "补充说明"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(f->TxtDdhm->typedMaxLength(), 15);
    EXPECT_EQ(f->TxtDdhm->toolTip(), "至少输入5位字符");
    EXPECT_EQ(f->TxtDgsl->toolTip(), "输入阿拉伯数字");
    EXPECT_TRUE(f->TxtHWmc->isReadOnly());
    EXPECT_TRUE(f->TxtJbxm->isReadOnly());
    // The boxes, lists and picker are in 宋体; the buttons and labels are not.
    for (QWidget* box : std::initializer_list<QWidget*>{f->TxtDdhm, f->TxtDhsj, f->TxtDgsl, f->CboJbbm, f->TxtJbxm,
                                                        f->CboHwbm, f->TxtHWmc, f->CboHwly, f->TxtBcsm})
        EXPECT_EQ(box->font().family(), "宋体") << box->objectName().toStdString();
    for (QWidget* other : std::initializer_list<QWidget*>{f->CmdSave, f->CmdExit, f->findChild<QLabel*>("Label1")})
        EXPECT_NE(other->font().family(), "宋体") << other->objectName().toStdString();

    FlexGrid* g = f->MSFGrid;
    EXPECT_EQ(g->toolTip(), "这里反映的是一个月内发生的商品采购情况");
    // The leading "<" and ">" signs set each column's alignment and are not part of the heading
    // text, as the header cell read below shows.
    EXPECT_EQ(g->formatString(), "<订单号码　|<客户名称　　|<货物编码|<货物名称　　|<订购时间  |>订购数量  ");
    ASSERT_EQ(g->cols(), 6);
    // The widths are in the grid's own units, one per column.
    const int widths[] = {1000, 3000, 1000, 1300, 1100, 1800};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g->colWidth(c), widths[c]) << c;
    EXPECT_EQ(g->textMatrix(0, 5), "订购数量  ");
    EXPECT_EQ(g->rowHeight(0), 380);
    EXPECT_EQ(g->mergeCells(), FlexGrid::Merge::RestrictRows);
    // With no line in the last month, only the header row is present.
    EXPECT_EQ(g->rows(), 1);  // no line within the month

    EXPECT_EQ(f->TxtDhsj->Value(), Today);
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0002"}));
    // The staff list omits S0002 because its status marks it as not active.
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001"}));  // active staff only
    EXPECT_EQ(f->CboHwbm->Text(), "");
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    // The menu group stays disabled while the window is open, and Exit enables it again.
    EXPECT_FALSE(menu("Zldl")->isEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PurchaseWindow, TheGridShowsTheMonthsPurchaseLinesInOrderNumberOrderAndTheSourcesOfEveryLine)
{
    // The raw 12345000 is 1234.5, which the grid shows as "1,234.50". The date sits exactly on the
    // month boundary and is included.
    Line big = purchase("D0002", "G0001", QDate(2026, 11, 14));  // exactly one month ago
    big.ordered = Currency::fromRaw(12345000);
    addLine(big);
    addLine(purchase("D0001", "G0002", QDate(2026, 12, 10), "新华商行"));
    addLine(purchase("D0001", "G0001", QDate(2026, 12, 10), "新华商行"));
    // 2026-11-13 falls one day before the boundary and is left out of the grid.
    addLine(purchase("D0003", "G0001", QDate(2026, 11, 13)));  // a day too old
    Line preSale = purchase("P0001", "G0001", QDate(2026, 12, 10), "张三");
    preSale.kind = "B";
    addLine(preSale);
    refresh();

    // Three rows remain after the header: both D0001 lines and D0002. D0002 comes last, but the
    // two D0001 lines have no fixed order between them, so they are sorted before being compared.
    QStringList rows = gridRows(f->MSFGrid);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2], "D0002|宏达贸易|G0001|矿泉水|2026-11-14|1,234.50");
    rows.removeLast();
    rows.sort();
    EXPECT_EQ(rows, QStringList({"D0001|新华商行|G0001|矿泉水|2026-12-10|10.00", "D0001|新华商行|G0002|绿茶|2026-12-10|10.00"}));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    EXPECT_TRUE(f->MSFGrid->mergeCol(0));  // one order-number cell for D0001
    EXPECT_FALSE(f->MSFGrid->mergeCol(1));

    // Each purchase line offers its supplier, repeats included; member names never.
    QStringList sources = items(f->CboHwly);
    sources.sort();
    EXPECT_EQ(sources, QStringList({"宏达贸易", "宏达贸易", "新华商行", "新华商行"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PurchaseWindow, EnterOnAnOrderNumberShowsThatOrdersLinesOfAnyDate)
{
    Line old = purchase("D0003", "G0001", QDate(2026, 10, 1));
    old.ordered = Currency::fromRaw(125000);
    addLine(old);
    addLine(purchase("D0001", "G0001", QDate(2026, 12, 10)));
    Line preSale = purchase("P0001", "G0001", QDate(2026, 12, 10), "张三");
    preSale.kind = "B";
    addLine(preSale);
    refresh();
    const QStringList recent = gridRows(f->MSFGrid);
    ASSERT_EQ(recent.size(), 1);

    // Four characters are refused before any search, and the grid keeps the month's lines.
    retype(f->TxtDdhm, "D003");
    pressEnter(f->TxtDdhm);
    expectBox("订单号码至少需要输入5位字符");
    EXPECT_EQ(focused(), f->TxtDdhm);
    EXPECT_EQ(selection(f->TxtDdhm), std::make_pair(0, 4));
    EXPECT_EQ(gridRows(f->MSFGrid), recent);

    boxes.clear();
    // Neither an unknown number nor a pre-sale order's number changes the grid. Either way, focus
    // moves on to the date.
    for (const char* nothing : {"D0099", "P0001"}) {  // no line, or a pre-sale order's number
        retype(f->TxtDdhm, nothing);
        pressEnter(f->TxtDdhm);
        EXPECT_EQ(gridRows(f->MSFGrid), recent) << nothing;
        EXPECT_EQ(focused(), f->TxtDhsj);
    }
    retype(f->TxtDdhm, "D0003");
    pressEnter(f->TxtDdhm);
    // The October line is shown even though it is older than a month, and its quantity reads
    // "12.5", without the grid's formatting.
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"D0003|宏达贸易|G0001|矿泉水|2026-10-01|12.5"}));
    EXPECT_EQ(focused(), f->TxtDhsj);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PurchaseWindow, TheEnterChainChecksEachBoxAndMovesOn)
{
    using Case = EnterCase;
    // The quantity is preset to "5" so Enter on the date lands on it with a one-character
    // selection.
    SetText(f->TxtDgsl, "5");
    const Case cases[] = {
        {f->TxtDhsj, nullptr, "", f->TxtDgsl, {0, 1}, nullptr},
        {f->TxtDgsl, "1,234", "", f->CboJbbm, {0, 0}, "1,234.00"},
        {f->TxtDgsl, "0.5", "", f->CboJbbm, {0, 0}, "0.50"},
        {f->TxtDgsl, "0", "商品订购数量不能小于或等于零", f->TxtDgsl, {0, 1}, "0"},
        {f->TxtDgsl, "-5", "商品订购数量不能小于或等于零", f->TxtDgsl, {0, 2}, "-5"},
        {f->TxtDgsl, "abc", "商品订购数量输入错误", f->TxtDgsl, {0, 3}, "abc"},
        {f->TxtDgsl, "", "商品订购数量输入错误", f->TxtDgsl, {0, 0}, ""},
        {f->CboJbbm, "S001", "经办人员编码至少需要输入5位字符", f->CboJbbm, {0, 4}, "S001"},
        {f->CboJbbm, "S0002", "业务人员编码输入错误", f->CboJbbm, {0, 5}, "S0002"},  // cancelled
        {f->CboJbbm, "S0009", "业务人员编码输入错误", f->CboJbbm, {0, 5}, "S0009"},
        {f->CboJbbm, "s0001", "", f->CboHwbm, {0, 0}, "s0001"},
        {f->CboHwbm, "G001", "货物编码至少需要输入5位字符", f->CboHwbm, {0, 4}, "G001"},
        {f->CboHwbm, "G0009", "货物编码输入错误", f->CboHwbm, {0, 5}, "G0009"},
        {f->CboHwbm, "G0002", "", f->CboHwly, {0, 0}, "G0002"},
        {f->CboHwly, "A", "货物来源至少需要输入2位汉字", f->CboHwly, {0, 1}, "A"},
        {f->CboHwly, "AB", "", f->TxtBcsm, {0, 0}, "AB"},  // any two characters pass
    };
    // The cases run in order, so each look-up leaves its effects in place for the later cases.
    checkEnter(std::vector<Case>(std::begin(cases), std::end(cases)));
    // The look-ups filled the names; a code not found keeps the name shown.
    EXPECT_EQ(f->TxtJbxm->text(), "郑一");
    EXPECT_EQ(f->TxtHWmc->text(), "绿茶");

    // The blank never reaches the code and number boxes; the remarks take it.
    retype(f->TxtDdhm, "D 0001");
    EXPECT_EQ(f->TxtDdhm->text(), "D0001");
    retype(f->CboHwly, "宏 达");
    EXPECT_EQ(f->CboHwly->Text(), "宏达");
    retype(f->TxtBcsm, "a b");
    EXPECT_EQ(Text(f->TxtBcsm), "a b");
    // Enter in remarks with text starts a new line; in empty remarks it goes to Save.
    pressEnter(f->TxtBcsm);
    EXPECT_EQ(Text(f->TxtBcsm), "a b\r\n");
    EXPECT_EQ(focused(), f->TxtBcsm);
    SetText(f->TxtBcsm, "  ");
    pressEnter(f->TxtBcsm);
    EXPECT_EQ(Text(f->TxtBcsm), "");
    EXPECT_EQ(focused(), f->CmdSave);

    // A goods code short of five once trimmed is selected whole, blanks and all.
    boxes.clear();
    // SetText slips the trailing blanks past the typing filter. The trimmed "G01" is too short,
    // yet all six characters are selected.
    SetText(f->CboHwbm, "G01   ");
    pressEnter(f->CboHwbm);
    expectBox("货物编码至少需要输入5位字符");
    EXPECT_EQ(selection(f->CboHwbm), std::make_pair(0, 6));
}

TEST_F(PurchaseWindow, TheInputCheckReportsTheFirstFailureInItsOrder)
{
    const QString app = AppTitle();
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* message;
        int style;
        QString title;
        QWidget* focus;
    };
    // Each spoil also breaks a box that is checked later, so the expected message shows which
    // check runs first. With both names empty, the staff code is asked for first, using style 0
    // and the application title.
    const Case cases[] = {
        {"order number", [&] { SetText(f->TxtDdhm, " D001 "); }, "输入货物订单号码，货物订单号码至少需要输入5位字符", 64, "",
         f->TxtDdhm},
        {"staff name", [&] { SetText(f->TxtJbxm, " "); SetText(f->TxtDdhm, "D1"); }, "输入货物订单号码，货物订单号码至少需要输入5位字符",
         64, "", f->TxtDdhm},
        {"no staff name", [&] { SetText(f->TxtJbxm, ""); SetText(f->TxtHWmc, ""); }, "请输入经办人员编码", 0, app, f->CboJbbm},
        {"no goods name", [&] { SetText(f->TxtHWmc, " "); SetText(f->CboJbbm, "S1"); }, "请输入货物编码", 0, app, f->CboHwbm},
        {"staff code", [&] { SetText(f->CboJbbm, "S001"); SetText(f->CboHwbm, "G1"); }, "经办人员编码至少需要输入5位字符", 64,
         "", f->CboJbbm},
        {"goods code", [&] { SetText(f->CboHwbm, "G001"); SetText(f->CboHwly, "A"); }, "货物编码至少需要输入5位字符", 64, "",
         f->CboHwbm},
        {"source", [&] { SetText(f->CboHwly, " A "); f->TxtDhsj->SetValue(Today.addDays(1)); }, "货物来源至少需要输入2位汉字",
         64, "", f->CboHwly},
        {"date", [&] { f->TxtDhsj->SetValue(Today.addDays(1)); SetText(f->TxtHWmc, "绿茶"); }, "订货时间不能大于今天日期", 64,
         "", f->TxtDhsj},
        {"goods name of another code", [&] { SetText(f->TxtHWmc, "绿茶"); SetText(f->TxtJbxm, "王二"); }, "货物名称编码不符", 64,
         "", f->CboHwbm},
        {"staff name of another code", [&] { SetText(f->TxtJbxm, "王二"); }, "经办人员的姓名编码不符", 64, "", f->CboJbbm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        c.spoil();
        boxes.clear();
        // The confirmation comes before the checks, so a refused save records two boxes.
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 2);
        expectBox(QString::fromUtf8(c.message), c.style, c.title);
        EXPECT_EQ(focused(), c.focus);
        EXPECT_EQ(f->jybl(), 1);
        EXPECT_EQ(rows("hw04"), 0);
    }
    // Trimmed before the checks; a staff member who has left passes with the right name.
    fill(" D0001 ");
    SetText(f->CboJbbm, "S0002 ");
    SetText(f->TxtJbxm, "王二");
    SetText(f->CboHwly, " 宏达贸易 ");
    boxes.clear();
    clickYes(f->CmdSave);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(f->jybl(), 0);
    // The first six fields are order, party, goods, date, a second date and staff. Both dates hold
    // the picked day.
    EXPECT_EQ(line("D0001", "G0001").mid(0, 6),
              QStringList({"D0001", "宏达贸易", "G0001", "2026-12-14", "2026-12-14", "S0002"}));
}

TEST_F(PurchaseWindow, SaveAddsAPurchaseLineAndRefusesASecondOfTheSameGoodsUnderTheOrder)
{
    retype(f->TxtDdhm, "D0001");
    pressEnter(f->TxtDdhm);
    f->TxtDhsj->SetValue(QDate(2026, 12, 10));
    retype(f->TxtDgsl, "1,234");
    pressEnter(f->TxtDgsl);
    retype(f->CboJbbm, "S0001");
    pressEnter(f->CboJbbm);
    retype(f->CboHwbm, "G0001");
    pressEnter(f->CboHwbm);
    retype(f->CboHwly, "宏达贸易");
    pressEnter(f->CboHwly);
    pressEnter(f->TxtBcsm);
    // The whole Enter chain passes without a box and leaves focus on Save.
    ASSERT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(focused(), f->CmdSave);

    // Answering No to the confirmation stores nothing.
    boxes.answer({mb::No});
    click(f->CmdSave);
    EXPECT_EQ(rows("hw04"), 0);
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "确认保存吗？");
    EXPECT_EQ(boxes.last().style, 36);
    EXPECT_EQ(boxes.last().title, "");
    // The stored quantity is "1234", with "0" delivered, kind "A" and state "A". Empty remarks are
    // written as two blanks.
    EXPECT_EQ(line("D0001", "G0001"), QStringList({"D0001", "宏达贸易", "G0001", "2026-12-10", "2026-12-10", "S0001", "1234",
                                                   "0", "A", "A", "  "}));
    // Reset for the next line, which is typed with its order number again.
    for (QWidget* box : std::initializer_list<QWidget*>{f->TxtDdhm, f->TxtDgsl, f->CboJbbm, f->TxtJbxm, f->CboHwbm,
                                                        f->TxtHWmc, f->CboHwly, f->TxtBcsm})
        EXPECT_EQ(Text(box), "") << box->objectName().toStdString();
    EXPECT_EQ(f->TxtDhsj->Value(), Today);
    EXPECT_EQ(focused(), f->TxtDdhm);
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"D0001|宏达贸易|G0001|矿泉水|2026-12-10|1,234.00"}));
    // After the write the source list is read again, and only the new line's party appears in it.
    EXPECT_EQ(items(f->CboHwly), QStringList({"宏达贸易"}));

    // The same goods under that order number again: refused, whatever the boxes say.
    fill("D0001", "G0001");
    SetText(f->CboHwly, "新华商行");
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    expectBox("系统中已有此笔采购信息，不能保存，可以修改");
    EXPECT_EQ(focused(), f->CmdEdit);
    EXPECT_EQ(rows("hw04"), 1);
    EXPECT_EQ(line("D0001", "G0001").value(1), "宏达贸易");
    EXPECT_EQ(f->CboHwly->Text(), "新华商行");  // the boxes stay

    // Another goods item joins the order; the grid shows one order-number cell for both.
    fill("D0001", "G0002", "绿茶");
    clickYes(f->CmdSave);
    EXPECT_EQ(rows("hw04"), 2);
    EXPECT_EQ(f->MSFGrid->rows(), 3);
    EXPECT_EQ(f->MSFGrid->textMatrix(1, 0), "D0001");
    EXPECT_EQ(f->MSFGrid->textMatrix(2, 0), "D0001");
    EXPECT_TRUE(f->MSFGrid->mergeCol(0));

    // A pre-sale line holding the pair blocks a purchase line too.
    Line preSale = purchase("P0001", "G0001", QDate(2026, 12, 1), "张三");
    preSale.kind = "B";
    addLine(preSale);
    fill("P0001", "G0001");
    boxes.clear();
    clickYes(f->CmdSave);
    expectBox("系统中已有此笔采购信息，不能保存，可以修改");
    EXPECT_EQ(line("P0001", "G0001").value(8), "B");
}

TEST_F(PurchaseWindow, AGridClickTakesTheLineBackIntoTheBoxes)
{
    Line l = purchase("D0001", "G0001", QDate(2026, 12, 1));
    // The raw 12345000 comes back into the quantity box as "1,234.50".
    l.ordered = Currency::fromRaw(12345000);
    l.remarks = "急件";
    addLine(l);
    Line plain = purchase("D0002", "G0002", QDate(2026, 12, 2), "新华商行");
    addLine(plain);
    Line noStaff = purchase("D0003", "G0001", QDate(2026, 12, 3));
    noStaff.staff = "S0077";
    addLine(noStaff);
    refresh();
    ASSERT_EQ(f->MSFGrid->rows(), 4);

    // Clicking the header row fills nothing and shows no box.
    clickGridRow(f->MSFGrid, 0);  // the header: nothing
    EXPECT_EQ(f->TxtDdhm->text(), "");
    EXPECT_TRUE(boxes.empty());

    clickGridRow(f->MSFGrid, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->MSFGrid->row(), 1);
    EXPECT_EQ(f->TxtDdhm->text(), "D0001");
    EXPECT_EQ(f->CboHwly->Text(), "宏达贸易");
    EXPECT_EQ(f->CboHwbm->Text(), "G0001");
    EXPECT_EQ(f->TxtHWmc->text(), "矿泉水");
    EXPECT_EQ(f->TxtDhsj->Value(), QDate(2026, 12, 1));
    EXPECT_EQ(f->TxtDgsl->text(), "1,234.50");
    EXPECT_EQ(f->CboJbbm->Text(), "S0001");
    EXPECT_EQ(f->TxtJbxm->text(), "郑一");
    EXPECT_EQ(Text(f->TxtBcsm), "急件");

    clickGridRow(f->MSFGrid, 2);
    EXPECT_EQ(f->TxtDdhm->text(), "D0002");
    EXPECT_EQ(Text(f->TxtBcsm), "");  // two blanks show as an empty box

    // A staff code that no staff row holds: the rest is taken back all the same.
    clickGridRow(f->MSFGrid, 3);
    expectBox("没有符合查询条件的内容");
    EXPECT_EQ(f->TxtDdhm->text(), "D0003");
    EXPECT_EQ(f->CboJbbm->Text(), "S0001");  // from the line before

    // The line taken back can be changed at once.
    clickGridRow(f->MSFGrid, 1);
    retype(f->TxtDgsl, "20");
    boxes.clear();
    // Only the confirmation box appears, and the remarks taken from the grid are written back
    // unchanged.
    clickYes(f->CmdEdit);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(line("D0001", "G0001").value(6), "20");
    EXPECT_EQ(line("D0001", "G0001").value(10), "急件");
}

TEST_F(PurchaseWindow, EditRecomputesTheStateAndKeepsWhatWasDelivered)
{
    Line l = purchase("D0001", "G0001", QDate(2026, 12, 1));
    // Four units are already delivered, with state "B" and a delivery date of 2026-12-08.
    l.delivered = Currency::fromInt(4);
    l.state = "B";
    l.delivery = QDate(2026, 12, 8);
    addLine(l);
    addLine(purchase("D0002", "G0002", QDate(2026, 12, 1)));
    struct Case
    {
        const char* quantity;
        const char* state;
    };
    // An ordered quantity above the delivered 4 gives state "B". An order of 4 or 3 gives "C". The
    // last case shows state "B" comes back after "C".
    for (const Case& c : {Case{"12", "B"}, Case{"4", "C"}, Case{"3", "C"}, Case{"12", "B"}}) {
        SCOPED_TRACE(c.quantity);
        fill("D0001", "G0001");
        SetText(f->CboHwly, "新华商行");
        f->TxtDhsj->SetValue(QDate(2026, 12, 5));
        SetText(f->TxtDgsl, QString::fromLatin1(c.quantity));
        SetText(f->TxtBcsm, "改");
        boxes.clear();
        clickYes(f->CmdEdit);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, "修改功能不能修改订单号码、商品编码等内容，确认修改吗？");
        EXPECT_EQ(boxes.last().style, 36);
        // The edit rewrites the party, date, quantity, state and remarks. The delivery date of
        // 2026-12-08 and the delivered "4" are kept.
        EXPECT_EQ(line("D0001", "G0001"), QStringList({"D0001", "新华商行", "G0001", "2026-12-05", "2026-12-08", "S0001",
                                                       QString::fromLatin1(c.quantity), "4", "A", QString::fromLatin1(c.state),
                                                       "改"}));
        EXPECT_EQ(focused(), f->TxtDdhm);
        EXPECT_EQ(f->TxtDdhm->text(), "");
    }
    // Nothing delivered: any positive quantity leaves the line not started.
    fill("D0002", "G0002", "绿茶");
    SetText(f->TxtDgsl, "99");
    clickYes(f->CmdEdit);
    // With nothing delivered, the state is "A" for any positive quantity, and the stored date in
    // the fifth field is kept.
    EXPECT_EQ(line("D0002", "G0002").value(9), "A");
    EXPECT_EQ(line("D0002", "G0002").value(4), "2026-12-01");

    // Editing a pair that is not on file is refused, and focus moves to Save.
    fill("D0009", "G0001");
    boxes.clear();
    clickYes(f->CmdEdit);
    expectBox("系统中没有此笔采购信息，只能保存，不可以修改");
    EXPECT_EQ(focused(), f->CmdSave);
    EXPECT_EQ(rows("hw04"), 2);
}

TEST_F(PurchaseWindow, DeleteIsRefusedWhileAMovementCarriesTheOrderAndGoods)
{
    addLine(purchase("D0001", "G0001", QDate(2026, 12, 1)));
    addLine(purchase("D0001", "G0002", QDate(2026, 12, 1)));
    addMovement("D0001", "G0001");
    // A movement of G0002 under another order leaves D0001/G0002 free to delete.
    addMovement("D0009", "G0002");  // another order's movement of the same goods
    refresh();

    fill("D0001", "G0001");
    SetText(f->TxtBcsm, "已到货");
    boxes.answer({mb::No});
    click(f->CmdDele);
    EXPECT_EQ(rows("hw04"), 2);
    clickYes(f->CmdDele);
    // Three boxes appear: the confirmation, a second question because a movement exists, and the
    // refusal.
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.calls()[1].prompt, "已经入库的订单内容不能删除，确认删除吗？");
    EXPECT_EQ(boxes.calls()[1].style, 36);
    expectBox("此笔订单的“矿泉水”货物已经入库，信息不能删除\r\n\r\n请在补充说明里说明此笔业务情况");
    EXPECT_EQ(rows("hw04"), 2);
    EXPECT_EQ(focused(), f->TxtBcsm);
    // The cursor sits after the three characters of the remarks, with nothing selected.
    EXPECT_EQ(selection(f->TxtBcsm), std::make_pair(3, 0));  // the cursor after the remarks
    EXPECT_EQ(savedQueries(), QStringList({"000"}));

    fill("D0001", "G0002", "绿茶");
    boxes.clear();
    clickYes(f->CmdDele);
    // Deleting a line with no movement shows only the confirmation, resets the boxes and refreshes
    // the grid.
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(line("D0001", "G0002").isEmpty());
    EXPECT_EQ(rows("hw04"), 1);
    EXPECT_EQ(focused(), f->TxtDdhm);
    EXPECT_EQ(f->TxtDdhm->text(), "");
    EXPECT_EQ(gridRows(f->MSFGrid).size(), 1);

    // Deleting the same pair again finds no line.
    fill("D0001", "G0002", "绿茶");
    boxes.clear();
    clickYes(f->CmdDele);
    expectBox("系统中没有此笔采购信息，只能保存，不可以修改");
    EXPECT_EQ(focused(), f->CmdSave);
}

// The refusal names the goods as stored, markup and all: a name "<b>A</b>B" reads so in the box,
// neither bold nor cut short.
TEST_F(PurchaseWindow, TheRefusalShowsTheGoodsNameAsStored)
{
    const QString name = QStringLiteral("<b>A</b>B");
    addGoods("G0003", name);
    addLine(purchase("D0001", "G0003", QDate(2026, 12, 1)));
    addMovement("D0001", "G0003");
    refresh();
    fill("D0001", "G0003", name);
    const QString prompt = QStringLiteral("此笔订单的“") + name
                           + QStringLiteral("”货物已经入库，信息不能删除\r\n\r\n请在补充说明里说明此笔业务情况");
    QStringList shown;
    // The question answered by its default button, 是.
    WithRealBoxes([&] { click(f->CmdDele); },
                  [&](QMessageBox* box) {
                      shown << box->text();
                      if (box->text() == prompt)
                          ExpectBoxWithinScreen(box, prompt);
                  });
    // Two boxes appear: the question and the refusal, whose text matches the stored name character
    // for character.
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.last(), prompt);
    EXPECT_EQ(rows("hw04"), 1);
}

// Enter refuses a quantity of zero or below, or no number; Save and Edit refuse it the same way
// instead of storing it or failing on it.
TEST_F(PurchaseWindow, SaveAndEditCheckTheQuantityAsEnterDoes)
{
    addLine(purchase("D0002", "G0001", QDate(2026, 12, 1)));
    struct Case
    {
        const char* quantity;
        const char* message;
    };
    const Case cases[] = {{"0", "商品订购数量不能小于或等于零"},
                          {"-5", "商品订购数量不能小于或等于零"},
                          {"0,5", "商品订购数量不能小于或等于零"},
                          {"abc", "商品订购数量输入错误"},
                          {"", "商品订购数量输入错误"}};
    for (const Case& c : cases) {
        for (QPushButton* button : {f->CmdSave, f->CmdEdit}) {
            SCOPED_TRACE(std::string(c.quantity) + " " + button->objectName().toStdString());
            // Save uses D0001, which is not on file, while Edit uses the stored D0002. The
            // quantity check is reached either way.
            fill(button == f->CmdSave ? "D0001" : "D0002", "G0001");
            SetText(f->TxtDgsl, QString::fromLatin1(c.quantity));
            boxes.clear();
            clickYes(button);
            ASSERT_EQ(boxes.count(), 2);
            expectBox(QString::fromUtf8(c.message));
            EXPECT_EQ(focused(), f->TxtDgsl);
            EXPECT_EQ(selection(f->TxtDgsl), std::make_pair(0, int(strlen(c.quantity))));
            EXPECT_EQ(f->jybl(), 1);
            EXPECT_EQ(rows("hw04"), 1);
            // The stored quantity of 10 stays as it was after every refusal.
            EXPECT_EQ(line("D0002", "G0001").value(6), "10");
        }
    }
}

// The pair (order number, goods code) is unique over both kinds: a purchase window that finds a
// member's pre-sale line there leaves it alone.
TEST_F(PurchaseWindow, EditAndDeleteLeaveALineOfTheOtherKindAlone)
{
    Line preSale = purchase("P0001", "G0001", QDate(2026, 12, 1), "张三");
    preSale.kind = "B";
    addLine(preSale);
    const QStringList before = line("P0001", "G0001");

    fill("P0001", "G0001");
    // The pre-sale line is refused for Edit, and nothing is written.
    clickYes(f->CmdEdit);
    ASSERT_EQ(boxes.count(), 2);
    expectBox("此订单号码与货物编码已用于其他类别的订单，不能修改");
    EXPECT_EQ(line("P0001", "G0001"), before);
    EXPECT_EQ(f->TxtDdhm->text(), "P0001");  // nothing was written, nothing reset

    boxes.clear();
    clickYes(f->CmdDele);
    ASSERT_EQ(boxes.count(), 2);
    expectBox("此订单号码与货物编码已用于其他类别的订单，不能删除");
    EXPECT_EQ(line("P0001", "G0001"), before);
}

// After a write the grid shows what the refresh finds, and nothing when it finds nothing: a
// deleted line taken from an old order does not stay on screen to be clicked back.
TEST_F(PurchaseWindow, AWriteThatLeavesNoRecentLineEmptiesTheGrid)
{
    addLine(purchase("D0003", "G0001", QDate(2026, 10, 1)));
    addLine(purchase("D0004", "G0001", QDate(2026, 10, 2)));
    retype(f->TxtDdhm, "D0003");
    pressEnter(f->TxtDdhm);
    // Enter on the old number shows the header plus the D0003 line.
    ASSERT_EQ(f->MSFGrid->rows(), 2);
    clickGridRow(f->MSFGrid, 1);
    clickYes(f->CmdDele);
    EXPECT_TRUE(line("D0003", "G0001").isEmpty());
    // After the delete no recent line is left, so the grid shows only its header.
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    // A click on the now-empty row fills nothing.
    clickGridRow(f->MSFGrid, 1);
    EXPECT_EQ(f->TxtDdhm->text(), "");

    retype(f->TxtDdhm, "D0004");
    pressEnter(f->TxtDdhm);
    clickGridRow(f->MSFGrid, 1);
    retype(f->TxtDgsl, "8");
    clickYes(f->CmdEdit);
    EXPECT_EQ(line("D0004", "G0001").value(6), "8");
    // The edit is written and the refresh again finds no recent line.
    EXPECT_EQ(f->MSFGrid->rows(), 1);

    // Clear alone keeps what the grid showed when nothing is recent.
    retype(f->TxtDdhm, "D0004");
    pressEnter(f->TxtDdhm);
    // Clear alone keeps the old-order row the look-up showed.
    click(f->CmdQcls);
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    EXPECT_EQ(focused(), f->TxtDdhm);
}

TEST_F(PurchaseWindow, HelpUsesItsKeyAndExitRestoresTheMenus)
{
    click(f->CmdHelp);
    // The window stays disabled while help is open. Here, unlike the price window, the help text
    // is not empty.
    EXPECT_EQ(Moduqarnix::HelpKey, "HWDD");
    EXPECT_FALSE(f->isEnabled());
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith("此窗口是登录外购未入库商品情况－即财务上所称的商品采购。"));
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());

    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHwdd>(), nullptr);
    // Exit enables the menu group again.
    EXPECT_TRUE(menu("Zldl")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(PurchaseWindow, AFileThatCannotBeOpenedShowsTheCommonBoxAndTheWindowStaysUsable)
{
    addLine(purchase("D0001", "G0001", QDate(2026, 12, 1)));
    refresh();
    removeDatabase();
    // Only the prefix, the double line break and the label are compared. The error number and text
    // come from the failing call.
    const auto expectCommonBox = [&] {
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：")) << boxes.last().prompt.toStdString();
        EXPECT_TRUE(boxes.last().prompt.contains("\r\n\r\n错误内容："));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
    };
    fill();
    clickYes(f->CmdSave);
    expectCommonBox();
    // A failed save leaves jybl() at 1, as a refused check does.
    EXPECT_EQ(f->jybl(), 1);

    boxes.clear();
    retype(f->CboHwbm, "G0002");
    pressEnter(f->CboHwbm);
    expectCommonBox();
    EXPECT_EQ(f->jybl(), 1);
    // The failed goods look-up keeps the name already shown.
    EXPECT_EQ(f->TxtHWmc->text(), "矿泉水");

    boxes.clear();
    clickGridRow(f->MSFGrid, 1);
    expectCommonBox();
    boxes.clear();
    click(f->CmdQcls);
    expectCommonBox();
    EXPECT_TRUE(f->isEnabled());
    // The window stays open and enabled after each failure.
    EXPECT_NE(Form::instance<FrmHwdd>(), nullptr);
}

TEST_F(PurchaseWindow, TheGridShowsANineCharacterOrderNumberAndASevenCharacterNameWhole)
{
    addGoods("G0003", "特级高山云雾茶");
    // A nine-character order number and a seven-character goods name test the widths of the first
    // and fourth columns.
    Line a = purchase("202612001", "G0003", QDate(2026, 12, 1), "宏达贸易有限公司");
    a.ordered = Currency::fromInt(12345);
    addLine(a);
    refresh();
    ASSERT_EQ(f->MSFGrid->textMatrix(1, 0), "202612001");
    ASSERT_EQ(f->MSFGrid->textMatrix(1, 3), "特级高山云雾茶");
    EXPECT_EQ(QFontInfo(f->MSFGrid->view()->font()).family(), "AR PL UMing CN");
    ExpectCellsShownWhole(f->MSFGrid);
    SaveScreenshot(f->frameWidget(), "FrmHwdd-long");
}

TEST_F(PurchaseWindow, LooksRightWithLines)
{
    Line a = purchase("D0001", "G0001", QDate(2026, 12, 1));
    a.ordered = Currency::fromInt(1200);
    addLine(a);
    addLine(purchase("D0001", "G0002", QDate(2026, 12, 1)));
    addLine(purchase("D0002", "G0002", QDate(2026, 12, 9), "新华商行"));
    refresh();
    // The first row is clicked so the boxes are filled in the screenshot.
    clickGridRow(f->MSFGrid, 1);
    SaveScreenshot(f->frameWidget(), "FrmHwdd");
}

// A write of a line reads the source list again, the line's own table, and keeps the goods and
// staff lists as they were read (another program's change to them shows from the next 清屏 on).
TEST_F(PurchaseWindow, AWriteReadsTheSourcesAgainAndKeepsTheGoodsAndStaff)
{
    addLine(purchase("D0009", "G0002", Today, "远方商行"));
    // This changes the staff and goods rows outside the window. The checks below show S0002 and
    // G0009 only after the clear.
    changeListsElsewhere();
    fill();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    // The write rereads only the source list, which now includes the other line's party.
    EXPECT_EQ(items(f->CboHwly), QStringList({"远方商行", "宏达贸易"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001"}));
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0002"}));

    refresh();
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0002"}));
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0009"}));
}

// A line's kind as the file compares it (blanks around it aside, A-Z without case; a hand edit
// may leave "a" or " A"): Edit and Delete take it as a purchase line, and Edit writes its kind
// as the window does. A pre-sale line in any spelling stays another kind's.
TEST_F(PurchaseWindow, EditAndDeleteTakeALineOfItsKindInAnySpelling)
{
    struct Case
    {
        const char* kind;
        bool own;
    };
    // Lower case and blanks around "a" still count as a purchase line, while any spelling of "b"
    // counts as the other kind.
    const Case cases[] = {{"a", true}, {" A", true}, {"A ", true}, {" a", true}, {"b", false}, {"B ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The table is emptied for each case, so only the line being tested is on file.
        open().execute(QStringLiteral("delete from hw04"));
        Line l = purchase("D0001", "G0001", QDate(2026, 12, 1));
        l.kind = QString::fromLatin1(c.kind);
        addLine(l);

        fill("D0001", "G0001");
        SetText(f->TxtDgsl, "12.00");
        boxes.clear();
        clickYes(f->CmdEdit);
        ASSERT_EQ(boxes.count(), c.own ? 1 : 2);
        if (!c.own)
            expectBox("此订单号码与货物编码已用于其他类别的订单，不能修改");
        EXPECT_EQ(line("D0001", "G0001").value(6), c.own ? "12" : "10");
        // Edit stores kind "A" for the window's own lines, and the other kind's spelling stays
        // untouched.
        EXPECT_EQ(line("D0001", "G0001").value(8), c.own ? "A" : QString::fromLatin1(c.kind));

        open().execute(QStringLiteral("delete from hw04"));
        addLine(l);
        fill("D0001", "G0001");
        boxes.clear();
        clickYes(f->CmdDele);
        ASSERT_EQ(boxes.count(), c.own ? 1 : 2);
        if (!c.own)
            expectBox("此订单号码与货物编码已用于其他类别的订单，不能删除");
        EXPECT_EQ(rows("hw04"), c.own ? 0 : 1);
    }
}

// A status that reads "1" once its blanks are trimmed (a hand edit; the staff window writes "1"
// and "2") is active for the staff list and the staff look-up as in the staff window.
TEST_F(PurchaseWindow, StaffWhoseStatusReadsOneWithBlanksAroundItAreListedAndTakeOrders)
{
    struct Case
    {
        const char* code;
        const char* status;
        bool active;
    };
    // Only a status that trims to exactly "1" counts as active. "11", "0" and any "2" do not.
    const Case cases[] = {{"S0003", " 1", true},  {"S0004", "1 ", true},  {"S0005", "2 ", false},
                          {"S0006", " 2", false}, {"S0007", "11", false}, {"S0008", "0", false}};
    QStringList listed{"S0001"};
    for (const Case& c : cases) {
        addStaff(QString::fromLatin1(c.code), QStringLiteral("员工"), QString::fromLatin1(c.status));
        if (c.active)
            listed << QString::fromLatin1(c.code);
    }
    refresh();
    EXPECT_EQ(items(f->CboJbbm), listed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SetText(f->TxtJbxm, QString());
        retype(f->CboJbbm, QString::fromLatin1(c.code));
        boxes.clear();
        pressEnter(f->CboJbbm);
        // An inactive code is refused by the look-up and no name is filled, while an active code
        // fills in the seeded name.
        EXPECT_EQ(boxes.empty() ? QString() : boxes.last().prompt, c.active ? "" : "业务人员编码输入错误");
        EXPECT_EQ(Text(f->TxtJbxm), c.active ? "员工" : "");
    }
}
