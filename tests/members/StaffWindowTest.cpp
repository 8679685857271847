/*
 * Tests for the sales-staff entry window, opened before each test from the "ZldlYw" menu item.
 * They type into its boxes, press Enter and click its buttons, then check the recorded message
 * boxes, the focus, the text selection and the rows stored in xs00. store writes a row straight to
 * the table, bypassing the window, while typeStaff fills every box with a valid person so a test
 * can spoil one field at a time. Clicks made with clickYes answer a confirmation box, so a clean
 * save records one box and a refused save records two.
 */
#include "forms/LoginState.h"
#include "members/FrmXszl.h"
#include "members/PersonWindowEnv.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "widgets/TextBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

class StaffWindow : public PersonWindowEnv
{
protected:
    // Every test body starts with f already pointing at a freshly opened window.
    void SetUp() override { f = openFromMenu<FrmXszl>("ZldlYw"); }

    // Columns go in table order; the last one is the status, where "1" is active and "2" is
    // cancelled, as the cancel and restore tests show. The abbreviation is stored in lower case so
    // tests can tell a load that keeps it as stored from one that upper-cases it.
    void store(const QString& code, const QString& name, const QString& status = QStringLiteral("1"))
    {
        insertRow(QStringLiteral("xs00"), {code, name, "ls", "女", QDate(1985, 7, 8), "110101198507080022",
                                           "上海市浦东新区", "02112345678", "ls@example.com", QDate(2018, 9, 10),
                                           "店长", status});
    }
    // The stored texts by column: 1 is the name, 2 the abbreviation, 6 the address and 11 the
    // status, as the tests index them.
    QStringList staff(const QString& code) { return texts("xs00", "xsbmi", code); }

    // List index 0 of the sex box is saved as "男". The mail and remarks boxes are emptied, and an
    // empty box is saved as a single blank.
    void typeStaff()
    {
        retype(f->CboHybm, "S0001");
        retype(f->TxtKhmc, "赵六");
        retype(f->TxtHyjc, "zl");
        f->CboKhxb->SetListIndex(0);
        f->TxtHysr->SetValue(QDate(1995, 1, 2));
        f->TxtRhsj->SetValue(QDate(2026, 11, 30));
        retype(f->TxtTele, "13800001111");
        retype(f->TxtSfhm, "110101199501020011");
        SetText(f->TxtMail, QString());
        retype(f->TxtKhdz, "北京市东城区");
        SetText(f->TxtBcsm, QString());
    }

    FrmXszl* f = nullptr;
};

}  // namespace

// The birthday box opens twenty years before the joining-date box's default, and the postcode and
// work-unit fields of the member window are absent here.
TEST_F(StaffWindow, OpensWithItsOwnTextsAndABirthdayTwentyYearsBack)
{
    EXPECT_EQ(f->caption(), "销售人员资料登录");
    EXPECT_EQ(f->LabHymc->text(), "销售人员");
    EXPECT_EQ(f->LisHymc->toolTip(), "");
    EXPECT_EQ(f->CboHybm->toolTip(), "至少输入五位字符");
    EXPECT_EQ(f->CboHybm->palette().color(QPalette::Text), QColor(64, 64, 64));
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("出生时间"));
    EXPECT_TRUE(labels.contains("入店时间"));
    EXPECT_FALSE(labels.contains("邮政编码"));
    EXPECT_FALSE(labels.contains("工作单位"));
    EXPECT_EQ(f->findChild<QWidget*>("TxtYzbm"), nullptr);
    EXPECT_EQ(f->findChild<QWidget*>("TxtWork"), nullptr);
    EXPECT_EQ(f->TxtHysr->Value(), QDate(2006, 12, 14));
    EXPECT_EQ(f->TxtRhsj->Value(), QDate(2026, 12, 14));
    EXPECT_TRUE(boxes.empty());
}

