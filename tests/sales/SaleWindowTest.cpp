/*
 * Tests the sale window apart from posting: how it opens and is laid out, which menus it locks and
 * gives back, what its four lists offer, and how each Enter in the chain of boxes checks and looks
 * up its value. Other tests cover how lines are added, taken back and totalled, and how clear,
 * help and the access keys behave. Each test starts from the fixture's window over the small shop,
 * drives it with typed text, Enter presses and clicks, and compares boxes, grid rows, the figures
 * list and the message boxes shown. Some change the file directly, or remove it, to reach refusals
 * and failures that typing alone cannot.
 */
#include "SaleWindowEnv.h"

#include "app/MdiFkvhy.h"
#include "core/Values.h"
#include "forms/LoginState.h"
#include "members/FrmHylx.h"
#include "sales/FrmHyxf.h"
#include "support/Screens.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace ms;
using namespace ms::test;

namespace {

// The window's date after a reset, used where a test sets or compares the date picker.
const QDate Today(2026, 12, 14);

class SaleWindow : public SaleWindowEnv
{
protected:
    // Enabled state of the main window's five top menus, in the order of the menus vectors in the
    // cases below.
    std::vector<bool> topMenus() const
    {
        std::vector<bool> on;
        for (const char* m : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
            on.push_back(menu(QString::fromLatin1(m))->isEnabled());
        return on;
    }
    // A pre-sale order line as the order window stores it.
    Line preSale(const QString& order, const QString& goods, const QString& staff = "S0001", const QString& state = "A")
    {
        Line l;
        l.order = order;
        l.party = "张三";
        l.goods = goods;
        l.date = QDate(2026, 12, 1);
        l.staff = staff;
        l.kind = "B";
        l.state = state;
        return l;
    }
    // Every box of a line as its Enter would leave it, the member looked up.
    void fillLine()
    {
        // The order box is emptied so the line is not bound to a pre-sale order.
        SetText(f->CboDdhm, "");
        SetText(f->CboHwbm, "G0001");
        SetText(f->TxtHWmc, "矿泉水");
        SetText(f->CboJbbm, "S0001");
        SetText(f->TxtJbxm, "郑一");
        SetText(f->TxtXsdj, "3.00");
        SetText(f->TxtXssl, "1");
        f->TxtGhsj->SetValue(Today);
    }
};

TEST_F(SaleWindow, OpensResetWithMenusLockedAndGivesThemBackOnExit)
{
    EXPECT_EQ(f->caption(), "货物销售");
    EXPECT_EQ(f->objectName(), "FrmHwxs");
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f->CmdSave, "收款打印清单(&P)"}, {f->CmdQcls, "清屏(&Q)"}, {f->CmdExit, "退出(&T)"},
        {f->CmdLxdl, "会员联系(&P)"},     {f->CmdHelp, "帮助(&H)"}, {f->CmdLsxf, "近期消费查询"}};
    for (const auto& [button, caption] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(f->MSFGrid->cols(), 11);
    EXPECT_EQ(f->MSFGrid->formatString(),
              "<订单号码|<编码|<名称|<规格|<计量单位|>销售数量|>单价|>金额|>增加点数|>经办编码|>经办姓名");
    const int widths[] = {1400, 1400, 1400, 1400, 1400, 1400, 1400, 2200, 1400, 1200, 1200};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]) << c;
    // Boxes, lists, buttons, the funds frame and the grid in Song at 10.5 points.
    for (QWidget* w : std::initializer_list<QWidget*>{f->CboDdhm, f->CboHybm, f->CboHwbm, f->CboJbbm, f->TxtXsdj,
                                                      f->TxtXssl, f->TxtXslj, f->TxtKhds, f->TxtHymc, f->TxtHWmc,
                                                      f->TxtJbxm, f->CmdSave, f->CmdQcls, f->CmdExit, f->CmdLxdl,
                                                      f->CmdHelp, f->CmdLsxf, f->Frame1, f->LabZjjy, f->LabZcjy,
                                                      f->LabZjbx, f->MSFGrid}) {
        EXPECT_EQ(w->font().family(), "宋体") << w->objectName().toStdString();
        EXPECT_EQ(w->font().pointSizeF(), 10.5) << w->objectName().toStdString();
    }
    EXPECT_EQ(f->CmdLsxf->toolTip(), "浏览3个月内会员消费情况");
    EXPECT_EQ(f->TxtGhsj->toolTip(), "请用鼠标点击日期右侧的上下箭头选择日期");
    for (TextBox* box : {f->TxtXslj, f->TxtKhds, f->TxtHymc, f->TxtHWmc, f->TxtJbxm})
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    // Before a member is chosen the points box is empty while the money figures read 0.00.
    EXPECT_EQ(figures(), QStringList({"0.00", "", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(Text(f->TxtXssl), "0.00");
    // M0002 is cancelled, so only M0001 is listed.
    EXPECT_EQ(items(f->CboHybm), QStringList({"M0001"}));
    EXPECT_EQ(focused(), f->TxtGhsj);
    // The data menu stays locked while the window is open and comes back once the exit removes it.
    EXPECT_FALSE(menu("Zldl")->isEnabled());
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHwxs>(), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
}

TEST_F(SaleWindow, EveryWayOutGivesTheMenusBackByLevel)
{
    struct Case
    {
        short level;
        bool byExitButton;
        std::vector<bool> menus;  // 数据登录, 资料查询, 系统维护, 系统说明, 退出
    };
    const Case cases[] = {
        {1, true, {true, true, true, true, true}},
        {1, false, {true, true, true, true, true}},
        {2, true, {true, true, false, true, true}},
        {2, false, {true, true, false, true, true}},
    };
    // The fixture's window is closed first, so each case opens its own after logging in.
    click(f->CmdExit);
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << (c.byExitButton ? " exit button" : " unloaded"));
        logInAs(c.level);
        FrmHwxs* w = openFromMenu<FrmHwxs>("ZldlXs");
        ASSERT_NE(w, nullptr);
        // While the window is open all five menus are locked, whatever the level.
        EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
        if (c.byExitButton)
            click(w->CmdExit);
        else
            w->Unload();
        settle();
        EXPECT_EQ(Form::instance<FrmHwxs>(), nullptr);
        // At level 2 the third menu stays locked whichever way the window went.
        EXPECT_EQ(topMenus(), c.menus);
    }
}

