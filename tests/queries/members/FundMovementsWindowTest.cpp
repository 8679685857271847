/*
 * Drives the FrmFdzj fund window, opened from its menu. A code in CboHybm is looked up with Enter
 * to fill the name and the balance. CmdSeek then lists that member's movements inside the period
 * and enables the print, and CmdPrin asks for confirmation, prints a statement and resets the
 * window. SetUp gives M0001 movements on both sides of the default period and outgoings above its
 * deposits, and adds a cancelled member and a member without movements. The look-up must come
 * before a search, because editing or clicking the code forgets it.
 */
#include "documents/WaitCmd.h"
#include "forms/LoginState.h"
#include "queries/members/FrmFdzj.h"
#include "queries/members/MemberQueriesEnv.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace ms::test {
namespace {

class FundMovementsWindowTest : public MemberQueriesEnv
{
protected:
    void SetUp() override
    {
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        // The third argument is the status. This member is left out of the code list but is still
        // found when its code is typed.
        addMember("M0003", "王五", "2");  // cancelled
        addMember("M0004", "赵六");       // no funds at all
        // This row falls before the default period, so it counts toward the balance but is never
        // listed.
        addFunds("M0001", QDate(2025, 12, 31), "存款", "1000");
        addFunds("M0001", QDate(2026, 1, 1), "存款", "200");
        // The fourth argument is the credit and the fifth the debit, so these rows carry their
        // amounts in the grid's fourth column.
        addFunds("M0001", QDate(2026, 3, 5), "消费", "0", "150.5");
        // A refund is entered as a negative credit. It is listed as -50.00 in the third column and
        // subtracted from the balance.
        addFunds("M0001", QDate(2026, 3, 5), "退款", "-50");
        addFunds("M0001", QDate(2026, 12, 14), "消费", "0", "1249.5");
        addFunds("M0002", QDate(2026, 2, 1), "存款", "100");
        addFunds("M0002", QDate(2026, 2, 2), "消费", "0", "150");
        addFunds("M0003", QDate(2026, 4, 1), "存款", "30");
        f = openFromMenu<FrmFdzj>("ZlfdZh");
        ASSERT_NE(f, nullptr);
    }
    // The recorded boxes are cleared between the retype and Enter, so only the look-up's own boxes
    // are counted.
    void lookUp(const char* code)
    {
        retype(f->CboHybm, QString::fromUtf8(code));
        boxes.clear();
        pressEnter(f->CboHybm);
    }
    void seek()
    {
        boxes.clear();
        click(f->CmdSeek);
    }

