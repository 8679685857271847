/*
 * Checks the about box and the introduction window that the shell opens from its menus. Each test
 * checks how the window looks and where it sits, that the five top menus in kTop go dead while it
 * is open, and that closing it gives them back as the logged-in level allows. Tests log in with
 * logInAs, trigger a menu action, find the window through Form::instance, act on it and call
 * settle before checking what remains. The introduction's hint is reached by shortening its timer.
 */
#include "app/MdiFkvhy.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "support/ShellEnv.h"
#include "support/Ui.h"
#include "system/FrmKvyj.h"
#include "system/frmAbout.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QMainWindow>

#include <cmath>
#include <functional>

using namespace ms;
using namespace ms::test;

namespace {

// The five top menus, in the order that topMenus reports their enabled states.
const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

class AboutTest : public ShellEnv
{
protected:
    // One flag per name in kTop, so each test compares the whole vector at once.
    std::vector<bool> topMenus()
    {
        std::vector<bool> s;
        for (const char* name : kTop)
            s.push_back(menu(QString::fromLatin1(name))->isEnabled());
        return s;
    }
};

}  // namespace

TEST_F(AboutTest, TheAboutBoxShowsTitleAndVersionAndOpensWithoutTheHourglass)
{
    logInAs(2);
    ASSERT_TRUE(trigger(menu("AboutKv")));
    auto* about = Form::instance<frmAbout>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "关于 Korvan会员商店管理系统");
    EXPECT_EQ(about->lblTitle->text(), "Korvan会员商店管理系统6.10");
    EXPECT_EQ(about->cmdOK->text(), "确定");
    EXPECT_FALSE(about->Image1->pixmap().isNull());
    // Opening leaves no hourglass pointer behind.
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // While the box is open, all five top menus are disabled at this level.
    EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
    EXPECT_TRUE(about->isWindow());
    // The box asks for no close box and no minimise or maximise buttons.
    EXPECT_FALSE(about->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Owned by the main window, which keeps it above itself.
    EXPECT_EQ(about->windowType(), Qt::Dialog);
    EXPECT_EQ(about->parentWidget(), MainWindow());
    ASSERT_NE(about->windowHandle(), nullptr);
    EXPECT_EQ(about->windowHandle()->transientParent(), MainWindow()->windowHandle());
    // Centred on the screen, a third of the free height above it.
    const QRect screen = ProgramScreen()->geometry();
    // Centred within a pixel: a 1920-wide screen and a 400-wide box put the left edge 760 in from
    // the screen's.
    EXPECT_NEAR(about->x() - screen.x(), (screen.width() - about->width()) / 2.0, 1.0);
    // Vertically, a 1080-high screen and a 300-high box put the top edge 260 down.
    EXPECT_NEAR(about->y() - screen.y(), (screen.height() - about->height()) / 3.0, 1.0);
}

TEST_F(AboutTest, EnterEscAndOkCloseTheAboutBoxAndRestoreTheMenusByLevel)
{
    struct Case
    {
        const char* what;
        short level;
        std::function<void(frmAbout*)> close;
        std::vector<bool> menus;
    };
    // Each row opens the box at a level, closes it one way and expects that level's menus: all
    // five at level 1, the third off at level 2, the first two off at level 0.
    const Case cases[] = {
        {"Enter", 1, [](frmAbout* a) { pressEnter(a->cmdOK); }, {true, true, true, true, true}},
        {"Enter elsewhere", 2, [](frmAbout* a) { pressEnter(a); }, {true, true, false, true, true}},
        {"Esc", 2, [](frmAbout* a) { pressEsc(a->cmdOK); }, {true, true, false, true, true}},
        {"the button", 0, [](frmAbout* a) { click(a->cmdOK); }, {false, false, true, true, true}},
        // A close box drawn by the window manager whatever the window asks for is not dead.
        {"the window manager's close", 1, [](frmAbout* a) { a->close(); }, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Names the failing row in the test output.
        SCOPED_TRACE(c.what);
        // A fresh login per row sets the level that the close must restore.
        logInAs(c.level);
        ASSERT_TRUE(trigger(menu("AboutKv")));
        auto* about = Form::instance<frmAbout>();
        ASSERT_NE(about, nullptr);
        c.close(about);
        settle();
        // After settle the instance is gone, whichever way the box was closed.
        EXPECT_EQ(Form::instance<frmAbout>(), nullptr);
        EXPECT_EQ(topMenus(), c.menus);
    }
}

TEST_F(AboutTest, TheIntroductionWindowOpensLockedAndItsCloseBoxRestoresTheMenus)
{
    logInAs(1);
    ASSERT_TRUE(trigger(menu("XtsmYj")));
    auto* intro = Form::instance<FrmKvyj>();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_TRUE(intro->isWindow());
    EXPECT_TRUE(intro->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);  // the item's hourglass, taken back
    EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
    EXPECT_TRUE(intro->TxtKvnr->isReadOnly());
    // The text must be exactly introductionText, and the next check keeps the equality from
    // passing on two empty strings.
    EXPECT_EQ(intro->TxtKvnr->toPlainText(), FrmKvyj::introductionText());
    EXPECT_FALSE(intro->TxtKvnr->toPlainText().isEmpty());
    EXPECT_EQ(intro->TxtKvnr->font().pointSizeF(), 10.5);
    EXPECT_EQ(intro->TxtKvnr->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(intro->Timer1->isActive());
    // An 18000 ms timer runs from the moment the window opens; the next test shortens it.
    EXPECT_EQ(intro->Timer1->interval(), 18000);
    const QRect screen = ProgramScreen()->geometry();
    // Only the vertical place is checked here, at a fifth of the free height: a 1080-high screen
    // and a 580-high window put the top edge 100 down.
    EXPECT_NEAR(intro->y() - screen.y(), (screen.height() - intro->height()) / 5.0, 1.0);

    intro->close();
    settle();
    EXPECT_EQ(Form::instance<FrmKvyj>(), nullptr);
    // At level 1 all five menus come back.
    EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
    // Closing through the close box raises no message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AboutTest, TheIntroductionHintComesOnceAfterItsTimeAndNotAfterAnEarlyClose)
{
    logInAs(1);
    // Left open: the hint once, with the application title, however long it stays open.
    ASSERT_TRUE(trigger(menu("XtsmYj")));
    auto* intro = Form::instance<FrmKvyj>();
    ASSERT_NE(intro, nullptr);
    // Shortening the running timer's interval lets the hint arrive within the wait.
    intro->Timer1->setInterval(5);
    QTest::qWait(60);
    // 60 ms spans many 5 ms intervals, yet only one box appears, and the timer is stopped
    // afterwards.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "要关闭此窗口请点击窗口上方的关闭窗口快捷键");
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "Korvan会员商店管理系统");
    EXPECT_FALSE(intro->Timer1->isActive());
    // The hint leaves the window open.
    EXPECT_NE(Form::instance<FrmKvyj>(), nullptr);
    intro->close();
    settle();

    // Closed before its time: no hint.
    boxes.clear();
    // A fresh login at the same level for the second half.
    logInAs(1);
    ASSERT_TRUE(trigger(menu("XtsmYj")));
    intro = Form::instance<FrmKvyj>();
    ASSERT_NE(intro, nullptr);
    intro->Timer1->setInterval(30);
    // The window closes well inside its 30 ms, and the 80 ms wait passes the interval, so a timer
    // left running would show a box.
    intro->close();
    QTest::qWait(80);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
}
