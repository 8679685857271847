/*
 * Drives the non-sales stock-out window through its controls and checks both the screen and the
 * two tables it writes. Every test starts from the same data: four goods items in hw00 and balance
 * rows for three of them in hw02. The window is then opened from its menu item. Helpers fill the
 * boxes as Enter would leave them, and then press Save and answer yes. Each test then compares the
 * rows of hw01 (movements) and hw02 (balances), the messages shown, focus, selection and the mouse
 * pointer. A refused save is checked to leave both tables exactly as they were before it.
 */
#include "sales/FrmSpck.h"
#include "support/EntryWindowEnv.h"
#include "support/PointerRecorder.h"
#include "support/RawSql.h"
#include "support/Screens.h"
#include "support/StoredByWindows.h"
#include "support/TableTexts.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// The date the window's date box opens with. The future-date check steps one day past it, and the
// seven-month listing counts back from it.
const QDate Today(2026, 12, 14);
// The message the save shows when the posting itself finds the code unknown or fewer goods on hand
// than asked for. The Enter look-up uses a different message.
const char* const NotInStock = "商品货物编码发生错误或库存商品数量小于输入的出库数量";

// Dereferences the parse result without checking it, so every literal passed here must be a valid
// amount.
Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

class StockOutWindow : public EntryWindowEnv
{
protected:
    // Stock on hand is 10 for G0001, 0 for G0002 and -1 for G0003, and G0004 has no balance row at
    // all. So G0001 is the only code the window should offer.
    void SetUp() override
    {
        addGoods("G0001", "矿泉水");
        addGoods("G0002", "绿茶");
        addGoods("G0003", "红茶");
        addGoods("G0004", "咖啡");
        balance("G0001", "10", "100", "0", "10");
        balance("G0002", "3", "30", "3", "0");
        balance("G0003", "2", "20", "3", "-1");
        f = openFromMenu<FrmSpck>("ZldlFx");
        ASSERT_NE(f, nullptr);
    }

    // The fields go in hw02's order: code, quantity in, amount in, quantity out to date, quantity
    // on hand. The posting test shows that the last two are the ones a stock-out changes.
    void balance(const char* goods, const char* rksl, const char* rkje, const char* cksl, const char* ccjy)
    {
        insertRow("hw02", {goods, C(rksl), C(rkje), C(cksl), C(ccjy)});
    }
    // A stock-out as stored.
    void stockOut(const QDate& date, const QString& goods, const char* quantity, const char* cost, const QString& reason)
    {
        // The blank texts and empty amounts stand where a sale row carries its other codes and
        // sums. The trailing "3" marks the row as a stock-out; the grid test shows that a row
        // ending in "4" is not listed.
        insertRow("hw01", {date, goods, " ", " ", " ", reason, Currency(), Currency(), C(quantity), C(cost), Currency(), "3"});
    }
    // Every box as Enter in each would leave it.
    void fill(const QString& goods = "G0001", const QString& name = "矿泉水", const QString& quantity = "4.00",
              const QString& description = "样品赠送")
    {
        // Four days before Today, so the date check passes unless a case spoils it.
        f->TxtCksj->SetValue(QDate(2026, 12, 10));
        SetText(f->CboSpbm, goods);
        SetText(f->TxtSpmc, name);
        SetText(f->TxtCksl, quantity);
        SetText(f->TxtQkjs, description);
    }
    QStringList table(const QString& name)
    {
        // Each call opens the database anew and reads the table's rows as text, one string per
        // row.
        dao::Database db = open();
        return TableTexts(db, name);
    }
    // hw01 followed by hw02, taken before and after a refused save to prove that nothing in either
    // table changed.
    QStringList written() { return table("hw01") + table("hw02"); }

    FrmSpck* f = nullptr;
};

}  // namespace

