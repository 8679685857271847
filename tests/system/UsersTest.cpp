#include "app/MdiFkvhy.h"
#include "forms/DataControl.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "support/DbFixture.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "system/Frmmmwh.h"
#include "store/DbKey.h"
#include "store/UserLogin.h"
#include "support/KilledRun.h"
#include "system/PasswordDigest.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace ms;
using namespace ms::test;

namespace {

const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

struct UserRow
{
    QString name;
    QString stored;
    int level;
};

class UsersTest : public ShellDbEnv
{
protected:
    Frmmmwh* openUsers()
    {
        EXPECT_TRUE(trigger(menu("XtwhPass")));
        Frmmmwh* w = Form::instance<Frmmmwh>();
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Types the inputs as a user would and presses Save.
    void save(Frmmmwh* w, const QString& name, const QString& password, const QString& again,
              bool administrator = true)
    {
        retype(w->Cboyhmc, name);
        retype(w->Txtnewpass, password);
        retype(w->Txtpassnew, again);
        (administrator ? w->OptQxgl : w->Option1)->setChecked(true);
        click(w->CmdSave);
    }

    std::vector<UserRow> users()
    {
        std::vector<UserRow> rows;
        dao::Database db = open();
        dao::Recordset rs = db.openRecordset(QStringLiteral("select * from usepa order by passpids, passuser"));
        for (; !rs.eof(); rs.moveNext())
            rows.push_back({rs.value(0).toText(), rs.value(1).toText(), rs.value(2).toInt()});
        return rows;
    }

    void addStoredUser(const QString& name, const QString& stored, int level)
    {
        dao::Database db = open();
        db.execute(QStringLiteral("insert into usepa values (?, ?, ?)"),
                   {name, stored, dao::Value::integer(level)}, dao::ExecOption::FailOnError);
    }

    QStringList listed(Frmmmwh* w)
    {
        QStringList names;
        for (int i = 0; i < w->Cboyhmc->ListCount(); ++i)
            names << w->Cboyhmc->List(i);
        return names;
    }

    std::vector<bool> topState()
    {
        std::vector<bool> s;
        for (const char* name : kTop)
            s.push_back(menu(QString::fromLatin1(name))->isEnabled());
        return s;
    }

    static bool focused(QWidget* w) { return w && w->window()->focusWidget() == w; }

    void removeDatabase() { ASSERT_TRUE(QFile::remove(DbFilePath())); }
};

}  // namespace

TEST_F(UsersTest, TheWindowFollowsItsDesign)
{
    logInAs(1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "系统密码维护");
    EXPECT_EQ(w->size(), TwipsToPixels(4875, 2865));
    EXPECT_EQ(w->CmdSave->text(), "保存&B");
    EXPECT_EQ(w->CmdDele->text(), "删除&D");
    EXPECT_EQ(w->CmdQcls->text(), "清屏&Q");
    EXPECT_EQ(w->CmdExit->text(), "退出&E");
    EXPECT_EQ(w->CmdHelp->text(), "使用帮助&H");
    EXPECT_EQ(w->OptQxgl->text(), "管理员");
    EXPECT_EQ(w->Option1->text(), "柜台");
    EXPECT_TRUE(w->OptQxgl->isChecked());
    for (TextBox* box : {w->Txtnewpass, w->Txtpassnew}) {
        EXPECT_TRUE(box->passwordMode());
        EXPECT_EQ(box->typedMaxLength(), 20);
        EXPECT_EQ(box->toolTip(), "只能输入10字符");
    }
    EXPECT_EQ(w->Data1->recordSource(), "select * from usepa");
    EXPECT_FALSE(w->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UsersTest, AnAdministratorAndAClerkAreStoredWithDigestsNeverTheTypedText)
{
    logInAs(0);  // the first run: the menus stand at level 0
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);
    save(w, "admin", "abcd1234", "abcd1234", true);
    save(w, "柜台甲", "pass5678", "pass5678", false);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();

    const auto rows = users();
    ASSERT_EQ(rows.size(), 2u);
    struct Expected { const char* name; const char* password; int level; };
    const Expected expected[] = {{"admin", "abcd1234", 1}, {"柜台甲", "pass5678", 2}};
    for (std::size_t i = 0; i < 2; ++i) {
        const UserRow& r = rows[i];
        EXPECT_EQ(r.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(r.level, expected[i].level);
        EXPECT_EQ(r.stored.size(), 30);
        EXPECT_TRUE(IsPasswordDigest(r.stored));
        EXPECT_FALSE(r.stored.contains(QString::fromUtf8(expected[i].password)));
        EXPECT_TRUE(PasswordMatches(r.stored, QString::fromUtf8(expected[i].password)));
    }
    // The window is reset after each save and the list shows the users now stored.
    EXPECT_TRUE(w->Cboyhmc->Text().isEmpty());
    EXPECT_TRUE(w->Txtnewpass->text().isEmpty());
    EXPECT_TRUE(w->Txtpassnew->text().isEmpty());
    EXPECT_EQ(listed(w).size(), 2);
    EXPECT_TRUE(listed(w).contains("admin"));
    EXPECT_TRUE(focused(w->Cboyhmc));
    EXPECT_TRUE(w->Option1->isChecked());  // the level survives the reset
    EXPECT_EQ(open().queryDefNames(), QStringList{"userpname"});
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(UsersTest, ANameIsOneUserWhateverItsCaseButAPasswordMayBeSharedWithAnother)
{
    logInAs(1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);
    save(w, "admin", "abcd1234", "abcd1234");
    ASSERT_EQ(users().size(), 1u);

    save(w, "ADMIN", "other999", "other999");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "系统中此用户名称资料只能修改。");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(users().size(), 1u);
    EXPECT_TRUE(focused(w->CmdSave));  // the focus stays where it was

    // Another user's password is no reason to refuse (and saying so would give it away).
    boxes.clear();
    save(w, "clerk", "abcd1234", "abcd1234", false);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    const auto rows = users();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].stored, rows[1].stored);
    EXPECT_TRUE(PasswordMatches(rows[0].stored, "abcd1234"));
    EXPECT_TRUE(PasswordMatches(rows[1].stored, "abcd1234"));
    EXPECT_EQ(open().queryDefNames(), QStringList{"userpname"});
}

