/*
 * Drives the goods price-and-points window through its controls against a seeded goods table and
 * checks what it shows, where focus lands, which message boxes appear and what reaches the stored
 * row. The fixture seeds two goods rows and opens the window from its menu entry. Its helpers read
 * the eight boxes in a fixed order, pick rows in the code list, type a code plus Enter, and check
 * the most recent recorded box. The recorded `boxes` list persists across actions within a test,
 * so tests clear it before any action whose box count they assert.
 */
#include "forms/LoginState.h"
#include "goods/FrmHwds.h"
#include "goods/GoodsWindowEnv.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <string>

using namespace ms;
using namespace ms::test;

namespace {

class PriceWindow : public GoodsWindowEnv
{
protected:
    // G0001 is seeded with raw 125000, which reads back as 12.5, so the raw value carries four
    // decimal places. G0002 gets a whole price of 1234 and 3 points, so the two rows show both the
    // zero-points case and the thousands separator.
    void SetUp() override
    {
        addGoods({.code = "G0001", .name = "绿茶", .category = "茶叶", .spec = "250g", .origin = "杭州", .unit = "盒",
                  .price = Currency::fromRaw(125000), .points = Currency()});
        addGoods({.code = "G0002", .name = "咖啡", .category = "冲饮", .spec = "罐装", .origin = "云南", .unit = "罐",
                  .price = Currency::fromInt(1234), .points = Currency::fromInt(3)});
        f = openFromMenu<FrmHwds>("XtwhSp");
    }

    // The order is code, name, category, spec, origin, unit, price, points, so `mid(6)` yields
    // price and points and `mid(1)` drops the code.
    QStringList shown() const
    {
        return {Text(f->TxtHwbm), Text(f->TxtHWmc), Text(f->CboHwlb), Text(f->TxtHwgg),
                Text(f->TxtHwcd), Text(f->TxtJldw), Text(f->TxtHwsj), Text(f->TxtHwds)};
    }
    QStringList codes() const { return listTexts(f->LisHwbm); }
    // The count check makes the row index unambiguous. An ASSERT failure here ends only this
    // helper, and the calling test goes on.
    void pick(const QString& code)
    {
        ASSERT_EQ(codes().count(code), 1) << code.toStdString();
        clickListRow(f->LisHwbm, int(codes().indexOf(code)));
    }
    // Retyping and then pressing Enter is what starts the window's code look-up. Without Enter,
    // the code box only changes its text.
    void lookUp(const QString& code)
    {
        retype(f->TxtHwbm, code);
        pressEnter(f->TxtHwbm);
    }
    // Only the last box is compared, so a test that expects exactly one box must also check
    // `boxes.count()`.
    void expectBox(const char* prompt, int style)
    {
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(prompt));
        EXPECT_EQ(boxes.last().style, style);
        EXPECT_EQ(boxes.last().title, "");
    }
    // Price and points of the goods row as stored.
    QStringList stored(const QString& code) const { return goods(code).mid(6, 2); }

    // Set in SetUp and used by every helper, so those helpers assume the open succeeded.
    FrmHwds* f = nullptr;
};

}  // namespace