// Checks what opening the window does: its captions, labels, grid layout, initial values, code
// list, focus and locked menus. Then Exit must unload the window and unlock the menu again.
TEST_F(StockOutWindow, OpensWithTheGoodsInStockAndTheMenusLocked)
{
    EXPECT_EQ(f->caption(), "商品货物非销售出库");
    EXPECT_EQ(f->objectName(), "FrmSpck");
    EXPECT_EQ(f->CmdSave->text(), "保存");
    EXPECT_EQ(f->CmdQcls->text(), "清屏");
    EXPECT_EQ(f->CmdExit->text(), "退出");
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    labels.sort();
    QStringList expected = {"出库时间", "商品编码", "商品名称", "出库数量", "情况简述"};
    expected.sort();
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(f->TxtCksj->toolTip(), "点击下拉箭头，选择商品出库时间");
    EXPECT_EQ(f->MSFGrid->toolTip(), "这里反映的是6个月内商品的非销售出库情况");
    EXPECT_TRUE(f->TxtCksl->alignment() & Qt::AlignRight);
    EXPECT_TRUE(f->TxtSpmc->isReadOnly());
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(f->MSFGrid->formatString(), "<出库时间|<商品编码|<商品货物名称|<情况简述|>出库数量|>出库金额");
    const int widths[] = {1200, 1200, 1600, 2200, 1600, 1600};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]) << c;
    EXPECT_EQ(f->MSFGrid->rows(), 1);

    EXPECT_EQ(f->TxtCksj->Value(), Today);
    EXPECT_EQ(items(f->CboSpbm), QStringList{"G0001"});  // nothing on hand, or less: not offered
    EXPECT_EQ(focused(), f->CboSpbm);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_FALSE(menu("Zldl")->isEnabled());
    // Tab runs through code, quantity, description, the buttons and the name.
    QStringList chain;
    QWidget* w = f->CboSpbm;
    // Each stop skips widgets that take no Tab focus or are not direct children of the window, so
    // only the seven boxes and buttons are counted.
    for (int i = 0; i < 7; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus) || w->parentWidget() != f)
            w = w->nextInFocusChain();
        chain << w->objectName();
    }
    EXPECT_EQ(chain, QStringList({"CboSpbm", "TxtCksl", "TxtQkjs", "CmdSave", "CmdQcls", "CmdExit", "TxtSpmc"}));
    // Opening the window raises no message box.
    EXPECT_TRUE(boxes.empty());

    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmSpck>(), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
}