// A four-character code is refused at Enter with style 32, and the selection (0, 4) covers all
// four typed characters. The saved row shows that the abbreviation "zl" is stored upper-cased as
// "ZL".
TEST_F(StaffWindow, SaveAddsTheStaffMemberAndNothingElse)
{
    retype(f->CboHybm, "S001");
    pressEnter(f->CboHybm);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "销售人员代码至少需要输入5位字符。");
    EXPECT_EQ(boxes.last().style, 32);
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 4));

    typeStaff();
    retype(f->CboHybm, "S0001");
    boxes.clear();
    pressEnter(f->CboHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(focused(), f->TxtKhmc);

    retype(f->CboHybm, "S001");
    clickYes(f->CmdSave);
    EXPECT_EQ(boxes.last().prompt, "输入会员编码，会员编码不能少于5位字符");
    retype(f->CboHybm, "S0001");
    boxes.clear();
    clickYes(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(staff("S0001"), QStringList({"S0001", "赵六", "ZL", "男", "1995-01-02", "110101199501020011",
                                           "北京市东城区", "13800001111", " ", "2026-11-30", " ", "1"}));
    EXPECT_EQ(rows("kh00"), 0);
    EXPECT_EQ(rows("kh02"), 0);
    EXPECT_EQ(listNames(), QStringList({"赵六"}));
    EXPECT_EQ(focused(), f->CboHybm);

    // A code on file, active or cancelled, is never saved again.
    store("S0002", "钱七", "2");
    // "s0002" is refused like "S0002", so the duplicate check ignores case, and it also catches
    // the cancelled record stored just above.
    for (const char* code : {"S0001", "s0002"}) {
        typeStaff();
        retype(f->CboHybm, QString::fromLatin1(code));
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 2) << code;
        EXPECT_EQ(boxes.last().prompt, "系统中已有此销售人员资料，只能修改");
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(focused(), f->CmdEdit);
    }
    EXPECT_EQ(staff("S0001").value(1), "赵六");
    EXPECT_EQ(staff("S0002").value(1), "钱七");
}

// The four-character address passes the three-character Enter check but fails the six-character
// save check, which selects the whole text (0, 4) and saves nothing.
TEST_F(StaffWindow, TheAddressNeedsThreeCharactersAtEnterAndSixAtSave)
{
    typeStaff();
    struct Case
    {
        const char* address;
        bool saved;
    };
    for (const Case& c : {Case{"北京东城", false}, Case{"北京市东城区", true}}) {
        SCOPED_TRACE(c.address);
        retype(f->TxtKhdz, QString::fromUtf8(c.address));
        boxes.clear();
        pressEnter(f->TxtKhdz);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(focused(), f->TxtBcsm);
        clickYes(f->CmdSave);
        if (c.saved) {
            EXPECT_EQ(boxes.count(), 1);
            EXPECT_EQ(staff("S0001").value(6), "北京市东城区");
        } else {
            ASSERT_EQ(boxes.count(), 2);
            EXPECT_EQ(boxes.last().prompt, "客户地址输入不全");
            EXPECT_EQ(boxes.last().style, 64);
            EXPECT_EQ(focused(), f->TxtKhdz);
            EXPECT_EQ(selection(f->TxtKhdz), std::make_pair(0, 4));
            EXPECT_EQ(rows("xs00"), 0);
        }
    }
}

