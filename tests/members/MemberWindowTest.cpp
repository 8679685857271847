/*
 * Drives the FrmHyzl window through its fixture by typing into its boxes, pressing Enter, clicking
 * its buttons and moving the mouse, then reads back the kh00 and kh02 rows, the name list and the
 * recorded message boxes. The MemberWindow fixture opens a fresh window before each test. Its
 * store, member and status helpers seed and read kh00 rows by column position, and typeMember
 * fills every input with values that pass the save check. Each test checks the boxes' prompts,
 * styles and titles, where the focus lands and what text is selected, so the order of boxes and
 * focus moves is part of what is checked.
 */
#include "forms/LoginState.h"
#include "members/FrmHyzl.h"
#include "members/MailLink.h"
#include "members/PersonWindowEnv.h"
#include "store/DbAccess.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// The fixed day the tests expect as the join date's reset value and as the upper bound of the
// join-date check; one day after it is refused.
const QDate Today(2026, 12, 14);

// Fixture whose SetUp opens the window from its menu entry before each test, so every test starts
// from the reset window.
class MemberWindow : public PersonWindowEnv
{
protected:
    // Opening through the menu rather than constructing the form lets the help test see the menus
    // disabled while the window is open and enabled again after Exit.
    void SetUp() override { f = openFromMenu<FrmHyzl>("ZldlKh"); }

    // A member row with every column given.
    void store(const QString& code, const QString& name, const QString& status = QStringLiteral("1"),
               const QString& telephone = QStringLiteral("01012345678"))
    {
        // Column order of a kh00 row, as the saved row at the Save test shows: code, name, short
        // name, sex, birthday, ID number, work unit, address, telephone, e-mail, join date,
        // postcode, remarks, status.
        insertRow(QStringLiteral("kh00"),
                  {code, name, "LS", "女", QDate(1980, 3, 4), "110101198003040022", "某某公司", "上海市浦东新区",
                   telephone, "ls@example.com", QDate(2019, 6, 7), "200120", "老会员", status});
    }
    // Reads the kh00 row whose khbmi equals the code as texts in column order; an absent code
    // gives an empty list.
    QStringList member(const QString& code) { return texts("kh00", "khbmi", code); }
    // Index 13 is the last column, the status; value() yields an empty string when the code is not
    // on file.
    QString status(const QString& code) { return member(code).value(13); }

    // A whole member as the user types it.
    void typeMember()
    {
        retype(f->CboHybm, "M0001");
        retype(f->TxtKhmc, "张三");
        retype(f->TxtHyjc, "zs");
        f->CboKhxb->SetListIndex(0);
        f->TxtHysr->SetValue(QDate(1990, 5, 6));
        f->TxtRhsj->SetValue(QDate(2026, 12, 1));
        retype(f->TxtTele, "01087654321");
        retype(f->TxtSfhm, "110101199005060011");
        retype(f->TxtMail, "zs@example.com");
        retype(f->TxtYzbm, "100010");
        retype(f->TxtWork, "东城商店");
        retype(f->TxtKhdz, "北京市东城区");
        SetText(f->TxtBcsm, QString());
    }

    // Set by SetUp before any test body runs; every test reaches the window's widgets through it.
    FrmHyzl* f = nullptr;
};

}  // namespace