TEST_F(StockOutWindow, TheEnterChainChecksEachBoxAndMovesOn)
{
    // The Enter look-up's message for a code that cannot be stocked out. It differs from
    // NotInStock, which the posting shows.
    const char* noStock = "此种商品货物尚未发生入库，库存数量不足以出库；\r\n\r\n或所输入的商品货物编码发生错误，请重新输入。";
    // A name already present, so the test can show that a refused code leaves it untouched.
    SetText(f->TxtSpmc, "旧名");
    using Case = EnterCase;
    // Each case gives the box, the text typed, the message expected (empty for none), where focus
    // lands, the selection as start and length, and the box's text afterwards. Refused codes come
    // back fully selected: four characters for "G001", five for the others.
    const Case cases[] = {
        {f->CboSpbm, "G001", "商品编码至少需要输入5位字符", f->CboSpbm, {0, 4}, "G001"},
        {f->CboSpbm, "G0002", noStock, f->CboSpbm, {0, 5}, "G0002"},  // nothing on hand
        {f->CboSpbm, "G0003", noStock, f->CboSpbm, {0, 5}, "G0003"},  // less than nothing
        {f->CboSpbm, "G0009", noStock, f->CboSpbm, {0, 5}, "G0009"},
    };
    checkEnter(std::vector<Case>(std::begin(cases), std::end(cases)));
    EXPECT_EQ(Text(f->TxtSpmc), "旧名");  // a refused code leaves the name

    // Lower-case "g0001" is accepted and moves on to the quantity. Accepted quantities are
    // reformatted to two decimals with a thousands separator: "0.004" becomes "0.00" and "1234.5"
    // becomes "1,234.50".
    const Case more[] = {
        {f->CboSpbm, "g0001", "", f->TxtCksl, {0, 0}, "g0001"},
        {f->TxtCksl, "4x", "商品货物出库数量输入错误。", f->TxtCksl, {0, 2}, "4x"},
        {f->TxtCksl, "", "商品货物出库数量输入错误。", f->TxtCksl, {0, 0}, ""},
        {f->TxtCksl, "0.004", "", f->TxtQkjs, {0, 0}, "0.00"},
        {f->TxtCksl, "1234.5", "", f->TxtQkjs, {0, 0}, "1,234.50"},
        {f->TxtQkjs, " 赠 ", "情况简述内容不能少于二位汉字。", f->TxtQkjs, {0, 3}, " 赠 "},
        {f->TxtQkjs, "赠送", "", f->CmdSave, {0, 0}, "赠送"},
    };
    checkEnter(std::vector<Case>(std::begin(more), std::end(more)));
    // The accepted code's look-up has replaced the old name with the goods name from hw00.
    EXPECT_EQ(Text(f->TxtSpmc), "矿泉水");

    // Only the code box drops a typed blank.
    const std::pair<QWidget*, const char*> blanks[] = {{f->CboSpbm, "ab"}, {f->TxtCksl, "a b"}, {f->TxtQkjs, "a b"}};
    // The same "a b" is typed into each box. The code box comes back as "ab", while the quantity
    // and description boxes keep the blank.
    for (const auto& [box, after] : blanks) {
        retype(box, "a b");
        EXPECT_EQ(Text(box), QString::fromLatin1(after)) << box->objectName().toStdString();
    }
}

TEST_F(StockOutWindow, TheQuestionComesFirstThenTheChecksEachAloneInOrder)
{
    // Answering No to the confirmation stops the save before any check runs, so exactly one box
    // appears.
    boxes.answer({mb::No});
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    expectBox("确认吗？", 36);

    struct Case
    {
        std::function<void()> spoil;
        const char* message;
        QWidget* focus;
        std::pair<int, int> selected;  // not looked at when the length is -1
    };
    // Each case spoils one box of an otherwise valid entry. A selection length of -1 marks a case
    // whose selection is not compared. The 21-character code comes back with all 21 characters
    // selected.
    const Case cases[] = {
        {[&] { f->TxtCksj->SetValue(Today.addDays(1)); }, "出库时间不能大于系统目前时间", f->TxtCksj, {0, -1}},
        {[&] { SetText(f->CboSpbm, " "); }, "请输入或选择商品编码，商品编码至少需要输入五位字符。", f->CboSpbm, {0, -1}},
        {[&] { SetText(f->CboSpbm, "G00010000000000000001"); }, "商品编码不能超过20位字符。", f->CboSpbm, {0, 21}},
        {[&] { SetText(f->TxtSpmc, " "); }, "请输入或选择商品编码后点击回车键填充商品名称内容。", f->CboSpbm, {0, -1}},
        {[&] { SetText(f->TxtCksl, "4 x"); }, "商品出库数量输入错误。", f->TxtCksl, {0, 3}},
        {[&] { SetText(f->TxtCksl, "0.004"); }, "商品出库数量不能为零。", f->TxtCksl, {0, 4}},
        {[&] { SetText(f->TxtQkjs, " 赠 "); }, "商品出库介绍至少需要输入三位汉字", f->TxtQkjs, {0, 1}},
        {[&] { SetText(f->TxtSpmc, "绿茶"); }, "商品货物名称编码不符", f->CboSpbm, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fill();
        c.spoil();
        // The second box after the confirmation must be the check's own message, so any check that
        // reported in addition to an earlier one would raise the count above two.
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 2);
        expectBox(QString::fromUtf8(c.message));
        // jybl() reads 1 after every refused check. The file-failure test expects the same value.
        EXPECT_EQ(f->jybl(), 1);
        EXPECT_EQ(focused(), c.focus);
        if (c.selected.second >= 0) {
            EXPECT_EQ(selection(c.focus), c.selected);
        }
    }
    // None of the refused saves wrote a movement.
    EXPECT_EQ(rows("hw01"), 0);
    // The quantity is reformatted before the zero is refused.
    fill("G0001", "矿泉水", "0.004");
    clickYes(f->CmdSave);
    EXPECT_EQ(Text(f->TxtCksl), "0.00");

    // Two characters pass the check that asks for three.
    fill("G0001", "矿泉水", "1", "赠送");
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(rows("hw01"), 1);
}

