/*
 * Presses keys at real widgets to check what FormKeys::of installs on a window: Enter presses the
 * default button, Esc presses the cancel button, and Alt with a letter reaches the window's
 * buttons before a menu bar does. FormKeysTest builds one window and runs each of its tests twice
 * through the bool parameter, once with the window on its own and once with it as a child of an
 * MDI area. SharedKeyWindow covers two buttons that hold one access key. Most tests read back
 * counters that each button's clicked signal bumps.
 */
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/FormKeys.h"
#include "widgets/KeyPress.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A working window with a text box, a list, a picker, a multi-line box and three buttons,
// either on its own or inside a child window of an MDI area.
class FormKeysTest : public ::testing::TestWithParam<bool>
{
protected:
    FormKeysTest()
    {
        // The members are initialised in declaration order, so form and every control exist before
        // this body runs, and the layout makes them children of form.
        auto* layout = new QVBoxLayout(form);
        for (QWidget* w : std::initializer_list<QWidget*>{box, dropDown, list, picker, memo, ok, cancel, other})
            layout->addWidget(w);
        // C++17 lambdas cannot capture structured bindings, hence the init-capture of count.
        for (auto [button, count] : {std::pair{ok, &okClicks}, std::pair{cancel, &cancelClicks},
                                     std::pair{other, &otherClicks}})
            QObject::connect(button, &QPushButton::clicked, [count = count] { ++*count; });
        // The keys are installed before the window is placed, so both placements test the same
        // install.
        keys = ms::FormKeys::of(form);
        // The MDI area makes form a child of its sub-window, so mdi ends up owning it. Otherwise
        // owned takes form, which gives it exactly one owner in either case.
        if (GetParam()) {
            mdi = std::make_unique<QMdiArea>();
            mdi->addSubWindow(form)->show();
            mdi->show();
        } else {
            owned.reset(form);
            form->show();
        }
    }

    // A key as the user presses it: to the control that has the focus.
    void press(Qt::Key key)
    {
        // The form's own focus widget is used rather than the application's, so the key still
        // reaches a control of this form when the window is not active.
        QWidget* focus = form->focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    }

    // Owned by owned or by the MDI area, as the constructor decides.
    QWidget* form = new QWidget;
    std::unique_ptr<QWidget> owned;
    std::unique_ptr<QMdiArea> mdi;
    ms::TextBox* box = new ms::TextBox;
    ms::ComboBox* dropDown = new ms::ComboBox(ms::ComboBox::Style::DropDown);
    ms::ComboBox* list = new ms::ComboBox;
    ms::DatePicker* picker = new ms::DatePicker;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QPushButton* ok = new QPushButton(QStringLiteral("确定"));
    QPushButton* cancel = new QPushButton(QStringLiteral("取消"));
    QPushButton* other = new QPushButton(QStringLiteral("清屏"));
    // The pointer FormKeys::of returns; InstallsOncePerWindow checks that a second call gives it
    // back.
    ms::FormKeys* keys = nullptr;
    int okClicks = 0;
    int cancelClicks = 0;
    int otherClicks = 0;
};

TEST_P(FormKeysTest, EnterPressesTheDefaultButtonFromTheInputs)
{
    keys->setDefaultButton(ok);
    int expected = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{box, dropDown, list, picker}) {
        ms::SetFocus(control);
        press(Qt::Key_Return);
        EXPECT_EQ(okClicks, ++expected) << control->metaObject()->className();
    }
    ms::SetFocus(box);
    // Keypad Enter is its own key and carries KeypadModifier, yet it must press the default button
    // like Return does.
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks, ++expected);
    EXPECT_EQ(cancelClicks + otherClicks, 0);
}

TEST_P(FormKeysTest, EnterSwallowedByAHandlerPressesNothing)
{
    keys->setDefaultButton(ok);
    // Setting the code to 0 through the reference is what swallows the key.
    ms::OnKeyPress(box, [](int& k) {
        if (k == ms::key::Enter)
            k = 0;
    });
    ms::SetFocus(box);
    press(Qt::Key_Return);
    EXPECT_EQ(okClicks, 0);
}

// A focused button takes Enter itself, even when a default button is set.
TEST_P(FormKeysTest, EnterOnAnotherButtonPressesThatButtonOnly)
{
    keys->setDefaultButton(ok);
    ms::SetFocus(other);
    press(Qt::Key_Return);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(okClicks, 0);

    // Without any default button a focused button answers Enter all the same.
    keys->setDefaultButton(nullptr);
    ms::SetFocus(cancel);
    press(Qt::Key_Return);
    EXPECT_EQ(cancelClicks, 1);
}