// Checks the reset state: captions, tooltips, the two-entry sex list with nothing chosen, an empty
// code list and no message box shown. The expected default birthday is thirty years before Today
// (1996-12-14 against 2026-12-14).
TEST_F(MemberWindow, OpensResetWithItsCaptionsAndTheActiveNames)
{
    EXPECT_EQ(f->caption(), "会员资料登录");
    EXPECT_EQ(f->CmdSave->text(), "保存(&B)");
    EXPECT_EQ(f->CmdEdit->text(), "修改(&X)");
    EXPECT_EQ(f->CmdDele->text(), "注销(&Z)");
    EXPECT_EQ(f->CmdQcls->text(), "清屏(&Q)");
    EXPECT_EQ(f->CmdExit->text(), "退出(&T)");
    EXPECT_EQ(f->CmdHelp->text(), "操作帮助(&H)");
    EXPECT_EQ(f->LabHymc->text(), "会员姓名");
    EXPECT_EQ(f->LisHymc->toolTip(), "用鼠标点击姓名，即可了解会员的状态及基本情况");
    EXPECT_EQ(f->CboHybm->toolTip(), "会员编码需要输入5位以上字符");
    EXPECT_EQ(f->TxtKhmc->toolTip(), "输入二位以上汉字");
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    // The last label carries a trailing ideographic space, so it is matched with that space
    // included.
    for (const char* text : {"编号", "名称", "简称", "性别", "会员生日", "入会时间", "电话", "身份证号", "电子信箱",
                             "邮政编码", "工作单位", "通信地址", "补充说明　"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(f->CboKhxb->ListCount(), 2);
    EXPECT_EQ(f->CboKhxb->List(0), "男");
    EXPECT_EQ(f->CboKhxb->List(1), "女");
    EXPECT_EQ(f->CboKhxb->ListIndex(), -1);
    EXPECT_EQ(f->TxtHysr->Value(), QDate(1996, 12, 14));
    EXPECT_EQ(f->TxtRhsj->Value(), Today);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The sub-window offers no close button, leaving Exit as the way out that the help test checks
    // restores the menus.
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    // The name box takes at most five typed characters and the postcode box twenty; the two-unit
    // character test relies on the limit of five.
    EXPECT_EQ(f->TxtKhmc->typedMaxLength(), 5);
    EXPECT_EQ(f->TxtYzbm->typedMaxLength(), 20);
    EXPECT_EQ(f->CboHybm->ListCount(), 0);
    EXPECT_TRUE(boxes.empty());
}

// A cancelled member (status "2") is stored first so the third step can show that Enter loads it
// as well.
TEST_F(MemberWindow, CodeEnterChecksTheLengthThenLooksTheCodeUp)
{
    store("M0009", "李四", "2");
    // Four characters are one short of the five required, so Enter refuses and selects the whole
    // code, (0, 4).
    retype(f->CboHybm, "M001");
    pressEnter(f->CboHybm);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "用户代码至少需要输入5位字符。");
    EXPECT_EQ(boxes.last().style, 32);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 4));

    // A new code: on to the name, nothing else changes.
    boxes.clear();
    // The name is typed before the new code to show that Enter on a code not on file moves on
    // without clearing it; (0, 2) is the whole of the two-character name.
    retype(f->TxtKhmc, "王五");
    retype(f->CboHybm, "M0001");
    pressEnter(f->CboHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(focused(), f->TxtKhmc);
    EXPECT_EQ(selection(f->TxtKhmc), std::make_pair(0, 2));
    EXPECT_EQ(f->TxtKhmc->text(), "王五");

    // A cancelled member is found too, as stored, and offered for restoring.
    retype(f->CboHybm, " m0009 ");
    pressEnter(f->CboHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(focused(), f->CmdEdit);
    EXPECT_EQ(f->CboHybm->Text(), "m0009");  // the blanks were never typed; the text stays as typed
    EXPECT_EQ(f->TxtKhmc->text(), "李四");
    EXPECT_EQ(f->TxtHyjc->text(), "LS");
    EXPECT_EQ(f->CboKhxb->Text(), "女");
    EXPECT_EQ(f->TxtHysr->Value(), QDate(1980, 3, 4));
    EXPECT_EQ(f->TxtHysr->text(), "1980-03-04");
    EXPECT_EQ(f->TxtRhsj->Value(), QDate(2019, 6, 7));
    EXPECT_EQ(f->TxtSfhm->text(), "110101198003040022");
    EXPECT_EQ(f->TxtWork->text(), "某某公司");
    EXPECT_EQ(f->TxtKhdz->text(), "上海市浦东新区");
    EXPECT_EQ(f->TxtTele->text(), "01012345678");
    EXPECT_EQ(f->TxtMail->text(), "ls@example.com");
    EXPECT_EQ(f->TxtYzbm->text(), "200120");
    EXPECT_EQ(Text(f->TxtBcsm), "老会员");
    EXPECT_EQ(f->CmdDele->text(), "恢复(&D)");
}

// Two members are stored and Clear is clicked so the name list is rebuilt from kh00 before the new
// member is saved.
TEST_F(MemberWindow, SaveAddsTheMemberWithAPointsRowAndListsTheNameInPinyinOrder)
{
    store("M0100", "王五");
    store("M0101", "李四");
    f->CmdQcls->click();
    typeMember();
    // One box only, the confirmation, shows the typed member passed every check.
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.calls()[0].prompt, "确认保存吗？");
    EXPECT_EQ(boxes.calls()[0].style, 36);
    EXPECT_EQ(boxes.calls()[0].title, "");
    // The short name is stored upper-cased ("zs" becomes "ZS"), the empty remarks as one blank,
    // and the status as "1".
    EXPECT_EQ(member("M0001"),
              QStringList({"M0001", "张三", "ZS", "男", "1990-05-06", "110101199005060011", "东城商店",
                           "北京市东城区", "01087654321", "zs@example.com", "2026-12-01", "100010", " ", "1"}));
    // Save also writes a kh02 row for the new code with "0" in its second column and a null third
    // column.
    EXPECT_EQ(texts("kh02", "khbmi", "M0001"), QStringList({"M0001", "0", "<null>"}));
    // Sorted by pinyin: li, wang, zhang. This is neither the storing order nor Unicode order.
    EXPECT_EQ(listNames(), QStringList({"李四", "王五", "张三"}));
    // Reset, and the focus back in the code box.
    EXPECT_EQ(f->CboHybm->Text(), "");
    EXPECT_EQ(f->TxtKhmc->text(), "");
    EXPECT_EQ(f->CboKhxb->ListIndex(), -1);
    EXPECT_EQ(focused(), f->CboHybm);
}

// A kh02 row for M0001 with 35 already exists, so the second half shows Save keeps it rather than
// adding or resetting one.
TEST_F(MemberWindow, SaveKeepsAPointsRowOnFileAndAnsweringNoWritesNothing)
{
    insertRow("kh02", {"M0001", Currency::fromInt(35), dao::Value()});
    typeMember();
    // Answering No to the confirmation leaves kh00 empty and shows no further box.
    boxes.answer({mb::No});
    click(f->CmdSave);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(rows("kh00"), 0);

    clickYes(f->CmdSave);
    EXPECT_EQ(status("M0001"), "1");
    EXPECT_EQ(texts("kh02", "khbmi", "M0001").value(1), "35");
    // Still one kh02 row with 35, so Save only adds a kh02 row when the code has none.
    EXPECT_EQ(rows("kh02"), 1);
}