TEST_F(UsersTest, TheInputCheckReportsItsFirstFailureAndWritesNothing)
{
    logInAs(1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);
    const QString app = AppTitle();
    struct Case
    {
        QString name, password, again;
        QString message;
        int style;
        QString title;
        QWidget* focus;
        bool passwordsEmptied;
    };
    const Case cases[] = {
        {"", "abcd", "abcd", "请输二位字符以上的用户名称", 64, "", w->Cboyhmc, false},
        {"  a  ", "abcd", "abcd", "请输二位字符以上的用户名称", 64, "", w->Cboyhmc, false},
        {"ab", "abc", "abcd", "请输入4位以上字符的密码", 64, "", w->Txtnewpass, false},
        {"ab", " abc ", "abcd", "请输入4位以上字符的密码", 64, "", w->Txtnewpass, false},
        {"ab", "abcd", "abc", "请输入4位以上字符的密码", 64, "", w->Txtpassnew, false},
        {"ab", "abcd", "abce", "新密码两次输入有误，重新输入。", 0, app, w->Txtnewpass, true},
        {"ab", "abcd", "ABCD", "新密码两次输入有误，重新输入。", 0, app, w->Txtnewpass, true},
    };
    for (const Case& c : cases) {
        boxes.clear();
        w->Cboyhmc->SetText(c.name);
        w->Txtnewpass->setText(c.password);
        w->Txtpassnew->setText(c.again);
        click(w->CmdSave);
        ASSERT_EQ(boxes.count(), 1) << c.name.toStdString() << "/" << c.password.toStdString();
        EXPECT_EQ(boxes.last().prompt, c.message);
        EXPECT_EQ(boxes.last().style, c.style);
        EXPECT_EQ(boxes.last().title, c.title);
        EXPECT_EQ(w->srjybl, 1);
        EXPECT_TRUE(focused(c.focus)) << c.message.toStdString();
        EXPECT_EQ(w->Txtnewpass->text().isEmpty() && w->Txtpassnew->text().isEmpty(),
                  c.passwordsEmptied);
        EXPECT_EQ(w->Cboyhmc->Text(), c.name.trimmed());  // the inputs are trimmed in place
    }
    EXPECT_TRUE(users().empty());

    // Blanks around the inputs are not part of the stored name or password.
    boxes.clear();
    w->Cboyhmc->SetText(" ab ");
    w->Txtnewpass->setText(" abcd ");
    w->Txtpassnew->setText("abcd");
    click(w->CmdSave);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(w->srjybl, 0);
    const auto rows = users();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "ab");
    EXPECT_TRUE(PasswordMatches(rows[0].stored, "abcd"));
}

