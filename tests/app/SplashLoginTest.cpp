/*
 * Drives the program's start-up through its splash window and then its login window, checking
 * captions, placement, which inputs close the splash, the first-run path and the login's rules for
 * passwords, levels, retries, reminders and database failures. SplashTest and LoginTest both
 * extend StartUpEnv, which provides makeDatabase, addUser and addShop for the data file, startUp
 * and shutDown for the program, the recorded message boxes in boxes and the programEnd flag. A
 * typical test builds the file, starts the program, acts through keys, clicks or direct handler
 * calls, then calls settle before asserting. LoginTest's restart begins a new run over the same
 * file and fires the splash timer, so that each of its tests starts at the login. Password digests
 * are made once per suite and kept in a static table that the tests share.
 */
#include "app/MdiFkvhy.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "core/Clock.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/UserLogin.h"
#include "support/Screens.h"
#include "support/StartUpEnv.h"
#include "support/Ui.h"
#include "system/FrmKvyj.h"
#include "system/PasswordDigest.h"
#include "system/ProgramVersion.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/TextBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace ms;
using namespace ms::test;

namespace {

// The prompt must match character for character, including its CR-LF pairs and leading blanks,
// because firstRunBoxes compares whole prompts against it.
const QString kFirstRun = QStringLiteral(
    "初次登录使用本系统，请先登录系统密码和用户基本情况，设\r\n\r\n"
    "定完成后，退出系统，用设定好的用户名称和密码重新登录。\r\n\r\n"
    "             否则，系统不能继续进行");

// Adds only helpers for reaching the splash and counting first-run boxes; all program and database
// state lives in StartUpEnv.
class SplashTest : public StartUpEnv
{
protected:
    // A first start: the splash over the main window, no user yet.
    frmSplash* firstStart()
    {
        // A false return means the program ended during start-up. The failure is recorded but the
        // test goes on, and the caller may get a null splash, which is why every caller asserts on
        // it.
        if (!startUp())
            ADD_FAILURE() << "the start-up ended";
        return Form::instance<frmSplash>();
    }
    // Counts only boxes whose prompt equals kFirstRun, so other boxes do not affect the result.
    // For example, prompts {kFirstRun, an error text} give 1.
    int firstRunBoxes() const
    {
        int n = 0;
        for (const MsgBoxCall& c : boxes.calls())
            n += c.prompt == kFirstRun;
        return n;
    }
};

}  // namespace

// Each case rebuilds the database, fills the shop table in its own way, starts, checks and shuts
// down. The cases share nothing but the file path, and the file is removed at the end of every
// pass.
TEST_F(SplashTest, ShowsTitleVersionAndTheShopLine)
{
    struct Case
    {
        const char* what;
        std::function<void()> shops;
        QString line;
    };
    // An absent row and a row with a null tax number both leave the shop line empty. A stored name
    // keeps its blanks, and text that looks like markup must appear literally.
    const Case cases[] = {
        {"no shop row", [] {}, ""},
        {"one row, name kept as stored",
         [this] { addShop(QStringLiteral(" 光明商店 "), QStringLiteral("T-1")); },
         QStringLiteral("使用单位： 光明商店 ")},
        {"a row without a tax number", [this] { addShop(QStringLiteral("光明商店"), dao::Value()); }, ""},
        {"a name that reads like markup, shown as typed",
         [this] { addShop(QStringLiteral("<b>光明</b>&amp;<br>商店"), QStringLiteral("T-1")); },
         QStringLiteral("使用单位：<b>光明</b>&amp;<br>商店")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeDatabase();
        c.shops();
        auto* splash = firstStart();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->lblProductName->text(), "Korvan会员商店管理系统");
        EXPECT_EQ(splash->lblVersion->text(), "6.10");
        EXPECT_EQ(splash->LblYhmc->text(), c.line);
        // A plain-text label with the same font and text serves as the reference size. If the
        // splash label rendered rich text, the markup case would measure differently and fail
        // here.
        QLabel typed;
        typed.setFont(splash->LblYhmc->font());
        typed.setTextFormat(Qt::PlainText);
        typed.setText(c.line);
        EXPECT_EQ(splash->LblYhmc->sizeHint(), typed.sizeHint());
        // Over the main window, centred, a third of the free height above it.
        const QRect main = mainWindow()->frameGeometry();
        // Worked example: a main frame 900 wide and 600 high with a splash 300 by 180 puts the
        // splash 300 right of and 140 below the frame's corner. The 1.0 tolerance absorbs integer
        // rounding.
        EXPECT_NEAR(splash->x() - main.x(), (main.width() - splash->width()) / 2.0, 1.0);
        EXPECT_NEAR(splash->y() - main.y(), (main.height() - splash->height()) / 3.0, 1.0);
        // A normal start shows no message box at all.
        EXPECT_TRUE(boxes.empty());
        shutDown();
        // The next case's makeDatabase therefore begins without this case's file on disk.
        QFile::remove(DbFilePath());
    }
}