// Every field starts out wrong. Since a save reports only the first failing check, each step
// expects that check's message and focus, then mends the field so the next check surfaces. The
// 15-digit identity number in the mend is accepted.
TEST_F(StaffWindow, TheChecksRunInTheirOwnOrderWithoutAPostcode)
{
    typeStaff();
    retype(f->CboHybm, "S01");
    retype(f->TxtKhmc, "赵");
    retype(f->TxtHyjc, "z");
    f->CboKhxb->SetListIndex(-1);
    f->TxtRhsj->SetValue(QDate(2026, 12, 15));
    retype(f->TxtTele, "138000");
    retype(f->TxtSfhm, "11010119950102");
    retype(f->TxtKhdz, "北京东城");
    retype(f->TxtMail, "zlexample.com");
    struct Step
    {
        const char* message;
        QWidget* box;
        std::function<void()> mend;
    };
    // The messages still say "会员" (member) although this window handles staff; the test pins the
    // window's texts exactly as they stand.
    const std::vector<Step> steps = {
        {"输入会员编码，会员编码不能少于5位字符", f->CboHybm, [&] { retype(f->CboHybm, "S0001"); }},
        {"输入会员名称，会员名称不能少于2位汉字", f->TxtKhmc, [&] { retype(f->TxtKhmc, "赵六"); }},
        {"输入会员简称，会员简称不能少于2位字符", f->TxtHyjc, [&] { retype(f->TxtHyjc, "zl"); }},
        {"输入会员性别", f->CboKhxb, [&] { f->CboKhxb->SetListIndex(1); }},
        {"会员入会时间不能大于系统时间", f->TxtRhsj, [&] { f->TxtRhsj->SetValue(QDate(2026, 12, 14)); }},
        {"用户电话号码不能小于7位字符", f->TxtTele, [&] { retype(f->TxtTele, "1380000"); }},
        {"身份证号码输入不全", f->TxtSfhm, [&] { retype(f->TxtSfhm, "110101950102001"); }},
        {"客户地址输入不全", f->TxtKhdz, [&] { retype(f->TxtKhdz, "北京市东城区"); }},
        {"电子信箱输入错误", f->TxtMail, [&] { retype(f->TxtMail, "zl@example.com"); }},
    };
    for (const Step& s : steps) {
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 2) << s.message;
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(s.message));
        EXPECT_EQ(focused(), s.box) << s.message;
        s.mend();
    }
    boxes.clear();
    clickYes(f->CmdSave);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(staff("S0001").value(11), "1");
}

// Enter on the mail box goes back to the address box and selects its text. Enter there warns below
// three characters and otherwise moves on to the remarks.
TEST_F(StaffWindow, TheEnterChainGoesFromTheMailToTheAddress)
{
    retype(f->TxtKhdz, "北京");
    retype(f->TxtMail, "zl@example.com");
    pressEnter(f->TxtMail);
    EXPECT_EQ(focused(), f->TxtKhdz);
    EXPECT_EQ(selection(f->TxtKhdz), std::make_pair(0, 2));
    pressEnter(f->TxtKhdz);
    EXPECT_EQ(boxes.last().prompt, "输入的会员地址位数太少");
    retype(f->TxtKhdz, "北京市");
    pressEnter(f->TxtKhdz);
    EXPECT_EQ(focused(), f->TxtBcsm);
    pressEnter(f->TxtBcsm);
    EXPECT_EQ(focused(), f->CmdSave);
}

// Two people share one name, so a click on it lists both codes, shows the first with its text
// selected, leaves the name box empty and asks the user to pick a code. The birthday box moves to
// 360 months, thirty years, before the default.
TEST_F(StaffWindow, SeveralPeopleOfOneNameShowTheFirstCodeAndA360MonthBirthday)
{
    store("S0001", "孙八");
    store("S0002", "孙八");
    click(f->CmdQcls);
    EXPECT_EQ(f->TxtHysr->Value(), QDate(2006, 12, 14));
    clickName("孙八");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "请用鼠标点击会员编码框中内容，选择会员编码，按回车键即可查询");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(f->TxtHysr->Value(), QDate(1996, 12, 14));
    EXPECT_EQ(f->CboHybm->ListCount(), 2);
    EXPECT_EQ(f->CboHybm->List(1), "S0002");
    EXPECT_EQ(f->CboHybm->Text(), "S0001");
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 5));
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(f->TxtKhmc->text(), "");
    EXPECT_EQ(f->CmdDele->text(), "注销(&Z)");

    // Enter on the code shown loads that person.
    pressEnter(f->CboHybm);
    EXPECT_EQ(f->TxtKhmc->text(), "孙八");
    // Loading by Enter shows the abbreviation as stored, while a click on a name with a single
    // match shows it upper-cased (see the next test).
    EXPECT_EQ(f->TxtHyjc->text(), "ls");  // as stored
}

