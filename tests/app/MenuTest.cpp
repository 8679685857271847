/*
 * Checks the main window's menus through the ShellEnv fixture: each test logs in with logInAs at a
 * level, then reads menu states, triggers items and watches the boxes the program shows. topState
 * reads the five top menus in the order of kTop, so every expected vector lists them in that
 * order. The tests cover the menus before and after a login and by level, the full caption tree,
 * the locking while a working window is open and the restoring on its exit, import items, the exit
 * prompt, the help window and a window whose load throws.
 */
#include "app/MdiFkvhy.h"
#include "core/RuntimeError.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "support/ShellEnv.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// Order of every std::vector<bool> compared below: index 2 is Xtwh, the one level 2 turns off.
const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

class MenuTest : public ShellEnv
{
protected:
    // Reads only each top menu's own enabled flag; items beneath are checked with reachable
    // instead.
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
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_FALSE(reachable(menu("ZldlKh")));
    EXPECT_FALSE(reachable(menu("XtwhPass")));
    EXPECT_FALSE(trigger(menu("XExit")));
}

TEST_F(MenuTest, MenuByLevelSwitchesTheFiveTopMenus)
{
    // Cases run in turn on one fixture, so level 7 follows level 0 and is expected to keep exactly
    // what level 0 set: Zldl and Zlfd off, the rest on.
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
    // Even an administrator's login leaves these three items unreachable, while a sibling such as
    // ZlfdSx is reachable.
    logInAs(1);
    EXPECT_FALSE(reachable(menu("XtwhSjma")));
    EXPECT_FALSE(reachable(menu("XtsmCz")));
    EXPECT_FALSE(reachable(menu("ZlTxHy")));
    EXPECT_TRUE(reachable(menu("ZlfdSx")));
}

namespace {

// The menu bar as it stands, one line per control in order: depth, name, caption ("-" for a
// separator) and "off" for an item that is unavailable by itself.
void walkMenu(const QList<QAction*>& actions, int depth, QStringList& lines)
{
    // Depth-first, so each submenu's lines follow its parent's line; separators print "-" as their
    // caption.
    for (QAction* a : actions) {
        QString line = QStringLiteral("%1 %2 %3").arg(depth).arg(a->objectName(),
                                                                 a->isSeparator() ? QStringLiteral("-") : a->text());
        // Top menus are left unmarked because, with no login here, all five are disabled; only
        // items carry " off", e.g. "1 ZlTxHy 会员联系提醒 off".
        if (!a->isEnabled() && depth > 0)
            line += QStringLiteral(" off");
        lines << line;
        if (a->menu())
            walkMenu(a->menu()->actions(), depth + 1, lines);
    }
}

}  // namespace