// The splash as a shop reads it: every caption whole.
TEST_F(SplashTest, ReadsWhole)
{
    makeDatabase();
    addShop(QStringLiteral("光明商店"), QStringLiteral("T-1"));
    auto* splash = firstStart();
    ASSERT_NE(splash, nullptr);
    ExpectLaidOutWhole(splash);
    SaveScreenshot(splash, QStringLiteral("frmSplash"));
}

// Two shop rows count as an error state: start-up returns false, the end flag is set, exactly one
// box shows and no login is ever created.
TEST_F(SplashTest, TwoShopRowsEndTheProgramAtTheSplash)
{
    makeDatabase();
    addUser("admin", "abcd", 1);
    addShop(QStringLiteral("甲店"), QStringLiteral("T-1"));
    addShop(QStringLiteral("乙店"), QStringLiteral("T-2"));
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(programEnd.ended());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "系统发生错误");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
    // The row count is read back after the failure, so the failing path must leave uselz as it
    // was.
    EXPECT_EQ(open().openRecordset("uselz").recordCount(), 2);  // nothing written
}

TEST_F(SplashTest, FirstRunShowsTheMessageThenTheIntroductionAndItsCloseOpensLevelZero)
{
    // No user is added, so closing the splash takes the first-run path.
    frmSplash* splash = firstStart();
    ASSERT_NE(splash, nullptr);
    bool introBehindBox = true;
    // The hook runs while the box is up and records whether the introduction form already exists
    // at that moment; false proves the box came first.
    boxes.onShow([&](const MsgBoxCall&) { introBehindBox = Form::instance<FrmKvyj>() != nullptr; });
    QTest::keyClick(splash, Qt::Key_A);
    settle();

    EXPECT_EQ(Form::instance<frmSplash>(), nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, kFirstRun);
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_FALSE(introBehindBox);  // the message comes first
    auto* intro = Form::instance<FrmKvyj>();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
    // topMenus gives the enabled flags of the five top menus in order. All five are off while the
    // introduction is open, and closing it turns on the last three.
    EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
    // Start-up leaves one stored query, named yhmc; after a login the reminder test expects 000
    // instead.
    EXPECT_EQ(open().queryDefNames(), QStringList{"yhmc"});

    intro->close();
    settle();
    EXPECT_EQ(Form::instance<FrmKvyj>(), nullptr);
    EXPECT_EQ(topMenus(), (std::vector<bool>{false, false, true, true, true}));
}

// Each case unloads the previous splash and opens a new one, so a close in one case cannot carry
// into the next. A closing case must give exactly one first-run box and open the introduction,
// which is closed again before the next pass.
TEST_F(SplashTest, KeysAndClicksOnTheFrameTitleOrShopLineCloseItTheVersionLabelDoesNot)
{
    struct Case
    {
        const char* what;
        std::function<void(frmSplash*)> act;
        bool closes;
    };
    auto clickOn = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
    // Only the version label, an arrow key and a click at (2,2) on the window itself must leave
    // the splash open; every other key, label, frame or timer input closes it.
    const Case cases[] = {
        {"a letter", [](frmSplash* s) { QTest::keyClick(s, Qt::Key_X); }, true},
        {"Enter", [](frmSplash* s) { QTest::keyClick(s, Qt::Key_Return); }, true},
        {"Esc", [](frmSplash* s) { QTest::keyClick(s, Qt::Key_Escape); }, true},
        {"the blank", [](frmSplash* s) { QTest::keyClick(s, Qt::Key_Space); }, true},
        {"the frame", [&](frmSplash* s) { clickOn(s->Frame1); }, true},
        {"the title", [&](frmSplash* s) { clickOn(s->lblProductName); }, true},
        {"the shop line", [&](frmSplash* s) { clickOn(s->LblYhmc); }, true},
        {"the timer", [](frmSplash* s) { s->Timer1_Timer(); }, true},
        {"the version label", [&](frmSplash* s) { clickOn(s->lblVersion); }, false},
        {"an arrow key", [](frmSplash* s) { QTest::keyClick(s, Qt::Key_Down); }, false},
        {"the bare window", [&](frmSplash* s) { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(2, 2)); }, false},
    };
    ASSERT_TRUE(startUp());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Unloading first means every case acts on a newly opened splash, whatever the previous
        // case left.
        Form::unloadForm<frmSplash>();
        settle();
        auto* splash = Form::open<frmSplash>();
        c.act(splash);
        settle();
        EXPECT_EQ(Form::instance<frmSplash>() == nullptr, c.closes);
        // The count is taken from a cleared box list, so it reflects only this case.
        EXPECT_EQ(firstRunBoxes(), c.closes ? 1 : 0);
        EXPECT_EQ(Form::instance<FrmKvyj>() != nullptr, c.closes);
        if (auto* intro = Form::instance<FrmKvyj>())
            intro->close();
        settle();
    }
}