TEST_F(UsersTest, EnterMovesThroughTheBoxesAndRefusesANameOfSevenCharacters)
{
    logInAs(1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);

    // Fewer than 2 characters: nothing happens.
    typeText(w->Cboyhmc, "a");
    SetFocus(w->Cboyhmc);
    pressEnter(w->Cboyhmc);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(focused(w->Cboyhmc));

    retype(w->Cboyhmc, "abcdefg");
    pressEnter(w->Cboyhmc);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "用户姓名输入错误，字符内容不能超过6位");
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, AppTitle());
    EXPECT_TRUE(focused(w->Cboyhmc));
    EXPECT_EQ(w->Cboyhmc->Text(), "abcdefg");

    // The blank is kept in the name box and swallowed in the password boxes.
    retype(w->Cboyhmc, "ab cd");
    EXPECT_EQ(w->Cboyhmc->Text(), "ab cd");
    w->Txtnewpass->setText("123456789012");
    pressEnter(w->Cboyhmc);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(focused(w->Txtnewpass));
    EXPECT_EQ(SelStart(w->Txtnewpass), 0);
    EXPECT_EQ(SelLength(w->Txtnewpass), 10);

    retype(w->Txtnewpass, "ab c");
    EXPECT_EQ(w->Txtnewpass->text(), "abc");
    pressEnter(w->Txtnewpass);
    EXPECT_TRUE(focused(w->Txtnewpass));  // 3 characters: nothing happens
    typeText(w->Txtnewpass, "d");
    w->Txtpassnew->setText("xy");
    pressEnter(w->Txtnewpass);
    EXPECT_TRUE(focused(w->Txtpassnew));
    EXPECT_EQ(SelLength(w->Txtpassnew), 2);

    // The second box moves on by the first box's length, even while it is short itself; Save
    // then stops at it.
    typeText(w->Txtpassnew, " ");
    EXPECT_EQ(w->Txtpassnew->text(), "xy");
    typeText(w->Txtpassnew, "ab");
    pressEnter(w->Txtpassnew);
    EXPECT_TRUE(focused(w->CmdSave));
    EXPECT_EQ(boxes.count(), 1);
    pressEnter(w->CmdSave);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "请输入4位以上字符的密码");
    EXPECT_TRUE(focused(w->Txtpassnew));

    // Save pressed directly takes a long name, up to the 20 characters of the column.
    boxes.clear();
    save(w, "abcdefghij0123456789", "abcd", "abcd");
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    ASSERT_EQ(users().size(), 1u);
    EXPECT_EQ(users()[0].name, "abcdefghij0123456789");
}

