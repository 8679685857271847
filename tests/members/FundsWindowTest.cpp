/*
 * Drives the member-funds window through its menu, keys and buttons, checking what it shows, which
 * message boxes it raises and which rows it appends to the funds table. Each test starts with
 * three members, one of them cancelled, and a logged-in user. openWindow triggers the menu and
 * returns the window's instance. lookUp and fillEntry replay an entry in the order the window
 * expects: code and Enter, kind and Enter, then amount and Enter, after which focus rests on Save.
 * The environment records every message box in boxes, and answers can be queued before a click;
 * fundsRows and savedQueries read back what was stored.
 */
#include "forms/Form.h"
#include "members/FrmHyzj.h"
#include "members/MemberFunds.h"
#include "support/MembersEnv.h"
#include "support/Screens.h"
#include "support/StoredByWindows.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// The day the tests treat as today. The date box starts on it after opening and after each reset,
// and any later day is refused as a future date.
const QDate kToday(2026, 12, 14);

// True when the form's focus widget is the box itself, a child of it, or a widget whose focus
// proxy is the box. This covers compound widgets such as the date picker, whose inner editor holds
// the focus.
bool focused(QWidget* form, QWidget* box)
{
    QWidget* f = form->focusWidget();
    return f && (f == box || box->isAncestorOf(f) || f->focusProxy() == box);
}

class FundsWindowTest : public MembersEnv
{
protected:
    FundsWindowTest()
    {
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        // The cancelled member is used to show that look-ups and deposits still accept it.
        addMember("M0003", "王五", "2");  // cancelled
        logInAs(1);
    }

    FrmHyzj* openWindow()
    {
        // EXPECT is used here, not ASSERT, because gtest's fatal assertions only compile in void
        // functions. Callers assert the returned pointer themselves where they need it.
        EXPECT_TRUE(trigger(menu("XtwhHyzj")));
        FrmHyzj* f = Form::instance<FrmHyzj>();
        EXPECT_NE(f, nullptr);
        return f;
    }

    // Code and Enter, as the user starts an entry.
    void lookUp(FrmHyzj* f, const QString& code)
    {
        retype(f->TxtHybm, code);
        pressEnter(f->TxtHybm);
    }

    // A complete entry up to the Save button: look-up, kind, amount and Enter.
    void fillEntry(FrmHyzj* f, const QString& code, const QString& kind, const QString& amount)
    {
        lookUp(f, code);
        f->CboZjlx->SetText(kind);
        pressEnter(f->CboZjlx);
        retype(f->TxtBqfs, amount);
        pressEnter(f->TxtBqfs);
    }
};

}  // namespace

TEST_F(FundsWindowTest, OpensFromTheMenuResetAndLockingTheMenus)
{
    FrmHyzj* f = openWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), "会员资金情况编辑");
    // While the window is open the Xtwh menu is disabled. Closing the window re-enables it
    // together with Zldl.
    EXPECT_FALSE(menu("Xtwh")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->TxtHybm->text(), "");
    EXPECT_EQ(f->TxtHymc->text(), "");
    EXPECT_EQ(f->TxtBqfs->text(), "0.00");
    EXPECT_EQ(f->TxtZjye->text(), "0.00");
    EXPECT_EQ(f->TxtCzsj->Value(), kToday);
    ASSERT_EQ(f->CboZjlx->ListCount(), 2);
    EXPECT_EQ(f->CboZjlx->List(0), "存款");
    EXPECT_EQ(f->CboZjlx->List(1), "退款");
    // No kind is selected on opening, so the kind checks fail until the user picks one.
    EXPECT_EQ(f->CboZjlx->ListIndex(), -1);
    EXPECT_EQ(f->CmdSave->text(), "保存(&S)");
    EXPECT_EQ(f->mdQcls->text(), "清屏(&Q)");
    EXPECT_EQ(f->Command1->text(), "帮助(&H)");

    // The help button has no action.
    click(f->Command1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(boxes.empty());

    // After exit and settling, no instance of the window is registered any more.
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHyzj>(), nullptr);
    EXPECT_TRUE(menu("Xtwh")->isEnabled());
    EXPECT_TRUE(menu("Zldl")->isEnabled());
}

