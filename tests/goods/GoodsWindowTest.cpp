/*
 * Tests FrmSpqk, the goods record window opened from menu item ZldlHw. Covered are its reset
 * state, the category list, Save, Edit and Delete against hw00, the per-box Enter checks, the
 * input check SrnrJy with its flag jybl, typing limits, help and exit. The fixture opens the
 * window in SetUp. Its helpers type a whole item, read the nine input boxes and list the category
 * combo. expectBox checks the last message box's prompt, style and empty title. boxes records
 * every message box and supplies answers queued with answer(), so tests clear it before the action
 * they count.
 */
#include "forms/LoginState.h"
#include "goods/FrmSpqk.h"
#include "goods/GoodsWindowEnv.h"
#include "support/Screens.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QTextCursor>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

using namespace ms;
using namespace ms::test;

namespace {

class GoodsWindow : public GoodsWindowEnv
{
protected:
    // Opening through the menu item, rather than directly, also makes the menu item unreachable
    // while the window is open, as the first test checks.
    void SetUp() override { f = openFromMenu<FrmSpqk>("ZldlHw"); }

    // A whole goods item as the user types it.
    void typeGoods(const QString& code = QStringLiteral("G0001"))
    {
        // retype is used for the boxes that have Enter checks and SetText for the use box. Price
        // and points are left alone because their boxes are disabled.
        retype(f->TxtHwbm, code);
        retype(f->TxtHWmc, "绿茶");
        retype(f->CboHwlb, "饮料");
        retype(f->TxtHwgg, "500ml");
        retype(f->TxtHwcd, "福建");
        retype(f->TxtJldw, "瓶");
        SetText(f->TxtHwyt, "解渴");
    }
    // The order is code, name, category, spec, origin, unit, use, price, points, with use before
    // price. This differs from hw00, where use is the last column.
    QStringList inputs() const
    {
        return {Text(f->TxtHwbm), Text(f->TxtHWmc), Text(f->CboHwlb), Text(f->TxtHwgg), Text(f->TxtHwcd),
                Text(f->TxtJldw), Text(f->TxtHwyt), Text(f->TxtHwsj), Text(f->TxtHwds)};
    }
    QStringList categories() const
    {
        QStringList list;
        for (int i = 0; i < f->CboHwlb->ListCount(); ++i)
            list << f->CboHwlb->List(i);
        return list;
    }
    // Only the last box shown is checked, so earlier boxes such as a delete confirmation are not
    // inspected here.
    void expectBox(const char* prompt, int style)
    {
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(prompt));
        EXPECT_EQ(boxes.last().style, style);
        EXPECT_EQ(boxes.last().title, "");
    }

    FrmSpqk* f = nullptr;
};

}  // namespace