TEST_F(MenuTest, CaptionsAndSeparatorsFollowTheMenuTree)
{
    const char* const tree[] = {
        "0 Zldl 资料录入(&D)",
        "1 ZldlKh 会员资料登录",
        "1 ZldlLx 会员联系内容编辑",
        "1 Zline0 -",
        "1 ZldlYw 业务人员资料",
        "1 Zline1 -",
        "1 ZldlHw 商品信息",
        "1 Zline2 -",
        "1 ZldlCg 商品采购",
        "1 ZldlRk 商品入库",
        "1 Zline3 -",
        "1 ZldlFx 商品非销售出库",
        "1 ZldlYs 商品预售",
        "1 ZldlXs 商品销售",
        "1 Zline4 -",
        "1 LinkDA 导入数据",
        "2 LinkHy 会员资料数据",
        "2 LinkXs 业务人员数据",
        "2 LinkSp 商品信息",
        "0 Zlfd 资料查询(&F)",
        "1 ZlfdKh 会员情况",
        "2 ZlfdHy 会员基本资料查询",
        "2 ZlfdXf 会员消费情况查询",
        "2 ZlfdZh 会员帐户结余查询",
        "1 FdLine1 -",
        "1 ZlfdQk 商品情况",
        "2 ZlfdSp 商品信息资料查询",
        "2 FdLine7 -",
        "2 ZlfdKc 单一商品库存商品明细帐",
        "2 ZlfdJy 商品现库结余情况查询",
        "2 FdLine6 -",
        "2 ZlfdRk 商品购进销售数量金额查询",
        "2 ZlfdRc 商品购进销售情况查询",
        "2 ZlfdFx 非销售出库情况查询",
        "2 FdLine5 -",
        "2 ZlfdXs 商品销售数量金额查询",
        "2 ZlfdSx 商品销售情况查询",
        "1 FdLine3 -",
        "1 ZlfdYd 商品货物预/售",
        "1 FdLine2 -",
        "1 ZlfdSr 生日查询",
        "1 FdLine4 -",
        "1 ZlfdLx 会员联系事项查询",
        "1 ZlTxHy 会员联系提醒 off",
        "0 Xtwh 系统管理(&X)",
        "1 XtwhData 数据备份",
        "1 XtwhCb 结转当期出库成本",
        "1 XtwhQk 清除以前年度数据",
        "1 XtLine0 -",
        "1 XtwhPass 密码维护",
        "1 XtwhLine -",
        "1 XtwhHyzj 会员资金充值",
        "1 XtwhHd 会员点数维护",
        "1 XtLine -",
        "1 XtwhSp 商品点数设定",
        "1 XtwhSjma 数据库密码提示 off",
        "1 Xline2 -",
        "1 XtwhYh 用户资料编辑",
        "1 Xline1 -",
        "1 XtwhPi 更换系统画面",
        "0 Xtsm 系统说明(&S)",
        "1 XtsmCz Korvan会员商店操作须知 off",
        "1 XtsmYj 本公司系列软件介绍",
        "1 AboutKv 关于Korvan会员商店管理系统",
        "0 XExit 退出系统(&T)",
    };
    QStringList expected;
    for (const char* line : tree)
        expected << QString::fromUtf8(line);
    QStringList actual;
    // The whole list is compared, so a missing, extra or reordered item or separator fails the
    // test.
    walkMenu(mainWindow()->menuBar()->actions(), 0, actual);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(mainWindow()->windowTitle(), "Korvan会员消费系统");
    EXPECT_FALSE(mainWindow()->windowIcon().isNull());
}

TEST_F(MenuTest, AWorkingWindowLocksTheMenusAndItsExitRestoresTheLevelsSet)
{
    // Level 1 starts with all five on and level 2 with Xtwh off; after the exit each must come
    // back to its own starting state, not to all on.
    for (short level : {short(1), short(2)}) {
        logInAs(level);
        const auto before = topState();
        ASSERT_TRUE(trigger(menu("ZldlRk")));
        auto* form = Form::loadedForm("FrmHwrk");
        ASSERT_NE(form, nullptr);
        // While the working window is open, every top menu is off whatever the level, and the
        // pointer is already back to the arrow.
        EXPECT_EQ(topState(), std::vector<bool>(5, false));
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        click(child<QPushButton>(form, "CmdExit"));
        settle();
        EXPECT_EQ(Form::loadedForm("FrmHwrk"), nullptr);
        EXPECT_EQ(topState(), before);
    }
}

TEST_F(MenuTest, WhileAWorkingWindowHoldsTheMenusLockedTheirLettersLeaveItsKeysAlone)
{
    logInAs(1);
    ASSERT_TRUE(trigger(menu("ZldlRk")));
    auto* form = Form::loadedForm("FrmHwrk");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    auto* box = child<QWidget>(form, "CboHwbm");
    SetFocus(box);
    // Alt with the letters of the top menus' access keys, and Alt alone, must neither focus the
    // menu bar nor activate a menu, and the focus must stay in the goods code box.
    for (Qt::Key letter : {Qt::Key_X, Qt::Key_D, Qt::Key_F, Qt::Key_S, Qt::Key_Alt}) {
        pressAlt(letter);
        EXPECT_FALSE(mainWindow()->menuBar()->hasFocus()) << letter;
        EXPECT_EQ(mainWindow()->menuBar()->activeAction(), nullptr) << letter;
        EXPECT_EQ(focusedControl(form), box) << letter;
    }
    // Typing after those presses still reaches the box, so no Alt press left a menu holding the
    // keyboard.
    typeText(QApplication::focusWidget(), "G0001");
    EXPECT_EQ(Text(box), "G0001");
    // The window's own letter still works: Alt+T is its exit, which gives the menus back.
    pressAlt(Qt::Key_T);
    EXPECT_EQ(Form::loadedForm("FrmHwrk"), nullptr);
    EXPECT_TRUE(menu("Zldl")->isEnabled());
}