TEST_F(FundsWindowTest, TheLookUpShowsNameAndBalanceByTheFundsRule)
{
    addFunds("M0001", QDate(2026, 1, 5), "存款", Money("100"));
    addFunds("M0001", QDate(2026, 2, 5), "消费", Currency(), Money("120"));
    addFunds("M0001", QDate(2026, 3, 5), "退款", Money("-30"));
    addFunds("M0002", QDate(2026, 1, 5), "存款", Money("1000"));
    addFunds("M0002", QDate(2026, 1, 6), "存款", Money("234.5"));
    // For M0001: 100 credit, minus the -30 refund credit, minus 120 spent gives -50. For M0002:
    // 1000 + 234.5 shows as 1,234.50 with a thousands separator. The cancelled member has no rows
    // and reads 0.00.
    struct Case { const char* code; const char* name; const char* balance; };
    const Case cases[] = {
        {"M0001", "张三", "-50.00"},
        {"m0002", "李四", "1,234.50"},  // codes compare without regard to case
        {"M0003", "王五", "0.00"},      // cancelled, no rows
    };
    FrmHyzj* f = openWindow();
    for (const Case& c : cases) {
        lookUp(f, c.code);
        EXPECT_TRUE(boxes.empty()) << c.code;
        EXPECT_EQ(f->TxtHymc->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(f->TxtZjye->text(), c.balance) << c.code;
        // A successful look-up leaves jybl at 0 and moves focus on to the date box.
        EXPECT_EQ(f->jybl(), 0);
        EXPECT_TRUE(focused(f, f->TxtCzsj)) << c.code;
        // After every look-up the saved queries are exactly 000 and 002, so repeating a look-up
        // adds no more.
        EXPECT_EQ(savedQueries(), QStringList({"000", "002"}));
    }
}

TEST_F(FundsWindowTest, TheSharedBalanceReadsWithAndWithoutASavedQuery)
{
    addFunds("M0001", kToday, "存款", Money("10.25"));
    addFunds("M0001", kToday, "消费", Currency(), Money("0.2"));
    dao::Database db = open();
    // 10.25 credit less 0.2 debit gives 10.05, and a member with no rows reads as an empty
    // Currency. Without a query name nothing is saved.
    EXPECT_EQ(MemberFunds::Balance(db, "M0001"), Money("10.05"));
    EXPECT_EQ(MemberFunds::Balance(db, "M0002"), Currency());
    EXPECT_TRUE(db.queryDefNames().isEmpty());
    // Passing 002 gives the same balance and leaves a saved query under that name.
    EXPECT_EQ(MemberFunds::Balance(db, "M0001", "002"), Money("10.05"));
    EXPECT_EQ(db.queryDefNames(), QStringList({"002"}));
}

TEST_F(FundsWindowTest, TheCodeEnterRefusesShortAndUnknownCodes)
{
    FrmHyzj* f = openWindow();
    lookUp(f, "M0001");
    ASSERT_EQ(f->TxtHymc->text(), "张三");

    // A four-character code is refused before any look-up runs. Its four characters are selected
    // for retyping, and the saved queries stay as they were.
    lookUp(f, "M001");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "会员编码至少需要输入5位字符");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(SelLength(f->TxtHybm), 4);
    EXPECT_TRUE(focused(f, f->TxtHybm));
    EXPECT_EQ(savedQueries(), QStringList({"000", "002"}));  // no new look-up ran

    boxes.clear();
    // A five-character unknown code passes the length test but fails the look-up. jybl becomes 1,
    // the whole code is selected, and the earlier name stays on screen.
    lookUp(f, "M9999");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "会员编码输入错误");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(f->jybl(), 1);
    EXPECT_EQ(SelLength(f->TxtHybm), 5);
    EXPECT_TRUE(focused(f, f->TxtHybm));
    EXPECT_EQ(f->TxtHymc->text(), "张三");  // left as it was
}

