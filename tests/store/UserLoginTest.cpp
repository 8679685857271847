#include "store/UserLogin.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms;

namespace {

struct User
{
    QString name, password;
    int level;
};

// A stored password in the digest's form: 30 characters, no blank.
const QString Digest = QStringLiteral("P1") + QString(28, u'A');

class UserLoginRule : public test::DbFixture
{
protected:
    // A file holding the users alone, the check's answer on it.
    dao::Verdict checked(const QList<User>& rows) const
    {
        QString inserts;
        const auto quoted = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
        for (const User& u : rows)
            inserts += QStringLiteral("INSERT INTO usepa VALUES (%1, %2, %3); ")
                           .arg(quoted(u.name), quoted(u.password))
                           .arg(u.level);
        return checkedTable(QStringLiteral("usepa"), inserts);
    }
};

}  // namespace

// The login and the restore hold a user to one rule: the name picked is looked up with blanks
// (U+0020 alone) around it aside, and a password is typed without a blank in 4 characters or more,
// as the box counts them (one past U+FFFF is two). An administrator of each such name and password
// alone comes back; any other is named where it breaks the rule.
TEST_F(UserLoginRule, TheLoginAndTheRestoreKeepOneRule)
{
    const QString head = QStringLiteral("表 usepa 中");
    const QString blank = QStringLiteral("的一行，字段 %1 的开头或结尾有空格（本系统写入前去掉两端的空格）。");
    const QString shortOne = QStringLiteral("编码为 %1 的一行，字段 passwods 不足 4 个字符（登录只接受 4 个字符以上的密码）。");
    struct Case
    {
        QString name, password;
        QString found;  // empty: the login lets the user in
    };
    const QString astral = QString::fromUtf8("\xF0\xA0\x80\x80");  // U+20000, two UTF-16 units
    const Case cases[] = {
        {"admin", "abcd1234", {}},
        {"admin", "abcd", {}},
        {"admin", Digest, {}},
        {QString::fromUtf8("管理员\xE3\x80\x80"), QString::fromUtf8("abc\xE3\x80\x80"), {}},  // U+3000 is no blank
        {QString::fromUtf8("管\t理"), QString::fromUtf8("a\tbc"), {}},
        {"admin", astral + astral, {}},
        {"admin", "a" + astral + "b", {}},
        {"admin", "ab" + astral, {}},
        {" admin", "abcd1234", head + QStringLiteral("行号（rowid）为 1 ") + blank.arg("passuser")},
        {"admin ", "abcd1234", head + QStringLiteral("行号（rowid）为 1 ") + blank.arg("passuser")},
        {"   ", "abcd1234", head + QStringLiteral("行号（rowid）为 1 ") + blank.arg("passuser")},
        {"admin", " pass1234", head + QStringLiteral("编码为 admin ") + blank.arg("passwods")},
        {"admin", "pass1234 ", head + QStringLiteral("编码为 admin ") + blank.arg("passwods")},
        {"admin", "    ", head + QStringLiteral("编码为 admin ") + blank.arg("passwods")},
        {"admin", "abc", head + shortOne.arg("admin")},
        {"admin", "a", head + shortOne.arg("admin")},
        {"admin", astral + "a", head + shortOne.arg("admin")},
        {"admin", QString::fromUtf8("管理员"), head + shortOne.arg("admin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.password.toStdString());
        EXPECT_EQ(UserLogin::LetsIn(c.name, c.password), c.found.isEmpty());
        EXPECT_EQ(checked({{c.name, c.password, 1}}).finding(), c.found);
    }
}

// Users, where there are any, hold an administrator the login lets in; no users at all is the first
// run's. Where none is, the first user is named, by what it breaks first.
TEST_F(UserLoginRule, UsersHoldAnAdministratorTheLoginLetsIn)
{
    const QString none =
        QStringLiteral("表 usepa 中编码为 %1 的一行，字段 passpids 不是 1，表中没有能登录的管理员（本系统总留一个能登录、级别为 1 的用户）。");
    struct Case
    {
        const char* what;
        QList<User> rows;
        QString found;
    };
    const Case cases[] = {
        {"no users", {}, {}},
        {"an administrator after a clerk", {{"clerk", "pw-clerk", 2}, {"admin", Digest, 1}}, {}},
        {"a clerk alone", {{"clerk", "pw-clerk", 2}}, none.arg("clerk")},
        {"clerks alone", {{"clerk", "pw-clerk", 2}, {"clerk2", "pw-clerk2", 2}}, none.arg("clerk")},
        {"the administrator's name with a blank after a clerk",
         {{"clerk", "pw-clerk", 2}, {QString::fromUtf8(" 管理员"), "pass1234", 1}}, none.arg("clerk")},
        {"the administrator's password too short before a clerk",
         {{"admin", "abc", 1}, {"clerk", "pw-clerk", 2}},
         QStringLiteral("表 usepa 中编码为 admin 的一行，字段 passwods 不足 4 个字符（登录只接受 4 个字符以上的密码）。")},
        {"the administrator's name with a blank before a clerk",
         {{QString::fromUtf8("管理员 "), "pass1234", 1}, {"clerk", "pw-clerk", 2}},
         QStringLiteral("表 usepa 中行号（rowid）为 1 的一行，字段 passuser 的开头或结尾有空格（本系统写入前去掉两端的空格）。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checked(c.rows).finding(), c.found);
    }
}