// Runs once for an active and once for a cancelled stored member; either way Save is refused.
TEST_F(MemberWindow, SaveOfACodeOnFileWritesNothingEvenForACancelledMember)
{
    for (const char* stored : {"1", "2"}) {
        SCOPED_TRACE(stored);
        // Empties kh00 so each pass stores its own single M0001 row.
        open().execute("delete from kh00");
        store("M0001", "李四", QString::fromLatin1(stored));
        const QStringList before = member("M0001");
        typeMember();
        boxes.clear();
        clickYes(f->CmdSave);
        // Two boxes: the confirmation, then the notice that the code is already on file. The row
        // stays as it was, no kh02 row is written, and the typed inputs stay.
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.last().prompt, "系统中已有此会员资料，只能修改");
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(focused(), f->CmdEdit);
        EXPECT_EQ(member("M0001"), before);
        EXPECT_EQ(rows("kh02"), 0);
        EXPECT_EQ(f->TxtKhmc->text(), "张三");  // the inputs stay
    }
}

// A character outside the Basic Multilingual Plane (two UTF-16 units) typed as an input method
// commits it: one character short of the name box's limit it goes in whole, at the limit not at
// all; the box shows, the file stores and the list lists that name.
TEST_F(MemberWindow, ACharacterOfTwoUnitsIsTypedWholeOrNotAtAll)
{
    // U+20000 needs two UTF-16 units. With the name box limited to five characters, a fifth
    // character fits after four but not after five.
    const QString wide = QString::fromUcs4(U"\U00020000");
    struct Case
    {
        const char* what;
        QString code, typed, kept;
    };
    // "kept" is what the box, kh00 and the name list should all hold afterwards: the whole
    // five-character name in the first case, the name without the extra character in the second.
    const Case cases[] = {
        {"one short of the limit", "M0001", QStringLiteral("张三李四") + wide, QStringLiteral("张三李四") + wide},
        {"at the limit", "M0002", QStringLiteral("王五赵六钱") + wide, QStringLiteral("王五赵六钱")},
    };
    for (const Case& c : cases) {
        typeMember();
        retype(f->CboHybm, c.code);
        retype(f->TxtKhmc, c.typed);
        EXPECT_EQ(f->TxtKhmc->text(), c.kept) << c.what;
        clickYes(f->CmdSave);
        EXPECT_EQ(member(c.code).value(1), c.kept) << c.what;
        // On failure the message lists the names joined by bars so the mismatch can be seen.
        EXPECT_TRUE(listNames().contains(c.kept)) << c.what << ": " << listNames().join(u'|').toStdString();
    }
}

// The stored status "2" must survive Edit, and the code typed in lower case must not replace the
// stored "M0001".
TEST_F(MemberWindow, EditNeverChangesCodeOrStatusAndUpperCasesTheShortName)
{
    store("M0001", "李四", "2");
    retype(f->CboHybm, "m0001");
    pressEnter(f->CboHybm);
    retype(f->TxtKhmc, "李四四");
    retype(f->TxtHyjc, "lss");
    retype(f->TxtTele, "02166668888");
    // The emptied work unit and the five-character mail are both stored as one blank, as the
    // expected row shows.
    SetText(f->TxtWork, QString());
    retype(f->TxtMail, "a@b.c");
    clickYes(f->CmdEdit);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "确认保存修改内容吗？");
    EXPECT_EQ(boxes.last().style, 36);
    EXPECT_EQ(member("M0001"),
              QStringList({"M0001", "李四四", "LSS", "女", "1980-03-04", "110101198003040022", " ", "上海市浦东新区",
                           "02166668888", " ", "2019-06-07", "200120", "老会员", "2"}));
    // A successful Edit resets the window and returns the focus to the code box, as Save does.
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(f->TxtKhmc->text(), "");

    // A code that is not on file: its notice, nothing written.
    typeMember();
    // With a code not on file, Edit shows its notice after the confirmation and writes nothing;
    // the one kh00 row is still the edited M0001.
    retype(f->CboHybm, "M0404");
    boxes.clear();
    clickYes(f->CmdEdit);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "系统中没有此会员资料，只能保存，不能修改");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(focused(), f->CmdEdit);
    EXPECT_EQ(rows("kh00"), 1);
}

// The delete button's caption tracks the loaded member's status and swaps mnemonic: "&Z" when the
// window resets, "&D" once a member is loaded.
TEST_F(MemberWindow, CancelTakesTheNameOffTheListAndRestoreBringsItBack)
{
    store("M0001", "李四");
    store("M0002", "王五");
    f->CmdQcls->click();
    ASSERT_EQ(listNames(), QStringList({"李四", "王五"}));
    retype(f->CboHybm, "M0001");
    pressEnter(f->CboHybm);
    EXPECT_EQ(f->CmdDele->text(), "注销(&D)");

    clickYes(f->CmdDele);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "确认注销吗？");
    EXPECT_EQ(boxes.last().style, 36);
    EXPECT_EQ(boxes.last().title, "");
    // Cancelling sets the status to "2" and takes the name off the list, which holds only active
    // members. The button caption is not reset to its "&Z" form here.
    EXPECT_EQ(status("M0001"), "2");
    EXPECT_EQ(listNames(), QStringList({"王五"}));
    EXPECT_EQ(f->CmdDele->text(), "注销(&D)");
    EXPECT_EQ(focused(), f->CboHybm);

    retype(f->CboHybm, "M0001");
    pressEnter(f->CboHybm);
    EXPECT_EQ(f->CmdDele->text(), "恢复(&D)");
    boxes.clear();
    clickYes(f->CmdDele);
    EXPECT_EQ(boxes.calls()[0].prompt, "确认恢复吗？");
    EXPECT_EQ(status("M0001"), "1");
    EXPECT_EQ(f->CmdDele->text(), "注销(&Z)");
    EXPECT_EQ(listNames(), QStringList({"李四", "王五"}));
    // Nothing but the status changed.
    QStringList expected = member("M0002");
    expected[0] = "M0001";
    expected[1] = "李四";
    EXPECT_EQ(member("M0001"), expected);
}