TEST_F(FundsWindowTest, TheCodeBoxSwallowsBlanksAndTakesACodeAsLongAsTheMemberWindowStores)
{
    FrmHyzj* f = openWindow();
    // The blank is dropped as it is typed.
    typeText(f->TxtHybm, "M0 001");
    EXPECT_EQ(f->TxtHybm->text(), "M0001");
    // Twenty-one letters go in and twenty are kept, the length the member window stores.
    retype(f->TxtHybm, "ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(f->TxtHybm->text(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(FundsWindowTest, AMemberOfATwentyCharacterCodeTakesADeposit)
{
    const QString code = QStringLiteral("M1234567890123456789");
    // The member is stored through the member window itself, so its code has the full twenty
    // characters that window allows.
    StoreMemberByItsWindow(*mainWindow(), code, QStringLiteral("赵六"));
    FrmHyzj* f = openWindow();
    boxes.clear();
    clickInto(f->TxtHybm);
    typeText(f->TxtHybm, code);
    pressEnter(f->TxtHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->TxtHymc->text(), "赵六");
    f->CboZjlx->SetText(QStringLiteral("存款"));
    pressEnter(f->CboZjlx);
    typeText(f->TxtBqfs, "100");
    pressEnter(f->TxtBqfs);
    click(f->CmdSave);
    // With no answer queued, the confirmation is the only box shown and the row is still written.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "确认吗");
    const auto rows = fundsRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, code);
    EXPECT_EQ(rows[0].credit, Money("100"));
    lookUp(f, code);
    EXPECT_EQ(f->TxtZjye->text(), "100.00");
}

TEST_F(FundsWindowTest, ADepositOrRefundAppendsOneRowAndResetsTheWindow)
{
    // Each case gives the kind, the typed amount, what the box shows after Enter and the credit
    // stored. A refund stores the negated amount, and amounts round to cents, so 0.005 is shown
    // and stored as 0.01.
    struct Case { const char* kind; const char* typed; const char* shown; const char* stored; };
    const Case cases[] = {
        {"存款", "1234.5", "1,234.50", "1234.5"},
        {"退款", "1234.5", "1,234.50", "-1234.5"},
        {"存款", "-10", "-10.00", "-10"},  // the way to correct the ledger
        {"退款", "-10", "-10.00", "10"},
        {"存款", "0.005", "0.01", "0.01"},  // stored as shown, in cents
        {"存款", "1,000", "1,000.00", "1000"},
    };
    FrmHyzj* f = openWindow();
    const QDate picked(2026, 11, 30);
    size_t n = 0;
    for (const Case& c : cases) {
        boxes.clear();
        fillEntry(f, "M0002", QString::fromUtf8(c.kind), c.typed);
        // The date is changed after the amount's Enter, and the row is stored on this picked day
        // rather than on kToday.
        f->TxtCzsj->SetValue(picked);
        EXPECT_EQ(f->TxtBqfs->text(), c.shown) << c.typed;
        EXPECT_TRUE(focused(f, f->CmdSave));
        click(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1) << c.typed;
        EXPECT_EQ(boxes.last().prompt, "确认吗");
        EXPECT_EQ(boxes.last().style, 36);
        EXPECT_EQ(boxes.last().title, "");

        const auto rows = fundsRows();
        // Each save appends exactly one row, and n counts the rows across all cases.
        ASSERT_EQ(rows.size(), ++n);
        EXPECT_EQ(rows.back().code, "M0002");
        EXPECT_EQ(rows.back().date, picked);
        EXPECT_EQ(rows.back().kind, QString::fromUtf8(c.kind));
        EXPECT_EQ(rows.back().credit, Money(c.stored)) << c.typed;
        EXPECT_EQ(rows.back().debit, Currency());

        // Reset for the next entry, the balance not shown until the next look-up.
        EXPECT_EQ(f->TxtHybm->text(), "");
        EXPECT_EQ(f->TxtHymc->text(), "");
        EXPECT_EQ(f->TxtBqfs->text(), "0.00");
        EXPECT_EQ(f->TxtZjye->text(), "0.00");
        EXPECT_EQ(f->CboZjlx->ListIndex(), -1);
        EXPECT_EQ(f->TxtCzsj->Value(), kToday);
        EXPECT_TRUE(focused(f, f->TxtHybm));
    }
    // The stored credits for M0002 are 1234.5 - 1234.5 - 10 + 10 + 0.01 + 1000, which is 1,000.01.
    lookUp(f, "M0002");
    EXPECT_EQ(f->TxtZjye->text(), "1,000.01");
}

// The deposit's date keeps its day whatever the clerk presses with Alt in it: Alt+Down and F4 open
// its calendar (Alt+Down and Esc close it), and the deposit is stored on the day the box shows.
TEST_F(FundsWindowTest, TheDateKeepsItsDayAtAltAndOpensItsCalendar)
{
    FrmHyzj* f = openWindow();
    lookUp(f, "M0002");
    const QDate day(2026, 12, 6);
    f->TxtCzsj->SetValue(day);
    SetFocus(f->TxtCzsj);
    // The calendar counts as open when the application's active popup is its top-level window and
    // that window is visible.
    const auto calendarOpen = [f] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup && popup == f->TxtCzsj->calendarWidget()->window() && popup->isVisible();
    };
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool open;  // the calendar afterwards
    } keys[] = {
        {Qt::Key_Up, Qt::AltModifier, false},       {Qt::Key_PageDown, Qt::AltModifier, false},
        {Qt::Key_Down, Qt::AltModifier, true},      {Qt::Key_Up, Qt::AltModifier, true},
        {Qt::Key_Down, Qt::AltModifier, false},     {Qt::Key_F4, Qt::NoModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, false},    {Qt::Key_End, Qt::AltModifier, false},
    };
    for (const auto& k : keys) {
        const std::string pressed = QKeySequence(k.key | k.modifiers).toString().toStdString();
        // Keys go to whichever widget holds focus, because an open calendar draws focus out of the
        // date box. After each key the day must be unchanged and the calendar open or shut as
        // listed.
        pressKey(QApplication::focusWidget(), k.key, k.modifiers);
        EXPECT_EQ(f->TxtCzsj->Value(), day) << pressed;
        EXPECT_EQ(calendarOpen(), k.open) << pressed;
    }
    EXPECT_TRUE(focused(f, f->TxtCzsj));
    f->CboZjlx->SetText(QStringLiteral("存款"));
    SetText(f->TxtBqfs, QStringLiteral("100"));
    // Yes is queued for the confirmation. The kind and amount are set without Enter, and the row
    // must carry the day the box kept through all the keys.
    boxes.answer({mb::Yes});
    click(f->CmdSave);
    const auto rows = fundsRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, day);
}