TEST_F(MenuTest, ImportItemsLeaveTheMenusAvailableAndSetTheMode)
{
    logInAs(1);
    // Each import item sets FormMode to its own value yet leaves all five menus on, unlike other
    // working windows.
    ASSERT_TRUE(trigger(menu("LinkSp")));
    EXPECT_EQ(Moduqarnix::FormMode, "Spzl");
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
    Form* first = Form::loadedForm("FrmLink");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(trigger(menu("LinkHy")));
    EXPECT_EQ(Moduqarnix::FormMode, "Hyzl");
    // The second import item reuses the already loaded FrmLink and only switches the mode.
    EXPECT_EQ(Form::loadedForm("FrmLink"), first);  // not loaded again
    ASSERT_TRUE(trigger(menu("ZldlKh")));  // another window locks them
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
}

TEST_F(MenuTest, TheMainWindowRefusesToCloseAndTheExitAsks)
{
    // Sent straight to the main window with no login: the close is refused by leaving the event
    // unaccepted.
    QCloseEvent close;
    QCoreApplication::sendEvent(mainWindow(), &close);
    EXPECT_FALSE(close.isAccepted());

    logInAs(2);
    // The queued answer No must keep the program running after the single prompt.
    boxes.answer({mb::No});
    ASSERT_TRUE(trigger(menu("XExit")));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "退出Korvan会员消费系统吗？");
    EXPECT_EQ(boxes.last().style, 36);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_FALSE(programEnd.ended());

    // Opening a window locks the menus, so XExit could not be triggered until the levels are set
    // again.
    ASSERT_TRUE(trigger(menu("ZldlKh")));
    logInAs(2);  // as if the window had restored them
    boxes.answer({mb::Yes});
    trigger(menu("XExit"));
    EXPECT_TRUE(programEnd.ended());
}

TEST_F(MenuTest, HelpDisablesItsWindowAndClosingItEnablesItAgain)
{
    // key is the HelpKey the help button sets; an empty firstSentence means the help text must be
    // empty.
    struct Case { const char* item; const char* window; const char* key; const char* firstSentence; };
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
        // startsWith with an empty string always holds, so the empty case needs its own check.
        if (!*c.firstSentence) {
            EXPECT_TRUE(help->TxtHelp->toPlainText().isEmpty());
        }
        // Closing help must unload it, re-enable the window that opened it and clear HelpKey.
        help->close();
        settle();
        EXPECT_EQ(Form::instance<FrmHelp>(), nullptr);
        EXPECT_TRUE(form->isEnabled());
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
    // The child window has no close box, so its exit button is the way out.
    EXPECT_FALSE(first->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    click(child<QPushButton>(first, "CmdExit"));
    settle();
    // The QPointer becomes null once the exit deletes the form, so the next trigger must load a
    // new one.
    EXPECT_FALSE(first);
    trigger(menu("ZldlYw"));
    EXPECT_NE(Form::loadedForm("FrmXszl"), nullptr);
}

namespace {

// Stands in the menus' place as a window whose Form_Load throws error 3024, driving the failure
// path.
class FailingForm : public Form
{
public:
    FailingForm() : Form(QStringLiteral("FrmFailing"), Frame::Child) {}

protected:
    void Form_Load() override { throw RuntimeError(3024, QStringLiteral("找不到文件")); }
};

}  // namespace

TEST_F(MenuTest, AWindowThatFailsToLoadReportsItAndGivesTheMenusBack)
{
    logInAs(2);
    // While the box shows: still the hourglass, still every menu off.
    Pointer atBox = Pointer::Arrow;
    std::vector<bool> menusAtBox;
    // Runs while the box is up, catching the pointer and the menus at that moment rather than
    // after.
    boxes.onShow([&](const MsgBoxCall&) {
        atBox = CurrentPointer();
        menusAtBox = topState();
    });
    // The throw ends up as one error box built from the code and message; afterwards no instance
    // remains, the menus return to level 2's states and the pointer returns to the arrow.
    Form::guard([] { Moduqarnix::OpenWindow([] { Form::open<FailingForm>(); }); });
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(atBox, Pointer::Hourglass);
    EXPECT_EQ(menusAtBox, std::vector<bool>(5, false));
    EXPECT_EQ(boxes.last().prompt, "错误号码：3024\r\n\r\n错误内容：找不到文件");
    EXPECT_EQ(Form::instance<FailingForm>(), nullptr);
    EXPECT_EQ(topState(), (std::vector<bool>{true, true, false, true, true}));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}