TEST_F(StockOutWindow, APostingAppendsTheMovementAndLowersTheStock)
{
    struct Case
    {
        const char* quantity;
        const char* movement;
        const char* balance;
        QStringList list;  // the codes offered afterwards
    };
    // Worked from G0001's balance of 10 on hand and 0 out. Stocking out 4 gives 4 out and 6 on
    // hand. Then -1.5 lowers out to 2.5 and raises on hand to 7.5. Then 7.5 brings out to 10 and
    // on hand to 0. The cost column is always stored as 0.
    const Case cases[] = {
        {"4", "2026-12-10|G0001| | | |样品赠送|0|0|4|0|0|3", "G0001|10|100|4|6", {"G0001"}},
        {"-1.5", "2026-12-10|G0001| | | |样品赠送|0|0|-1.5|0|0|3", "G0001|10|100|2.5|7.5", {"G0001"}},  // raises it
        {"7.5", "2026-12-10|G0001| | | |样品赠送|0|0|7.5|0|0|3", "G0001|10|100|10|0", {}},  // all of it: gone from the list
    };
    QStringList movements;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        fill("G0001", "矿泉水", c.quantity);
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
        movements << QString::fromUtf8(c.movement);
        EXPECT_EQ(table("hw01"), movements);
        EXPECT_EQ(table("hw02")[0], QString::fromLatin1(c.balance));
        // Once on hand reaches 0, the code drops from the list, because the list offers only goods
        // with stock above zero.
        EXPECT_EQ(items(f->CboSpbm), c.list);
        EXPECT_EQ(Text(f->CboSpbm), "");
        EXPECT_EQ(Text(f->TxtSpmc), "");
        EXPECT_EQ(Text(f->TxtCksl), "");
        EXPECT_EQ(Text(f->TxtQkjs), "");
        EXPECT_EQ(focused(), f->CboSpbm);
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        // The grid gains one row per posting.
        EXPECT_EQ(gridRows(f->MSFGrid).size(), movements.size());
    }
}

TEST_F(StockOutWindow, GoodsOfATwentyCharacterCodeAreStockedOut)
{
    // A code as long as the goods window stores, stored through it, with stock on hand.
    const QString goods = QStringLiteral("G1234567890123456789");
    // The window is closed while the goods window stores the new item, then reopened so that its
    // code list is loaded again and includes the new code.
    click(f->CmdExit);
    settle();
    StoreGoodsByItsWindow(*mainWindow(), goods, QStringLiteral("苏打水"));
    // Ten on hand, so the new code is offered.
    insertRow("hw02", {goods, C("10"), C("100"), Currency(), C("10")});
    f = openFromMenu<FrmSpck>("ZldlFx");
    ASSERT_NE(f, nullptr);
    clickInto(f->CboSpbm);
    typeText(f->CboSpbm, goods);
    pressEnter(f->CboSpbm);
    EXPECT_EQ(Text(f->TxtSpmc), "苏打水");
    typeText(f->TxtCksl, "4");
    pressEnter(f->TxtCksl);
    typeText(f->TxtQkjs, "samples");
    pressEnter(f->TxtQkjs);
    EXPECT_TRUE(boxes.empty());
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    // The movement carries Today's date because fill() is not used and the date box keeps its
    // opening value. The balance goes from 10 on hand to 6.
    EXPECT_EQ(table("hw01"), QStringList({"2026-12-14|" + goods + "| | | |samples|0|0|4|0|0|3"}));
    EXPECT_EQ(recordTexts("hw02", "hwbmi", {goods}), QStringList({goods, "10", "100", "4", "6"}));
}