TEST_F(PriceWindow, OpensResetWithItsTextsTheCodesAndTheCategories)
{
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), "");
    EXPECT_EQ(f->Frame1->title(), "货物点数编辑");
    EXPECT_EQ(f->CmdSave->text(), "保存修改(&B)");
    EXPECT_EQ(f->CmdQcls->text(), "清屏(&Q)");
    EXPECT_EQ(f->CmdHelp->text(), "帮助(&H)");
    EXPECT_EQ(f->CmdExit->text(), "退出(&T)");
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"货物编码", "名称", "货物类别", "货物规格", "货物产地", "计量单位", "售价", "单位点数"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(f->TxtHwbm->toolTip(), "输入二位以上字符");
    EXPECT_EQ(f->TxtHWmc->toolTip(), "输入二位以上汉字");
    EXPECT_EQ(f->TxtHwcd->toolTip(), "输入二位以上汉字");
    EXPECT_EQ(f->TxtHwbm->typedMaxLength(), 20);
    EXPECT_EQ(f->TxtHwsj->typedMaxLength(), 50);
    EXPECT_EQ(f->TxtHwds->typedMaxLength(), 50);
    for (TextBox* box : {f->TxtHWmc, f->TxtHwgg, f->TxtHwcd, f->TxtJldw})
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    EXPECT_TRUE(f->CboHwlb->lineEdit()->isReadOnly());
    // A reset leaves six empty boxes, while price and points show "0.00".
    EXPECT_EQ(shown(), QStringList({"", "", "", "", "", "", "0.00", "0.00"}));
    EXPECT_TRUE(f->TxtHwds->isEnabled());
    EXPECT_EQ(codes(), QStringList({"G0001", "G0002"}));
    EXPECT_EQ(f->CboHwlb->ListCount(), 2);
    EXPECT_EQ(f->CboHwlb->List(0), "茶叶");  // cha before chong
    EXPECT_EQ(focused(f), f->LisHwbm);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // With no close button, the window can only be left through its Exit button.
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PriceWindow, TheEnterLookUpShowsPlainNumbersAndTheListPickFormattedOnes)
{
    // By Enter: found without regard to case, the code as stored, price and points as numbers.
    open().deleteQueryDef("000");
    // The lower-case "g0001" still finds G0001, and the code box then shows the stored spelling.
    lookUp("g0001");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(shown(), QStringList({"G0001", "绿茶", "茶叶", "250g", "杭州", "盒", "12.5", "0"}));
    EXPECT_EQ(focused(f), f->TxtHwsj);
    // The selection (0,4) covers all of "12.5", ready to be typed over. After the pick below it is
    // (0,5), for "12.50".
    EXPECT_EQ(selection(f->TxtHwsj), std::make_pair(0, 4));
    EXPECT_TRUE(savedQueries().isEmpty());  // the Enter look-up stores no query

    // By a pick in the list: formatted.
    pick("G0001");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(shown(), QStringList({"G0001", "绿茶", "茶叶", "250g", "杭州", "盒", "12.50", "0.00"}));
    EXPECT_EQ(focused(f), f->TxtHwsj);
    EXPECT_EQ(selection(f->TxtHwsj), std::make_pair(0, 5));
    // The stored "000" query was deleted before the look-up, so finding it here shows the list
    // pick stores it.
    EXPECT_EQ(savedQueries(), QStringList({"000"}));
    pick("G0002");
    // 1234 is formatted as "1,234.00", but the Enter look-up further down shows the same value as
    // "1234".
    EXPECT_EQ(shown().mid(6), QStringList({"1,234.00", "3.00"}));
    lookUp("G0002");
    EXPECT_EQ(shown().mid(6), QStringList({"1234", "3"}));
}

TEST_F(PriceWindow, TheCodeLookUpTakesTwoCharactersAndSaysWhenTheCodeIsUnknown)
{
    // Only code and name are given. The row's other fields take the helper's defaults, which show
    // up later when the AB row is displayed.
    addGoods({.code = "AB", .name = "旧货"});
    lookUp("G");
    ASSERT_EQ(boxes.count(), 1);
    // A one-character code is refused before any search, and the single character is selected.
    expectBox("货物代码不能小于二位字符。", 32);
    EXPECT_EQ(focused(f), f->TxtHwbm);
    EXPECT_EQ(selection(f->TxtHwbm), std::make_pair(0, 1));

    boxes.clear();
    // Two characters are enough for the look-up, and case is ignored again: "ab" finds AB.
    lookUp("ab");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->TxtHWmc), "旧货");
    EXPECT_EQ(Text(f->TxtHwbm), "AB");

    // An unknown code: the boxes keep what they show.
    lookUp("N0001");
    expectBox("货物代码输入错误。", 32);
    EXPECT_EQ(focused(f), f->TxtHwbm);
    EXPECT_EQ(selection(f->TxtHwbm), std::make_pair(0, 5));
    // The failed look-up leaves the AB row on screen, including its default category, spec, origin
    // and unit.
    EXPECT_EQ(shown().mid(1), QStringList({"旧货", "饮料", "550ml", "杭州", "瓶", "0", "0"}));

    // A code that short is found, but the save wants five characters.
    lookUp("AB");
    boxes.clear();
    click(f->CmdSave);
    // The Enter look-up accepted a two-character code, but the save check asks for five, so AB
    // cannot be saved.
    expectBox("输入货物编码，货物编码不能少于5位字符", 64);
}