TEST_F(SaleWindow, StandsAtTheCornerUpToAMainWidthOf12120TwipsAndIsCentredAbove)
{
    click(f->CmdExit);
    settle();
    MdiFkvhy* main = mainWindow();
    main->showNormal();
    // Resizes twice, first to learn the frame's size, then so that the outer frame is exactly the
    // requested width and height.
    auto setOuter = [main](int width, int height) {
        main->resize(width, height);
        settle();
        const QSize frame = main->frameGeometry().size() - main->size();
        main->resize(width - frame.width(), height - frame.height());
        settle();
        ASSERT_EQ(main->frameGeometry().size(), QSize(width, height));
    };
    struct Case
    {
        int outerWidth, outerHeight;  // pixels
        bool centred;
    };
    // The largest outer width at which the window still opens at the corner.
    const int limit = TwipsToPixels(12120);
    for (const Case& c : {Case{limit, 700, false}, Case{limit - 100, 900, false}, Case{limit + 1, 700, true},
                          Case{limit + 300, 900, true}}) {
        SCOPED_TRACE(c.outerWidth);
        setOuter(c.outerWidth, c.outerHeight);
        FrmHwxs* w = openFromMenu<FrmHwxs>("ZldlXs");
        ASSERT_NE(w, nullptr);
        QPoint expected(0, 0);
        // Above the limit the window is centred across and placed a third of the way down, both
        // computed in twips from its 11220 x 8130 size.
        if (c.centred)
            expected = QPoint(TwipsToPixels((PixelsToTwips(c.outerWidth) - 11220) / 2),
                              TwipsToPixels((PixelsToTwips(c.outerHeight) - 8130) / 3));
        EXPECT_EQ(w->subWindow()->pos(), expected);
        EXPECT_EQ(w->size(), TwipsToPixels(11220, 8130));
        click(w->CmdExit);
        settle();
    }
}

TEST_F(SaleWindow, ItsFourListsOfferActiveMembersOpenPreSaleLinesGoodsAndActiveStaff)
{
    addMember("M0003", "王五");
    addStaff("S0002", "王二", "2");
    addStaff("S0003", "李三");
    addLine(preSale("Y0001", "G0001"));
    // Y0001 has lines in states A and B, Y0002's only line is in state C, and D0001 is of kind A.
    addLine(preSale("Y0001", "G0002", "S0003", "B"));
    addLine(preSale("Y0002", "G0001", "S0001", "C"));
    Line purchase = preSale("D0001", "G0001");
    purchase.kind = "A";
    addLine(purchase);
    // Clear reads the lists again, so the rows added here show.
    click(f->CmdQcls);
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(items(f->CboHybm)), QStringList({"M0001", "M0003"}));
    EXPECT_EQ(sorted(items(f->CboDdhm)), QStringList({"Y0001", "Y0001"}));  // once per open line
    EXPECT_EQ(sorted(items(f->CboHwbm)), QStringList({"G0001", "G0002"}));
    // S0002 has status 2 and is left out.
    EXPECT_EQ(sorted(items(f->CboJbbm)), QStringList({"S0001", "S0003"}));
}