TEST_F(FundsWindowTest, TheChecksRunInOrderAndWriteNothing)
{
    enum Box { Code, Date, Kind, Amount };
    struct Case
    {
        const char* what;
        const char* code;       // typed after the look-up of M0001, without Enter
        QDate date;
        int kind;               // -1 none
        const char* amount;
        const char* message;
        Box focus;
    };
    const QDate future = kToday.addDays(1);
    // Each case starts from a good look-up of M0001 and changes boxes without pressing Enter.
    // Changing the code to another existing member is refused as well. The last two cases show the
    // order of the checks: the date before the amount, and the amount before the kind. 0.004
    // rounds to zero cents.
    const Case cases[] = {
        {"4-character code", "M001", kToday, 0, "5", "会员编码至少输入五位字符", Code},
        {"no member", "M9999", kToday, 0, "5", "会员编码输入错误", Code},
        {"another member", "M0002", kToday, 0, "5", "会员编码输入错误", Code},
        {"future date", "M0001", future, 0, "5", "会员存款时间不能大于系统时间", Date},
        {"not numeric", "M0001", kToday, 0, "abc", "存款金额输入错误", Amount},
        {"empty amount", "M0001", kToday, 0, "", "存款金额输入错误", Amount},
        {"beyond Currency", "M0001", kToday, 0, "1e300", "存款金额输入错误", Amount},
        {"zero", "M0001", kToday, 0, "0", "存款或退款金额不能等于零", Amount},
        {"zero in cents", "M0001", kToday, 1, "0.004", "存款或退款金额不能等于零", Amount},
        {"no kind", "M0001", kToday, -1, "5", "选择资金流向", Kind},
        {"date before amount", "M0001", future, 0, "abc", "会员存款时间不能大于系统时间", Date},
        {"amount before kind", "M0001", kToday, -1, "0", "存款或退款金额不能等于零", Amount},
    };
    FrmHyzj* f = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookUp(f, "M0001");
        ASSERT_EQ(f->TxtHymc->text(), "张三");
        retype(f->TxtHybm, c.code);
        f->TxtCzsj->SetValue(c.date);
        f->CboZjlx->SetListIndex(c.kind);
        f->TxtBqfs->setText(c.amount);
        boxes.clear();
        click(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1);  // no confirmation asked
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(f->jybl(), 1);
        QWidget* const targets[] = {f->TxtHybm, f->TxtCzsj, f->CboZjlx, f->TxtBqfs};
        EXPECT_TRUE(focused(f, targets[c.focus]));
        // In text boxes the whole text is selected, so the user can type over it.
        if (c.focus == Code || c.focus == Amount) {
            QWidget* box = targets[c.focus];
            EXPECT_EQ(SelLength(box), Text(box).size());
        }
        EXPECT_TRUE(fundsRows().empty());
    }
}