TEST_F(StockOutWindow, TheListAndThePostingShowThePlainHourglass)
{
    {
        PointerRecorder pointer;
        click(f->CmdQcls);
        settle();
        // Clearing the screen reloads the list, showing the plain hourglass and then the arrow.
        EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::PlainHourglass, Pointer::Arrow}));
    }
    fill();
    boxes.clear();
    PointerRecorder pointer;
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    ASSERT_FALSE(pointer.changes().empty());
    EXPECT_EQ(pointer.changes().front(), Pointer::PlainHourglass);
    // The save uses only the plain hourglass, never the other one.
    EXPECT_FALSE(pointer.sawHourglass());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(StockOutWindow, PostingRefusesMoreThanIsOnHandAndWritesNothing)
{
    // 10.01 is one hundredth more than the 10 on hand.
    fill("G0001", "矿泉水", "10.01");
    const QStringList before = written();
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    expectBox(NotInStock);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(focused(), f->CboSpbm);
    // The whole five-character code is selected so it can be retyped.
    EXPECT_EQ(selection(f->CboSpbm), std::make_pair(0, 5));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(Text(f->TxtCksl), "10.01");
    EXPECT_EQ(savedQueries(), QStringList{"000"});
}

TEST_F(StockOutWindow, ABalanceRowGoneMidwayLeavesNoMovement)
{
    // The balance row goes as soon as the movement is written, inside the posting.
    ExecRawSql("CREATE TRIGGER vanish AFTER INSERT ON hw01 BEGIN DELETE FROM hw02 WHERE hwbm = NEW.hwbm; END");
    fill();
    const QStringList before = written();
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    expectBox("商品出库发生错误，错误号码为1－6，请与作者联系。");
    // The trigger deletes the balance row after the movement is inserted, yet hw01 is unchanged
    // too. So the inserted movement was undone together with the rest of the posting.
    EXPECT_EQ(written(), before);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The boxes keep the entry, so it can be saved again.
    EXPECT_EQ(Text(f->CboSpbm), "G0001");
    EXPECT_EQ(Text(f->TxtQkjs), "样品赠送");
}

TEST_F(StockOutWindow, ADescriptionLongerThanTheFileHoldsIsRefusedAndNothingStored)
{
    // Fifty-one characters, one more than the description column stores, as the second half of the
    // test shows.
    fill("G0001", "矿泉水", "1", QString(51, QChar(u'损')));
    const QStringList before = written();
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3163\r\n\r\n错误内容：")) << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(Text(f->TxtQkjs), QString(51, QChar(u'损')));
    // The window is usable again after the error box.
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(savedQueries(), QStringList{"000"});

    // Fifty characters are stored.
    SetText(f->TxtQkjs, QString(50, QChar(u'损')));
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(rows("hw01"), 1);
}