TEST_F(PriceWindow, EnterChecksThePriceAndThePointsAndFormatsThePoints)
{
    struct Case
    {
        QWidget* box;
        const char* text;
        const char* message;  // empty when Enter passes
    };
    const Case cases[] = {
        {f->TxtHwsj, "abc", "货物售价输入错误"},
        {f->TxtHwsj, "0", "货物售价不能小于或等于零"},
        {f->TxtHwsj, "-3", "货物售价不能小于或等于零"},
        {f->TxtHwds, "x1", "货物点数输入错误"},
        {f->TxtHwds, "-1", "货物点数不能小于零"},
    };
    lookUp("G0001");
    // For each refused value, focus stays in that box and the whole typed text is selected, with
    // the length taken from the typed text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        retype(c.box, QString::fromUtf8(c.text));
        pressEnter(c.box);
        ASSERT_EQ(boxes.count(), 1);
        expectBox(c.message, 64);
        EXPECT_EQ(focused(f), c.box);
        EXPECT_EQ(selection(c.box), std::make_pair(0, int(strlen(c.text))));
    }
    boxes.clear();
    // Enter on the price accepts thousands separators and leaves the text as typed, without
    // formatting it.
    retype(f->TxtHwsj, "1,234.5");
    pressEnter(f->TxtHwsj);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->TxtHwsj), "1,234.5");  // left as typed
    EXPECT_EQ(focused(f), f->TxtHwds);
    // The points box still holds "-1" from the last case, so the selection covers two characters.
    EXPECT_EQ(selection(f->TxtHwds), std::make_pair(0, 2));
    // Enter on points rewrites the text with a separator and two decimals, then moves focus to
    // Save. Zero passes, because only negative points are refused.
    for (const auto& [typed, shownAfter] : {std::pair{"1234", "1,234.00"}, std::pair{"0", "0.00"}}) {
        retype(f->TxtHwds, typed);
        pressEnter(f->TxtHwds);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Text(f->TxtHwds), shownAfter);
        EXPECT_EQ(focused(f), f->CmdSave);
    }
    EXPECT_EQ(stored("G0001"), QStringList({"12.5", "0"}));  // Enter writes nothing
}

TEST_F(PriceWindow, SaveSetsPriceAndPointsOfTheItemAndReadsTheListsAgain)
{
    // A snapshot of the other row, used to prove the save touches only the row whose code is
    // shown.
    const QStringList otherBefore = goods("G0002");
    pick("G0001");
    retype(f->TxtHwsj, "1,234.00");
    pressEnter(f->TxtHwsj);
    retype(f->TxtHwds, "1234");
    pressEnter(f->TxtHwds);
    EXPECT_EQ(Text(f->TxtHwds), "1,234.00");
    // This row is added after the window opened, so its code only appears once the save reads the
    // lists again. The category count also rises from two to three.
    addGoods({.code = "G0003", .category = "饮料"});  // stored meanwhile
    click(f->CmdSave);
    EXPECT_TRUE(boxes.empty());
    // Price and points are stored as plain numbers, without separators. The other seven fields
    // keep their stored values.
    EXPECT_EQ(goods("G0001"), QStringList({"G0001", "绿茶", "茶叶", "250g", "杭州", "盒", "1234", "1234", "饮用"}));
    EXPECT_EQ(goods("G0002"), otherBefore);
    EXPECT_EQ(rows("hw00"), 3);
    // Reset, both lists read again, the focus in the code box.
    EXPECT_EQ(shown(), QStringList({"", "", "", "", "", "", "0.00", "0.00"}));
    EXPECT_EQ(codes(), QStringList({"G0001", "G0002", "G0003"}));
    EXPECT_EQ(f->CboHwlb->ListCount(), 3);
    EXPECT_EQ(focused(f), f->TxtHwbm);
    EXPECT_EQ(savedQueries(), QStringList({"000"}));
}