// Several closing inputs are queued at once: the timer, two posted keys and a frame click, plus
// another timer call from inside the box hook. The first-run test must still run exactly once,
// giving one box in total.
TEST_F(SplashTest, ClosingEventsThatArriveTogetherRunTheFirstRunTestOnce)
{
    QPointer<frmSplash> splash = firstStart();
    ASSERT_TRUE(splash);
    // The timer comes due and further keys and a click wait in the queue behind the first key;
    // the timer also elapses while the first-run message is up.
    boxes.onShow([&](const MsgBoxCall&) {
        if (splash)
            splash->Timer1_Timer();
    });
    // An interval of 0 makes the timer fire on the next pass of the event loop, so its timeout
    // competes with the posted keys.
    splash->Timer1->setInterval(0);
    for (Qt::Key k : {Qt::Key_A, Qt::Key_B})
        QCoreApplication::postEvent(splash, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(k))));
    QTest::mouseClick(splash->Frame1, Qt::LeftButton);
    // The wait lets the timer and the posted events be delivered before settle drains what
    // remains.
    QTest::qWait(20);
    settle();

    // The QPointer is null here, which proves the splash was destroyed and not just hidden.
    EXPECT_FALSE(splash);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(firstRunBoxes(), 1);
    EXPECT_NE(Form::instance<FrmKvyj>(), nullptr);
}

// Minor and revision are joined as text after the dot with no padding: 6,1,12 gives "6.112" and
// 10,0,3 gives "10.03".
TEST(VersionText, MajorThenMinorAndRevisionRunTogether)
{
    struct Case { int major, minor, revision; const char* text; };
    const Case cases[] = {{6, 1, 0, "6.10"}, {6, 1, 12, "6.112"}, {10, 0, 3, "10.03"}};
    for (const Case& c : cases)
        EXPECT_EQ(VersionText(c.major, c.minor, c.revision), c.text);
    EXPECT_EQ(AppVersionText(), "6.10");
}

// ---- login ----

namespace {

// One user row to create. The password is written in clear here; startWith turns it into a digest
// unless clearText is set.
struct Account
{
    const char* name;
    const char* password;
    int level;
};

class LoginTest : public StartUpEnv
{
protected:
    // Runs once before the first test of the suite and fills the cache for the two passwords the
    // digest-based tests use.
    static void SetUpTestSuite()
    {
        // Digests are slow on purpose: made once for the whole suite.
        digests().clear();
        for (const char* p : {"abcd1234", "clerk-pw"})
            digests().insert(QString::fromLatin1(p), MakePasswordDigest(QString::fromLatin1(p)));
    }
    // The function-local static keeps the cache alive across every test of the suite and creates
    // it on first use.
    static QHash<QString, QString>& digests()
    {
        static QHash<QString, QString> d;
        return d;
    }
    static QString digestOf(const char* password)
    {
        const QString p = QString::fromLatin1(password);
        // A password that is not cached is digested on the spot, which is slower but gives a
        // usable stored value.
        return digests().contains(p) ? digests().value(p) : MakePasswordDigest(p);
    }

    // The database with these users; then the program starts and the splash closes onto the
    // login.
    frmLogin* startWith(std::initializer_list<Account> accounts, bool clearText = false)
    {
        makeDatabase();
        for (const Account& a : accounts)
            addUser(QString::fromUtf8(a.name), clearText ? QString::fromLatin1(a.password) : digestOf(a.password), a.level);
        return restart();
    }
    // A new run over the same file.
    frmLogin* restart()
    {
        // Shutting down first means each run starts a new program over the file already on disk
        // instead of overlapping the previous one.
        shutDown();
        if (!startUp())
            ADD_FAILURE() << "the start-up ended";
        // Calling the timer handler closes the splash at once instead of waiting for its interval.
        // With users present this leads to the login rather than the first-run box.
        if (auto* splash = Form::instance<frmSplash>())
            splash->Timer1_Timer();
        settle();
        auto* login = Form::instance<frmLogin>();
        if (!login)
            ADD_FAILURE() << "no login window";
        return login;
    }

    // Fills both boxes and presses OK, then settles, so any boxes, closing or menu changes are
    // complete before the caller checks them.
    void attempt(frmLogin* login, const QString& user, const QString& password)
    {
        login->Cboyhmc->SetText(user);
        login->Txtpass->setText(password);
        click(login->cmdOK);
        settle();
    }
    QString storedPassword(const QString& user)
    {
        // Reads the stored value straight from usepa, so tests can see whether a login rewrote it.
        dao::Recordset rs = open().openRecordset("select passwods from usepa where passuser = ?", {user});
        // Returns an empty string when the user has no row.
        return rs.recordCount() ? rs.value(0).toText() : QString();
    }
};

}  // namespace