TEST_F(UsersTest, DeleteAsksFirstThenNeedsAName)
{
    logInAs(1);
    addStoredUser("admin", MakePasswordDigest("abcd1234"), 1);
    addStoredUser("clerk", "older99", 2);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(listed(w).size(), 2);

    // An empty box: the question comes first, and No ends it there.
    boxes.answer({mb::No});
    click(w->CmdDele);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "确定删除此用户吗？");
    EXPECT_EQ(boxes.last().style, 36);
    EXPECT_EQ(boxes.last().title, "");

    boxes.clear();
    boxes.answer({mb::Yes});
    click(w->CmdDele);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.calls()[0].prompt, "确定删除此用户吗？");
    EXPECT_EQ(boxes.calls()[1].prompt, "请指定用户");
    EXPECT_EQ(boxes.calls()[1].style, 64);
    EXPECT_EQ(boxes.calls()[1].title, "");
    EXPECT_TRUE(focused(w->Cboyhmc));
    EXPECT_EQ(users().size(), 2u);

    // No keeps the user; Yes deletes it by name, whatever the letter case.
    retype(w->Cboyhmc, "CLERK");
    boxes.clear();
    boxes.answer({mb::No});
    click(w->CmdDele);
    EXPECT_EQ(users().size(), 2u);
    boxes.answer({mb::Yes});
    click(w->CmdDele);
    const auto rows = users();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "admin");
    EXPECT_EQ(listed(w), QStringList{"admin"});
    EXPECT_TRUE(w->Cboyhmc->Text().isEmpty());
    EXPECT_TRUE(focused(w->Cboyhmc));

    // A name that is not stored deletes nothing and says nothing.
    retype(w->Cboyhmc, "nobody");
    boxes.clear();
    click(w->CmdDele);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(users().size(), 1u);
}

TEST_F(UsersTest, ExitInsistsOnAnAdministrator)
{
    logInAs(1);
    addStoredUser("admin", MakePasswordDigest("abcd1234"), 1);
    Frmmmwh* first = openUsers();
    ASSERT_NE(first, nullptr);
    const QPointer<Frmmmwh> firstWindow = first;
    save(first, "clerk", "pass5678", "pass5678", false);
    retype(first->Cboyhmc, "admin");
    click(first->CmdDele);  // answered Yes
    // The last administrator's deletion waits for the next one: the file keeps it meanwhile.
    ASSERT_EQ(users().size(), 2u);
    EXPECT_EQ(listed(first), QStringList{"clerk"});
    retype(first->Cboyhmc, "typed");

    boxes.clear();
    click(first->CmdExit);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "系统中至少应有一个管理员，否则系统无法使用。请重新设定");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_FALSE(firstWindow);
    Frmmmwh* again = Form::instance<Frmmmwh>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(again->Cboyhmc->Text().isEmpty());  // loaded afresh and reset
    EXPECT_TRUE(again->OptQxgl->isChecked());
    EXPECT_EQ(listed(again), QStringList{"clerk"});
    EXPECT_TRUE(focused(again->Cboyhmc));
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_EQ(open().queryDefNames(), QStringList{"yhmc"});

    // An administrator added: the deletion goes with it, and the exit restores the menus of the level.
    boxes.clear();
    save(again, "boss", "boss1234", "boss1234", true);
    const auto rows = users();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "boss");
    EXPECT_EQ(rows[1].name, "clerk");
    click(again->CmdExit);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Form::instance<Frmmmwh>(), nullptr);
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
}

// A password changed (the user deleted and saved again) is written in one go where the user is the
// last administrator the login lets in: until the new one is saved the window shows the user gone
// and the file keeps it, so that the program ending in between leaves the old password working.
// Another user's deletion is written at once, as before.
TEST_F(UsersTest, TheLastAdministratorsDeletionIsWrittenWithTheNextAdministrator)
{
    logInAs(1);
    addStoredUser("admin", "old-pass1", 1);
    addStoredUser("clerk", "clerk-pw", 2);
    // Administrators the login cannot let in (a hand edit) do not count.
    addStoredUser(" boss", "boss-pw1", 1);
    addStoredUser("chief", "abc", 1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);

    retype(w->Cboyhmc, "clerk");
    click(w->CmdDele);
    EXPECT_EQ(users().size(), 3u);

    retype(w->Cboyhmc, "ADMIN");
    click(w->CmdDele);
    EXPECT_EQ(users().size(), 3u);
    EXPECT_FALSE(listed(w).contains("admin"));
    EXPECT_TRUE(w->Cboyhmc->Text().isEmpty());
    EXPECT_TRUE(focused(w->Cboyhmc));
    EXPECT_EQ(boxes.count(), 2);  // the questions alone

    boxes.clear();
    save(w, "admin", "new-pass2", "new-pass2", true);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    const auto rows = users();
    ASSERT_EQ(rows.size(), 3u);
    const auto admin = std::find_if(rows.begin(), rows.end(), [](const UserRow& r) { return r.name == "admin"; });
    ASSERT_NE(admin, rows.end());
    EXPECT_EQ(admin->level, 1);
    EXPECT_TRUE(PasswordMatches(admin->stored, "new-pass2"));
    EXPECT_TRUE(listed(w).contains("admin"));

    // With another administrator beside, a deletion is written at once.
    save(w, "second", "second-pw", "second-pw", true);
    retype(w->Cboyhmc, "admin");
    click(w->CmdDele);
    EXPECT_EQ(users().size(), 3u);
    EXPECT_FALSE(listed(w).contains("admin"));
    click(w->CmdExit);
    settle();
    EXPECT_EQ(boxes.count(), 1);  // the question alone
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
}

