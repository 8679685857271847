#include "app/MdiFkvhy.h"
#include "core/Currency.h"
#include "forms/Form.h"
#include "support/Money.h"
#include "support/Screens.h"
#include "support/SelectionPicture.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace ms::test {

namespace {

// The main window filling a screen of 1024 × 768, logged in as an administrator, over a file with
// the shop's details, members, staff and goods under codes as a shop writes them ("H0000001").
class KeysTest : public ShellDbEnv
{
protected:
    static inline const QString Goods = QStringLiteral("G9000001");

    KeysTest()
    {
        insertRow(QStringLiteral("uselz"), {QStringLiteral("幸福便利店"), QStringLiteral("440100123456789"),
                                            QStringLiteral("广州市一路1号"), QStringLiteral("020-12345678"),
                                            QStringLiteral("工商银行"), QStringLiteral("6222000011112222")});
        for (int i = 1; i <= 9; ++i) {
            const QString n = QString::number(i).rightJustified(2, u'0');
            addMember(QStringLiteral("H00000%1").arg(n), QStringLiteral("会员%1").arg(n));
            insertRow(QStringLiteral("xs00"),
                      {QStringLiteral("S00000%1").arg(n), QStringLiteral("员工%1").arg(n), QStringLiteral("YG"),
                       QStringLiteral("男"), QDate(1990, 1, 1), QStringLiteral("110101199001010011"),
                       QStringLiteral("北京市东城区"), QStringLiteral("13800001111"), QStringLiteral(" "),
                       QDate(2020, 1, 1), QStringLiteral(" "), QStringLiteral("1")});
        }
        // The largest price the sale window is made for, with goods in stock.
        insertRow(QStringLiteral("hw00"), {Goods, QStringLiteral("精制加碘食用细盐"), QStringLiteral("日用百货"),
                                           QStringLiteral("袋"), QStringLiteral("浙江"), QStringLiteral("袋"),
                                           Money("99999.99"), Currency::fromInt(1), QStringLiteral("  ")});
        insertRow(QStringLiteral("hw02"), {Goods, Currency::fromInt(5), Currency::fromInt(50), Currency(),
                                           Currency::fromInt(5)});
        mainWindow()->showNormal();
        mainWindow()->setGeometry(0, 0, 1024, 768);
        logInAs(1);
        settle();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    }

    // Opens the window of the menu item, as the loaded window of that name.
    Form* open(const char* item, const char* name)
    {
        EXPECT_TRUE(trigger(menu(QString::fromLatin1(item)))) << item;
        settle();
        boxes.clear();
        return Form::loadedForm(QString::fromLatin1(name));
    }

    void close(Form* f)
    {
        f->Unload();
        settle();
        logInAs(1);
    }

    // Alt with each letter, as a clerk reaching for a button: letters no button of the window
    // holds as its access key.
    static void altWith(const char* letters)
    {
        for (const char* c = letters; *c; ++c)
            pressAlt(Qt::Key(Qt::Key_A + (*c - 'a')));
    }