    FrmFdzj* f = nullptr;
};

TEST_F(FundMovementsWindowTest, OpensPlacedWithTheYearSoFarAndNothingToPrint)
{
    EXPECT_EQ(f->caption(), QStringLiteral("会员资金变动情况查询浏览"));
    const QMdiSubWindow* sub = f->subWindow();
    const QRect main = mainWindow()->frameGeometry();
    // The window is centred across and placed a seventh of the free height down. This window
    // measures the form itself rather than its sub-window.
    EXPECT_NEAR(sub->x(), std::max(0.0, (main.width() - f->width()) / 2.0), 2.0);
    EXPECT_NEAR(sub->y(), std::max(0.0, (main.height() - f->height()) / 7.0), 2.0);
    // The period runs from the first day of the fixture's current year to today.
    EXPECT_EQ(f->TxtBdsj1->Value(), QDate(2026, 1, 1));
    EXPECT_EQ(f->TxtBdsj2->Value(), QDate(2026, 12, 14));
    EXPECT_EQ(Text(f->TxtZjjy), QStringLiteral("0.00"));
    EXPECT_TRUE(Text(f->TxtHymc).isEmpty());
    EXPECT_TRUE(f->TxtHymc->isReadOnly());
    EXPECT_TRUE(f->TxtZjjy->isReadOnly());
    EXPECT_FALSE(f->CmdPrin->isEnabled());
    // Active members only in the list.
    EXPECT_EQ(items(f->CboHybm), (QStringList{"M0001", "M0002", "M0004"}));
    EXPECT_EQ(f->MSFGrid->formatString(), QStringLiteral("<时间|<资金变动内容|>借方|>贷方"));
    const int widths[] = {1600, 3600, 2000, 2000};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(FundMovementsWindowTest, TheLookUpShowsTheBalanceOverEveryMovement)
{
    struct Case
    {
        const char* code;
        const char* message;
        const char* name;
        const char* balance;
    };
    // The balance sums every movement of the member, whatever the period. M0001 gives 1000 + 200 -
    // 150.5 - 50 - 1249.5 = -250.00 and M0002 gives 100 - 150 = -50.00. The lower-case code is
    // accepted.
    const Case cases[] = {
        {"M0001", "", "张三", "-250.00"},
        {"m0002", "", "李四", "-50.00"},
        {"M0003", "", "王五", "30.00"},  // cancelled, typed
        {"M0004", "会员编码输入错误或此会员没有发生存款业务", "王五", "30.00"},
        {"M9", "会员编码至少需要输入5位字符", "王五", "30.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The refused cases preset the name and balance. M0004 exists but has no movements, and
        // 'M9' is shorter than five characters.
        if (*c.message) {
            // What an earlier look-up showed stays when the box is not typed into.
            SetText(f->CboHybm, QString::fromUtf8(c.code));
            SetText(f->TxtHymc, QStringLiteral("王五"));
            SetText(f->TxtZjjy, QStringLiteral("30.00"));
            boxes.clear();
            pressEnter(f->CboHybm);
            expectBox(QString::fromUtf8(c.message));
            EXPECT_EQ(focused(), f->CboHybm);
            // On a refusal, focus returns to the code box with its whole text selected.
            EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, int(strlen(c.code))));
        } else {
            lookUp(c.code);
            EXPECT_TRUE(boxes.empty());
            // A successful look-up moves focus on to the start of the period.
            EXPECT_EQ(focused(), f->TxtBdsj1);
        }
        EXPECT_EQ(Text(f->TxtHymc), QString::fromUtf8(c.name));
        EXPECT_EQ(Text(f->TxtZjjy), QString::fromUtf8(c.balance));
    }
    EXPECT_EQ(savedQueries(), (QStringList{"000", "001"}));
}

TEST_F(FundMovementsWindowTest, AnEditOrAClickOnTheCodeForgetsTheLookUp)
{
    lookUp("M0001");
    ASSERT_EQ(Text(f->TxtHymc), QStringLiteral("张三"));
    // One typed character clears the name and returns the balance to 0.00, so the search that
    // follows asks for a look-up first.
    typeText(f->CboHybm, QStringLiteral("9"));
    EXPECT_TRUE(Text(f->TxtHymc).isEmpty());
    EXPECT_EQ(Text(f->TxtZjjy), QStringLiteral("0.00"));
    seek();
    expectBox(QStringLiteral("选择或输入会员编码后点击回车键输入会员姓名"));
    EXPECT_EQ(focused(), f->CboHybm);

    lookUp("M0002");
    ASSERT_EQ(Text(f->TxtHymc), QStringLiteral("李四"));
    // A mouse click in the combo's edit line forgets the look-up just as typing does.
    QTest::mouseClick(f->CboHybm->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(Text(f->TxtHymc).isEmpty());
}

TEST_F(FundMovementsWindowTest, TheSearchListsThePeriodsMovementsAndEnablesThePrint)
{
    lookUp("M0001");
    seek();
    EXPECT_TRUE(boxes.empty());
    // Only movements inside the period are listed. Days have no zero padding, and amounts carry
    // two decimals and thousands separators.
    EXPECT_EQ(gridRows(f->MSFGrid), (QStringList{"2026-1-1|存款|200.00|0.00", "2026-3-5|退款|-50.00|0.00",
                                                 "2026-3-5|消费|0.00|150.50", "2026-12-14|消费|0.00|1,249.50"}));
    EXPECT_EQ(Text(f->TxtZjjy), QStringLiteral("-250.00"));  // every movement, whatever the period
    EXPECT_TRUE(f->CmdPrin->isEnabled());
    // After a successful search, focus moves to the print button.
    EXPECT_EQ(focused(), f->CmdPrin);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(savedQueries(), QStringList{"000"});

    // Nothing in the period: said, grid empty, print off.
    f->TxtBdsj1->SetValue(QDate(2026, 3, 6));
    f->TxtBdsj2->SetValue(QDate(2026, 12, 13));
    seek();
    expectBox(QStringLiteral("此会员没有发生资金变动的行为"));
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_FALSE(f->CmdPrin->isEnabled());
    EXPECT_EQ(focused(), f->CboHybm);

    // A short code, first five characters selected.
    retype(f->CboHybm, QStringLiteral("M1"));
    // The name is filled by hand, so it is the short code that stops the search and not the
    // missing look-up.
    SetText(f->TxtHymc, QStringLiteral("张三"));
    seek();
    expectBox(QStringLiteral("会员编码至少需要输入5位字符"));
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 2));
}

TEST_F(FundMovementsWindowTest, ThePrintHandsTheStatementItsBalanceAsShownThenResets)
{
    // A shop record is needed for the print to go ahead; the refusal test shows the prompt when it
    // is absent.
    addShop();
    lookUp("M0001");
    seek();
    boxes.clear();
    clickYes(f->CmdPrin);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(prompts(), QStringList{"确认打印吗？"});
    EXPECT_EQ(boxes.last().style, mb::YesNo + mb::Question);
    const QStringList texts = printedTexts();
    // The statement carries the period, the name, the balance as shown, and the shop name trimmed
    // of the blanks it is stored with.
    EXPECT_TRUE(texts.contains(QStringLiteral("资金使用期间：2026-1-1/2026-12-14")));
    EXPECT_TRUE(texts.contains(QStringLiteral("会员姓名：张三")));
    EXPECT_TRUE(texts.contains(QStringLiteral("会员资金结余：-250.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("销售单位：科万商店")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1,249.50")));
    // Reset.
    EXPECT_TRUE(Text(f->TxtHymc).isEmpty());
    EXPECT_TRUE(Text(f->CboHybm).isEmpty());
    EXPECT_EQ(Text(f->TxtZjjy), QStringLiteral("0.00"));
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_FALSE(f->CmdPrin->isEnabled());
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(savedQueries(), QStringList{"001"});
}