// Cancel and restore run the full Save check first, so a stored six-character telephone blocks
// cancelling and the status stays "1".
TEST_F(MemberWindow, CancelAndRestoreNeedTheWholeRecordToPassTheCheck)
{
    store("M0001", "李四", "1", "010123");  // an imported member with a six-character telephone
    retype(f->CboHybm, "M0001");
    pressEnter(f->CboHybm);
    clickYes(f->CmdDele);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "用户电话号码不能小于7位字符");
    EXPECT_EQ(status("M0001"), "1");

    // A code not on file.
    retype(f->TxtTele, "0101234567");
    retype(f->CboHybm, "M0404");
    boxes.clear();
    clickYes(f->CmdDele);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "系统中没有此会员资料");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(focused(), f->CmdEdit);
}

// Two active members named 张三 make the name click ambiguous. The window clears its inputs, fills
// the code list with both codes and asks for a choice.
TEST_F(MemberWindow, TwoActiveMembersOfOneNameFillTheCodeList)
{
    store("M0001", "张三");
    store("M0002", "张三");
    store("M0003", "李四");
    f->CmdQcls->click();
    ASSERT_EQ(listNames(), QStringList({"李四", "张三", "张三"}));
    // These values are typed only so the test can see the click clear them back to the reset
    // state.
    retype(f->TxtKhmc, "某人");
    retype(f->TxtYzbm, "999999");
    f->TxtHysr->SetValue(QDate(2000, 1, 1));
    clickName("张三", 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "请用鼠标点击会员编码框中内容，选择会员编码，按回车键即可查询");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(f->CboHybm->ListCount(), 2);
    EXPECT_EQ(f->CboHybm->List(0), "M0001");
    EXPECT_EQ(f->CboHybm->List(1), "M0002");
    EXPECT_EQ(f->CboHybm->Text(), "");
    EXPECT_EQ(f->TxtKhmc->text(), "");
    EXPECT_EQ(f->TxtYzbm->text(), "");
    EXPECT_EQ(f->CboKhxb->ListIndex(), -1);
    EXPECT_EQ(f->TxtHysr->Value(), QDate(1996, 12, 14));
    EXPECT_EQ(focused(), f->CboHybm);
    // The name look-up leaves exactly one stored query definition, named "000".
    EXPECT_EQ(open().queryDefNames(), QStringList({"000"}));

    // Choosing a code and Enter loads that member.
    f->CboHybm->SetListIndex(1);
    pressEnter(f->CboHybm);
    EXPECT_EQ(f->TxtKhmc->text(), "张三");
    EXPECT_EQ(focused(), f->CmdEdit);
}

// The row is inserted directly with a lower-case short name, so the single-match name click is
// seen to upper-case it on the way to the box.
TEST_F(MemberWindow, OneMemberOfANameFillsTheInputsAndLeavesTheCaption)
{
    insertRow("kh00", {"M0007", "王五", "ww", "男", QDate(1970, 1, 2), "110101197001020033", " ", "天津市和平区",
                       "02212345678", " ", QDate(2015, 2, 3), "300000", " ", "1"});
    f->CmdQcls->click();
    clickName("王五");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->CboHybm->Text(), "M0007");
    EXPECT_EQ(f->TxtHyjc->text(), "WW");  // upper-cased here, as stored by the code look-up
    EXPECT_EQ(f->TxtKhdz->text(), "天津市和平区");
    EXPECT_EQ(f->TxtRhsj->Value(), QDate(2015, 2, 3));
    EXPECT_EQ(f->CmdDele->text(), "注销(&Z)");
    EXPECT_EQ(focused(), f->CboHybm);

    // A name whose member went meanwhile: the look-up finds nobody.
    open().execute("delete from kh00");
    clickName("王五");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "查询条件输入错误");
    EXPECT_EQ(boxes.last().style, 64);
}