TEST_F(GoodsWindow, OpensResetWithItsTextsAndTheCodeBoxFocused)
{
    ASSERT_NE(f, nullptr);
    // The caption is a single full-width space.
    EXPECT_EQ(f->caption(), "　");
    EXPECT_EQ(f->Frame1->title(), "货物资料编辑");
    EXPECT_EQ(f->CmdSave->text(), "保存(&B)");
    EXPECT_EQ(f->CmdEdit->text(), "修改(&X)");
    EXPECT_EQ(f->CmdDele->text(), "删除(&D)");
    EXPECT_EQ(f->CmdQcls->text(), "清屏(&Q)");
    EXPECT_EQ(f->CmdHelp->text(), "帮助(&H)");
    EXPECT_EQ(f->Command1->text(), "退出(&T)");
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"货物编码", "名称", "货物类别", "货物规格", "货物产地", "计量单位", "商品货物用途", "售价", "单位点数"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(f->TxtHwbm->toolTip(), "输入二位以上字符");
    EXPECT_EQ(f->TxtHWmc->toolTip(), "输入二位以上汉字");
    EXPECT_EQ(f->TxtHwcd->toolTip(), "输入二位以上汉字");
    const std::pair<TextBox*, int> limits[] = {{f->TxtHwbm, 20}, {f->TxtHWmc, 15}, {f->TxtHwgg, 15},
                                               {f->TxtHwcd, 30}, {f->TxtJldw, 20}};
    for (const auto& [box, limit] : limits)
        EXPECT_EQ(box->typedMaxLength(), limit) << box->objectName().toStdString();
    // After a reset the price shows "0.00" while the points box is empty.
    EXPECT_EQ(inputs(), QStringList({"", "", "", "", "", "", "", "0.00", ""}));
    EXPECT_FALSE(f->TxtHwsj->isEnabled());
    EXPECT_FALSE(f->TxtHwds->isEnabled());
    EXPECT_EQ(focused(f), f->TxtHwbm);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The window has no close button, so Command1 is the only way out that the tests use.
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(reachable(menu("ZldlHw")));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GoodsWindow, TheCategoryListHoldsEachStoredCategoryOnceInPinyinOrder)
{
    addGoods({.code = "G0001", .category = "饮料"});
    addGoods({.code = "G0002", .category = "日用品"});
    addGoods({.code = "G0003", .category = "饮料"});
    addGoods({.code = "G0004", .category = "电器"});
    // The row with a Null category adds nothing to the list, and the stored categories appear once
    // each in the order dian, ri, yin.
    insertRow("hw00", {"G0005", "无类别", dao::Value(), "1", "杭州", "个", Currency(), Currency(), "  "});
    click(f->CmdQcls);
    EXPECT_EQ(categories(), QStringList({"电器", "日用品", "饮料"}));
    EXPECT_EQ(Text(f->CboHwlb), "");
    EXPECT_EQ(savedQueries(), QStringList({"000"}));

    // A category typed in is stored as typed and listed from the next reset on.
    typeGoods("G0010");
    // In pinyin, 文具 (wen) falls between 日用品 (ri) and 饮料 (yin), which is where the list shows it
    // after the save resets the window.
    retype(f->CboHwlb, "文具");
    click(f->CmdSave);
    EXPECT_EQ(goods("G0010").value(2), "文具");
    EXPECT_EQ(categories(), QStringList({"电器", "日用品", "文具", "饮料"}));
}

TEST_F(GoodsWindow, SaveStoresANewItemWithPriceAndPointsZeroWithoutAsking)
{
    // fromRaw counts ten-thousandths: 125000 shows as "12.50".
    addGoods({.code = "A0001", .name = "红茶", .price = Currency::fromRaw(125000), .points = Currency::fromInt(3)});
    // Item A shown, then a code not on file: A's data stays in the boxes and is saved under it.
    retype(f->TxtHwbm, "A0001");
    pressEnter(f->TxtHwbm);
    EXPECT_EQ(Text(f->TxtHwsj), "12.50");
    // B0001 is not on file, so the boxes keep A0001's data. The focus goes to the name with its
    // two characters selected.
    retype(f->TxtHwbm, "B0001");
    pressEnter(f->TxtHwbm);
    EXPECT_EQ(focused(f), f->TxtHWmc);
    EXPECT_EQ(selection(f->TxtHWmc), std::make_pair(0, 2));
    EXPECT_EQ(Text(f->TxtHWmc), "红茶");
    // An empty use box is stored as two blanks. The price is stored as 0 even though the box
    // showed 12.50.
    SetText(f->TxtHwyt, QString());
    click(f->CmdSave);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(goods("B0001"), QStringList({"B0001", "红茶", "饮料", "550ml", "杭州", "瓶", "0", "0", "  "}));
    // A0001's own price is untouched.
    EXPECT_EQ(goods("A0001").value(6), "12.5");
    // Reset, the new category list read, the focus back in the code box.
    EXPECT_EQ(inputs(), QStringList({"", "", "", "", "", "", "", "0.00", ""}));
    EXPECT_EQ(focused(f), f->TxtHwbm);
    EXPECT_EQ(savedQueries(), QStringList({"000"}));
}