// The cancel button's caption follows the found person's status. Its accelerator differs by path,
// "&Z" after a save or restore and "&D" after a name click.
TEST_F(StaffWindow, OnePersonOfANameSetsTheCancelCaptionFromTheStatus)
{
    store("S0001", "周九");
    store("S0002", "吴十", "2");
    retype(f->CboHybm, "S0002");
    pressEnter(f->CboHybm);
    ASSERT_EQ(f->CmdDele->text(), "恢复(&D)");
    click(f->CmdQcls);
    clickName("周九");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->CmdDele->text(), "注销(&D)");
    EXPECT_EQ(f->CboHybm->Text(), "S0001");
    EXPECT_EQ(f->TxtHyjc->text(), "LS");
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 5));
    EXPECT_EQ(focused(), f->CboHybm);

    // Cancelled since the list was filled: found all the same, and offered for restoring.
    open().execute("update xs00 set khzt = ? where xsbm = ?", {"2", "S0001"});
    clickName("周九");
    EXPECT_EQ(f->CmdDele->text(), "恢复(&D)");
}

// Cancelling sets the status to "2" and drops the name from the list. An edit rewrites the name
// and upper-cases the abbreviation but keeps the status, and restoring sets the status back to
// "1". An unknown code is refused by both edit and cancel, and no row is added.
TEST_F(StaffWindow, CancelRestoreAndEditKeepTheirColumns)
{
    store("S0001", "郑一");
    click(f->CmdQcls);
    retype(f->CboHybm, "S0001");
    pressEnter(f->CboHybm);
    clickYes(f->CmdDele);
    EXPECT_EQ(boxes.last().prompt, "确认注销吗？");
    EXPECT_EQ(staff("S0001").value(11), "2");
    EXPECT_TRUE(listNames().isEmpty());

    retype(f->CboHybm, "S0001");
    pressEnter(f->CboHybm);
    EXPECT_EQ(f->CmdDele->text(), "恢复(&D)");
    retype(f->TxtKhmc, "郑一一");
    clickYes(f->CmdEdit);
    EXPECT_EQ(staff("S0001").value(1), "郑一一");
    EXPECT_EQ(staff("S0001").value(2), "LS");
    EXPECT_EQ(staff("S0001").value(11), "2");

    retype(f->CboHybm, "S0001");
    pressEnter(f->CboHybm);
    boxes.clear();
    clickYes(f->CmdDele);
    EXPECT_EQ(boxes.calls()[0].prompt, "确认恢复吗？");
    EXPECT_EQ(staff("S0001").value(11), "1");
    EXPECT_EQ(f->CmdDele->text(), "注销(&Z)");
    EXPECT_EQ(listNames(), QStringList({"郑一一"}));

    typeStaff();
    retype(f->CboHybm, "S0404");
    boxes.clear();
    clickYes(f->CmdEdit);
    EXPECT_EQ(boxes.last().prompt, "系统中没有此销售人员资料，只能保存，不能修改");
    boxes.clear();
    clickYes(f->CmdDele);
    EXPECT_EQ(boxes.last().prompt, "系统中没有此销售人员资料");
    EXPECT_EQ(focused(), f->CmdEdit);
    EXPECT_EQ(rows("xs00"), 1);
}

// The help key is set before help opens, and the window stays disabled until the help window
// closes.
TEST_F(StaffWindow, HelpUsesItsKey)
{
    click(f->CmdHelp);
    EXPECT_EQ(Moduqarnix::HelpKey, "YWQK");
    EXPECT_FALSE(f->isEnabled());
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
}

// Besides the screenshot, each input box must lie inside the form and be at least 80 pixels wide.
TEST_F(StaffWindow, Screenshot)
{
    store("S0001", "郑一");
    store("S0002", "孙八");
    click(f->CmdQcls);
    retype(f->CboHybm, "S0001");
    pressEnter(f->CboHybm);
    SaveScreenshot(w->frameWidget(), "FrmXszl");
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboHybm, f->TxtKhmc, f->TxtHyjc, f->CboKhxb, f->TxtHysr,
                                                        f->TxtRhsj, f->TxtTele, f->TxtSfhm, f->TxtMail, f->TxtKhdz,
                                                        f->TxtBcsm, f->LisHymc}) {
        EXPECT_TRUE(f->rect().contains(box->geometry())) << box->objectName().toStdString();
        EXPECT_GE(box->width(), 80) << box->objectName().toStdString();
    }
}