// Each case breaks one input and names its mender, the box the focus should land in, the notice,
// its style and the expected selection.
TEST_F(MemberWindow, TheInputCheckReportsItsFirstFailureOnly)
{
    struct Case
    {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        QWidget* box;
        const char* message;
        int style;
        std::pair<int, int> selected;  // (-1, -1): not looked at
    };
    // The cases are listed in the order the Save check tests them; the second loop depends on that
    // order.
    const std::vector<Case> cases = {
        {"code", [&] { retype(f->CboHybm, "M001"); }, [&] { retype(f->CboHybm, "M0001"); }, f->CboHybm,
         "输入会员编码，会员编码不能少于5位字符", 64, {0, 4}},
        {"name", [&] { retype(f->TxtKhmc, "张"); }, [&] { retype(f->TxtKhmc, "张三"); }, f->TxtKhmc,
         "输入会员名称，会员名称不能少于2位汉字", 64, {0, 1}},
        {"short name", [&] { retype(f->TxtHyjc, "z"); }, [&] { retype(f->TxtHyjc, "zs"); }, f->TxtHyjc,
         "输入会员简称，会员简称不能少于2位字符", 64, {0, 1}},
        {"sex", [&] { f->CboKhxb->SetListIndex(-1); }, [&] { f->CboKhxb->SetListIndex(1); }, f->CboKhxb,
         "输入会员性别", 64, {-1, -1}},
        {"join date", [&] { f->TxtRhsj->SetValue(Today.addDays(1)); }, [&] { f->TxtRhsj->SetValue(Today); },
         f->TxtRhsj, "会员入会时间不能大于系统时间", 64, {-1, -1}},
        {"telephone", [&] { retype(f->TxtTele, "010123"); },
         [&] { retype(f->TxtTele, "0101234"); }, f->TxtTele, "用户电话号码不能小于7位字符", 64, {0, 6}},
        {"postcode", [&] { retype(f->TxtYzbm, "10001"); }, [&] { retype(f->TxtYzbm, "100010"); }, f->TxtYzbm,
         "邮政编码输入错误", 64, {0, 5}},
        {"ID number", [&] { retype(f->TxtSfhm, "11010119900506"); }, [&] { retype(f->TxtSfhm, "110101900506001"); },
         f->TxtSfhm, "身份证号码输入不全", 64, {0, 14}},
        {"address", [&] { retype(f->TxtKhdz, "北京"); }, [&] { retype(f->TxtKhdz, "北京市"); }, f->TxtKhdz,
         "客户地址输入不全", 64, {0, 2}},
        {"e-mail", [&] { retype(f->TxtMail, "zsexample.com"); }, [&] { retype(f->TxtMail, "zs@example.com"); },
         f->TxtMail, "电子信箱输入错误", 32, {0, 6}},
    };
    // A refusal always shows two boxes, the confirmation and the notice, leaves jybl() at 1 and
    // writes no kh00 row.
    auto expectRefused = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.last().style, c.style);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(focused(), c.box);
        if (c.selected.first >= 0) {
            EXPECT_EQ(selection(c.box), c.selected);
        }
        EXPECT_EQ(f->jybl(), 1);
        EXPECT_EQ(rows("kh00"), 0);
    };
    // Each check alone.
    for (const Case& c : cases) {
        // Each pass starts from a fully valid member so only the one broken input can fail.
        typeMember();
        c.breakIt();
        expectRefused(c);
    }
    // All broken: they report in their order as each is mended.
    typeMember();
    // With every input broken, each Save reports only the first failure still present. Mending it
    // after each check walks the list in order.
    for (const Case& c : cases)
        c.breakIt();
    for (const Case& c : cases) {
        expectRefused(c);
        c.mendIt();
    }
    boxes.clear();
    clickYes(f->CmdSave);
    EXPECT_EQ(boxes.count(), 1);
    // After all are mended, Save shows only the confirmation, jybl() reads 0 and the member is
    // stored active.
    EXPECT_EQ(f->jybl(), 0);
    EXPECT_EQ(status("M0001"), "1");
}

// The code and name are trimmed before storing. Short optional texts (a five-character mail, an
// empty work unit, blank remarks) are stored as one blank with no notice.
TEST_F(MemberWindow, TheCheckTrimsAndLeavesShortOptionalTextsAsOneBlank)
{
    typeMember();
    SetText(f->CboHybm, "  M0001 ");
    SetText(f->TxtKhmc, " 张三 ");
    retype(f->TxtMail, "a@b.c");  // five characters: dropped without a word
    SetText(f->TxtWork, QString());
    SetText(f->TxtBcsm, "   ");
    clickYes(f->CmdSave);
    EXPECT_EQ(boxes.count(), 1);
    const QStringList row = member("M0001");
    EXPECT_EQ(row.value(0), "M0001");
    EXPECT_EQ(row.value(1), "张三");
    EXPECT_EQ(row.value(6), " ");
    EXPECT_EQ(row.value(9), " ");
    EXPECT_EQ(row.value(12), " ");

    // A telephone of six characters passes Enter and is refused at Save; so is an empty one.
    for (const char* phone : {"010123", ""}) {
        typeMember();
        retype(f->CboHybm, "M0002");
        retype(f->TxtTele, QString::fromLatin1(phone));
        boxes.clear();
        pressEnter(f->TxtTele);
        EXPECT_TRUE(boxes.empty()) << phone;
        EXPECT_EQ(focused(), f->TxtSfhm) << phone;
        clickYes(f->CmdSave);
        EXPECT_EQ(boxes.last().prompt, "用户电话号码不能小于7位字符") << phone;
    }
    // Only M0001 from the first half was stored; both telephone passes were refused.
    EXPECT_EQ(rows("kh00"), 1);
}