// The last administrator made a counter clerk under the same name: the window shows the clerk, the
// file keeps the administrator until another is saved, and all three are written together. The
// clerk deleted again was never written.
TEST_F(UsersTest, AClerkSavedUnderTheHeldAdministratorsNameWaitsForTheNextAdministrator)
{
    logInAs(1);
    addStoredUser("admin", "old-pass1", 1);
    Frmmmwh* first = openUsers();
    ASSERT_NE(first, nullptr);
    retype(first->Cboyhmc, "admin");
    click(first->CmdDele);
    save(first, "admin", "clerk-pw1", "clerk-pw1", false);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(listed(first), QStringList{"admin"});
    auto rows = users();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[0].stored, "old-pass1");

    // The name is taken again.
    save(first, "Admin", "other-pw1", "other-pw1", true);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "系统中此用户名称资料只能修改。");

    // Left without an administrator, the window comes back as it was left.
    boxes.clear();
    click(first->CmdExit);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "系统中至少应有一个管理员，否则系统无法使用。请重新设定");
    Frmmmwh* again = Form::instance<Frmmmwh>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(listed(again), QStringList{"admin"});

    save(again, "boss", "boss-pw12", "boss-pw12", true);
    rows = users();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "boss");
    EXPECT_EQ(rows[1].name, "admin");
    EXPECT_EQ(rows[1].level, 2);
    EXPECT_TRUE(PasswordMatches(rows[1].stored, "clerk-pw1"));

    // Held again and its clerk deleted: nothing of the clerk reaches the file.
    boxes.clear();
    retype(again->Cboyhmc, "boss");
    click(again->CmdDele);
    save(again, "boss", "clerk-pw2", "clerk-pw2", false);
    retype(again->Cboyhmc, "boss");
    click(again->CmdDele);
    EXPECT_EQ(listed(again), QStringList{"admin"});
    rows = users();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "boss");
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_TRUE(PasswordMatches(rows[0].stored, "boss-pw12"));
}

// A kill at every moment of a password change of the last administrator (its deletion, then its
// save) leaves a file whose administrator logs in, with the old password or the new one.
TEST_F(UsersTest, AKillAtAnyMomentOfThePasswordChangeLeavesAnAdministrator)
{
    if (KilledRun::inThisProcess()) {
        logInAs(1);
        addStoredUser("admin", "old-pass1", 1);
        addStoredUser("clerk", "clerk-pw", 2);
        std::printf("FILE %s\nKEY %s\n", qPrintable(dbPath()), qPrintable(DatabaseKey()));
        std::fflush(stdout);
        KilledRun::countFromHere();
        Frmmmwh* w = openUsers();
        ASSERT_NE(w, nullptr);
        retype(w->Cboyhmc, "admin");
        click(w->CmdDele);
        save(w, "admin", "new-pass2", "new-pass2", true);
        click(w->CmdExit);
        settle();
        EXPECT_EQ(topState(), std::vector<bool>(5, true));
        const auto rows = users();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_TRUE(PasswordMatches(rows[0].stored, "new-pass2"));
        return;
    }
    int kills = 0;
    for (int n = 1; n < 1000; ++n) {
        SCOPED_TRACE(n);
        const KilledRun run(n);
        const auto said = [&](const char* what) {
            for (const QByteArray& line : run.output.split('\n'))
                if (line.startsWith(what))
                    return QString::fromLocal8Bit(line.mid(qsizetype(std::strlen(what))));
            return QString();
        };
        if (!run.killed) {
            // It ran to its end and checked the file itself.
            EXPECT_TRUE(run.passed) << run.output.toStdString();
            break;
        }
        ++kills;
        const QString path = said("FILE "), key = said("KEY ");
        ASSERT_TRUE(path.endsWith("/c/kvdata/tolv6.mdb")) << run.output.toStdString();
        {
            // As the next start opens it: a journal left is rolled back.
            dao::Database db = dao::Database::open(path, key);
            EXPECT_TRUE(db.integrityCheck());
            dao::Recordset rs = db.openRecordset(QStringLiteral("select * from usepa where passpids = 1"));
            ASSERT_EQ(rs.recordCount(), 1) << "after change " << n;
            const QString stored = rs.value(1).toText();
            EXPECT_TRUE(UserLogin::LetsIn(rs.value(0).toText(), stored));
            EXPECT_TRUE(PasswordMatches(stored, "old-pass1") || PasswordMatches(stored, "new-pass2"));
            EXPECT_EQ(db.openRecordset(QStringLiteral("select * from usepa where passpids = 2")).recordCount(), 1);
        }
        QDir(path.left(path.size() - qsizetype(std::strlen("/c/kvdata/tolv6.mdb")))).removeRecursively();
    }
    EXPECT_GT(kills, 5);
}