TEST_F(GoodsWindow, SaveOfACodeOnFileWritesNothingWhateverItsCase)
{
    addGoods({.code = "G0001", .name = "红茶"});
    // The typed code differs from the stored one only in case, and Save still treats it as on
    // file.
    typeGoods("g0001");
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    expectBox("系统中已有此货物资料，可以修改", 64);
    EXPECT_EQ(focused(f), f->CmdEdit);
    EXPECT_EQ(goods("G0001").value(1), "红茶");
    EXPECT_EQ(rows("hw00"), 1);
    // The window reports the existing item and moves the focus to Edit without clearing the typed
    // data.
    EXPECT_EQ(Text(f->TxtHWmc), "绿茶");  // the inputs stay
}

TEST_F(GoodsWindow, EditChangesTheDescriptiveColumnsOnly)
{
    addGoods({.code = "AbC01", .price = Currency::fromInt(8), .points = Currency::fromInt(2)});
    // The lowercase code finds "AbC01", and Edit writes back under the stored code with its case
    // unchanged.
    retype(f->TxtHwbm, "abc01");
    pressEnter(f->TxtHwbm);
    retype(f->TxtHWmc, "苏打水");
    retype(f->CboHwlb, "饮品");
    retype(f->TxtHwgg, "330ml");
    retype(f->TxtHwcd, "青岛");
    retype(f->TxtJldw, "罐");
    SetText(f->TxtHwyt, QString());
    click(f->CmdEdit);
    EXPECT_TRUE(boxes.empty());
    // Price and points keep their stored 8 and 2; only the descriptive columns change.
    EXPECT_EQ(goods("AbC01"), QStringList({"AbC01", "苏打水", "饮品", "330ml", "青岛", "罐", "8", "2", "  "}));
    EXPECT_EQ(inputs(), QStringList({"", "", "", "", "", "", "", "0.00", ""}));
    EXPECT_EQ(focused(f), f->TxtHwbm);

    typeGoods("G0404");
    click(f->CmdEdit);
    // An unknown code is refused, and the focus goes to Save instead.
    expectBox("系统中没有此货物资料，先保存后修改", 64);
    EXPECT_EQ(focused(f), f->CmdSave);
    EXPECT_EQ(rows("hw00"), 1);
}

TEST_F(GoodsWindow, TheCodeLookUpShowsTheRowAsStoredAndFindsItWithoutRegardToCase)
{
    addGoods({.code = "AbC01", .name = "咖啡", .category = "冲饮", .spec = "罐装", .origin = "云南", .unit = "罐",
              .price = Currency::fromRaw(12345000), .points = Currency::fromRaw(15000), .use = " 提神 "});
    addGoods({.code = "Z0001", .use = "  "});
    retype(f->TxtHwbm, "abc01");
    pressEnter(f->TxtHwbm);
    EXPECT_TRUE(boxes.empty());
    // The code appears as stored, the use " 提神 " is shown trimmed, and 12345000 ten-thousandths
    // shows as "1,234.50".
    EXPECT_EQ(inputs(), QStringList({"AbC01", "咖啡", "冲饮", "罐装", "云南", "罐", "提神", "1,234.50", "1.50"}));
    EXPECT_EQ(focused(f), f->CmdEdit);
    EXPECT_EQ(savedQueries(), QStringList({"000"}));  // the look-up stores no query

    // The use kept as two blanks shows as an empty box.
    retype(f->TxtHwbm, "Z0001");
    pressEnter(f->TxtHwbm);
    EXPECT_EQ(Text(f->TxtHwyt), "");

    // Not on file: nothing changes, the name is offered for a new item.
    retype(f->TxtHwbm, "N0001");
    pressEnter(f->TxtHwbm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->TxtHWmc), "矿泉水");
    EXPECT_EQ(Text(f->TxtHwsj), "0.00");
    EXPECT_EQ(focused(f), f->TxtHWmc);
    EXPECT_EQ(selection(f->TxtHWmc), std::make_pair(0, 3));
}