TEST_F(SaleWindow, EnterRefusals)
{
    member();
    // The price case moves on to the quantity box and rewrites the price grouped, with two
    // decimals.
    checkEnter({
        {f->CboDdhm, "Y001", "输入订单号码", f->CboDdhm, {0, 4}},
        {f->CboHybm, "M001", "会员编码至少需要输入5位字符", f->CboHybm, {0, 4}},
        {f->CboHwbm, "G001", "商品编码至少需要输入5位字符", f->CboHwbm, {0, 4}},
        {f->CboJbbm, "S001", "业务人员编码至少需要输入5位字符", f->CboJbbm, {0, 4}},
        {f->TxtXsdj, "1234.5", "", f->TxtXssl, {0, 4}, "1,234.50"},
    });
    // Price and quantity refuse with the question icon, the whole text selected.
    struct Case
    {
        QWidget* box;
        const char* typed;
        const char* message;
        const char* after;
    };
    // Zero and negative prices are refused; a quantity such as 0.001 that rounds to 0.00 counts as
    // zero, and the box then holds the rounded text.
    const Case cases[] = {
        {f->TxtXsdj, "abc", "货物销售单价输入错误", "abc"},
        {f->TxtXsdj, "0", "货物销售单价输入错误", "0"},
        {f->TxtXsdj, "-1.5", "货物销售单价输入错误", "-1.5"},
        {f->TxtXssl, "x", "货物销售数量输入错误", "x"},
        {f->TxtXssl, "0", "货物销售数量不能为零", "0"},
        {f->TxtXssl, "0.001", "货物销售数量不能为零", "0.00"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        enter(c.box, QString::fromUtf8(c.typed));
        expectBox(QString::fromUtf8(c.message), 32);
        EXPECT_EQ(focused(), c.box) << c.typed;
        EXPECT_EQ(Text(c.box), QString::fromUtf8(c.after));
        EXPECT_EQ(selection(c.box), std::make_pair(0, int(QString::fromUtf8(c.after).size())));
    }
}

TEST_F(SaleWindow, TheCodeBoxesSelectTheirFirstFiveCharactersAndDropBlanks)
{
    member();
    // A refused code longer than five: the first five characters stay selected.
    checkEnter({
        {f->CboHybm, "M001", "会员编码至少需要输入5位字符", f->CboHybm, {0, 4}},
        {f->CboDdhm, "", "", f->CboHwbm, {0, 0}, ""},
        {f->CboDdhm, "Y01", "输入订单号码", f->CboDdhm, {0, 3}, "Y01"},
    });
    // Blanks are dropped as they are typed, in every field of the chain.
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboDdhm, f->CboHybm, f->CboHwbm, f->CboJbbm, f->TxtXsdj,
                                                        f->TxtXssl}) {
        retype(box, "1 2");
        EXPECT_EQ(Text(box), "12") << box->objectName().toStdString();
    }
    // Blanks around a picked or pasted order number are cut before it is measured.
    SetText(f->CboDdhm, "  Y01  ");
    boxes.clear();
    pressEnter(f->CboDdhm);
    expectBox("输入订单号码");
    EXPECT_EQ(Text(f->CboDdhm), "Y01");
}

TEST_F(SaleWindow, MemberLookUpShowsFiguresAndAnUnknownCodeIsRefused)
{
    member();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->TxtHymc), "张三");
    // Points show as stored (100) and funds as 100.00; with no lines the balance after the bill
    // and the cash stay 0.00.
    EXPECT_EQ(figures(), QStringList({"0.00", "100", "100.00", "0.00", "0.00"}));
    EXPECT_EQ(focused(), f->CboHwbm);
    member("M0002");  // cancelled, found by code
    EXPECT_EQ(figures(), QStringList({"0.00", "0.00", "0.00", "0.00", "0.00"}));
    member("M0009");
    expectBox("会员编码输入错误");
    EXPECT_EQ(focused(), f->CboHybm);
    // jybl() reads 1 after a refusal, and 0 after an accepted line in the checks test.
    EXPECT_EQ(f->jybl(), 1);
}

TEST_F(SaleWindow, TheMemberShowsPointsAsStoredAndTheBalanceGrouped)
{
    // 1000 deposited and 2234.5 spent give a balance of -1234.50.
    addMember("M0003", "王五");
    insertRow("kh02", {"M0003", C("1234.5"), dao::Value()});
    insertRow("kh03", {"M0003", QDate(2026, 1, 2), "存款", C("1000"), Currency()});
    insertRow("kh03", {"M0003", QDate(2026, 2, 2), "消费", Currency(), C("2234.5")});
    // No points row for M0004, so its points read 0.00; its deposit shows grouped.
    addMember("M0004", "赵六");
    insertRow("kh03", {"M0004", QDate(2026, 1, 2), "存款", C("1234567.8"), Currency()});
    struct Case
    {
        const char* code;
        const char* name;
        const char* points;
        const char* balance;
    };
    // The lower-case m0004 is found as well.
    for (const Case& c : {Case{"M0003", "王五", "1234.5", "-1,234.50"}, Case{"m0004", "赵六", "0.00", "1,234,567.80"},
                          Case{"M0001", "张三", "100", "100.00"}}) {
        boxes.clear();
        member(QString::fromLatin1(c.code));
        EXPECT_TRUE(boxes.empty()) << c.code;
        EXPECT_EQ(Text(f->TxtHymc), QString::fromUtf8(c.name));
        EXPECT_EQ(Text(f->TxtKhds), QString::fromLatin1(c.points));
        EXPECT_EQ(f->LabZjjy->text(), QString::fromLatin1(c.balance));
    }
    // An unknown code keeps what the boxes showed.
    member("M0009");
    expectBox("会员编码输入错误");
    // The unknown code leaves the last member's name and selects the five typed characters.
    EXPECT_EQ(Text(f->TxtHymc), "张三");
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 5));
}

TEST_F(SaleWindow, AMemberEnterStartsANewBillFoundOrNot)
{
    member();
    line("G0001", "3", "2");
    ASSERT_EQ(f->MSFGrid->rows(), 2);
    // A short code is refused before anything changes.
    member("M001");
    expectBox("会员编码至少需要输入5位字符");
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    // The 3 x 2 = 6 line is still in the bill.
    EXPECT_EQ(Text(f->TxtXslj), "6.00");
    // An unknown code has emptied the bill already.
    member("M0009");
    expectBox("会员编码输入错误");
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    // The points box still shows 101, the stored 100 plus the removed line's 2 x 0.5.
    EXPECT_EQ(figures(), QStringList({"0.00", "101", "100.00", "0.00", "0.00"}));

    // A later order number leads to the member box, where Enter starts the bill afresh.
    member();
    line("G0001", "3", "2");
    boxes.clear();
    // Enter in the order box moves to the member box without a look-up word and keeps the bill
    // until the member's Enter.
    enter(f->CboDdhm, "Y0009");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    pressEnter(f->CboHybm);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(Text(f->TxtXslj), "0.00");
    EXPECT_EQ(focused(), f->CboHwbm);
}