// The login as a shop reads it: every caption whole, and its user list opening on whole rows.
TEST_F(LoginTest, ReadsWholeWithItsUserListOnWholeRows)
{
    makeDatabase();
    // Twelve users give the popup list enough entries for its row layout to be checked.
    for (int i = 1; i <= 12; ++i)
        addUser(QStringLiteral("用户%1").arg(i), QStringLiteral("pw-%1").arg(i), 2);
    frmLogin* login = restart();
    ASSERT_NE(login, nullptr);
    ExpectLaidOutWhole(login);
    SaveScreenshot(login, QStringLiteral("frmLogin"));
    login->Cboyhmc->showPopup();
    settle();
    ASSERT_TRUE(login->Cboyhmc->view()->isVisible());
    ExpectWholeRows(login->Cboyhmc->view());
    SaveScreenshot(login->Cboyhmc->view()->window(), QStringLiteral("frmLogin-Cboyhmc-list"));
    login->Cboyhmc->hidePopup();
}

// The list must match the passuser column in the order the query returns it, with names untouched
// and nothing selected.
TEST_F(LoginTest, TheUserListComesFromUsepaWithNoNameChosen)
{
    makeDatabase();
    for (const char* name : {"zhang", " li ", "Wang", "赵"})
        addUser(QString::fromUtf8(name), QStringLiteral("pw-%1").arg(QString::fromUtf8(name)), 2);
    frmLogin* login = restart();
    ASSERT_NE(login, nullptr);
    QStringList expected;
    // The expected order is read from the file itself, so the test does not depend on how the
    // store orders rows.
    dao::Recordset rs = open().openRecordset("select passuser from usepa");
    for (; !rs.eof(); rs.moveNext())
        expected << rs.value(0).toText();
    QStringList listed;
    for (int i = 0; i < login->Cboyhmc->ListCount(); ++i)
        listed << login->Cboyhmc->List(i);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(listed.contains(" li "));  // as stored
    EXPECT_EQ(login->Cboyhmc->ListIndex(), -1);
    EXPECT_EQ(login->Txtpass->text(), "");
    EXPECT_EQ(login->Frame1->title(), "系统用户登录");
    EXPECT_EQ(login->lblLabels[0]->text(), "用户名");
    EXPECT_EQ(login->lblLabels[1]->text(), "密码(&P):");
    EXPECT_TRUE(login->Txtpass->passwordMode());
    EXPECT_FALSE(login->Txtpass->testAttribute(Qt::WA_InputMethodEnabled));  // no composing
    EXPECT_EQ(login->cmdOK->text(), "确定");
    EXPECT_EQ(login->cmdCancel->text(), "取消");
    for (QWidget* w : {static_cast<QWidget*>(login->Cboyhmc), static_cast<QWidget*>(login->Txtpass),
                       static_cast<QWidget*>(login->cmdOK), static_cast<QWidget*>(login->cmdCancel)})
        EXPECT_TRUE(login->Frame1->isAncestorOf(w)) << w->objectName().toStdString();
    // On the screen, centred, a third of the free height above it.
    const QRect screen = ProgramScreen()->geometry();
    // This is the same centring rule as the splash's, but measured against ProgramScreen instead
    // of the main window.
    EXPECT_NEAR(login->x() - screen.x(), (screen.width() - login->width()) / 2.0, 1.0);
    EXPECT_NEAR(login->y() - screen.y(), (screen.height() - login->height()) / 3.0, 1.0);
    // The focus starts in the user box and Tab runs user, password, OK, cancel.
    EXPECT_EQ(focusedControl(login), login->Cboyhmc);
    QStringList chain;
    // The walk skips widgets without Tab focus and widgets with a focus proxy, so inner parts of a
    // control are not counted; it stops after four names.
    for (QWidget* w = login->Cboyhmc; chain.size() < 4; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            chain << w->objectName();
    EXPECT_EQ(chain, (QStringList{"Cboyhmc", "Txtpass", "cmdOK", "cmdCancel"}));
    EXPECT_EQ(open().queryDefNames(), QStringList{"yhmc"});
    // A window of its own owned by the main window: a click there cannot hide it. The window
    // system marks only a dialog as its owner's.
    EXPECT_TRUE(login->isWindow());
    EXPECT_EQ(login->windowType(), Qt::Dialog);
    EXPECT_EQ(login->parentWidget(), mainWindow());
    ASSERT_NE(login->windowHandle(), nullptr);
    EXPECT_EQ(login->windowHandle()->transientParent(), mainWindow()->windowHandle());
}

// Both users live in one file, and each case restarts, so the level and menus from one login
// cannot carry into the next.
TEST_F(LoginTest, ASuccessfulLoginOpensTheMenusOfTheLevel)
{
    struct Case
    {
        const char* user;
        const char* password;
        short level;
        // Enabled flags of the five top menus in order; level 2 differs from level 1 only in the
        // third.
        std::vector<bool> menus;
    };
    const Case cases[] = {
        {"admin", "abcd1234", 1, {true, true, true, true, true}},
        {"clerk", "clerk-pw", 2, {true, true, false, true, true}},
    };
    makeDatabase();
    addUser("admin", digestOf("abcd1234"), 1);
    addUser("clerk", digestOf("clerk-pw"), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        frmLogin* login = restart();
        ASSERT_NE(login, nullptr);
        boxes.clear();
        attempt(login, c.user, c.password);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
        // A successful login records the level and the user name in these Moduqarnix fields.
        EXPECT_EQ(Moduqarnix::UserLevel, c.level);
        EXPECT_EQ(Moduqarnix::LoginUser, c.user);
        EXPECT_EQ(topMenus(), c.menus);
        EXPECT_FALSE(menu("ZlTxHy")->isEnabled());  // no reminder table: nothing announced
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_FALSE(programEnd.ended());
    }
}

// With level 3 the error box appears and the window stays. LoginUser is already set to the typed
// name, while every menu stays off.
TEST_F(LoginTest, ALevelOtherThanOneOrTwoIsASystemErrorAndTheWindowStays)
{
    frmLogin* login = startWith({{"odd", "abcd1234", 3}});
    ASSERT_NE(login, nullptr);
    attempt(login, "odd", "abcd1234");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "系统发生错误，请卸载后重新进行安装");
    EXPECT_EQ(boxes.last().style, 32);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(Form::instance<frmLogin>(), login);
    EXPECT_EQ(Moduqarnix::LoginUser, "odd");
    EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
}