TEST_F(GoodsWindow, DeleteIsRefusedWhileAnyMovementCarriesTheCode)
{
    // Each pass clears hw01 and adds one movement, so one row of kind 2, 3 or 4 blocks the delete
    // whatever its day or the case of its code.
    struct Case { const char* kind; QDate day; const char* storedCode; };
    const Case cases[] = {
        {"2", QDate(2026, 12, 1), "G0001"},  // stock-in
        {"3", QDate(2020, 1, 5), "G0001"},   // non-sales issue, years ago
        {"4", QDate(2026, 12, 14), "g0001"}, // sale, the code in another case
    };
    addGoods({.code = "G0001"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        open().execute("delete from hw01");
        addMovement(QString::fromUtf8(c.storedCode), QString::fromUtf8(c.kind), c.day);
        typeGoods();
        boxes.clear();
        boxes.answer({mb::Yes});
        click(f->CmdDele);
        // Two boxes appear: the confirmation with style 36, answered Yes, and then the refusal.
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.calls()[0].prompt,
                  "的确要删除此货物资料吗，删除资料后，\r\n\r\n该货物购货纪录也将被删除，继续吗？");
        EXPECT_EQ(boxes.calls()[0].style, 36);
        EXPECT_EQ(boxes.calls()[0].title, "");
        expectBox("库存商品帐中已经登录此商品。不能删除可以修改", 64);
        EXPECT_EQ(focused(f), f->CmdEdit);
        EXPECT_EQ(rows("hw00"), 1);
        EXPECT_EQ(Text(f->TxtHwbm), "G0001");
        EXPECT_EQ(savedQueries(), QStringList({"000"}));
    }
}

TEST_F(GoodsWindow, DeleteRemovesOnlyTheGoodsRow)
{
    addGoods({.code = "G0001"});
    addGoods({.code = "G0002"});
    addMovement("G0002", "2", QDate(2026, 12, 1));
    // The rows for G0001 left in hw01, hw02 and hw03 after the delete show that it removes only
    // the hw00 row.
    insertRow("hw02", {"G0001", Currency::fromInt(5), Currency::fromInt(50), Currency(), Currency()});
    insertRow("hw03", {"G0001", QByteArray("png")});

    // No ends the action.
    typeGoods();
    // Answering No ends the delete after the confirmation, with nothing removed.
    boxes.answer({mb::No});
    click(f->CmdDele);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(rows("hw00"), 2);

    boxes.clear();
    click(f->CmdDele);  // answered Yes
    // G0001 has no movement, so after the default Yes only the confirmation appears and the row
    // goes.
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(goods("G0001").isEmpty());
    EXPECT_FALSE(goods("G0002").isEmpty());
    EXPECT_EQ(rows("hw01"), 1);
    EXPECT_EQ(rows("hw02"), 1);
    EXPECT_EQ(rows("hw03"), 1);
    EXPECT_EQ(inputs(), QStringList({"", "", "", "", "", "", "", "0.00", ""}));
    EXPECT_EQ(focused(f), f->TxtHwbm);

    typeGoods("G0404");
    boxes.clear();
    click(f->CmdDele);
    expectBox("系统中没有此货物资料，不能删除", 64);
    EXPECT_EQ(focused(f), f->CmdSave);
    EXPECT_EQ(rows("hw00"), 1);
}

