/*
 * Opens the goods balance window FrmFdjy through the application's menu, logged in as user 2,
 * against a test database. The tests check the window's placement, grid layout and rows, sort
 * options, the saved query 000, the mouse pointer and message boxes. PointerRecorder watches
 * pointer changes so a test can tell whether an hourglass appeared, and openWindow clears it
 * before each opening. Only balances whose goods exist are listed, through the same joined
 * statement that StockBalanceQuery builds.
 */
#include "app/MdiFkvhy.h"
#include "forms/query/SortOptions.h"
#include "queries/goods/FrmFdjy.h"
#include "queries/goods/GoodsQueryEnv.h"
#include "support/PointerRecorder.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/MousePointer.h"

#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

using namespace ms;
using namespace ms::test;

namespace {

// The information prompt expected whenever the balance list comes back empty.
const QString NoMovements = QStringLiteral("没有发生商品出入库行为");

class StockBalanceWindow : public GoodsQueryEnv
{
protected:
    // The exit test's menu check relies on this user's menus.
    void SetUp() override { logInAs(2); }

    // Goods with balances: received and sold out, negative, large; one never received, one
    // balance without its goods.
    void addBalances()
    {
        addGoods({.code = QStringLiteral("K0001"), .name = QStringLiteral("可口可乐")});
        addGoods({.code = QStringLiteral("B0002"), .name = QStringLiteral("百事可乐")});
        addGoods({.code = QStringLiteral("C0003"), .name = QStringLiteral("矿泉水")});
        addGoods({.code = QStringLiteral("N0004"), .name = QStringLiteral("新品")});
        addBalance(QStringLiteral("K0001"), Money("1234.5"));
        addBalance(QStringLiteral("B0002"), Money("0"));
        addBalance(QStringLiteral("C0003"), Money("-2"));
        addBalance(QStringLiteral("X0005"), Money("5"));
    }
    // Clearing the recorder first means any hourglass seen later belongs to this opening; a null
    // result also fails the test.
    FrmFdjy* openWindow()
    {
        pointer.clear();
        FrmFdjy* f = openFromMenu<FrmFdjy>("ZlfdJy");
        EXPECT_NE(f, nullptr);
        return f;
    }

    PointerRecorder pointer;
};

}  // namespace

TEST_F(StockBalanceWindow, OpensWithEveryBalanceOfStoredGoodsByCode)
{
    addBalances();
    FrmFdjy* f = openWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), QStringLiteral("商品结余浏览"));
    const QMdiSubWindow* sub = f->subWindow();
    const QRect main = mainWindow()->frameGeometry();
    // The window is centred across the main frame and placed a third of the way down its free
    // height, clamped at 0, with 2 pixels of tolerance.
    EXPECT_NEAR(sub->x(), std::max(0.0, (main.width() - sub->width()) / 2.0), 2.0);
    EXPECT_NEAR(sub->y(), std::max(0.0, (main.height() - sub->height()) / 3.0), 2.0);
    EXPECT_EQ(f->MSFGrid->formatString(), QStringLiteral("<商品编码|<商品名称|>结余数量"));
    const int widths[] = {1800, 1800, 3100};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]);
    EXPECT_EQ(f->MSFGrid->rowHeight(0), 380);
    // N0004 has no balance and X0005 has no goods, which leaves three rows; quantities show
    // grouped with two decimals, so 1234.5 becomes 1,234.50.
    EXPECT_EQ(gridRows(f->MSFGrid), (QStringList{QStringLiteral("B0002|百事可乐|0.00"), QStringLiteral("C0003|矿泉水|-2.00"),
                                                 QStringLiteral("K0001|可口可乐|1,234.50")}));
    for (int r = 1; r < f->MSFGrid->rows(); ++r)
        EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(f->OptSpbm->isChecked());
    EXPECT_TRUE(f->OptPlss->isChecked());
    EXPECT_TRUE(f->Fram2->isEnabled());
    EXPECT_TRUE(f->Fram3->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // Exactly one saved query, 000, which holds the statement last run.
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    EXPECT_EQ(saved000(), QStringLiteral("select d.hwbm,s.hwmc,d.ccjy from hw02 d,hw00 s where s.hwbm=d.hwbm order by d.hwbm"));
    EXPECT_EQ(f->findChild<QPushButton*>(QStringLiteral("CmdHelp")), nullptr);
    // The menu entry that opened the window stays disabled while the window is open.
    EXPECT_FALSE(menu(QStringLiteral("Zlfd"))->isEnabled());
}