TEST_F(PriceWindow, SaveWritesIntoTheItemWhoseCodeStandsInTheCodeBox)
{
    // Another stored code typed over the one shown, without Enter: that item gets the values.
    lookUp("G0001");
    retype(f->TxtHwsj, "8");
    retype(f->TxtHwds, "2");
    // The code is changed without pressing Enter. The save takes whatever code the box holds,
    // matching it without regard to case, so G0002 receives the values.
    retype(f->TxtHwbm, "g0002");
    click(f->CmdSave);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(stored("G0002"), QStringList({"8", "2"}));
    EXPECT_EQ(stored("G0001"), QStringList({"12.5", "0"}));

    // A code not on file: nothing is written and the focus stays.
    lookUp("G0001");
    retype(f->TxtHwsj, "9");
    retype(f->TxtHwbm, "N0001");
    // Focus is set on the price first so the test can show that a refused save leaves it there.
    SetFocus(f->TxtHwsj);
    boxes.clear();
    f->CmdSave_Click();
    ASSERT_EQ(boxes.count(), 1);
    expectBox("系统中没有此货物资料，不能对货物点数进行编辑", 64);
    EXPECT_EQ(focused(f), f->TxtHwsj);
    EXPECT_EQ(stored("G0001"), QStringList({"12.5", "0"}));
    // The unknown code does not make the save insert a new row.
    EXPECT_EQ(rows("hw00"), 2);
    EXPECT_EQ(Text(f->TxtHWmc), "绿茶");
}

TEST_F(PriceWindow, TheInputCheckReportsEachFailureAlone)
{
    // Right after a reset nothing is shown: the name is missing first.
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    expectBox("输入货物名称", 64);
    EXPECT_EQ(focused(f), f->TxtHWmc);
    EXPECT_EQ(f->jybl(), 1);

    struct Case
    {
        QWidget* box;
        const char* text;
        const char* message;
        int style;
        std::pair<int, int> selectionAfter;
    };
    // Each case spoils exactly one box. The price messages end in a full stop and use style 32,
    // unlike the Enter messages for the price, which use style 64 and no stop. The padded " G001 "
    // gets a four-character selection.
    const Case cases[] = {
        {f->TxtHWmc, " ", "输入货物名称", 64, {0, 0}},
        {f->TxtHwbm, " G001 ", "输入货物编码，货物编码不能少于5位字符", 64, {0, 4}},
        {f->CboHwlb, " ", "输入货物类别", 64, {0, 0}},
        {f->TxtHwgg, "", "输入货物规格", 64, {0, 0}},
        {f->TxtHwcd, " 闽", "货物产地至少需要二位汉字", 64, {0, 1}},
        {f->TxtJldw, "", "输入货物计量单位", 64, {0, 0}},
        {f->TxtHwsj, " abc ", "货物售价输入错误。", 32, {0, 3}},
        {f->TxtHwsj, "0", "货物售价不能小于或等于零。", 32, {0, 1}},
        {f->TxtHwsj, "-1.5", "货物售价不能小于或等于零。", 32, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.text);
        // Each case starts again from a valid look-up, price and points, so only the spoiled box
        // can fail.
        lookUp("G0001");
        retype(f->TxtHwsj, "20");
        retype(f->TxtHwds, "1");
        // SetText puts in blanks that typing would drop, which is how the trimming is tested.
        SetText(c.box, QString::fromUtf8(c.text));
        boxes.clear();
        click(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1);
        expectBox(c.message, c.style);
        EXPECT_EQ(focused(f), c.box);
        EXPECT_EQ(selection(c.box), c.selectionAfter);
        EXPECT_EQ(f->jybl(), 1);
        EXPECT_EQ(stored("G0001"), QStringList({"12.5", "0"}));
    }
}