// Every OK press increments attemptCount. The first three wrong passwords each get the retry box;
// after three, a right password is refused silently and a wrong one ends the program.
TEST_F(LoginTest, ThreeFailuresLockTheLoginAndTheNextWrongPasswordEndsTheProgram)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> passwords;  // "abcd1234" is right
    };
    const Case cases[] = {
        {"four wrong", {"wrong-1", "wrong-2", "wrong-3", "wrong-4"}},
        {"three wrong, right, wrong", {"wrong-1", "wrong-2", "wrong-3", "abcd1234", "wrong-5"}},
    };
    makeDatabase();
    addUser("admin", digestOf("abcd1234"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmLogin* login = restart();
        ASSERT_NE(login, nullptr);
        boxes.clear();
        // Both flags are cleared after restart, so each case counts only its own boxes and its own
        // end.
        programEnd.clear();
        for (size_t i = 0; i < c.passwords.size(); ++i) {
            const bool last = i + 1 == c.passwords.size();
            const bool right = QString::fromLatin1(c.passwords[i]) == "abcd1234";
            const int before = boxes.count();
            attempt(login, "admin", QString::fromLatin1(c.passwords[i]));
            // The count grows on every press, including the silently refused right password, so it
            // equals i + 1 throughout.
            EXPECT_EQ(frmLogin::attemptCount(), int(i + 1));
            if (i < 3) {
                ASSERT_EQ(boxes.count(), before + 1) << i;
                EXPECT_EQ(boxes.last().prompt, "无效的密码，再试一次！");
                EXPECT_EQ(boxes.last().style, 0);
                EXPECT_EQ(boxes.last().title, "登录");
                EXPECT_EQ(login->focusWidget(), login->Txtpass);
                // After a failure the whole password is selected, so the next typed text replaces
                // it.
                EXPECT_EQ(login->Txtpass->selectedText(), login->Txtpass->text());
                EXPECT_EQ(Moduqarnix::UserLevel, 0);
            } else if (right) {
                // Refused without a word; the window stays as it was, and so does the level.
                EXPECT_EQ(boxes.count(), before);
                EXPECT_EQ(Moduqarnix::UserLevel, 0);
                EXPECT_EQ(Form::instance<frmLogin>(), login);
                EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
                EXPECT_FALSE(programEnd.ended());
            } else {
                ASSERT_TRUE(last);
                ASSERT_EQ(boxes.count(), before + 1);
                EXPECT_EQ(boxes.last().prompt, "非法用户，你无权使用本系统！");
                EXPECT_EQ(boxes.last().style, 64);
                EXPECT_EQ(boxes.last().title, "登录");
                EXPECT_TRUE(programEnd.ended());
            }
        }
    }
}