TEST_F(UsersTest, FailuresOfSaveAndDeleteShowTheDescriptionAlone)
{
    logInAs(1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);

    // A name longer than the column: refused by the file.
    const QString tooLong = "abcdefghij0123456789X";
    const QString tooLongText = ErrorText([&] {
        dao::Database db = open();
        dao::Recordset rs = db.openTable("usepa");
        rs.addNew();
        rs.setValue(0, tooLong);
        rs.setValue(1, "x");
        rs.setValue(2, dao::Value::integer(1));
        rs.update();
    });
    ASSERT_FALSE(tooLongText.isEmpty());
    SetPointer(Pointer::Hourglass);
    save(w, tooLong, "abcd", "abcd");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, tooLongText);
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);  // Save sets the arrow after its box
    EXPECT_TRUE(users().empty());
    EXPECT_EQ(w->Cboyhmc->Text(), tooLong);  // the window keeps its inputs

    removeDatabase();
    const QString missing = ErrorText([] { OpenDb(); });
    ASSERT_FALSE(missing.isEmpty());
    boxes.clear();
    save(w, "admin", "abcd", "abcd");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, missing);

    boxes.clear();
    SetPointer(Pointer::Hourglass);
    retype(w->Cboyhmc, "admin");
    click(w->CmdDele);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, missing);
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(CurrentPointer(), Pointer::Hourglass);  // Delete leaves the pointer alone
    EXPECT_EQ(Form::instance<Frmmmwh>(), w);
}

TEST_F(UsersTest, AnExitCheckThatCannotReadTheFileShowsTheBoxAndRestoresTheMenus)
{
    logInAs(1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);
    removeDatabase();
    const int number = ErrorNumber([] { OpenDb(); });
    const QString description = ErrorText([] { OpenDb(); });
    click(w->CmdExit);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, DbErrorText(number, description, DbErrorBox::A));
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：%1\r\n\r\n错误内容：%2").arg(number).arg(description));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(Form::instance<Frmmmwh>(), nullptr);
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
}

TEST_F(UsersTest, HelpShowsTheKeyMmAndClearOnlyResets)
{
    logInAs(1);
    Frmmmwh* w = openUsers();
    ASSERT_NE(w, nullptr);
    w->Cboyhmc->SetText("abc");
    w->Txtnewpass->setText("abcd");
    w->Option1->setChecked(true);
    click(w->CmdQcls);
    EXPECT_TRUE(w->Cboyhmc->Text().isEmpty());
    EXPECT_TRUE(w->Txtnewpass->text().isEmpty());
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(focused(w->Cboyhmc));
    EXPECT_TRUE(users().empty());

    click(w->CmdHelp);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, "MM");
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith("保存：登录新的用户姓名及密码；"));
    help->close();
    settle();
    EXPECT_TRUE(w->isEnabled());
}