TEST_P(FormKeysTest, EnterInAMultiLineBoxIsALineBreak)
{
    keys->setDefaultButton(ok);
    ms::SetFocus(memo);
    QTest::keyClicks(memo, "a");
    press(Qt::Key_Return);
    EXPECT_EQ(okClicks, 0);
    // The Return stays in the box as a line break after the typed "a".
    EXPECT_EQ(memo->toPlainText(), "a\n");
}

TEST_P(FormKeysTest, EnterIsJudgedWhereItWasTypedNotWhereTheFocusWent)
{
    // A handler that moves on to a button without swallowing Enter must not press that button.
    ms::OnKeyPress(box, [this](int& k) {
        if (k == ms::key::Enter)
            ms::SetFocus(other);
    });
    ms::SetFocus(box);
    press(Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), other);
    EXPECT_EQ(otherClicks, 0);

    // The handler runs again here and moves the focus to other. Because Enter was typed in the
    // box, the default button ok is pressed, not the button that now has the focus.
    keys->setDefaultButton(ok);
    ms::SetFocus(box);
    press(Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(otherClicks, 0);
}

TEST_P(FormKeysTest, EnterKeepsItsOriginAcrossKeysTakenMeanwhile)
{
    // A button's handler whose message box takes an Enter of its own: the Enter typed on the
    // button still presses that button, not the default one.
    keys->setDefaultButton(ok);
    QLineEdit messageBox;
    // The inner Return reaches the line edit while the outer Enter is still being handled. The
    // outer one must still count as typed on other, giving 1 click there and 0 on ok.
    ms::OnKeyPress(other, [&](int& k) {
        if (k == ms::key::Enter)
            QTest::keyClick(&messageBox, Qt::Key_Return);
    });
    ms::SetFocus(other);
    press(Qt::Key_Return);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(okClicks, 0);
}

TEST_P(FormKeysTest, EscPressesTheCancelButton)
{
    ms::SetFocus(box);
    press(Qt::Key_Escape);
    // With no cancel button set, Esc presses nothing.
    EXPECT_EQ(cancelClicks, 0);

    keys->setCancelButton(cancel);
    // These are four kinds of control: a text box, a list, a multi-line box and a button. Together
    // they give 4 clicks.
    for (QWidget* control : std::initializer_list<QWidget*>{box, list, memo, other}) {
        ms::SetFocus(control);
        press(Qt::Key_Escape);
    }
    EXPECT_EQ(cancelClicks, 4);
    EXPECT_EQ(okClicks + otherClicks, 0);
}

TEST_P(FormKeysTest, OneButtonCanAnswerBoth)
{
    keys->setDefaultButton(ok);
    // Return and Esc each press ok, which gives 2.
    keys->setCancelButton(ok);
    ms::SetFocus(box);
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_EQ(okClicks, 2);
}

TEST_P(FormKeysTest, ADisabledButtonIsNotPressed)
{
    keys->setDefaultButton(ok);
    keys->setCancelButton(cancel);
    ok->setEnabled(false);
    cancel->setEnabled(false);
    ms::SetFocus(box);
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_EQ(okClicks + cancelClicks, 0);
}

TEST(FormKeysInMainWindow, TheWindowsButtonTakesAnAccessKeyTheMenuBarAlsoUses)
{
    QMainWindow main;
    int menuTriggers = 0;
    // The menu item and the form's exit button both use T as their access key.
    QObject::connect(main.menuBar()->addAction(QStringLiteral("退出系统(&T)")), &QAction::triggered,
                     [&] { ++menuTriggers; });
    auto* mdi = new QMdiArea;
    main.setCentralWidget(mdi);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* box = new ms::TextBox;
    auto* exit = new QPushButton(QStringLiteral("退出(&T)"));
    layout->addWidget(box);
    layout->addWidget(exit);
    ms::FormKeys::of(form);
    int exitClicks = 0;
    QObject::connect(exit, &QPushButton::clicked, [&] { ++exitClicks; });
    mdi->addSubWindow(form)->show();
    main.show();
    // Key presses are checked against the active window, so the test waits until the main window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ms::SetFocus(box);
    for (int k = 0; k < 2; ++k)
        QTest::keyClick(box, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(exitClicks, 2);
    EXPECT_EQ(menuTriggers, 0);
    // The Alt+T presses must not land in the box as text.
    EXPECT_EQ(box->text(), QString());
    // A disabled button leaves the key to the menu.
    exit->setEnabled(false);
    ms::SetFocus(box);
    QTest::keyClick(box, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(exitClicks, 2);
    // The menu's trigger is polled for up to 2000 ms rather than expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuTriggers == 1; }, 2000));
}

TEST_P(FormKeysTest, InstallsOncePerWindow) { EXPECT_EQ(ms::FormKeys::of(form), keys); }

// Names the two instances of each test TopLevel and InMdiChild.
INSTANTIATE_TEST_SUITE_P(TopLevelAndMdi, FormKeysTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InMdiChild" : "TopLevel"; });

}  // namespace

namespace {

// Two buttons of one window share Alt+P, a third holds Alt+Q alone.
struct SharedKeyWindow
{
    // form is a value member declared before the controls. The layout makes them its children, so
    // form deletes them when the struct is destroyed.
    SharedKeyWindow()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{box, post, contact, clear})
            layout->addWidget(w);
        for (auto [button, count] : {std::pair{post, &postClicks}, std::pair{contact, &contactClicks},
                                     std::pair{clear, &clearClicks}})
            QObject::connect(button, &QPushButton::clicked, [count = count] { ++*count; });
        ms::FormKeys::of(&form);
        form.show();
    }
    // Sends the key to whatever has the focus now, because the shared key moves the focus between
    // presses.
    void alt(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier); }

    QWidget form;
    ms::TextBox* box = new ms::TextBox;
    QPushButton* post = new QPushButton(QStringLiteral("收款打印清单(&P)"));
    QPushButton* contact = new QPushButton(QStringLiteral("会员联系(&P)"));
    QPushButton* clear = new QPushButton(QStringLiteral("清屏(&Q)"));
    int postClicks = 0;
    int contactClicks = 0;
    int clearClicks = 0;
};

}  // namespace