// The Enter path and the OK path each have their own short-password message, and neither one
// increments attemptCount.
TEST_F(LoginTest, ShortPasswordsAreRefusedByEnterAndByOkWithoutCounting)
{
    frmLogin* login = startWith({{"admin", "abcd1234", 1}});
    ASSERT_NE(login, nullptr);
    login->Cboyhmc->SetText("admin");

    // Enter in the password box: the blank is swallowed, three characters are too few.
    SetFocus(login->Txtpass);
    // Typed blanks are dropped, so "a b c" becomes three characters.
    typeText(login->Txtpass, "a b c");
    EXPECT_EQ(login->Txtpass->text(), "abc");
    pressEnter(login->Txtpass);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "请输入四位字符以上密码");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(login->Txtpass->selectionStart(), 0);
    EXPECT_EQ(login->Txtpass->selectedText(), "abc");
    EXPECT_EQ(login->focusWidget(), login->Txtpass);

    // Four characters: Enter moves to OK, so a second Enter presses it.
    pressKey(login->Txtpass, Qt::Key_End);
    typeText(login->Txtpass, "d");
    EXPECT_EQ(login->Txtpass->text(), "abcd");
    // With four characters, Enter only moves focus to OK: no box appears and no attempt is
    // counted.
    pressEnter(login->Txtpass);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(login->focusWidget(), login->cmdOK);

    // OK with three characters (not trimmed): its own message, not counted.
    login->Txtpass->setText("abc");
    click(login->cmdOK);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "请输入四位以上密码");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(frmLogin::attemptCount(), 0);

    // A pasted password padded with blanks passes by its blanks, is trimmed and logs in.
    login->Txtpass->setText("  abcd1234 ");
    pressEnter(login->cmdOK);
    settle();
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(frmLogin::attemptCount(), 1);
    EXPECT_EQ(Moduqarnix::UserLevel, 1);
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
}

TEST_F(LoginTest, EnterInTheUserBoxMovesOnOnlyWithANameChosen)
{
    // Enter in the user box moves on only when a name is present.
    frmLogin* login = startWith({{"admin", "abcd1234", 1}});
    ASSERT_NE(login, nullptr);
    login->Txtpass->setText("secret");
    SetFocus(login->Cboyhmc);
    pressEnter(login->Cboyhmc);
    EXPECT_EQ(login->focusWidget(), login->Cboyhmc);
    login->Cboyhmc->SetText("admin");
    pressEnter(login->Cboyhmc);
    EXPECT_EQ(login->focusWidget(), login->Txtpass);
    // Moving to the password box selects its existing text, so typing replaces it.
    EXPECT_EQ(login->Txtpass->selectedText(), "secret");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(frmLogin::attemptCount(), 0);
}

TEST_F(LoginTest, CancelAndEscEndTheProgram)
{
    // This user is stored in clear, since none of these ways reaches a password check.
    makeDatabase();
    addUser("admin", "abcd1234", 1);
    const std::function<void(frmLogin*)> ways[] = {
        [](frmLogin* l) { click(l->cmdCancel); },
        [](frmLogin* l) { pressEsc(l->Txtpass); },
        [](frmLogin* l) { pressEsc(l->Cboyhmc); },
    };
    for (const auto& way : ways) {
        frmLogin* login = restart();
        ASSERT_NE(login, nullptr);
        // Each way clears the end flag first, so it must end the program by itself.
        programEnd.clear();
        way(login);
        EXPECT_TRUE(programEnd.ended());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
    }
}

TEST_F(LoginTest, AClearTextPasswordOfAnOlderFileLogsInAndIsStoredAsADigest)
{
    // The file holds the password in clear. A failed attempt must leave it as is, and a successful
    // one replaces it with a digest.
    frmLogin* login = startWith({{"old", "oldpass", 2}}, /*clearText=*/true);
    ASSERT_NE(login, nullptr);

    attempt(login, "old", "OLDPASS");  // letter case counts
    EXPECT_EQ(boxes.last().prompt, "无效的密码，再试一次！");
    EXPECT_EQ(storedPassword("old"), "oldpass");  // a failure rewrites nothing

    attempt(login, "old", "oldpass");
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
    EXPECT_EQ(Moduqarnix::UserLevel, 2);
    const QString stored = storedPassword("old");
    // Only the digest's length and prefix are fixed here; matching is checked through
    // PasswordMatches.
    EXPECT_EQ(stored.size(), 30);
    EXPECT_TRUE(stored.startsWith("P1"));
    EXPECT_TRUE(IsPasswordDigest(stored));
    EXPECT_TRUE(PasswordMatches(stored, "oldpass"));
    EXPECT_FALSE(PasswordMatches(stored, "OLDPASS"));

    // The next run logs in against the digest.
    login = restart();
    ASSERT_NE(login, nullptr);
    attempt(login, "old", "oldpass");
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
    // The second login against the digest leaves the stored value unchanged.
    EXPECT_EQ(storedPassword("old"), stored);
}