TEST_F(SaleWindow, GoodsAndStaffLookUpsFillTheNamesOrMoveOnWithoutAWord)
{
    // G0002's Enter also puts its list price 3.00 in the price box.
    checkEnter({
        {f->CboHwbm, "G0002", "", f->CboJbbm, {0, 0}, "G0002"},
        {f->CboJbbm, "S0001", "", f->TxtXsdj, {0, 4}, "S0001"},
    });
    EXPECT_EQ(Text(f->TxtHWmc), "绿茶");
    EXPECT_EQ(Text(f->TxtXsdj), "3.00");
    EXPECT_EQ(Text(f->TxtJbxm), "郑一");
    {
        dao::Database db = open();
        // G0001's list price is changed in the file so that its look-up can be told apart from
        // what the boxes already hold.
        db.execute(QStringLiteral("update hw00 set dwdj=? where hwbm='G0001'"), {C("1234.5")}, dao::ExecOption::FailOnError);
    }
    checkEnter({
        {f->CboHwbm, "g0001", "", f->CboJbbm, {0, 5}, "g0001"},  // codes are found whatever their case
        // Codes not on file: no word, the names and the price stay.
        {f->CboHwbm, "G0009", "", f->CboJbbm, {0, 5}, "G0009"},
        {f->CboJbbm, "S0009", "", f->TxtXsdj, {0, 8}, "S0009"},
    });
    EXPECT_EQ(Text(f->TxtHWmc), "矿泉水");
    EXPECT_EQ(Text(f->TxtXsdj), "1,234.50");
    EXPECT_EQ(Text(f->TxtJbxm), "郑一");
    EXPECT_EQ(savedQueries(), QStringList{"000"});
}

TEST_F(SaleWindow, FileFailuresInTheLookUpsShowTheBoxAndLeaveTheBoxesAsTheyWere)
{
    member();
    SetText(f->CboHwbm, "G0001");
    pressEnter(f->CboHwbm);
    // Without the file every later look-up fails; each case expects one error box that starts with
    // number 3024.
    removeDatabase();
    struct Case
    {
        QWidget* box;
        const char* typed;
        QWidget* focus;
    };
    const Case cases[] = {
        {f->CboHwbm, "G0002", f->CboHwbm},
        {f->CboJbbm, "S0001", f->CboJbbm},
        {f->CboHybm, "M0001", f->CboHybm},
        {f->CboDdhm, "Y0001", f->CboHybm},  // the order Enter goes on to the member
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        SetFocus(c.box);
        enter(c.box, QString::fromLatin1(c.typed));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容：")) << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(focused(), c.focus);
        // Names looked up before the file went stay in their boxes.
        EXPECT_EQ(Text(f->TxtHWmc), "矿泉水");
        EXPECT_EQ(Text(f->TxtHymc), "张三");
    }
    EXPECT_EQ(f->jybl(), 1);
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(SaleWindow, AnOrderNumberRestrictsGoodsAndStaffToItsOpenLinesUntilTheNextLine)
{
    addGoods("G0003", "红茶");
    addStaff("S0003", "李三");
    insertRow("hw02", {"G0003", C("5"), C("10"), Currency(), C("5")});
    // Y0001 has an open line for G0003 and one for G0001 by S0003; its G0002 line and Y0002's only
    // line are in state C, and D0001 is of kind A.
    addLine(preSale("Y0001", "G0003"));
    addLine(preSale("Y0001", "G0001", "S0003", "B"));
    addLine(preSale("Y0001", "G0002", "S0001", "C"));
    addLine(preSale("Y0002", "G0002", "S0001", "C"));
    Line purchase = preSale("D0001", "G0002");
    purchase.kind = "A";
    addLine(purchase);
    click(f->CmdQcls);
    const QStringList allGoods = items(f->CboHwbm), allStaff = items(f->CboJbbm), openOrders = items(f->CboDdhm);

    // An order without open pre-sale lines leaves the lists without a word.
    for (const char* none : {"Y0002", "D0001", "Y0099"}) {
        boxes.clear();
        enter(f->CboDdhm, QString::fromLatin1(none));
        EXPECT_TRUE(boxes.empty()) << none;
        EXPECT_EQ(focused(), f->CboHybm) << none;
        EXPECT_EQ(items(f->CboHwbm), allGoods) << none;
        EXPECT_EQ(items(f->CboJbbm), allStaff) << none;
    }

    enter(f->CboDdhm, "y0001");
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0003"}));  // goods-code order, open lines only
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0003", "S0001"}));  // the staff of those lines
    // The member box takes the focus with nothing selected.
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 0));

    // The lists keep the order's lines through the other look-ups...
    member();
    enter(f->CboHwbm, "G0003");
    enter(f->CboJbbm, "S0001");
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0003"}));
    // ...and are set afresh by the next line: every pre-sale line, completed ones too.
    enter(f->TxtXsdj, "2");
    enter(f->TxtXssl, "1");
    ASSERT_EQ(f->MSFGrid->rows(), 2) << boxes.last().prompt.toStdString();
    EXPECT_EQ(f->MSFGrid->textMatrix(1, 0), "y0001");
    EXPECT_EQ(items(f->CboHwbm), allGoods);
    EXPECT_EQ(items(f->CboJbbm), allStaff);
    QStringList orders = items(f->CboDdhm);
    orders.sort();
    EXPECT_EQ(orders, QStringList({"Y0001", "Y0001", "Y0001", "Y0002"}));
    // Before the line only Y0001's two open lines were offered; the list read after it holds all
    // four pre-sale lines.
    EXPECT_EQ(openOrders.size(), 2);
    // The line inputs are emptied; member, date and price stay.
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboDdhm, f->CboHwbm, f->CboJbbm, f->TxtHWmc, f->TxtJbxm,
                                                        f->TxtXssl})
        EXPECT_EQ(Text(box), "") << box->objectName().toStdString();
    EXPECT_EQ(Text(f->CboHybm), "M0001");
    EXPECT_EQ(Text(f->TxtXsdj), "2.00");
    EXPECT_EQ(f->TxtGhsj->Value(), Today);

    // Clear sets the lists back as well.
    enter(f->CboDdhm, "Y0001");
    click(f->CmdQcls);
    EXPECT_EQ(items(f->CboHwbm), allGoods);
    EXPECT_EQ(items(f->CboDdhm), openOrders);
}