// Each case leaves the price valid, so the points check is the only one that can fail.
TEST_F(PriceWindow, SaveRefusesPointsThatEnterRefusesEvenWithoutEnter)
{
    // Negative points per unit would take points away from every buyer.
    struct Case { const char* points; const char* message; };
    const Case cases[] = {
        {"-5", "货物点数不能小于零"},
        {"-0.01", "货物点数不能小于零"},
        {"abc", "货物点数输入错误"},
        {"", "货物点数输入错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        lookUp("G0002");
        retype(f->TxtHwsj, "20");
        retype(f->TxtHwds, QString::fromUtf8(c.points));
        boxes.clear();
        click(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1);
        expectBox(c.message, 64);
        EXPECT_EQ(focused(f), f->TxtHwds);
        // As with Enter, the whole points text is selected, and its length is taken from the typed
        // text.
        EXPECT_EQ(selection(f->TxtHwds), std::make_pair(0, int(strlen(c.points))));
        EXPECT_EQ(f->jybl(), 1);
        EXPECT_EQ(stored("G0002"), QStringList({"1234", "3"}));
    }
    // Points of zero and points with separators and blanks pass.
    for (const auto& [typed, kept] : {std::pair{"0", "0"}, std::pair{"1,234.5", "1234.5"}}) {
        lookUp("G0002");
        retype(f->TxtHwds, typed);
        // The trailing blank is added with SetText, because a typed blank never reaches these
        // boxes.
        SetText(f->TxtHwds, Text(f->TxtHwds) + QStringLiteral(" "));
        boxes.clear();
        click(f->CmdSave);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(stored("G0002"), QStringList({"1234", kept}));
    }
}

TEST_F(PriceWindow, OnlyTheCodePriceAndPointsTakeTyping)
{
    lookUp("G0001");
    for (QWidget* box : {static_cast<QWidget*>(f->TxtHwbm), static_cast<QWidget*>(f->TxtHwsj),
                         static_cast<QWidget*>(f->TxtHwds)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        SetText(box, QString());
        SetFocus(box);
        // The blank in "1 2" is dropped, leaving "12" in each of the three boxes that take typing.
        typeText(box, "1 2");
        EXPECT_EQ(Text(box), "12");
    }
    SetFocus(f->TxtHWmc);
    // The name box is read-only, so the typed "x" is ignored and the stored name stays.
    typeText(f->TxtHWmc, "x");
    EXPECT_EQ(Text(f->TxtHWmc), "绿茶");
    // A pick from the category list changes nothing shown.
    f->CboHwlb->setCurrentIndex(0);
    // The activation signal is emitted directly, so the category handler runs without a mouse
    // pick.
    emit f->CboHwlb->activated(0);
    EXPECT_EQ(Text(f->CboHwlb), "茶叶");
}

TEST_F(PriceWindow, HelpOpensAnEmptyHelpWindowAndGivesTheWindowBack)
{
    click(f->CmdHelp);
    // The window stays disabled while help is open, and HelpKey names the topic. Closing help
    // clears HelpKey and enables the window again.
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, "HW");
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().isEmpty());
    help->close();
    // Lets the close be processed before the window's state is checked again.
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());
}

TEST_F(PriceWindow, FileFailuresShowTheirErrorBoxesAndLeaveTheWindowUsable)
{
    lookUp("G0001");
    // With the database removed, each later action reaches the file layer and fails there.
    removeDatabase();
    struct Case { const char* what; std::function<void()> action; const char* lineBreaks; };
    // The pick's error prompt has one line break between its two parts, while the other actions
    // use two.
    const Case cases[] = {
        {"pick", [&] { pick("G0002"); }, "\r\n"},
        {"save", [&] { click(f->CmdSave); }, "\r\n\r\n"},
        {"look-up", [&] { pressEnter(f->TxtHwbm); }, "\r\n\r\n"},
        {"clear", [&] { click(f->CmdQcls); }, "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        c.action();
        ASSERT_EQ(boxes.count(), 1);
        // Only the prefix is compared, because the text after the content label comes from the
        // failing call.
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024") + QString::fromUtf8(c.lineBreaks) +
                                                   QStringLiteral("错误内容：")))
            << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        // The window stays open after every failure.
        EXPECT_EQ(Form::instance<FrmHwds>(), f);
        if (std::string(c.what) == "save") {
            // A failed save does not reset the boxes.
            EXPECT_EQ(Text(f->TxtHWmc), "绿茶");  // the boxes keep their contents
        }
    }
    // Exit still works after the failures and makes the window's menu entry reachable again.
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHwds>(), nullptr);
    EXPECT_TRUE(reachable(menu("XtwhSp")));
}

TEST_F(PriceWindow, Screenshot)
{
    // G0002 is picked first so the screenshot shows a formatted price with a thousands separator.
    pick("G0002");
    SaveScreenshot(f->frameWidget(), "FrmHwds");
}
