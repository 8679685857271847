/*
 * Drives the main window's menus and the window-opening machinery, starting before any login.
 * Logging in at a level switches the five top menus on or off. Opening a working window locks all
 * five, and its Exit restores the state the level had set. Import items are the exception: they
 * leave the menus available and set Moduqarnix::FormMode. The tests also cover the close and exit
 * prompts, the help window's disable-and-restore cycle, and a window whose load throws.
 */
#include "platform/Events.h"
#include "shell/Form.h"
#include "shell/FrmHelp.h"
#include "shell/MdiFkvhy.h"
#include "shell/Moduqarnix.h"
#include "shell/PlaceholderForm.h"
#include "platform/RuntimeError.h"
#include "support/ShellEnv.h"
#include "support/Ui.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// The five top menus in the order in which topState reports them.
const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

class MenuTest : public ShellEnv
{
protected:
    // One enabled flag per top menu, in kTop's order.
    std::vector<bool> topState()
    {
        std::vector<bool> s;
        for (const char* name : kTop)
            s.push_back(menu(QString::fromLatin1(name))->isEnabled());
        return s;
    }
};

}  // namespace

TEST_F(MenuTest, EveryTopMenuIsUnavailableUntilALogin)
{
    // Before a login, every top menu is off and no item, not even exit, can be triggered.
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_FALSE(reachable(menu("ZldlKh")));
    EXPECT_FALSE(reachable(menu("XtwhPass")));
    EXPECT_FALSE(trigger(menu("XExit")));
}

TEST_F(MenuTest, MenuByLevelSwitchesTheFiveTopMenus)
{
    struct Case { short level; std::vector<bool> expected; };
    const Case cases[] = {
        {1, {true, true, true, true, true}},
        {2, {true, true, false, true, true}},
        {0, {false, false, true, true, true}},
        {7, {false, false, true, true, true}},  // another level leaves them as they were
    };
    for (const Case& c : cases) {
        logInAs(c.level);
        EXPECT_EQ(topState(), c.expected) << "level " << c.level;
    }
}

TEST_F(MenuTest, NeverAvailableItemsAndTheReminderItemStartOff)
{
    logInAs(1);
    EXPECT_FALSE(reachable(menu("XtwhSjma")));
    EXPECT_FALSE(reachable(menu("XtsmCz")));
    EXPECT_FALSE(reachable(menu("ZlTxHy")));
    EXPECT_TRUE(reachable(menu("ZlfdSx")));
}

TEST_F(MenuTest, CaptionsAndSeparatorsFollowTheMenuTree)
{
    EXPECT_EQ(menu("Zldl")->text(), "资料录入(&D)");
    EXPECT_EQ(menu("ZlfdYd")->text(), "商品货物预/售");
    EXPECT_EQ(menu("AboutKv")->text(), "关于Korvan会员商店管理系统");
    EXPECT_EQ(menu("XExit")->text(), "退出系统(&T)");
    EXPECT_TRUE(menu("Zline4")->isSeparator());
    EXPECT_TRUE(menu("FdLine7")->isSeparator());
    EXPECT_EQ(mainWindow()->windowTitle(), "Korvan会员消费系统");
}

TEST_F(MenuTest, AWorkingWindowLocksTheMenusAndItsExitRestoresTheLevelsSet)
{
    // The check is made at two levels because the flags the exit restores differ between them.
    for (short level : {short(1), short(2)}) {
        logInAs(level);
        const auto before = topState();
        ASSERT_TRUE(trigger(menu("ZldlRk")));
        auto* form = Form::loadedForm("FrmHwrk");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(topState(), std::vector<bool>(5, false));
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        click(child<QPushButton>(form, "CmdExit"));
        settle();
        EXPECT_EQ(Form::loadedForm("FrmHwrk"), nullptr);
        EXPECT_EQ(topState(), before);
    }
}

TEST_F(MenuTest, ImportItemsLeaveTheMenusAvailableAndSetTheMode)
{
    logInAs(1);
    ASSERT_TRUE(trigger(menu("LinkSp")));
    EXPECT_EQ(Moduqarnix::FormMode, "Spzl");
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
    Form* first = Form::loadedForm("FrmLink");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(trigger(menu("LinkHy")));
    EXPECT_EQ(Moduqarnix::FormMode, "Hyzl");
    // Triggering a second import item reuses the FrmLink window already loaded and only changes
    // the mode.
    EXPECT_EQ(Form::loadedForm("FrmLink"), first);  // not loaded again
    ASSERT_TRUE(trigger(menu("ZldlKh")));  // another window locks them
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
}