// Each case sets a box's text, presses Enter there, and checks the notice if any, where the focus
// goes and what is selected there. The cases run in sequence and share the window's state.
TEST_F(MemberWindow, TheEnterChain)
{
    struct Case
    {
        QWidget* box;
        QString text;
        QWidget* next;  // where the focus is afterwards
        const char* message;  // "" for none
        int style;
        std::pair<int, int> selected;  // of `next`; (-1, -1): not looked at
    };
    // Clears the sex choice so the case without one sees Enter do nothing.
    f->CboKhxb->SetListIndex(-1);
    const std::vector<Case> cases = {
        {f->TxtKhmc, "张", f->TxtKhmc, "用户名称位数输入不全。", 64, {0, 1}},
        {f->TxtKhmc, "欧阳小明", f->TxtHyjc, "", 0, {0, 5}},
        {f->TxtHyjc, "z", f->TxtHyjc, "用户简称位数输入不全。", 64, {0, 1}},
        {f->TxtHyjc, "zs", f->CboKhxb, "", 0, {-1, -1}},
        {f->CboKhxb, "", f->CboKhxb, "", 0, {-1, -1}},  // no sex chosen: nothing happens
        {f->CboKhxb, "女", f->TxtHysr, "", 0, {-1, -1}},
        {f->TxtHysr, "", f->TxtRhsj, "", 0, {-1, -1}},
        {f->TxtRhsj, "", f->TxtRhsj, "", 0, {-1, -1}},  // no handler
        {f->TxtTele, "12345", f->TxtTele, "用户电话号码不能为空。", 32, {-1, -1}},
        {f->TxtTele, "", f->TxtSfhm, "", 0, {0, 18}},
        {f->TxtTele, "123456", f->TxtSfhm, "", 0, {0, 18}},
        {f->TxtSfhm, "11010119900506", f->TxtSfhm, "用户身份证号码不能为空或输入不全。", 32, {0, 14}},
        {f->TxtSfhm, "110101900506001", f->TxtMail, "", 0, {-1, -1}},
        {f->TxtMail, "zsexample", f->TxtMail, "电子信箱输入错误", 32, {0, 6}},
        {f->TxtMail, "zs@cn", f->TxtYzbm, "", 0, {-1, -1}},
        {f->TxtMail, "zs@example.com", f->TxtYzbm, "", 0, {0, 3}},
        {f->TxtYzbm, "", f->TxtYzbm, "", 0, {-1, -1}},  // empty: nothing happens
        {f->TxtYzbm, "100", f->TxtYzbm, "用户邮政编码输入错误。", 32, {0, 3}},
        {f->TxtYzbm, "100010", f->TxtWork, "", 0, {0, 2}},
        {f->TxtWork, "", f->TxtKhdz, "", 0, {0, 2}},
        {f->TxtKhdz, "北京", f->TxtKhdz, "输入的会员地址位数太少", 32, {0, 2}},
        {f->TxtKhdz, "北京市", f->TxtBcsm, "", 0, {0, 0}},
        {f->TxtBcsm, "", f->CmdSave, "", 0, {-1, -1}},
    };
    // The preset texts give the worked selections below: the 18-character ID number gives (0, 18),
    // the postcode "100" gives (0, 3), "东城" and "北京" give (0, 2), and the empty remarks give (0,
    // 0).
    SetText(f->TxtHyjc, "abcdef");
    retype(f->TxtSfhm, "110101199005060011");
    retype(f->TxtYzbm, "100");
    retype(f->TxtWork, "东城");
    retype(f->TxtKhdz, "北京");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.box->objectName() + " [" + c.text + "]").toStdString());
        // Line edits and the code box are typed, so their typing filters apply. Other widgets are
        // set directly, and only when the case gives a text, so an empty text leaves the pickers
        // and the sex box as they are.
        if (qobject_cast<QLineEdit*>(c.box) || c.box == f->CboHybm)
            retype(c.box, c.text);
        else if (!c.text.isEmpty())
            SetText(c.box, c.text);
        SetFocus(c.box);
        boxes.clear();
        pressEnter(c.box);
        if (*c.message) {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.last().style, c.style);
            EXPECT_EQ(boxes.last().title, "");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(focused(), c.next);
        if (c.selected.first >= 0) {
            EXPECT_EQ(selection(c.next), c.selected);
        }
    }
    // The short name's Enter upper-cased "zs" to "ZS" along the way.
    EXPECT_EQ(f->TxtHyjc->text(), "ZS");  // upper-cased by its Enter
    // The remarks take Enter as a line break once they hold text, and the blank.
    SetFocus(f->TxtBcsm);
    typeText(f->TxtBcsm, "a b");
    pressEnter(f->TxtBcsm);
    typeText(f->TxtBcsm, "c");
    // In the remarks the blank is kept and Enter inserts a CR LF line break instead of moving the
    // focus.
    EXPECT_EQ(Text(f->TxtBcsm), "a b\r\nc");
    EXPECT_EQ(focused(), f->TxtBcsm);
    // The blank cannot be typed in the single-line boxes and the code box.
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboHybm, f->TxtKhmc, f->TxtTele, f->TxtMail, f->TxtWork}) {
        retype(box, "a b");
        EXPECT_EQ(Text(box), "ab") << box->objectName().toStdString();
    }
    EXPECT_TRUE(boxes.empty());
}