TEST_F(FundMovementsWindowTest, ThePrintsRefusalsPrintNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> before;
        int answer;
        QStringList prompts;
    };
    // This is the message shown when no shop record exists.
    const QString noShop = QStringLiteral("用户信息没有登录，请在系统维护中登录用户的信息此次的打印内容，请到资料查询中－会员资料－        会员消费情况查询中进行。");
    // Each case stops at its last listed prompt: a No answer at the question, and a Yes either at
    // the missing shop or at a name that no longer matches the code.
    const Case cases[] = {
        {"No", [] {}, mb::No, {"确认打印吗？"}},
        {"no shop", [] {}, mb::Yes, {"确认打印吗？", noShop}},
        {"code and name apart", [this] { addShop(); SetText(f->TxtHymc, QStringLiteral("李四")); }, mb::Yes,
         {"确认打印吗？", "会员名称编码不符"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lookUp("M0001");
        seek();
        c.before();
        boxes.clear();
        boxes.answer({c.answer});
        click(f->CmdPrin);
        EXPECT_EQ(prompts(), c.prompts);
        EXPECT_EQ(printer.count(), 0);
        EXPECT_EQ(f->MSFGrid->rows(), 5);  // not reset
        EXPECT_TRUE(f->CmdPrin->isEnabled());
    }
    EXPECT_EQ(focused(), f->CboHybm);
    // An empty grid: nothing to print, nothing asked.
    click(f->CmdQcls);
    boxes.clear();
    // The handler is called directly rather than clicked, to reach its own empty-grid check, which
    // answers without asking anything.
    f->CmdPrin_Click();
    EXPECT_EQ(prompts(), QStringList{"没有需要打印的内容"});
}

TEST_F(FundMovementsWindowTest, FailuresOfTheLookUpAndThePrintShowTheDescriptionAloneAndKeepTheWindow)
{
    lookUp("M0001");
    seek();
    // Without the database the print fails after Yes. Its information box holds only the
    // description, and the window keeps its grid and name.
    removeDatabase();
    SetPointer(Pointer::Hourglass);
    boxes.answer({mb::Yes});
    click(f->CmdPrin);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_FALSE(boxes.last().prompt.contains(QStringLiteral("错误号码")));
    EXPECT_EQ(boxes.last().style, mb::Information);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->MSFGrid->rows(), 5);
    EXPECT_EQ(Text(f->TxtHymc), QStringLiteral("张三"));

    SetPointer(Pointer::Hourglass);
    boxes.clear();
    // Enter on the still-filled code box reruns the look-up, which fails the same way and leaves
    // the name in place.
    pressEnter(f->CboHybm);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_FALSE(boxes.last().prompt.contains(QStringLiteral("错误号码")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(Text(f->TxtHymc), QStringLiteral("张三"));
}

TEST_F(FundMovementsWindowTest, DuringThePrintsWaitTheWindowsButtonsDoNothing)
{
    addShop();
    lookUp("M0001");
    seek();
    // The wait is stretched to 100 ms so that clicks queued at the print's End call land while the
    // wait lasts.
    SetWaitCmdDuration(std::chrono::milliseconds(100));
    bool stillThere = false;
    printer.onCall([&](const PrintCall& c) {
        if (c.kind != PrintCall::Kind::End)
            return;
        // A zero-delay timer defers the clicks to the event loop, which runs during the wait.
        // Exit, clear, search and help must all be ignored there.
        QTimer::singleShot(0, [&] {
            for (QPushButton* b : {f->CmdExit, f->CmdQcls, f->CmdSeek, f->CmdHelp})
                click(b);
            stillThere = Form::instance<FrmFdzj>() != nullptr && f->isEnabled();
        });
    });
    boxes.answer({mb::Yes});
    click(f->CmdPrin);
    settle();
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(Form::instance<FrmFdzj>(), f);
    EXPECT_EQ(prompts(), QStringList{"确认打印吗？"});
    EXPECT_EQ(Form::instance<FrmHelp>(), nullptr);
    EXPECT_FALSE(f->CmdPrin->isEnabled());  // the reset follows the wait
}

TEST_F(FundMovementsWindowTest, HelpThenExit)
{
    click(f->CmdHelp);
    settle();
    // Help disables the window until the help form closes, and it sets the help key checked next.
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, QStringLiteral("HYQK4"));
    Form::instance<FrmHelp>()->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmFdzj>(), nullptr);
    EXPECT_TRUE(menu("Zlfd")->isEnabled());
}

}  // namespace
}  // namespace ms::test