TEST_F(MenuTest, TheMainWindowRefusesToCloseAndTheExitAsks)
{
    // A close event sent straight to the main window is ignored.
    QCloseEvent close;
    QCoreApplication::sendEvent(mainWindow(), &close);
    EXPECT_FALSE(close.isAccepted());

    logInAs(2);
    boxes.answer({mb::No});
    ASSERT_TRUE(trigger(menu("XExit")));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "退出Korvan会员消费系统吗？");
    EXPECT_EQ(boxes.last().style, 36);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_FALSE(programEnd.ended());

    // Opening a working window locks the menus. logInAs(2) unlocks them again so the exit item can
    // be triggered.
    ASSERT_TRUE(trigger(menu("ZldlKh")));
    logInAs(2);  // as if the window had restored them
    boxes.answer({mb::Yes});
    trigger(menu("XExit"));
    EXPECT_TRUE(programEnd.ended());
}

TEST_F(MenuTest, HelpDisablesItsWindowAndClosingItEnablesItAgain)
{
    struct Case { const char* item; const char* window; const char* key; const char* firstSentence; };
    // Each case gives the menu item, the window it opens, the help key it sets, and the first
    // sentence of its help text.
    const Case cases[] = {
        {"ZldlKh", "FrmHyzl", "HYQK1", "此窗口是登录修改商店会员资料，或将长期未消费的会员资料进行注销（非删除）等内容操作。"},
        {"ZldlYw", "FrmXszl", "YWQK", "此窗口是登录修改商店销售人员资料，窗口上方为资料输入/显示区，窗口右边反映的是系统中已经登录的本店业务人员资料。"},
        {"ZlfdHy", "FrmFdhy", "HYQK2", "此窗口是查询浏览商店会员资料。"},
        {"XtwhSp", "FrmHwds", "HW", ""},
    };
    logInAs(1);
    for (const Case& c : cases) {
        ASSERT_TRUE(trigger(menu(c.item))) << c.item;
        Form* form = Form::loadedForm(c.window);
        ASSERT_NE(form, nullptr) << c.window;
        click(child<QPushButton>(form, "CmdHelp"));
        EXPECT_FALSE(form->isEnabled());
        EXPECT_EQ(Moduqarnix::HelpKey, c.key);
        auto* help = Form::instance<FrmHelp>();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith(QString::fromUtf8(c.firstSentence)));
        // An empty first sentence would match any text through startsWith, so an empty help text
        // is demanded instead.
        if (!*c.firstSentence) {
            EXPECT_TRUE(help->TxtHelp->toPlainText().isEmpty());
        }
        help->close();
        settle();
        EXPECT_EQ(Form::instance<FrmHelp>(), nullptr);
        EXPECT_TRUE(form->isEnabled());
        // Closing help clears the key and enables the window that asked for it again.
        EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());
        click(child<QPushButton>(form, "CmdExit"));
        settle();
    }
}

TEST_F(MenuTest, AWindowIsLoadedAfreshAtEachOpening)
{
    logInAs(1);
    trigger(menu("ZldlYw"));
    QPointer<Form> first = Form::loadedForm("FrmXszl");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    click(child<QPushButton>(first, "CmdExit"));
    settle();
    // The QPointer is null after Exit, so the form was deleted rather than hidden.
    EXPECT_FALSE(first);
    trigger(menu("ZldlYw"));
    EXPECT_NE(Form::loadedForm("FrmXszl"), nullptr);
}

namespace {

class FailingForm : public Form
{
public:
    FailingForm() : Form(QStringLiteral("FrmFailing"), Frame::Child) {}

protected:
    // Throws during load, so the open must report the error and give the menus back.
    void Form_Load() override { throw RuntimeError(3024, QStringLiteral("找不到文件")); }
};

}  // namespace

TEST_F(MenuTest, AWindowThatFailsToLoadReportsItAndGivesTheMenusBack)
{
    logInAs(2);
    Form::guard([] { Moduqarnix::OpenWindow([] { Form::open<FailingForm>(); }); });
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "错误号码：3024\r\n\r\n错误内容：找不到文件");
    EXPECT_EQ(Form::instance<FailingForm>(), nullptr);
    // The menus return to level 2's state, with Xtwh still off.
    EXPECT_EQ(topState(), (std::vector<bool>{true, true, false, true, true}));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}