// Hovering over a valid address shows it italic, underlined and red, and moving over the
// background restores the normal look. A mouse press hands the address to the shell as a mailto
// URL.
TEST_F(MemberWindow, TheMailLinkLooksLikeALinkAndOpensTheMailProgram)
{
    retype(f->TxtMail, "zs@example.com");
    moveMouse(f->TxtMail, {5, 5});
    EXPECT_TRUE(f->TxtMail->font().italic());
    EXPECT_TRUE(f->TxtMail->font().underline());
    EXPECT_EQ(f->TxtMail->palette().color(QPalette::Text), QColor(255, 0, 0));

    moveMouse(f, backgroundPoint());
    EXPECT_FALSE(f->TxtMail->font().italic());
    EXPECT_FALSE(f->TxtMail->font().underline());
    EXPECT_EQ(f->TxtMail->palette().color(QPalette::Text), QApplication::palette().color(QPalette::WindowText));

    QTest::mousePress(f->TxtMail, Qt::RightButton);
    ASSERT_EQ(shellOpen.count(), 1);
    EXPECT_EQ(shellOpen.last().scheme(), "mailto");
    EXPECT_EQ(shellOpen.last().path(), "zs@example.com");
    EXPECT_TRUE(boxes.empty());

    // The address stays data: no query, no fragment, no further header.
    SetText(f->TxtMail, " x@y.cn?subject=hi&bcc=z@w.cn#frag ");
    f->TxtMail_MouseDown();
    ASSERT_EQ(shellOpen.count(), 2);
    EXPECT_EQ(shellOpen.last().path(), "x@y.cn?subject=hi&bcc=z@w.cn#frag");
    EXPECT_FALSE(shellOpen.last().hasQuery());
    EXPECT_FALSE(shellOpen.last().hasFragment());

    // Texts that are no address, or that carry control characters, are refused.
    for (const QString& bad : {QStringLiteral("zsexample.com"), QStringLiteral("zs@examplecom"),
                               QStringLiteral("a@b.c\r\nBcc: x@y.cn"), QStringLiteral("a@b.c\tx"),
                               QStringLiteral("a@b.c\nx"), QString::fromUtf16(u"a@b.c\u2028x"), QStringLiteral("a@b.c\x7f")}) {
        SCOPED_TRACE(bad.toStdString());
        SetText(f->TxtMail, bad);
        boxes.clear();
        moveMouse(f->TxtMail, {5, 5});
        EXPECT_FALSE(f->TxtMail->font().italic());
        QTest::mousePress(f->TxtMail, Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, "电子信箱输入错误");
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(selection(f->TxtMail), std::make_pair(0, int(bad.size())));
        EXPECT_EQ(focused(), f->TxtMail);
    }
    EXPECT_EQ(shellOpen.count(), 2);

    // An empty box does nothing.
    SetText(f->TxtMail, QString());
    boxes.clear();
    f->TxtMail_MouseDown();
    EXPECT_TRUE(boxes.empty());

    // Whether a mail program took the address is not looked at: no box, the arrow either way.
    SetText(f->TxtMail, "zs@example.com");
    // The pointer is set to the hourglass first so the test sees the handler put the arrow back
    // whether or not the shell call succeeds.
    for (bool opened : {true, false}) {
        shellOpen.setSucceeds(opened);
        SetPointer(Pointer::Hourglass);
        f->TxtMail_MouseDown();
        EXPECT_TRUE(boxes.empty()) << opened;
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow) << opened;
    }
    // A failure while handing it over shows its description alone.
    shellOpen.setFailure(RuntimeError(5, QStringLiteral("无效的过程调用或参数")));
    f->TxtMail_MouseDown();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "无效的过程调用或参数");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    // Clears the injected failure so later shell calls succeed again.
    shellOpen.setFailure(std::nullopt);

    // Focus trims the address and selects it whole.
    SetText(f->TxtMail, "  zs@example.com ");
    // Focus trims the address, so the whole-text selection is (0, 14), the trimmed length.
    f->TxtMail_GotFocus();
    EXPECT_EQ(f->TxtMail->text(), "zs@example.com");
    EXPECT_EQ(selection(f->TxtMail), std::make_pair(0, 14));
}

TEST_F(MemberWindow, TheRefusedMailKeepsItsSelectionWhenTheWindowComesBack)
{
    // The question box of the Enter and the Save check closes and the window is active again:
    // the focus comes back to the box, and the first six characters stay selected.
    const std::function<void()> checks[] = {
        [&] { SetFocus(f->TxtMail); pressEnter(f->TxtMail); },
        [&] { clickYes(f->CmdSave); },
    };
    for (const auto& check : checks) {
        typeMember();
        retype(f->TxtMail, " zsexample.com");
        boxes.clear();
        check();
        ASSERT_EQ(boxes.last().prompt, "电子信箱输入错误");
        EXPECT_EQ(boxes.last().style, 32);
        EXPECT_EQ(focused(), f->TxtMail);
        // A focus that returns because the window is active again must not redo the trim and
        // whole-text selection, or the six-character selection would be lost.
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f->TxtMail, &back);
        EXPECT_EQ(selection(f->TxtMail), std::make_pair(0, 6));
    }
    // Moving into the box from another one still trims the address and selects it whole.
    SetText(f->TxtMail, "  zs@example.com ");
    // A Tab focus runs the normal trim and select-all, as the mail link test's GotFocus call does.
    QFocusEvent moved(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(f->TxtMail, &moved);
    EXPECT_EQ(f->TxtMail->text(), "zs@example.com");
    EXPECT_EQ(selection(f->TxtMail), std::make_pair(0, 14));
}

