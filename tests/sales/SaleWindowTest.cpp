#include "platform/ComboBox.h"
#include "platform/DatePicker.h"
#include "platform/Events.h"
#include "platform/FlexGrid.h"
#include "platform/Focus.h"
#include "platform/TextBox.h"
#include "platform/Values.h"
#include "platform/Clock.h"
#include "sales/FrmHwxs.h"
#include "sales/FrmHyxf.h"
#include "support/EntryWindowEnv.h"
#include "support/RawSql.h"
#include "support/TableTexts.h"
#include "support/Ui.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

using namespace ms;
using namespace ms::test;

namespace {

Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

class SaleWindow : public EntryWindowEnv
{
protected:
    void SetUp() override
    {
        addMember("M0001", "张三");
        addMember("M0002", "李四", "2");
        insertRow("kh02", {"M0001", C("100"), dao::Value()});
        insertRow("kh03", {"M0001", QDate(2026, 1, 2), "存款", C("100"), Currency()});
        addGoods("G0001", "矿泉水");  // list price 3
        addGoods("G0002", "绿茶");
        addStaff("S0001", "郑一");
        insertRow("hw02", {"G0001", C("10"), C("20"), Currency(), C("10")});
        insertRow("hw02", {"G0002", C("5"), C("10"), Currency(), C("5")});
        {
            dao::Database db = open();
            db.execute(QStringLiteral("update hw00 set hwds=? where hwbm='G0001'"), {C("0.5")},
                       dao::ExecOption::FailOnError);
        }
        f = openFromMenu<FrmHwxs>("ZldlXs");
        ASSERT_NE(f, nullptr);
    }
    void enter(QWidget* box, const QString& text)
    {
        retype(box, text);
        pressEnter(box);
    }
    void member(const QString& code = "M0001") { enter(f->CboHybm, code); }
    // One line through the chain, from the goods box on.
    void line(const QString& goods, const QString& price, const QString& quantity, const QString& staff = "S0001")
    {
        enter(f->CboHwbm, goods);
        enter(f->CboJbbm, staff);
        enter(f->TxtXsdj, price);
        enter(f->TxtXssl, quantity);
    }
    QStringList table(const QString& name)
    {
        dao::Database db = open();
        return TableTexts(db, name);
    }
    QStringList written() { return table("hw01") + table("hw02") + table("hw04") + table("kh02") + table("kh03"); }
    QStringList figures()
    {
        return {Text(f->TxtXslj), Text(f->TxtKhds), f->LabZjjy->text(), f->LabZcjy->text(), f->LabZjbx->text()};
    }

    FrmHwxs* f = nullptr;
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
    EXPECT_EQ(figures(), QStringList({"0.00", "", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(Text(f->TxtXssl), "0.00");
    EXPECT_EQ(items(f->CboHybm), QStringList({"M0001"}));
    EXPECT_EQ(focused(), f->TxtGhsj);
    EXPECT_FALSE(menu("Zldl")->isEnabled());
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHwxs>(), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
}

TEST_F(SaleWindow, EnterRefusals)
{
    member();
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

TEST_F(SaleWindow, MemberLookUpShowsFiguresAndAnUnknownCodeIsRefused)
{
    member();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->TxtHymc), "张三");
    EXPECT_EQ(figures(), QStringList({"0.00", "100", "100.00", "0.00", "0.00"}));
    EXPECT_EQ(focused(), f->CboHwbm);
    member("M0002");  // cancelled, found by code
    EXPECT_EQ(figures(), QStringList({"0.00", "0.00", "0.00", "0.00", "0.00"}));
    member("M0009");
    expectBox("会员编码输入错误");
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(f->jybl(), 1);
}

TEST_F(SaleWindow, LinesAddAndTakeBackWithTotalsPointsAndSplit)
{
    member();
    line("G0001", "0.333", "3");
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"|G0001|矿泉水|550ml|瓶|3.00|0.33|0.99|1.5|S0001|郑一"}));
    EXPECT_EQ(figures(), QStringList({"0.99", "101.5", "100.00", "99.01", "0.00"}));
    EXPECT_EQ(focused(), f->CboHwbm);
    EXPECT_EQ(Text(f->TxtXsdj), "0.33");  // the price box stays
    line("G0002", "60", "2");
    EXPECT_EQ(figures(), QStringList({"120.99", "101.5", "100.00", "0.00", "20.99"}));
    // Two lines of one goods item may not together take more than the stock.
    line("G0001", "1", "7.5");
    expectBox("货物“矿泉水”库存结余数量不足以出库");
    EXPECT_EQ(focused(), f->TxtXssl);
    EXPECT_EQ(f->MSFGrid->rows(), 3);