// The login lets in exactly the users the one rule of store/UserLogin says it does, each with its
// password typed as stored: the rule the restore and the users window keep.
TEST_F(LoginTest, LetsInTheUsersTheRuleSaysItLetsIn)
{
    // One code point held as a surrogate pair, so a rule that counts UTF-16 units and one that
    // counts characters disagree: astral + astral is 4 units but 2 characters.
    const QString astral = QString::fromUtf8("\xF0\xA0\x80\x80");  // two UTF-16 units
    const struct
    {
        // The cases cover blanks before or after names and passwords, a short password, a tab, a
        // full-width blank and surrogate pairs.
        QString name, password;
    } users[] = {
        {"admin", "abcd1234"},          {QString::fromUtf8(" 管理员"), "pass1234"}, {"tail ", "pass5678"},
        {"clerk", " pass9012"},         {"blanked", "pass3456 "},               {"short", "abc"},
        {"wide", astral + astral},      {"narrow", "a" + astral},               {"tab", "a\tbc"},
        {QString::fromUtf8("全角　"), QString::fromUtf8("全角　")},
    };
    makeDatabase();
    for (const auto& u : users)
        addUser(u.name, u.password, 1);
    for (const auto& u : users) {
        SCOPED_TRACE(u.name.toStdString() + "/" + u.password.toStdString());
        frmLogin* login = restart();
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(login->Cboyhmc->findText(u.name) >= 0);
        attempt(login, u.name, u.password);
        // The expected outcome comes from UserLogin::LetsIn itself, which ties the window to that
        // one rule instead of to a list written here.
        EXPECT_EQ(Form::instance<frmLogin>() == nullptr, UserLogin::LetsIn(u.name, u.password));
        // A password stored in clear goes back as its digest once it logged in.
        if (Form::instance<frmLogin>() == nullptr) {
            EXPECT_TRUE(PasswordMatches(storedPassword(u.name), u.password));
        }
    }
}