TEST_F(FundsWindowTest, AnAmountTheBalanceCannotTakeIsRefusedAsOneBeyondTheRange)
{
    struct Row { const char* kind; const char* credit; const char* debit; };
    struct Case
    {
        const char* what;
        std::vector<Row> rows;  // the member's rows before
        const char* kind;
        const char* amount;
        bool refused;
    };
    // Each case seeds the member's rows directly and saves one entry. Two 500 trillion deposits
    // give 1,000 trillion and are refused, while 900 trillion fits. The fifth case is refused
    // because deposits are summed before spending, so 900 + 100 trillion overflows even though the
    // net balance would fit.
    const Case cases[] = {
        {"a second deposit of 500 000 000 000 000", {{"存款", "500000000000000", "0"}}, "存款", "500000000000000", true},
        {"a deposit that still fits", {{"存款", "500000000000000", "0"}}, "存款", "400000000000000", false},
        {"a refund past the bottom", {{"退款", "-500000000000000", "0"}}, "退款", "500000000000000", true},
        {"a negative deposit past the bottom", {{"退款", "-500000000000000", "0"}}, "存款", "-500000000000000", true},
        // The balance would fit, but the deposits, summed before the spending, would not.
        {"deposits past the top, spent meanwhile",
         {{"存款", "900000000000000", "0"}, {"消费", "0", "900000000000000"}}, "存款", "100000000000000", true},
        {"a refund of a large balance", {{"存款", "900000000000000", "0"}}, "退款", "900000000000000", false},
    };
    FrmHyzj* f = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            dao::Database db = open();
            db.execute(QStringLiteral("delete from kh03"), {}, dao::ExecOption::FailOnError);
        }
        for (const Row& r : c.rows)
            insertRow("kh03", {QStringLiteral("M0001"), kToday, QString::fromUtf8(r.kind), Money(r.credit), Money(r.debit)});
        const size_t before = fundsRows().size();
        fillEntry(f, "M0001", QString::fromUtf8(c.kind), c.amount);
        boxes.clear();
        click(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1);
        if (c.refused) {
            EXPECT_EQ(boxes.last().prompt, "存款金额输入错误");
            EXPECT_EQ(boxes.last().style, 64);
            EXPECT_TRUE(focused(f, f->TxtBqfs));
            EXPECT_EQ(SelLength(f->TxtBqfs), Text(f->TxtBqfs).size());
            EXPECT_EQ(f->jybl(), 1);
            EXPECT_EQ(fundsRows().size(), before);
        } else {
            EXPECT_EQ(boxes.last().prompt, "确认吗");
            EXPECT_EQ(fundsRows().size(), before + 1);
        }
        // Whatever was written, the balance still reads.
        boxes.clear();
        lookUp(f, "M0001");
        // The look-up must still succeed after every case, so any sum that was written stays
        // readable.
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(f->TxtHymc->text(), "张三");
    }
}

TEST_F(FundsWindowTest, TheCheckTrimsTheBoxesAndFormatsTheAmount)
{
    FrmHyzj* f = openWindow();
    lookUp(f, "M0001");
    // The check trims blanks from both boxes and formats 2500.456 as 2,500.46 before the missing
    // kind stops it.
    f->TxtHybm->setText(" M0001 ");
    f->TxtBqfs->setText("  2500.456 ");
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "选择资金流向");
    EXPECT_EQ(f->TxtHybm->text(), "M0001");
    EXPECT_EQ(f->TxtBqfs->text(), "2,500.46");
}

TEST_F(FundsWindowTest, AnsweringNoWritesNothingAndKeepsTheInputs)
{
    FrmHyzj* f = openWindow();
    fillEntry(f, "M0001", "存款", "88");
    // No is queued, so nothing is written and every box keeps its entry.
    boxes.answer({mb::No});
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "确认吗");
    EXPECT_TRUE(fundsRows().empty());
    EXPECT_EQ(f->TxtHybm->text(), "M0001");
    EXPECT_EQ(f->TxtHymc->text(), "张三");
    EXPECT_EQ(f->TxtBqfs->text(), "88.00");
    EXPECT_EQ(f->CboZjlx->Text(), "存款");
}