TEST_F(SaleWindow, TheThirteenChecksFireAloneAndInOrderWithTheirTextAndFocus)
{
    addStaff("S0002", "王二");
    addLine(preSale("Y0001", "G0001", "S0002"));
    member();
    struct Case
    {
        std::function<void()> spoil;
        const char* message;
        QWidget* focus;
        std::pair<int, int> selected;
    };
    // Each case spoils one field of a valid line. The first also sets a future date, so its single
    // box shows that the member code is checked before the date.
    const Case cases[] = {
        {[&] { SetText(f->CboHybm, "M001"); f->TxtGhsj->SetValue(Today.addDays(1)); }, "会员编码至少需要输入5位字符",
         f->CboHybm, {0, 4}},
        {[&] { SetText(f->TxtHymc, "张"); }, "会员名称输入错误", f->CboHybm, {0, 5}},
        {[&] { f->TxtGhsj->SetValue(Today.addDays(1)); }, "会员消费时间不能大于系统时间", f->TxtGhsj, {0, 0}},
        {[&] { SetText(f->CboDdhm, "Y001"); }, "订单号码至少需要输入5位字符", f->CboDdhm, {0, 4}},
        {[&] { SetText(f->CboHwbm, "G001"); }, "商品编码至少需要输入5位字符", f->CboHwbm, {0, 4}},
        {[&] { SetText(f->TxtHWmc, " "); }, "商品名称输入错误", f->CboHwbm, {0, 5}},
        {[&] { SetText(f->CboJbbm, "S001"); }, "经办业务人员编码至少需要输入5位字符", f->CboJbbm, {0, 4}},
        {[&] { SetText(f->TxtJbxm, "郑"); }, "经办人员名称输入错误", f->CboJbbm, {0, 5}},
        {[&] { SetText(f->TxtHymc, "李四"); }, "会员名称编码不符", f->CboHybm, {0, 5}},
        {[&] { SetText(f->TxtJbxm, "王二"); }, "经办人员名称编码不符", f->CboJbbm, {0, 5}},
        {[&] { SetText(f->CboHwbm, "G0009"); }, "货物名称编码不符", f->CboHwbm, {0, 5}},
        {[&] { SetText(f->CboDdhm, "Y0001"); }, "货物预售内容输入有误", f->CboDdhm, {0, 5}},  // another's line
        {[&] { SetText(f->TxtXssl, "10.01"); }, "货物“矿泉水”库存结余数量不足以出库", f->TxtXssl, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetText(f->CboHybm, "M0001");
        SetText(f->TxtHymc, "张三");
        fillLine();
        c.spoil();
        boxes.clear();
        pressEnter(f->TxtXssl);
        ASSERT_EQ(boxes.count(), 1);
        expectBox(QString::fromUtf8(c.message));
        EXPECT_EQ(f->jybl(), 1);
        EXPECT_EQ(focused(), c.focus);
        // A zero-length expected selection means the selection is not checked, as for the date
        // picker.
        if (c.selected.second) {
            EXPECT_EQ(selection(c.focus), c.selected);
        }
        EXPECT_EQ(f->MSFGrid->rows(), 1);
    }
    // Equal stock passes; the texts were trimmed on the way.
    fillLine();
    SetText(f->TxtHWmc, " 矿泉水 ");
    SetText(f->TxtXssl, "10");
    boxes.clear();
    pressEnter(f->TxtXssl);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(f->jybl(), 0);
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"|G0001|矿泉水|550ml|瓶|10.00|3.00|30.00|5|S0001|郑一"}));
}

TEST_F(SaleWindow, APriceSpoiledAfterItsEnterIsRefusedWhenTheLineIsAdded)
{
    member();
    // Each spoiled price, the empty one included, is refused when Enter in the quantity box adds
    // the line; the price box keeps its text and selects all of it.
    for (const char* price : {"abc", "0", "-2", ""}) {
        SCOPED_TRACE(price);
        fillLine();
        SetText(f->TxtXsdj, QString::fromLatin1(price));
        boxes.clear();
        pressEnter(f->TxtXssl);
        ASSERT_EQ(boxes.count(), 1);
        expectBox("货物销售单价输入错误", 32);
        EXPECT_EQ(focused(), f->TxtXsdj);
        EXPECT_EQ(selection(f->TxtXsdj), std::make_pair(0, int(std::strlen(price))));
        EXPECT_EQ(Text(f->TxtXsdj), QString::fromLatin1(price));  // not rewritten
        EXPECT_EQ(f->MSFGrid->rows(), 1);
        EXPECT_EQ(Text(f->TxtXslj), "0.00");
    }
}