    static QWidget* box(Form* f, const char* name) { return child<QWidget>(f, QString::fromLatin1(name)); }
};

// Alt with a letter types nothing into the boxes of the windows: a tax number below its limit, a
// goods name and a member name at theirs, a memo, a combo's text; nor over the shop's name, which
// 用户资料编辑 shows selected; nor Alt with a digit into a date. With the focus in a box, a
// button's access key still presses it.
TEST_F(KeysTest, AltWithALetterTypesNothingInTheWindows)
{
    struct Case
    {
        const char* item;
        const char* window;
        const char* box;
        QString typed;
        // Letters no button of the window holds as its access key.
        const char* letters;
    };
    const Case cases[] = {
        {"XtwhYh", "FrmYhzl", "TxtSwdj", QStringLiteral("440100123456789"), "ewz"},
        {"ZldlHw", "FrmSpqk", "TxtHWmc", QStringLiteral("农夫山泉饮用天然水大瓶装二十四"), "acegij"},
        {"ZldlHw", "FrmSpqk", "TxtHwyt", QStringLiteral("日用"), "ikl"},
        {"ZldlKh", "FrmHyzl", "TxtKhmc", QStringLiteral("欧阳明华文"), "acgjkl"},
        {"ZldlKh", "FrmHyzl", "CboHybm", QStringLiteral("H0000099"), "ijk"},
        {"ZldlRk", "FrmHwrk", "CboJbbm", QStringLiteral("S0000001"), "wzx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.box);
        Form* f = open(c.item, c.window);
        ASSERT_NE(f, nullptr);
        QWidget* control = box(f, c.box);
        SetFocus(control);
        retype(control, c.typed);
        altWith(c.letters);
        EXPECT_EQ(Text(control), c.typed);
        close(f);
    }

    // 用户资料编辑: its buttons have no access key. The shop's name comes selected.
    Form* shop = open("XtwhYh", "FrmYhzl");
    ASSERT_NE(shop, nullptr);
    QWidget* name = box(shop, "TxtYhmc");
    ASSERT_EQ(focusedControl(shop), name);
    altWith("teo");
    EXPECT_EQ(Text(name), QStringLiteral("幸福便利店"));
    EXPECT_EQ(selectionOf(name), std::pair(0, 5));
    close(shop);

    // 会员资料's birthday; 清屏(&Q) from it.
    Form* member = open("ZldlKh", "FrmHyzl");
    ASSERT_NE(member, nullptr);
    auto* birthday = child<DatePicker>(member, QStringLiteral("TxtHysr"));
    QWidget* memberName = box(member, "TxtKhmc");
    SetText(memberName, QStringLiteral("欧阳明华"));
    birthday->SetValue(QDate(1995, 12, 16));
    SetFocus(birthday);
    for (Qt::Key digit : {Qt::Key_1, Qt::Key_2, Qt::Key_0})
        pressKey(birthday, digit, Qt::AltModifier);
    EXPECT_EQ(birthday->Value(), QDate(1995, 12, 16));
    EXPECT_EQ(birthday->findChild<QLineEdit*>()->text(), QStringLiteral("1995-12-16"));
    pressAlt(Qt::Key_Q);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(memberName).isEmpty(); }, 2000));
    close(member);

    // 商品信息: 退出(&T) from its memo.
    Form* goods = open("ZldlHw", "FrmSpqk");
    ASSERT_NE(goods, nullptr);
    SetFocus(box(goods, "TxtHwyt"));
    pressAlt(Qt::Key_T);
    EXPECT_TRUE(QTest::qWaitFor([] { return Form::loadedForm(QStringLiteral("FrmSpqk")) == nullptr; }, 2000));
    logInAs(1);
}

// A code picked from a combo's list, with the mouse or with the keys and Enter, is replaced by
// the code typed next; Enter then looks the typed code up.
TEST_F(KeysTest, APickFromTheListIsReplacedByTheCodeTypedNext)
{
    // 货物入库登录's staff code, picked with the mouse.
    Form* stockIn = open("ZldlRk", "FrmHwrk");
    ASSERT_NE(stockIn, nullptr);
    auto* staff = child<ComboBox>(stockIn, QStringLiteral("CboJbbm"));
    SetFocus(staff);
    pickFromList(staff, int(comboTexts(staff).indexOf(QStringLiteral("S0000002"))));
    EXPECT_EQ(staff->lineEdit()->selectedText(), QStringLiteral("S0000002"));
    typeText(staff, QStringLiteral("S0000003"));
    EXPECT_EQ(Text(staff), QStringLiteral("S0000003"));
    pressEnter(staff);
    settle();
    EXPECT_EQ(Text(box(stockIn, "TxtJbxm")), QStringLiteral("员工03"));
    close(stockIn);

    // 商品销售's member code, picked with the keys in the list and Enter.
    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    auto* member = child<ComboBox>(sale, QStringLiteral("CboHybm"));
    SetFocus(member);
    member->showPopup();
    settle();
    QAbstractItemView* list = member->view();
    ASSERT_TRUE(list->isVisible());
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    ASSERT_FALSE(list->isVisible());
    const QString picked = Text(member);
    EXPECT_TRUE(picked.startsWith(QStringLiteral("H00000"))) << picked.toStdString();
    EXPECT_EQ(member->lineEdit()->selectedText(), picked);
    typeText(member, QStringLiteral("H0000009"));
    EXPECT_EQ(Text(member), QStringLiteral("H0000009"));
    pressEnter(member);
    settle();
    EXPECT_EQ(Text(box(sale, "TxtHymc")), QStringLiteral("会员09"));
    // The code left behind reads as any the clerk has moved on from: nothing lit.
    EXPECT_NE(focusedControl(sale), member);
    EXPECT_EQ(member->lineEdit()->selectedText(), QString());
    close(sale);
}