TEST_F(GoodsWindow, EnterChecksEachBoxAndMovesOn)
{
    struct Case
    {
        QWidget* box;
        const char* bad;             // refused on Enter
        const char* message;
        int style;
        std::pair<int, int> badSelection;  // after the refusal
        const char* good;            // passes
        QWidget* next;
    };
    // Each bad text is refused with its own message and style, keeps the focus and sets the listed
    // selection. Each good text passes silently, moves the focus to the next box and selects that
    // box's whole text. The code box has no pass case.
    const Case cases[] = {
        {f->TxtHwbm, "G001", "货物代码不能小于五位字符。", 32, {0, 4}, nullptr, nullptr},
        {f->TxtHWmc, "茶", "货物名称至少需要输入二位汉字。", 64, {0, 1}, "绿茶", f->CboHwlb},
        {f->CboHwlb, "", "货物类别输入不完整", 64, {0, 0}, "饮", f->TxtHwgg},
        {f->TxtHwgg, "", "货物规格输入不完整。", 32, {0, 0}, "大", f->TxtHwcd},
        {f->TxtHwcd, "闽", "货物产地至少需要输入二位汉字", 32, {0, 1}, "福建", f->TxtJldw},
        {f->TxtJldw, "", "货物计量单位输入不完整。", 32, {0, 0}, "瓶", f->TxtHwyt},
    };
    // A full item is typed first so that every good pass has a filled next box to select.
    typeGoods();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        boxes.clear();
        const QStringList before = inputs();
        retype(c.box, QString::fromUtf8(c.bad));
        SetFocus(c.box);
        pressEnter(c.box);
        ASSERT_EQ(boxes.count(), 1);
        expectBox(c.message, c.style);
        EXPECT_EQ(focused(f), c.box);
        EXPECT_EQ(selection(c.box), c.badSelection);
        if (!c.good)
            continue;
        boxes.clear();
        retype(c.box, QString::fromUtf8(c.good));
        pressEnter(c.box);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(focused(f), c.next);
        EXPECT_EQ(selection(c.next), std::make_pair(0, int(Text(c.next).size())));
        EXPECT_EQ(Text(c.box), QString::fromUtf8(c.good));  // Enter changes no text
    }
    // The name keeps its first two characters selected for correction.
    retype(f->TxtHWmc, "x");
    SetText(f->TxtHWmc, "茶 ");
    pressEnter(f->TxtHWmc);
    EXPECT_EQ(boxes.last().prompt, "货物名称至少需要输入二位汉字。");
    EXPECT_EQ(selection(f->TxtHWmc), std::make_pair(0, 2));

    // The origin counts its characters as they stand, the unit after trimming.
    boxes.clear();
    // Two characters untrimmed pass the origin check even though one is a blank.
    SetText(f->TxtHwcd, "闽 ");
    pressEnter(f->TxtHwcd);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(focused(f), f->TxtJldw);
    SetText(f->TxtJldw, "  ");
    pressEnter(f->TxtJldw);
    EXPECT_EQ(boxes.last().prompt, "货物计量单位输入不完整。");

    // The use box: Enter goes to Save while it is empty, and starts a new line otherwise.
    boxes.clear();
    SetText(f->TxtHwyt, QString());
    SetFocus(f->TxtHwyt);
    pressEnter(f->TxtHwyt);
    EXPECT_EQ(focused(f), f->CmdSave);
    SetText(f->TxtHwyt, "解渴");
    SetFocus(f->TxtHwyt);
    // The cursor goes to the end so the new line follows the text; the stored line break is
    // "\r\n".
    f->TxtHwyt->moveCursor(QTextCursor::End);
    pressEnter(f->TxtHwyt);
    typeText(f->TxtHwyt, "x");
    EXPECT_EQ(Text(f->TxtHwyt), "解渴\r\nx");
    EXPECT_EQ(focused(f), f->TxtHwyt);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(rows("hw00"), 0);  // Enter writes nothing
}

TEST_F(GoodsWindow, TheCodeEnterLooksUpOnlyFromFiveCharactersAfterTrimming)
{
    addGoods({.code = "G0001", .name = "红茶"});
    // An empty code and "G001 ", which is five characters but four after trimming, are both
    // refused before any lookup.
    for (const char* text : {"", "G001 "}) {
        SCOPED_TRACE(text);
        boxes.clear();
        SetText(f->TxtHwbm, QString::fromUtf8(text));
        pressEnter(f->TxtHwbm);
        expectBox("货物代码不能小于五位字符。", 32);
        EXPECT_EQ(Text(f->TxtHWmc), "");
    }
    boxes.clear();
    // The trimmed code is written back into the box and then found.
    SetText(f->TxtHwbm, " G0001 ");
    pressEnter(f->TxtHwbm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->TxtHwbm), "G0001");
    EXPECT_EQ(Text(f->TxtHWmc), "红茶");
}