TEST_F(SaleWindow, LinesAddAndTakeBackWithTotalsPointsAndSplit)
{
    member();
    // 0.333 rounds to 0.33, and 0.33 x 3 = 0.99 with 1.5 points; the funds of 100 leave 99.01.
    line("G0001", "0.333", "3");
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"|G0001|矿泉水|550ml|瓶|3.00|0.33|0.99|1.5|S0001|郑一"}));
    EXPECT_EQ(figures(), QStringList({"0.99", "101.5", "100.00", "99.01", "0.00"}));
    EXPECT_EQ(focused(), f->CboHwbm);
    EXPECT_EQ(Text(f->TxtXsdj), "0.33");  // the price box stays
    line("G0002", "60", "2");
    // 60 x 2 = 120 brings the total to 120.99, above the funds: the balance after is 0.00 and the
    // cash 20.99.
    EXPECT_EQ(figures(), QStringList({"120.99", "101.5", "100.00", "0.00", "20.99"}));
    // Two lines of one goods item may not together take more than the stock.
    line("G0001", "1", "7.5");
    expectBox("货物“矿泉水”库存结余数量不足以出库");
    EXPECT_EQ(focused(), f->TxtXssl);
    EXPECT_EQ(f->MSFGrid->rows(), 3);

    boxes.clear();
    clickGridRow(f->MSFGrid, 0);  // the header does nothing
    EXPECT_EQ(f->MSFGrid->rows(), 3);
    // Taking back the first line puts its goods and quantity back in the boxes and removes its
    // 0.99 and 1.5 points from the figures; the points then show grouped.
    clickGridRow(f->MSFGrid, 1);
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"|G0002|绿茶|550ml|瓶|2.00|60.00|120.00|0|S0001|郑一"}));
    EXPECT_EQ(figures(), QStringList({"120.00", "100.00", "100.00", "0.00", "20.00"}));
    EXPECT_EQ(Text(f->CboHwbm), "G0001");
    EXPECT_EQ(Text(f->TxtXssl), "3.00");
    EXPECT_EQ(focused(), f->CboDdhm);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaleWindow, EachLineIsTheFixedPointProductFlooredToTheCentAndTheTotalsFollow)
{
    member();
    struct Case
    {
        const char* price;
        const char* quantity;
        const char* row;  // quantity, price, amount and points cells
        const char* figures;  // total, points, balance after, cash
    };
    // Prices are rounded to the cent as they are entered (2.555 to 2.56), then the product is
    // floored to the cent (1.23 x 2.5 = 3.075 to 3.07); points are half the quantity. The balance
    // after is 100 minus the total, never below 0, and the cash is the part of the total above
    // 100, as in the last case: 111.69 - 100 = 11.69.
    const Case cases[] = {
        {"0.333", "3", "3.00|0.33|0.99|1.5", "0.99|101.5|99.01|0.00"},
        {"2.555", "-1", "-1.00|2.56|-2.56|-0.5", "-1.57|101|101.57|0.00"},
        {"1.1", "3", "3.00|1.10|3.30|1.5", "1.73|102.5|98.27|0.00"},
        {"0.1", "0.7", "0.70|0.10|0.07|0.35", "1.80|102.85|98.20|0.00"},
        {"12.34", "-2.5", "-2.50|12.34|-30.85|-1.25", "-29.05|101.6|129.05|0.00"},
        {"1.2345", "2.5", "2.50|1.23|3.07|1.25", "-25.98|102.85|125.98|0.00"},  // the price box holds 1.23
        {"4.35", "1", "1.00|4.35|4.35|0.5", "-21.63|103.35|121.63|0.00"},         // 434.99999… as a double
        {"44.44", "3", "3.00|44.44|133.32|1.5", "111.69|104.85|0.00|11.69"},
    };
    QStringList rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " x " << c.quantity);
        boxes.clear();
        line("G0001", QString::fromLatin1(c.price), QString::fromLatin1(c.quantity));
        ASSERT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        rows << "|G0001|矿泉水|550ml|瓶|" + QString::fromLatin1(c.row) + "|S0001|郑一";
        EXPECT_EQ(gridRows(f->MSFGrid), rows);
        const QStringList fig = QString::fromLatin1(c.figures).split(u'|');
        EXPECT_EQ(figures(), QStringList({fig[0], fig[1], "100.00", fig[2], fig[3]}));
    }
    // A take-back in the middle moves the later lines up and gives its figures back.
    clickGridRow(f->MSFGrid, 2);
    rows.removeAt(1);
    EXPECT_EQ(gridRows(f->MSFGrid), rows);
    EXPECT_EQ(figures(), QStringList({"114.25", "105.35", "100.00", "0.00", "14.25"}));
    EXPECT_EQ(Text(f->CboHwbm), "G0001");
    EXPECT_EQ(Text(f->TxtXssl), "-1.00");
    EXPECT_EQ(focused(), f->CboDdhm);
    EXPECT_EQ(selection(f->CboDdhm), std::make_pair(0, 0));
    // Taking back every line leaves the header row and the split from a total of nothing.
    while (f->MSFGrid->rows() > 1)
        clickGridRow(f->MSFGrid, 1);
    // With no lines the points show 100.00 grouped and the whole 100.00 of funds is left.
    EXPECT_EQ(figures(), QStringList({"0.00", "100.00", "100.00", "100.00", "0.00"}));
}