TEST(FormKeysSharedAccessKey, MovesTheFocusBetweenTheButtonsInTurnAndPressesNeither)
{
    SharedKeyWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    ms::SetFocus(w.box);
    // From the box, Alt+P goes to post, then contact, then back to post, and clicks neither.
    const QPushButton* expected[] = {w.post, w.contact, w.post};
    for (const QPushButton* next : expected) {
        w.alt(Qt::Key_P);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    EXPECT_EQ(w.postClicks + w.contactClicks, 0);
    // Enter then presses the button the key went to.
    w.alt(Qt::Key_P);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.postClicks, 0);
    EXPECT_EQ(w.contactClicks, 1);
    // A key one button holds alone presses it.
    w.alt(Qt::Key_Q);
    // Alt+Q belongs to one button only, so it presses that button; the check polls for up to 2000
    // ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.clearClicks == 1; }, 2000));
}

TEST(FormKeysSharedAccessKey, ABusyOrHiddenPartnerLeavesTheKeyToTheOtherButton)
{
    struct Case { const char* name; std::function<void(SharedKeyWindow&)> out; };
    const Case cases[] = {
        {"disabled", [](SharedKeyWindow& w) { w.post->setEnabled(false); }},
        {"hidden", [](SharedKeyWindow& w) { w.post->hide(); }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh window, so disabling or hiding post in one case does not carry
        // over to the next.
        SharedKeyWindow w;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
        c.out(w);
        ms::SetFocus(w.box);
        w.alt(Qt::Key_P);
        // With post out, contact is the only holder of P, so Alt+P presses it instead of moving
        // the focus.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.contactClicks == 1; }, 2000)) << c.name;
        EXPECT_EQ(w.postClicks, 0) << c.name;
    }
}

TEST(FormKeysInMainWindow, ALockedMenuBarTakesNoKeys)
{
    QMainWindow main;
    int menuTriggers = 0;
    QMenu* data = main.menuBar()->addMenu(QStringLiteral("资料录入(&D)"));
    QObject::connect(data->addAction(QStringLiteral("会员资料")), &QAction::triggered, [&] { ++menuTriggers; });
    QAction* exitMenu = main.menuBar()->addAction(QStringLiteral("退出系统(&T)"));
    QObject::connect(exitMenu, &QAction::triggered, [&] { ++menuTriggers; });
    auto* mdi = new QMdiArea;
    main.setCentralWidget(mdi);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* box = new ms::TextBox;
    layout->addWidget(box);
    ms::FormKeys::of(form);
    mdi->addSubWindow(form)->show();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Every top menu is disabled, so the bar has nothing to offer.
    data->menuAction()->setEnabled(false);
    exitMenu->setEnabled(false);

    ms::SetFocus(box);
    // A letter of a top menu, and Alt pressed and let go alone (which puts a menu bar in its
    // keyboard mode).
    for (Qt::Key letter : {Qt::Key_D, Qt::Key_T, Qt::Key_Alt}) {
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
        // A short wait lets any event the key posted land before the focus is checked.
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(QApplication::focusWidget(), "a");
    }
    // Each of the three rounds types one "a" into the box, so the focus never left it.
    EXPECT_EQ(box->text(), "aaa");
    EXPECT_FALSE(main.menuBar()->hasFocus());
    EXPECT_EQ(main.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(menuTriggers, 0);

    // One menu available again: the bar takes its letter.
    exitMenu->setEnabled(true);
    // Only the exit menu holds T, so Alt+T triggers it once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuTriggers == 1; }, 2000));
}