TEST_F(GoodsWindow, TheInputCheckReportsEachFailureAloneForSaveEditAndDelete)
{
    struct Case
    {
        QWidget* box;
        const char* text;
        const char* message;
        std::pair<int, int> selectionAfter;
    };
    // Each case breaks one box. The selection reflects the trimmed text: four characters for "
    // G001 " and one for " 闽 ".
    const Case cases[] = {
        {f->TxtHwbm, " G001 ", "输入货物编码，货物编码不能少于5位字符", {0, 4}},
        {f->TxtHWmc, "  ", "输入货物名称", {0, 0}},
        {f->CboHwlb, "", "输入货物类别", {0, 0}},
        {f->TxtHwgg, " ", "输入货物规格", {0, 0}},
        {f->TxtHwcd, " 闽 ", "货物产地至少需要二位汉字", {0, 1}},
        {f->TxtJldw, "", "输入货物计量单位", {0, 0}},
    };
    QPushButton* const actions[] = {f->CmdSave, f->CmdEdit, f->CmdDele};
    addGoods({.code = "G0001"});
    for (QPushButton* action : actions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(action->objectName().toStdString() + " " + c.box->objectName().toStdString());
            typeGoods();
            SetText(c.box, QString::fromUtf8(c.text));
            // The focus is put elsewhere first, so the check itself has to bring it back to the
            // failing box.
            SetFocus(f->TxtHwyt);
            boxes.clear();
            click(action);
            // Delete first asks for confirmation, answered Yes, and then reports the check
            // failure, which is why it shows two boxes.
            ASSERT_EQ(boxes.count(), action == f->CmdDele ? 2 : 1);
            expectBox(c.message, 64);
            EXPECT_EQ(focused(f), c.box);
            EXPECT_EQ(selection(c.box), c.selectionAfter);
            // A failed check leaves jybl at 1 and writes nothing to hw00.
            EXPECT_EQ(f->jybl(), 1);
            EXPECT_EQ(goods("G0001").value(1), "矿泉水");
            EXPECT_EQ(rows("hw00"), 1);
        }
    }
}

// SrnrJy is called directly. It accepts a one-character name, which the name's Enter check
// refuses, and an origin of exactly two characters.
TEST_F(GoodsWindow, TheInputCheckTrimsTheBoxesAndTakesWhatEnterRefuses)
{
    // A one-character name and an origin of exactly two characters pass; the trimmed texts are
    // written back into the boxes and stored.
    SetText(f->TxtHwbm, " G0001 ");
    SetText(f->TxtHWmc, " 茶 ");
    SetText(f->CboHwlb, " 饮料 ");
    SetText(f->TxtHwgg, " 大 ");
    SetText(f->TxtHwcd, "闽南");
    SetText(f->TxtJldw, " 瓶");
    SetText(f->TxtHwyt, " 解渴 ");
    f->SrnrJy();
    EXPECT_EQ(f->jybl(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(inputs(), QStringList({"G0001", "茶", "饮料", "大", "闽南", "瓶", "解渴", "0.00", ""}));
    click(f->CmdSave);
    EXPECT_EQ(goods("G0001"), QStringList({"G0001", "茶", "饮料", "大", "闽南", "瓶", "0", "0", "解渴"}));
}

TEST_F(GoodsWindow, NoBlankCanBeTypedIntoAnyBox)
{
    QWidget* const typed[] = {f->TxtHwbm, f->TxtHWmc, f->CboHwlb, f->TxtHwgg, f->TxtHwcd, f->TxtJldw, f->TxtHwyt};
    // Each box, the use box included, drops typed blanks: "a b c" becomes "abc".
    for (QWidget* box : typed) {
        SCOPED_TRACE(box->objectName().toStdString());
        SetText(box, QString());
        SetFocus(box);
        typeText(box, "a b c");
        EXPECT_EQ(Text(box), "abc");
    }
}

TEST_F(GoodsWindow, TheUseBoxTakesTwoHundredTypedCharactersButKeepsALongerStoredText)
{
    SetFocus(f->TxtHwyt);
    // Typing stops at 200 characters, so 205 typed leave 200.
    typeText(f->TxtHwyt, QString(205, u'x'));
    EXPECT_EQ(Text(f->TxtHwyt).size(), 200);

    const QString stored = QString(230, u'y');
    // A 230-character use already on file is shown in full, and Edit saves it back unchanged.
    addGoods({.code = "G0001", .use = stored});
    retype(f->TxtHwbm, "G0001");
    pressEnter(f->TxtHwbm);
    EXPECT_EQ(Text(f->TxtHwyt), stored);
    click(f->CmdEdit);
    EXPECT_EQ(goods("G0001").value(8), stored);
}

TEST_F(GoodsWindow, HelpShowsTheGoodsTextAndGivesTheWindowBack)
{
    // While help is open the goods window is disabled and HelpKey is "HWQK"; closing help
    // re-enables it and clears the key.
    click(f->CmdHelp);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, "HWQK");
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith("此窗口是登录修改商品货物资料。"));
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());
}