TEST_F(SaleWindow, ALineWhoseProductLeavesTheRangeIsRefusedWithItsDescriptionAlone)
{
    {
        dao::Database db = open();
        // G0002's stock figure is raised so that the stock check does not refuse the large
        // quantities before the range does.
        db.execute(QStringLiteral("update hw02 set ccjy=? where hwbm='G0002'"), {C("1000000000")},
                   dao::ExecOption::FailOnError);
    }
    member();
    line("G0001", "3", "1");
    const QStringList bill = gridRows(f->MSFGrid), before = figures();
    struct Case
    {
        const char* price;
        const char* quantity;
        const char* perUnit;  // points per unit
    };
    // |p x q| above 9,223,372,036,854.775807, then the points alone.
    for (const Case& c : {Case{"100,000,000", "100000", "0"}, Case{"92233720.37", "100000", "0"},
                          Case{"1", "100000", "100000000"}}) {
        SCOPED_TRACE(c.price);
        {
            dao::Database db = open();
            db.execute(QStringLiteral("update hw00 set hwds=? where hwbm='G0002'"), {C(c.perUnit)},
                       dao::ExecOption::FailOnError);
        }
        boxes.clear();
        line("G0002", QString::fromLatin1(c.price), QString::fromLatin1(c.quantity));
        ASSERT_EQ(boxes.count(), 1);
        expectBox("溢出");
        EXPECT_EQ(gridRows(f->MSFGrid), bill);
        EXPECT_EQ(figures(), before);
    }
    // The largest product that fits is a line like any other.
    boxes.clear();
    {
        dao::Database db = open();
        db.execute(QStringLiteral("update hw00 set hwds=0 where hwbm='G0002'"), {}, dao::ExecOption::FailOnError);
    }
    // 92233720.36 x 100000 = 9,223,372,036,000, just inside the range.
    line("G0002", "92233720.36", "100000");
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(f->MSFGrid->textMatrix(2, 7), "9,223,372,036,000.00");
}

TEST_F(SaleWindow, ALineWhoseListsCannotBeReadAfterItIsAddedOnceAndItsBoxesEmptied)
{
    member();
    line("G0001", "3", "1");
    {
        // The pre-sale list is read again after each line; without its table the reading fails.
        dao::Database db = open();
        db.execute(QStringLiteral("drop table hw04"), {}, dao::ExecOption::FailOnError);
    }
    boxes.clear();
    // The line still goes in: 4 x 2 = 8 plus the earlier 3 makes 11.00, and the failure shows in a
    // style-64 box without the error-number heading.
    line("G0002", "4", "2");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_FALSE(boxes.last().prompt.startsWith("错误号码")) << boxes.last().prompt.toStdString();
    ASSERT_EQ(f->MSFGrid->rows(), 3);
    EXPECT_EQ(f->MSFGrid->textMatrix(2, 1), "G0002");
    EXPECT_EQ(Text(f->TxtXslj), "11.00");
    for (QWidget* box : std::initializer_list<QWidget*>{f->TxtHWmc, f->TxtJbxm, f->TxtXssl, f->CboHwbm, f->CboJbbm,
                                                        f->CboDdhm})
        EXPECT_EQ(Text(box), "") << box->objectName().toStdString();
    // A second Enter in the quantity box adds nothing.
    boxes.clear();
    SetFocus(f->TxtXssl);
    pressEnter(f->TxtXssl);
    EXPECT_EQ(f->MSFGrid->rows(), 3);
    EXPECT_EQ(Text(f->TxtXslj), "11.00");
    EXPECT_EQ(Text(f->TxtHymc), "张三");
    // The member's name and the price are left.
    EXPECT_EQ(Text(f->TxtXsdj), "4.00");
}

TEST_F(SaleWindow, ABillOfTwentyOneLinesRefusesAFurtherOneAtThePriceAndTheQuantity)
{
    member();
    for (int k = 1; k <= 21; ++k) {
        line(k % 2 ? "G0001" : "G0002", "1", "0.1");
        ASSERT_EQ(f->MSFGrid->rows(), k + 1) << k << " " << boxes.last().prompt.toStdString();
    }
    EXPECT_EQ(Text(f->TxtXslj), "2.10");
    const QString full = "会员消费明细帐单已满，请将此\r\n\r\n次帐单款项收迄后，再进行处理";
    // Once the bill holds 21 lines, Enter in either the price or the quantity box is refused and
    // the focus goes to Save.
    for (QWidget* box : std::initializer_list<QWidget*>{f->TxtXsdj, f->TxtXssl}) {
        SCOPED_TRACE(box->objectName().toStdString());
        enter(f->CboHwbm, "G0001");
        enter(f->CboJbbm, "S0001");
        boxes.clear();
        enter(box, "1");
        ASSERT_EQ(boxes.count(), 1);
        expectBox(full);
        EXPECT_EQ(focused(), f->CmdSave);
        EXPECT_EQ(f->MSFGrid->rows(), 22);
    }
    // Taking one back makes room for it again.
    clickGridRow(f->MSFGrid, 21);
    line("G0001", "1", "0.1");
    EXPECT_EQ(f->MSFGrid->rows(), 22);
}

TEST_F(SaleWindow, ClearDiscardsTheBillWithoutAQuestionAndKeepsThePrice)
{
    member();
    line("G0001", "4.5", "2");
    enter(f->CboHwbm, "G0002");
    f->TxtGhsj->SetValue(QDate(2026, 12, 1));
    boxes.clear();
    click(f->CmdQcls);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(figures(), QStringList({"0.00", "", "0.00", "0.00", "0.00"}));
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboDdhm, f->CboHybm, f->CboHwbm, f->CboJbbm, f->TxtHymc,
                                                        f->TxtHWmc, f->TxtJbxm})
        EXPECT_EQ(Text(box), "") << box->objectName().toStdString();
    EXPECT_EQ(Text(f->TxtXssl), "0.00");
    // The price box is the one line input that Clear does not empty.
    EXPECT_EQ(Text(f->TxtXsdj), "3.00");  // proposed by the goods Enter, kept
    EXPECT_EQ(f->TxtGhsj->Value(), Today);
    EXPECT_EQ(focused(), f->TxtGhsj);
    // Clear leaves the arrow pointer.
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(rows("hw01"), 0);
}