// Tab and Shift+Tab leave each date picker for its neighbours in the form's order without changing
// the date, while the arrow keys still edit the date inside the picker.
TEST_F(MemberWindow, TabLeavesEachDatePickerForTheNextBox)
{
    f->TxtHysr->SetValue(QDate(1990, 5, 6));
    f->TxtRhsj->SetValue(QDate(2026, 12, 1));
    struct Case { DatePicker* picker; QWidget* next; QWidget* previous; };
    const Case cases[] = {
        {f->TxtHysr, f->TxtRhsj, f->CboKhxb},
        {f->TxtRhsj, f->TxtTele, f->TxtHysr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker->objectName().toStdString());
        const QDate date = c.picker->Value();
        SetFocus(c.picker);
        QTest::keyClick(c.picker, Qt::Key_Tab);
        EXPECT_EQ(focused(), c.next);
        SetFocus(c.picker);
        QTest::keyClick(c.picker, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), c.previous);
        EXPECT_EQ(c.picker->Value(), date);
        // Inside it the arrow keys still change the date.
        SetFocus(c.picker);
        QTest::keyClick(c.picker, Qt::Key_Up);
        // Only that the date changed is checked, not by how much, so the result holds whichever
        // date part has the cursor.
        EXPECT_NE(c.picker->Value(), date);
        EXPECT_EQ(focused(), c.picker);
    }
    // What is typed after the Tab lands in the next box, not in the date.
    SetFocus(f->TxtRhsj);
    QTest::keyClick(f->TxtRhsj, Qt::Key_Tab);
    typeText(f->TxtTele, "0101234");
    EXPECT_EQ(f->TxtTele->text(), "0101234");
}

// Moving over inputs or a label leaves the clipboard alone. Each move over the background, by
// mouse or by calling Form_MouseMove directly, clears it once.
TEST_F(MemberWindow, TheMouseOverTheBackgroundEmptiesTheClipboard)
{
    moveMouse(f->TxtKhmc, {3, 3});
    moveMouse(f->TxtMail, {3, 3});
    moveMouse(f->LabHymc, {3, 3});
    EXPECT_EQ(clipboard.clears(), 0);
    moveMouse(f, backgroundPoint());
    EXPECT_EQ(clipboard.clears(), 1);
    f->Form_MouseMove();
    EXPECT_EQ(clipboard.clears(), 2);
}

// While help is open the window is disabled; closing help and letting events settle enables it
// again.
TEST_F(MemberWindow, HelpUsesItsKeyAndExitRestoresTheMenus)
{
    click(f->CmdHelp);
    EXPECT_EQ(Moduqarnix::HelpKey, "HYQK1");
    EXPECT_FALSE(f->isEnabled());
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith(
        "此窗口是登录修改商店会员资料，或将长期未消费的会员资料进行注销（非删除）等内容操作。"));
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());

    // The Zldl menu stays disabled while the window is open; Exit closes the window and enables
    // both named menus.
    EXPECT_FALSE(menu("Zldl")->isEnabled());
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHyzl>(), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
    EXPECT_TRUE(menu("Xtwh")->isEnabled());
}

// With the kh02 table dropped, Save fails after the confirmation. No kh00 row remains, so the
// member insert is not kept when the kh02 write fails.
TEST_F(MemberWindow, AFailedPointsRowLeavesNoMemberBehind)
{
    open().dropTable("kh02");
    typeMember();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    // The failure box begins with the error number and has a blank line before the error text.
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：")) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.contains("\r\n\r\n错误内容："));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(rows("kh00"), 0);
    // The window stays as it was and usable.
    EXPECT_EQ(f->TxtKhmc->text(), "张三");
    EXPECT_TRUE(f->isEnabled());
    boxes.clear();
    // Clear still works after the failure and shows no box.
    click(f->CmdQcls);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->TxtKhmc->text(), "");
}

// Removing the database file after the list is built makes every later look-up fail with error
// 3024. The tests show one CR LF before the error text for the name look-up and two for the code
// look-up and Clear.
TEST_F(MemberWindow, DatabaseFailuresShowTheirBoxAndLeaveTheWindowUsable)
{
    store("M0001", "李四");
    click(f->CmdQcls);
    QFile::remove(DbFilePath());

    clickName("李四");  // the name look-up: one line break
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n错误内容：")) << boxes.last().prompt.toStdString();

    retype(f->CboHybm, "M0001");  // the code look-up: two
    boxes.clear();
    pressEnter(f->CboHybm);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));

    boxes.clear();
    click(f->CmdQcls);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    // The window stays open after all three failures.
    EXPECT_NE(Form::instance<FrmHyzl>(), nullptr);
}

// Loads a member with the mail link look active, saves a screenshot of the frame, then checks the
// layout.
TEST_F(MemberWindow, Screenshot)
{
    store("M0001", "李四");
    store("M0002", "王五");
    store("M0003", "张三");
    click(f->CmdQcls);
    retype(f->CboHybm, "M0001");
    pressEnter(f->CboHybm);
    moveMouse(f->TxtMail, {5, 5});
    SaveScreenshot(w->frameWidget(), "FrmHyzl");
    // Every input is inside the window and wide enough to be read.
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboHybm, f->TxtKhmc, f->TxtHyjc, f->CboKhxb, f->TxtHysr,
                                                        f->TxtRhsj, f->TxtTele, f->TxtSfhm, f->TxtMail, f->TxtYzbm,
                                                        f->TxtWork, f->TxtKhdz, f->TxtBcsm, f->LisHymc}) {
        // Each input must lie wholly inside the window and be at least 80 pixels wide.
        EXPECT_TRUE(f->rect().contains(box->geometry())) << box->objectName().toStdString();
        EXPECT_GE(box->width(), 80) << box->objectName().toStdString();
    }
}