TEST_F(GoodsWindow, AFileFailureShowsTheCommonBoxAndLeavesTheWindowUsable)
{
    typeGoods();
    // Once the database is gone, every action that reads or writes the file shows the common error
    // box with number 3024 and style 64, and the window stays open.
    removeDatabase();
    const std::function<void()> actions[] = {
        [&] { click(f->CmdSave); },
        [&] { click(f->CmdEdit); },
        [&] { click(f->CmdDele); },  // answered Yes
        [&] { pressEnter(f->TxtHwbm); },
        [&] {
            // Clear empties the boxes before it reads the file.
            EXPECT_EQ(Text(f->TxtHWmc), "绿茶");
            click(f->CmdQcls);
        },
    };
    // Each action is checked on its own with the box list cleared, and the window instance must
    // still be the same afterwards.
    for (const auto& action : actions) {
        boxes.clear();
        action();
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容：")) << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(Form::instance<FrmSpqk>(), f);
    }
    // The window still answers.
    boxes.clear();
    // After all the failures, help still works.
    click(f->CmdHelp);
    EXPECT_EQ(Moduqarnix::HelpKey, "HWQK");
}

TEST_F(GoodsWindow, ExitUnloadsTheWindowAndGivesTheMenusBackByLevel)
{
    // Exit unloads the window. For level 1 both ZldlHw and XtwhSp become reachable again.
    click(f->Command1);
    settle();
    EXPECT_EQ(Form::instance<FrmSpqk>(), nullptr);
    EXPECT_TRUE(reachable(menu("ZldlHw")));
    EXPECT_TRUE(reachable(menu("XtwhSp")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

    // After logging in at level 2, exiting gives back ZldlHw but leaves XtwhSp unreachable.
    logInAs(2);
    ASSERT_TRUE(trigger(menu("ZldlHw")));
    settle();
    ASSERT_NE(Form::instance<FrmSpqk>(), nullptr);
    click(Form::instance<FrmSpqk>()->Command1);
    settle();
    EXPECT_TRUE(reachable(menu("ZldlHw")));
    EXPECT_FALSE(reachable(menu("XtwhSp")));
}

TEST_F(GoodsWindow, Screenshot)
{
    // Two goods are stored and Clear rereads the category list, so the screenshot shows a
    // looked-up item with a filled list.
    addGoods({.code = "G0001", .name = "龙井茶", .category = "茶叶", .spec = "250g", .origin = "杭州西湖", .unit = "盒",
              .price = Currency::fromInt(168), .points = Currency::fromInt(2), .use = "冲泡饮用，送礼佳品"});
    addGoods({.code = "G0002", .category = "饮料"});
    click(f->CmdQcls);
    retype(f->TxtHwbm, "G0001");
    pressEnter(f->TxtHwbm);
    SaveScreenshot(f->frameWidget(), "FrmSpqk");
}