TEST_F(FundsWindowTest, ACancelledMemberReceivesDepositsAndARefundMayExceedTheBalance)
{
    FrmHyzj* f = openWindow();
    fillEntry(f, "M0003", "存款", "50");
    click(f->CmdSave);
    // The look-up in the second entry shows the 50 balance. The 80 refund is still saved, leaving
    // 50 - 80 = -30.
    fillEntry(f, "M0003", "退款", "80");
    EXPECT_EQ(f->TxtZjye->text(), "50.00");
    click(f->CmdSave);
    ASSERT_EQ(fundsRows().size(), 2u);
    lookUp(f, "M0003");
    EXPECT_EQ(f->TxtZjye->text(), "-30.00");
}

TEST_F(FundsWindowTest, TheKindAndAmountEnterKeys)
{
    FrmHyzj* f = openWindow();
    lookUp(f, "M0001");

    // Enter on the kind with nothing chosen shows a message and keeps focus on the kind.
    pressEnter(f->CboZjlx);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "选择资金发生情况");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_TRUE(focused(f, f->CboZjlx));

    f->CboZjlx->SetListIndex(1);
    pressEnter(f->CboZjlx);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(focused(f, f->TxtBqfs));
    EXPECT_EQ(SelLength(f->TxtBqfs), 4);  // "0.00" selected for typing over

    // On Enter, both a non-number and an amount too large are refused. The typed text is left as
    // it was, not reformatted, and all of it is selected.
    for (const char* bad : {"abc", "99999999999999999"}) {
        boxes.clear();
        retype(f->TxtBqfs, bad);
        pressEnter(f->TxtBqfs);
        ASSERT_EQ(boxes.count(), 1) << bad;
        EXPECT_EQ(boxes.last().prompt, "存款金额输入错误");
        EXPECT_EQ(f->TxtBqfs->text(), bad);
        EXPECT_EQ(SelLength(f->TxtBqfs), int(strlen(bad)));
        EXPECT_TRUE(focused(f, f->TxtBqfs));
    }
    typeText(f->TxtBqfs, "1 2");  // the blank is swallowed
    EXPECT_EQ(f->TxtBqfs->text(), "12");
}

TEST_F(FundsWindowTest, ADatabaseFailureShowsTheCommonBoxAndKeepsTheInputs)
{
    FrmHyzj* f = openWindow();
    fillEntry(f, "M0001", "存款", "10");
    // With the database gone, Save shows the common error box, whose prompt starts with an error
    // number. The amount keeps its formatted text.
    removeDatabase();
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容：")) << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(f->TxtBqfs->text(), "10.00");

    boxes.clear();
    SetFocus(f->TxtHybm);
    // The look-up then fails the same way: jybl is set to 1, focus stays on the code instead of
    // moving to the date, and the window remains enabled.
    lookUp(f, "M0001");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n"));
    EXPECT_EQ(f->jybl(), 1);
    EXPECT_TRUE(focused(f, f->TxtHybm));  // not moved on to the date
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(FundsWindowTest, ClearResetsAndFocusesTheCode)
{
    FrmHyzj* f = openWindow();
    fillEntry(f, "M0001", "退款", "3");
    // Clear resets the boxes as a save does and sends focus to the code.
    click(f->mdQcls);
    EXPECT_EQ(f->TxtHybm->text(), "");
    EXPECT_EQ(f->TxtHymc->text(), "");
    EXPECT_EQ(f->TxtBqfs->text(), "0.00");
    EXPECT_EQ(f->CboZjlx->ListIndex(), -1);
    EXPECT_TRUE(focused(f, f->TxtHybm));
}

TEST_F(FundsWindowTest, Screenshot)
{
    addFunds("M0001", QDate(2026, 1, 5), "存款", Money("12345.6"));
    FrmHyzj* f = openWindow();
    lookUp(f, "M0001");
    f->CboZjlx->SetListIndex(0);
    // The amount is set as already formatted text, without Enter, so the picture shows a filled-in
    // entry under a looked-up balance.
    f->TxtBqfs->setText("1,234.50");
    SaveScreenshot(f->frameWidget(), "FrmHyzj");
}