TEST_F(SaleWindow, HelpDisablesTheWindowUntilTheHelpCloses)
{
    member();
    line("G0001", "3", "1");
    click(f->CmdHelp);
    EXPECT_FALSE(f->isEnabled());
    // The help key is set while the help is open and emptied once it closes.
    EXPECT_EQ(Moduqarnix::HelpKey, "HWXS1");
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->frameWidget()->isVisible());
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, "");
    EXPECT_EQ(f->MSFGrid->rows(), 2);
}

TEST_F(SaleWindow, AltPTakesTheFocusToEachOfItsTwoButtonsInTurnAndNeitherPostsNorOpens)
{
    member();
    line("G0001", "3", "2");
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    const QStringList before = written();
    SetFocus(f->CboHwbm);
    // Both buttons carry the P access key, so repeated Alt+P moves the focus between them, back to
    // Save on the third press, without pressing either.
    for (QPushButton* next : {f->CmdSave, f->CmdLxdl, f->CmdSave}) {
        pressAlt(Qt::Key_P);
        EXPECT_EQ(focusedControl(f), next);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Form::loadedForm("FrmHylx"), nullptr);
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    EXPECT_EQ(written(), before);
    // Enter presses the button the key went to: the posting asks its question.
    boxes.answer({mb::No});
    pressEnter(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "货物与收款相符吗？");
    EXPECT_EQ(f->MSFGrid->rows(), 2);
}

// The contact log, recent purchases and help each disable the sale window while they work for it;
// when they go, typing goes on where it stopped, without a click or Tab first.
TEST_F(SaleWindow, TheFocusComesBackWhereItWasWhenTheWindowItOpenedGoes)
{
    // A sale this month, so that the recent purchases open.
    insertRow("hw01", {Today, "G0001", "M0001", "  ", "S0001", "销售", Currency(), Currency(), C("1"), Currency(),
                       C("3"), "4"});
    struct Case
    {
        const char* window;
        QPushButton* FrmHwxs::*opener;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"contact log", &FrmHwxs::CmdLxdl, [] { click(Form::instance<FrmHylx>()->CmdExit); }},
        {"recent purchases", &FrmHwxs::CmdLsxf, [] { Form::instance<FrmHyxf>()->subWindow()->close(); }},
        {"help", &FrmHwxs::CmdHelp,
         [this] {
             Form::instance<FrmHelp>()->close();
             settle();
             mainWindow()->activateWindow();  // the window manager gives the main window back
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        member();
        SetFocus(f->TxtXsdj);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), f->TxtXsdj);
        (f->*c.opener)->click();  // as its access key does: the focus stays in the box
        settle();
        ASSERT_FALSE(f->isEnabled());
        c.close();
        settle();
        EXPECT_TRUE(f->isEnabled());
        // The sale window is the active subwindow again, with the focus in the box that had it.
        EXPECT_EQ(mainWindow()->mdiArea()->activeSubWindow(), f->subWindow());
        EXPECT_EQ(QApplication::focusWidget(), f->TxtXsdj);
    }
}

TEST_F(SaleWindow, Screenshot)
{
    member();
    line("G0001", "3", "2");
    line("G0002", "60", "1");
    enter(f->CboHwbm, "G0001");
    SaveScreenshot(f->frameWidget(), "FrmHwxs");
    // The grid is laid out 30 twips wider and 45 higher than the window, which cuts its edge.
    for (QWidget* w : f->findChildren<QWidget*>()) {
        // The grid is left out, since its layout reaches past the window's edge.
        if (w->parentWidget() != f || w == f->MSFGrid)
            continue;
        EXPECT_TRUE(f->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_EQ(f->MSFGrid->geometry().topLeft(), QPoint(0, TwipsToPixels(2520)));
    for (QWidget* w : f->Frame1->findChildren<QWidget*>())
        if (w->parentWidget() == f->Frame1) {
            EXPECT_TRUE(f->Frame1->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    ExpectCellsShownWhole(f->MSFGrid);
}

}  // namespace

// A status that reads "1" once its blanks are trimmed (a hand edit; the member and staff windows
// write "1" and "2") is active in the member and staff lists as in those windows.
TEST_F(SaleWindow, MembersAndStaffWhoseStatusReadsOneWithBlanksAroundItAreListed)
{
    // Of the six statuses only " 1" and "1 " trim to 1; "11", "0" and the two padded 2s are not
    // active.
    const std::pair<const char*, const char*> people[] = {{"0004", " 1"}, {"0005", "1 "}, {"0006", "2 "},
                                                          {"0007", " 2"}, {"0008", "11"}, {"0009", "0"}};
    for (const auto& [number, status] : people) {
        addMember(QStringLiteral("M") + QString::fromLatin1(number), "会员", status);
        addStaff(QStringLiteral("S") + QString::fromLatin1(number), "员工", status);
    }
    click(f->CmdQcls);
    EXPECT_EQ(items(f->CboHybm), QStringList({"M0001", "M0004", "M0005"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001", "S0004", "S0005"}));
}