// The README's commands that give a data file with no administrator the login lets in one, with the
// stock shell, run as written on the files where the README says they are: the administrator logs
// in with the password it was given, which is then stored as a digest.
TEST_F(LoginTest, TheReadmesCommandsGiveAFileWithoutAnAdministratorOneThatLogsIn)
{
    QFile f(QStringLiteral(PROJECT_README));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(f.readAll());
    // Finds the INSERT, then the nearest opening sh fence before it and the next closing fence
    // after it. The + 6 skips the six characters of that opening fence.
    const qsizetype insert = readme.indexOf("INSERT INTO usepa");
    const qsizetype start = readme.lastIndexOf("```sh\n", insert);
    const qsizetype end = readme.indexOf("```", insert);
    ASSERT_TRUE(insert > 0 && start > 0 && end > insert);
    const QString commands = readme.mid(start + 6, end - start - 6);
    const QRegularExpressionMatch given =
        QRegularExpression("INSERT INTO usepa \\(passuser, passwods, passpids\\) VALUES \\('([^']+)', '([^']+)', 1\\);")
            .match(commands);
    ASSERT_TRUE(given.hasMatch()) << commands.toStdString();
    const QString name = given.captured(1), password = given.captured(2);

    // A hand edit left only a counter clerk and an administrator's name with a blank before it.
    makeDatabase();
    addUser(QString::fromUtf8("柜台甲"), digestOf("clerk-pw"), 2);
    // The administrator's name starts with a blank and is stored that way.
    addUser(QString::fromUtf8(" 管理员"), digestOf("abcd1234"), 1);
    frmLogin* login = restart();
    ASSERT_NE(login, nullptr);
    attempt(login, QString::fromUtf8(" 管理员"), "abcd1234");
    // The login refuses this name, so the file has no administrator the login lets in.
    EXPECT_NE(Form::instance<frmLogin>(), nullptr);
    shutDown();

    // The home folder the README names, holding this test's key file and data folder.
    QTemporaryDir home;
    // Builds the folders under a temporary home: the key file in the config folder, and a data
    // folder whose c entry links to driveC().
    ASSERT_TRUE(QDir(home.path()).mkpath(".config/memberstore"));
    ASSERT_TRUE(QDir(home.path()).mkpath(".local/share/memberstore"));
    QFile key(home.filePath(".config/memberstore/dbkey"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(DatabaseKey().toLatin1() + '\n');
    key.close();
    ASSERT_TRUE(QFile::link(driveC(), home.filePath(".local/share/memberstore/c")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    // Removing these variables makes the commands find the key and data only through HOME.
    for (const char* set : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "MEMBERSTORE_DB_KEY", "MEMBERSTORE_DRIVE_C"})
        environment.remove(QString::fromLatin1(set));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // With -e, bash stops at the first failing command. Merged channels send any error text into
    // readAll, which must stay empty.
    shell.start("/bin/bash", {"-e", "-c", commands});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(shell.readAll(), QByteArray());

    login = restart();
    ASSERT_NE(login, nullptr);
    boxes.clear();
    attempt(login, name, password);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
    EXPECT_EQ(Moduqarnix::UserLevel, 1);
    EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
    EXPECT_TRUE(IsPasswordDigest(storedPassword(name)));
}

// With no reminder rows there is no box and the reminder item stays off. Three rows due within the
// next days give one box with the count and turn the item on.
TEST_F(LoginTest, RemindersDueAreAnnouncedAndSwitchTheReminderItemOn)
{
    struct Case
    {
        int rows;
        const char* announcement;
    };
    const Case cases[] = {
        {0, nullptr},
        {3, "近五天内，您有 3 件与客户联系的事情要做\r\n\r\n    详情请浏览资料查询-会员联系提醒"},
    };
    makeDatabase();
    addUser("admin", digestOf("abcd1234"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        {
            // The contacts due, in the reminder table and in the contact log it is rebuilt from.
            dao::Database db = open();
            db.execute(QStringLiteral("delete from kh04"));
            db.execute(QStringLiteral("delete from kh00"));
            // The table may not exist yet, so a failed drop is ignored.
            try {
                db.execute(QStringLiteral("drop table 事务提醒"));
            } catch (const RuntimeError&) {
            }
            db.execute(QStringLiteral("CREATE TABLE 事务提醒 (会员编码 char(40),会员名称 char(20),联系时间 date,"
                                      "联系内容 char(240),联系结果  char(2))"));
            for (int i = 0; i < c.rows; ++i) {
                const QString code = QStringLiteral("K0000%1").arg(i);
                const QString name = QStringLiteral("会员%1").arg(i);
                // Row i is due i days from today, so three rows fall on today, tomorrow and the
                // day after.
                const QDate due = Today().addDays(i);
                db.execute(QStringLiteral("insert into 事务提醒 values (?, ?, ?, ?, ?)"),
                           {code, name, due, QStringLiteral("回访"), QStringLiteral("1")}, dao::ExecOption::FailOnError);
                db.execute(QStringLiteral("insert into kh00 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {code, name, name, QStringLiteral("男"), QDate(1980, 1, 1), QStringLiteral("110101198001010011"),
                            QStringLiteral(" "), QStringLiteral("某路1号"), QStringLiteral("12345678"), QStringLiteral(" "),
                            QDate(2026, 1, 1), QStringLiteral("100000"), QStringLiteral(" "), QStringLiteral("1")},
                           dao::ExecOption::FailOnError);
                db.execute(QStringLiteral("insert into kh04 values (?, ?, ?, ?, ?, ?)"),
                           {code, due, QStringLiteral("回访"), QStringLiteral("1"), QStringLiteral(" "), Today()},
                           dao::ExecOption::FailOnError);
            }
        }
        frmLogin* login = restart();
        ASSERT_NE(login, nullptr);
        boxes.clear();
        attempt(login, "admin", "abcd1234");
        EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
        if (c.announcement) {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.announcement));
            EXPECT_EQ(boxes.last().style, 64);
            EXPECT_EQ(boxes.last().title, "");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(menu("ZlTxHy")->isEnabled(), c.announcement != nullptr);
        EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
        // After a login the one stored query is 000 instead of the yhmc left by start-up.
        EXPECT_EQ(open().queryDefNames(), QStringList{"000"});
    }
}

TEST_F(LoginTest, ADatabaseFailureShowsTheErrorBoxAndKeepsTheWindow)
{
    frmLogin* login = startWith({{"admin", "abcd1234", 1}});
    ASSERT_NE(login, nullptr);
    // The file disappears while the login is open, so the check after OK hits a database error.
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    // Setting the hourglass first shows that the failure path puts back the arrow rather than
    // leaving the pointer as found.
    SetPointer(Pointer::Hourglass);
    attempt(login, "admin", "abcd1234");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(Form::instance<frmLogin>(), login);
    // The failed database read still counts as an attempt.
    EXPECT_EQ(frmLogin::attemptCount(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(topMenus(), std::vector<bool>(5, false));
}

TEST_F(LoginTest, AFileThatCannotBeReadAfterTheSplashIsReported)
{
    // This user is stored in clear, since no password check is reached.
    makeDatabase();
    addUser("admin", "abcd1234", 1);
    ASSERT_TRUE(startUp());
    ASSERT_TRUE(QFile::remove(DbFilePath()));

    // The first-run test cannot tell a first run: the common box, then the end, since no
    // window is left to go on with and every menu is off.
    QTest::keyClick(Form::instance<frmSplash>(), Qt::Key_A);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_TRUE(programEnd.ended());
    EXPECT_EQ(Form::instance<frmLogin>(), nullptr);

    // The login's list cannot be filled: the common box, and the window stays to be left by
    // its cancel button.
    boxes.clear();
    // Opening the login directly shows how it behaves when its user list cannot be read.
    auto* login = Form::open<frmLogin>();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_EQ(login->Cboyhmc->ListCount(), 0);
    EXPECT_TRUE(login->isVisible());
}