    boxes.clear();
    clickGridRow(f->MSFGrid, 0);  // the header does nothing
    EXPECT_EQ(f->MSFGrid->rows(), 3);
    clickGridRow(f->MSFGrid, 1);
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"|G0002|绿茶|550ml|瓶|2.00|60.00|120.00|0|S0001|郑一"}));
    EXPECT_EQ(figures(), QStringList({"120.00", "100.00", "100.00", "0.00", "20.00"}));
    EXPECT_EQ(Text(f->CboHwbm), "G0001");
    EXPECT_EQ(Text(f->TxtXssl), "3.00");
    EXPECT_EQ(focused(), f->CboDdhm);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaleWindow, PostingWritesTheBillAndResets)
{
    member();
    line("G0001", "3", "2");
    line("G0002", "100", "1");
    boxes.answer({mb::Yes, mb::No});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.calls()[0].prompt, "货物与收款相符吗？");
    EXPECT_EQ(boxes.calls()[1].prompt, "打印销售清单");
    const QString today = Format(ms::Today(), u"yyyy-mm-dd");
    EXPECT_EQ(table("hw01"), QStringList({today + "|G0001|M0001|  |S0001|销售|0|0|2|0|6|4",
                                          today + "|G0002|M0001|  |S0001|销售|0|0|1|0|100|4"}));
    EXPECT_EQ(table("kh02"), QStringList({"M0001|101|<null>"}));
    EXPECT_EQ(table("kh03").last(), "M0001|" + today + "|消费|0|100");
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(focused(), f->TxtGhsj);
}

TEST_F(SaleWindow, AFailedPostingWritesNothingAndKeepsTheBill)
{
    member();
    line("G0001", "3", "2");
    const QStringList before = written();
    ExecRawSql("CREATE TRIGGER fail BEFORE INSERT ON kh03 BEGIN SELECT RAISE(ABORT, 'injected'); END");
    boxes.answer({mb::Yes});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码："));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    ExecRawSql("DROP TRIGGER fail");

    // A code swapped to another member of the same name is refused.
    addMember("M0003", "张三");
    SetText(f->CboHybm, "M0003");
    boxes.clear();
    boxes.answer({mb::Yes});
    click(f->CmdSave);
    settle();
    expectBox("会员名称编码不符");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(focused(), f->CboHybm);
}

}  // namespace

namespace {

TEST(RecentPurchasesStart, FirstOfTheMonthThreeMonthsBack)
{
    const std::pair<QDate, QDate> cases[] = {
        {{2026, 5, 16}, {2026, 2, 1}}, {{2026, 3, 31}, {2025, 12, 1}}, {{2026, 5, 31}, {2026, 2, 1}},
        {{2026, 1, 10}, {2025, 10, 1}}, {{2026, 12, 14}, {2026, 9, 1}}};
    for (const auto& [today, start] : cases)
        EXPECT_EQ(FrmHyxf::StartDate(today), start) << today.toString().toStdString();
}

class RecentPurchases : public SaleWindow
{
protected:
    void sale(const QDate& date, const QString& goods, const char* amount, const QString& member = "M0001",
              const char* kind = "4")
    {
        insertRow("hw01", {date, goods, member, "  ", "S0001", "销售", Currency(), Currency(), C("1"), Currency(), C(amount),
                           QString::fromLatin1(kind)});
    }
};

TEST_F(RecentPurchases, ListsTheMembersSalesSortsThemAndGivesTheSaleWindowBack)
{
    const QDate start = FrmHyxf::StartDate(ms::Today());
    sale(start.addDays(-1), "G0001", "1");
    sale(start, "G0001", "5");
    sale(ms::Today().addDays(6), "G0002", "1");  // no upper bound
    sale(start.addDays(10), "G0001", "9");
    sale(start.addDays(10), "G0001", "7", "M0002");
    sale(start.addDays(10), "G0001", "8", "M0001", "3");

    retype(f->CboHybm, "M001");
    click(f->CmdLsxf);
    expectBox("请先选择会员编码");
    EXPECT_EQ(Form::instance<FrmHyxf>(), nullptr);
    retype(f->CboHybm, "M0009");
    click(f->CmdLsxf);
    expectBox("没有此会员近三个月的消费情况");
    EXPECT_EQ(Form::instance<FrmHyxf>(), nullptr);
    EXPECT_TRUE(f->isEnabled());

    member();
    line("G0002", "2", "1");
    const QStringList bill = gridRows(f->MSFGrid);
    boxes.clear();
    click(f->CmdLsxf);
    settle();
    EXPECT_TRUE(boxes.empty());
    FrmHyxf* r = Form::instance<FrmHyxf>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), "会员近三个月内消费情况浏览");
    EXPECT_EQ(r->hybm, "M0001");
    EXPECT_FALSE(f->isEnabled());
    auto day = [](const QDate& d) { return Format(d, u"yyyy-m-d"); };
    const QString first = day(start) + "|矿泉水|550ml|瓶|3.00|1.00|5.00";
    const QString second = day(start.addDays(10)) + "|矿泉水|550ml|瓶|3.00|1.00|9.00";
    const QString third = day(ms::Today().addDays(6)) + "|绿茶|550ml|瓶|3.00|1.00|1.00";
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({first, second, third}));

    click(r->OptPljs);  // a direction alone changes nothing
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({first, second, third}));
    click(r->OptXfje);
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({second, first, third}));
    click(r->OptPlss);
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({third, first, second}));
    click(r->OptSpmc);
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid).last(), third);
    EXPECT_EQ(r->MSFGrid->rows(), 4);  // never duplicated
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();

    r->subWindow()->close();
    settle();
    EXPECT_EQ(Form::instance<FrmHyxf>(), nullptr);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(gridRows(f->MSFGrid), bill);
}

}  // namespace