// 出生时间 of the staff window, left by Enter for the next box and then for the memo, shows no
// lit part and no cursor: as it shows when the clerk clicks the memo straight from it.
TEST_F(KeysTest, TheBirthDateShowsNoLitPartOnceTheFocusHasLeft)
{
    Form* staff = open("ZldlYw", "FrmXszl");
    ASSERT_NE(staff, nullptr);
    auto* birth = child<DatePicker>(staff, QStringLiteral("TxtHysr"));
    QWidget* memo = box(staff, "TxtBcsm");
    QLineEdit* edit = birth->findChild<QLineEdit*>();
    const auto typeDate = [&] {
        SetFocus(birth);
        typeText(birth, QStringLiteral("1995-12-16"));
        settle();
        ASSERT_EQ(edit->text(), QStringLiteral("1995-12-16"));
        ASSERT_EQ(focusedControl(staff), birth);
    };
    typeDate();
    clickInto(memo);
    const QImage clickedAway = birth->grab().toImage();
    EXPECT_EQ(edit->selectedText(), QString());

    typeDate();
    pressEnter(birth);
    settle();
    EXPECT_NE(focusedControl(staff), birth);
    clickInto(memo);
    EXPECT_EQ(focusedControl(staff), memo);
    EXPECT_EQ(edit->selectedText(), QString()) << "the part typed last still lit";
    EXPECT_EQ(birth->grab().toImage(), clickedAway);
    SaveScreenshot(staff->frameWidget(), QStringLiteral("FrmXszl-date-left"));
    close(staff);
}

// The price the sale window proposes and selects for the clerk, the largest it is made for, reads
// whole: its first digit clear of the blank margin, drawn as the clerk's own Ctrl+A draws it, no
// cursor over that digit. MEMBERSTORE_SCREENS names a folder for its picture.
TEST_F(KeysTest, ASelectedPriceReadsWholeInTheSaleWindow)
{
    const QString largest = QStringLiteral("99,999.99");
    // The cursor drawn all the time, not only at every other beat of its blinking.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    for (const auto& [name, code] : {std::pair{"CboHybm", QStringLiteral("H0000001")}, std::pair{"CboHwbm", Goods},
                                     std::pair{"CboJbbm", QStringLiteral("S0000001")}}) {
        retype(box(sale, name), code);
        pressEnter(box(sale, name));
        settle();
    }
    auto* price = child<QLineEdit>(sale, QStringLiteral("TxtXsdj"));
    ASSERT_EQ(focusedControl(sale), price);
    EXPECT_EQ(price->selectedText(), largest);
    EXPECT_EQ(ShownText(price), largest);
    ExpectSelectionStartsClear(price);
    const QImage selected = price->grab().toImage();
    SaveScreenshot(sale->frameWidget(), QStringLiteral("FrmHwxs-price-selected"));
    pressKey(price, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(price->selectedText(), largest);
    EXPECT_EQ(selected, price->grab().toImage());
    close(sale);
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}

}  // namespace
}  // namespace ms::test