TEST_F(StockOutWindow, TheGridListsSevenMonthsOfStockOutsWithTheirCost)
{
    stockOut(QDate(2026, 5, 14), "G0002", "2", "31.5", "破损");      // exactly seven months back
    stockOut(QDate(2026, 5, 13), "G0002", "1", "0", "过期");         // a day before: not listed
    stockOut(QDate(2026, 12, 1), "G0001", "1234.5", "0", "样品");
    stockOut(QDate(2026, 12, 1), "G0009", "1", "0", "不在册");       // goods not on file
    insertRow("hw01", {QDate(2026, 12, 2), "G0001", "M0001", "  ", "S0001", "销售", Currency(), Currency(), C("1"),
                       Currency(), C("3"), "4"});  // a sale
    click(f->CmdQcls);
    // Dates show without leading zeros and amounts with two decimals and a thousands separator.
    // Names come from hw00, so G0009, which has no goods record, is left out along with the sale.
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({"2026-5-14|G0002|绿茶|破损|2.00|31.50",
                                                  "2026-12-1|G0001|矿泉水|样品|1,234.50|0.00"}));
    for (int r = 1; r < f->MSFGrid->rows(); ++r)
        EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    EXPECT_EQ(focused(), f->CboSpbm);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(StockOutWindow, AJustPostedStockOutComesAfterTheDaysEarlierOnesOfTheSameGoods)
{
    // The day's earlier stock-outs of the goods item, their summaries and quantities after the new one's.
    stockOut(QDate(2026, 12, 10), "G0001", "3", "0", "赠送");
    stockOut(QDate(2026, 12, 10), "G0001", "5", "0", "盘亏");
    stockOut(QDate(2026, 12, 10), "G0002", "1", "0", "破损");
    click(f->CmdQcls);
    fill("G0001", "矿泉水", "1", "报损");
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    // The new 报损 row follows the two earlier G0001 rows of the same day and comes before G0002's
    // row.
    EXPECT_EQ(gridRows(f->MSFGrid),
              QStringList({"2026-12-10|G0001|矿泉水|赠送|3.00|0.00", "2026-12-10|G0001|矿泉水|盘亏|5.00|0.00",
                           "2026-12-10|G0001|矿泉水|报损|1.00|0.00", "2026-12-10|G0002|绿茶|破损|1.00|0.00"}));
}

TEST_F(StockOutWindow, FileFailuresInTheLookUpAndTheCheckShowTheBoxAndWriteNothing)
{
    // Removing the database makes the look-up fail. The pointer is set to the hourglass beforehand
    // to show that the error handling puts the arrow back.
    removeDatabase();
    SetFocus(f->CboSpbm);
    retype(f->CboSpbm, "G0001");
    SetPointer(Pointer::Hourglass);
    pressEnter(f->CboSpbm);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(focused(), f->CboSpbm);

    fill();
    boxes.clear();
    SetPointer(Pointer::Hourglass);
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->jybl(), 1);
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(StockOutWindow, Screenshot)
{
    stockOut(QDate(2026, 12, 1), "G0001", "2", "31.5", "样品赠送");
    stockOut(QDate(2026, 12, 3), "G0002", "1234.5", "0", "破损报废");
    click(f->CmdQcls);
    fill();
    SaveScreenshot(f->frameWidget(), "FrmSpck");
    // Only direct children of the window are checked to lie inside it.
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (w->parentWidget() != f)
            continue;
        EXPECT_TRUE(f->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

// A goods name with blanks around it (a hand edit; the goods window and the import store names
// trimmed): the look-up shows it trimmed, and the save's check compares it so.
TEST_F(StockOutWindow, AGoodsNameWithBlanksAroundItIsStockedOut)
{
    int stored = 0;
    // Each pass posts one more movement, so the row count must grow by one every time.
    for (const char* name : {" 矿泉水 ", "矿泉水 ", " 矿泉水"}) {
        SCOPED_TRACE(name);
        open().execute(QStringLiteral("update hw00 set hwmc = ? where hwbm = 'G0001'"), {QString::fromUtf8(name)});
        retype(f->CboSpbm, "G0001");
        pressEnter(f->CboSpbm);
        EXPECT_EQ(Text(f->TxtSpmc), "矿泉水");
        retype(f->TxtCksl, "1");
        pressEnter(f->TxtCksl);
        retype(f->TxtQkjs, "样品赠送");
        pressEnter(f->TxtQkjs);
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
        EXPECT_EQ(table("hw01").size(), ++stored);
    }
}