TEST_F(StockBalanceWindow, AtLoadTheArrowComesBeforeTheFill)
{
    addBalances();
    int rowsAtArrow = -1;
    // Records the grid's row count at the first switch to the arrow; a count of 1 means only the
    // header existed, so the arrow came before the fill.
    ObservePointer([&](Pointer p) {
        if (p != Pointer::Arrow || rowsAtArrow >= 0)
            return;
        if (auto* w = Form::instance<FrmFdjy>())
            rowsAtArrow = w->MSFGrid->rows();
    });
    FrmFdjy* f = openFromMenu<FrmFdjy>("ZlfdJy");
    // Removes the observer so later pointer changes do not reach the captured local after the
    // test.
    ObservePointer({});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rowsAtArrow, 1);
    EXPECT_EQ(f->MSFGrid->rows(), 4);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(StockBalanceWindow, EverySortOptionListsInItsColumnsOrderWithoutAnHourglass)
{
    addBalances();
    FrmFdjy* f = openWindow();
    ASSERT_NE(f, nullptr);
    struct Case
    {
        QRadioButton* option;
        QStringList codes;
        const char* order;
    };
    // Names in pinyin order, quantities as numbers.
    const Case cases[] = {
        {f->OptPljs, {"K0001", "C0003", "B0002"}, "order by d.hwbm desc"},
        {f->OptSpmc, {"C0003", "K0001", "B0002"}, "order by s.hwmc desc"},
        {f->OptPlss, {"B0002", "K0001", "C0003"}, "order by s.hwmc"},
        {f->OptRksl, {"C0003", "B0002", "K0001"}, "order by d.ccjy"},
        {f->OptPljs, {"K0001", "B0002", "C0003"}, "order by d.ccjy desc"},
        {f->OptSpbm, {"K0001", "C0003", "B0002"}, "order by d.hwbm desc"},
        {f->OptPlss, {"B0002", "C0003", "K0001"}, "order by d.hwbm"},
    };
    // Going by the clauses, OptPljs and OptPlss choose descending and ascending, while OptSpbm,
    // OptSpmc and OptRksl choose code, name and quantity. Each click keeps the other group's last
    // choice, so OptPljs after OptRksl gives order by d.ccjy desc.
    for (const Case& c : cases) {
        pointer.clear();
        click(c.option);
        EXPECT_EQ(gridColumn(f->MSFGrid, 0), c.codes) << c.order;
        EXPECT_TRUE(saved000().endsWith(QStringLiteral("s.hwbm=d.hwbm ") + QString::fromLatin1(c.order)));
        EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
        EXPECT_FALSE(pointer.sawHourglass()) << c.order;
        EXPECT_TRUE(boxes.empty());
    }
    // The next opening starts from 商品编码 and 升序 again.
    click(f->OptSpmc);
    // Exit destroys the form and re-enables its menu entry; settle lets the close finish before
    // the checks.
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmFdjy>(), nullptr);
    EXPECT_TRUE(menu(QStringLiteral("Zlfd"))->isEnabled());
    EXPECT_FALSE(menu(QStringLiteral("Xtwh"))->isEnabled());  // a counter clerk's menus
    f = openWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->OptSpbm->isChecked());
    EXPECT_EQ(gridColumn(f->MSFGrid, 0), (QStringList{"B0002", "C0003", "K0001"}));
}

TEST_F(StockBalanceWindow, WithoutBalancesEveryRunEndsWithTheHeaderAndTheMessage)
{
    addGoods({.code = QStringLiteral("N0004"), .name = QStringLiteral("新品")});
    Pointer atMessage = Pointer::Arrow;
    boxes.onShow([&](const MsgBoxCall&) { atMessage = CurrentPointer(); });
    pointer.clear();
    trigger(menu(QStringLiteral("ZlfdJy")));
    settle();
    auto* f = Form::instance<FrmFdjy>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, NoMovements);
    EXPECT_EQ(boxes.last().style, mb::Information);
    EXPECT_TRUE(boxes.last().title.isEmpty());
    EXPECT_EQ(atMessage, Pointer::Hourglass);  // the menu's, until the message is answered
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->MSFGrid->rows(), 1);

    // A listed balance goes with its goods: a later run shows the header alone again.
    addBalance(QStringLiteral("N0004"), Money("3"));
    // A new balance for N0004 shows up on the next click, so every option click runs the query
    // again.
    click(f->OptPljs);
    ASSERT_EQ(f->MSFGrid->rows(), 2);
    // With no balances, the join returns nothing, so every option below must fall back to the
    // header row and the message.
    open().execute(QStringLiteral("delete from hw02"));
    for (QRadioButton* option : {f->OptSpmc, f->OptRksl, f->OptPlss, f->OptSpbm}) {
        boxes.clear();
        click(option);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, NoMovements);
        EXPECT_EQ(f->MSFGrid->rows(), 1) << option->objectName().toStdString();
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    }
}

TEST_F(StockBalanceWindow, AFileFailureShowsTheCommonBoxAndTheWindowStays)
{
    addBalances();
    FrmFdjy* f = openWindow();
    ASSERT_NE(f, nullptr);
    removeDatabase();
    // With the database removed, the query fails; the common box shows the error number and text,
    // the grid drops to its header, and the controls stay enabled.
    click(f->OptSpmc);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdExit->isEnabled());
    EXPECT_TRUE(f->Fram3->isEnabled());
}

TEST_F(StockBalanceWindow, LooksRightWithBalances)
{
    addBalances();
    FrmFdjy* f = openWindow();
    ASSERT_NE(f, nullptr);
    // Only saves a screenshot; nothing is asserted.
    SaveScreenshot(f->frameWidget(), QStringLiteral("FrmFdjy"));
}
